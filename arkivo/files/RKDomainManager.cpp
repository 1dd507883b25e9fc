/*
 * Finds the domain for a name, an absolute path or a redirect. Domains are held twice, in a map
 * for names and in a vector whose order decides which domain a path is tried against first, so
 * whatever adds or replaces one must change both. Look-ups by name from outside and from redirects
 * go through the dispatched domainForName, which may add a domain as it answers;
 * containsDomainName and addDomain look only at what is already held.
 */
#include "arkivo/files/RKDomainManager.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKRelativePath.h"

#include <algorithm>

OB_REGISTERS(RKDomainManager);

RKDomainManager::RKDomainManager(const std::vector<Ref<RKDomain>>& domains) {
    for (const Ref<RKDomain>& domain : domains) {
        if (!domain) continue;
        auto it = _domainsByName.find(domain->name());
        if (it != _domainsByName.end()) {
            // The newcomer takes the old domain's place in the order instead of going to the end.
            // This must come before the map is changed, because it->second still names the domain
            // to look for.
            std::replace(_ordered.begin(), _ordered.end(), it->second, domain);
            it->second = domain;
        } else {
            _domainsByName.emplace(domain->name(), domain);
            _ordered.push_back(domain);
        }
    }
}

Ref<RKDomainManager> RKDomainManager::make(const std::vector<Ref<RKDomain>>& domains) {
    return adopt(new RKDomainManager(domains));
}

std::vector<Ref<RKDomain>> RKDomainManager::allDomains() const {
    // Sorts a copy: sorting _ordered itself would change which domain wins for a path.
    std::vector<Ref<RKDomain>> all = _ordered;
    std::sort(all.begin(), all.end(), [](const Ref<RKDomain>& a, const Ref<RKDomain>& b) { return a->compare(b.get()) < 0; });
    return all;
}

bool RKDomainManager::containsDomainName(std::string_view name) const { return heldDomain(name) != nullptr; }

Ref<RKDomain> RKDomainManager::heldDomain(std::string_view name) const {
    auto it = _domainsByName.find(name);
    return it == _domainsByName.end() ? nullptr : it->second;
}

Ref<RKDomain> RKDomainManager::domainForName(const std::string& name) {
    static const OBSel sel = obSel("domainForName:");
    // Sent by selector, so an override of domainForName: is reached even through a base pointer.
    // The string must match the one given in obRegister.
    return obSend<Ref<RKDomain>>(this, sel, name);
}

Ref<RKDomain> RKDomainManager::impl_domainForName(const std::string& name) {
    if (Ref<RKDomain> held = heldDomain(name)) return held;
    auto containerID = RKDomain::containerIDWithName(name);
    if (!containerID) RKException::raiseWithCode_format(RKErrorCodeMalformed, "Unknown domain: %@", name);
    RK_LOG_INFO("RKDomainManager", "-[RKDomainManager domainForName:]", "Creating domain for uninstalled container %@",
                *containerID);
    Ref<RKDomain> domain = RKDomain::domainWithName_rootPath(name, std::nullopt);
    // Kept so that the next request for this name gets the same object and not a second domain.
    _domainsByName.emplace(name, domain);
    _ordered.push_back(domain);
    return domain;
}

Ref<RKDomain> RKDomainManager::domainForPath_relativePath(std::string_view path, std::string* outRelativePath) const {
    for (const Ref<RKDomain>& domain : _ordered) {
        if (!domain->hasRootPath()) continue;
        // The closing slash makes the root match whole folder names: "/var/mobile/" is no prefix
        // of "/var/mobileX/a", nor of "/var/mobile" itself.
        std::string root = RKStringByAppendingSlash(*domain->rootPath());
        if (path.substr(0, root.size()) != root) continue;
        std::string relative(path.substr(root.size()));
        std::string prefix;
        // "" among the restore paths restores the whole root: every path below it matches.
        bool matches = !relative.empty() && (domain->relativePathsToRestore().count(std::string()) ||
                                               domain->relativePathsToRestoreOnlyFromService().count(std::string()));
        // Grows the path one part at a time and looks up each prefix. With the restore path
        // "Media/Books", the relative path "Media/Books/b.epub" tries "Media", then "Media/Books",
        // and stops there. Whole parts are compared, so "Media/Books2" does not match.
        for (size_t at = 0; at <= relative.size() && !matches;) {
            size_t end = relative.find('/', at);
            if (end == std::string::npos) end = relative.size();
            std::string_view part = std::string_view(relative).substr(at, end - at);
            at = end + 1;
            // Doubled slashes are skipped in the prefix only: "a//b" is looked up as "a/b", while
            // the caller gets the relative path as it came.
            if (part.empty()) continue;
            prefix += (prefix.empty() ? "" : "/") + std::string(part);
            matches = domain->relativePathsToRestore().count(prefix) ||
                      domain->relativePathsToRestoreOnlyFromService().count(prefix);
        }
        if (matches) {
            RK_LOG_DEBUG("RKDomainManager", "-[RKDomainManager domainForPath:relativePath:]",
                         "Domain for path \"%@\": domain=\"%@\", relativePath=\"%@\"", path, domain->name(), relative);
            // Written only on a match, so the caller's string is unchanged when null is returned.
            if (outRelativePath) *outRelativePath = relative;
            return domain;
        }
    }
    return nullptr;
}

Ref<RKDomain> RKDomainManager::redirectDomain_forRelativePath(RKDomain* domain, std::string_view relativePath) {
    for (const auto& [prefix, target] : domain->relativePathDomainRedirects()) {
        // A plain string comparison, unlike the one in domainForPath_relativePath: "Library/Foo"
        // also redirects "Library/FooBar/x". The first matching entry decides.
        if (relativePath.substr(0, prefix.size()) != prefix) continue;
        std::string targetName = target.stringValue();
        RK_LOG_INFO("RKDomainManager", "-[RKDomainManager redirectDomain:forRelativePath:]", "Redirecting from %@ to %@: %@",
                    domain->name(), targetName, relativePath);
        Ref<RKDomain> redirected = domainForName(targetName);
        // impl_domainForName raises for an unknown name; this covers an override that answers null
        // instead.
        if (!redirected)
            OB_REPORT("-[RKDomainManager redirectDomain:forRelativePath:]", "Domain not found for redirect: %s",
                      targetName.c_str());
        return redirected;
    }
    return Ref<RKDomain>(domain);
}

void RKDomainManager::addDomain(RKDomain* domain) {
    // Unlike the constructor, which lets the later domain win, this keeps the domain already held.
    if (heldDomain(domain->name())) {
        OB_REPORT("-[RKDomainManager addDomain:]", "Domain already exists: %s", domain->name().c_str());
        return;
    }
    _domainsByName.emplace(domain->name(), Ref<RKDomain>(domain));
    _ordered.push_back(Ref<RKDomain>(domain));
}

void RKDomainManager::obRegister(OBRegistry& r) {
    r.def<RKDomainManager, OBObject>("RKDomainManager")
        .factory({})
        .dispatched("domainForName:", &RKDomainManager::impl_domainForName);
}
