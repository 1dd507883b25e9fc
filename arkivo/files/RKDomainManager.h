#pragma once
// The catalogue of one run's domains: by name (making the domain of an
// application container that is not installed on demand), from an absolute
// path to its domain and relative path for a restore, and through a domain's
// redirects of relative paths to other domains.
//
// Subclasses answer domainForName their own way (it is dispatched);
// redirectDomain_forRelativePath asks the receiver, so a subclass's look-up
// serves redirects too.

#include "platform/core/OBObject.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class RKDomain;

class RKDomainManager : public OBObject {
public:
    // A later domain of a name already given replaces the earlier one.
    static Ref<RKDomainManager> make(const std::vector<Ref<RKDomain>>& domains);

    // Sorted with the domains' compare.
    std::vector<Ref<RKDomain>> allDomains() const;
    bool containsDomainName(std::string_view name) const;
    // Raises RKException code 11 "Unknown domain: %@" for a name that no domain bears and
    // that names no application container.
    Ref<RKDomain> domainForName(const std::string& name);
    Ref<RKDomain> domainForPath_relativePath(std::string_view path, std::string* outRelativePath) const;
    Ref<RKDomain> redirectDomain_forRelativePath(RKDomain* domain, std::string_view relativePath);
    void addDomain(RKDomain* domain);

    static void obRegister(OBRegistry&);

protected:
    explicit RKDomainManager(const std::vector<Ref<RKDomain>>& domains);
    Ref<RKDomain> impl_domainForName(const std::string& name);
    // The held domain of the name, or null.
    Ref<RKDomain> heldDomain(std::string_view name) const;

private:
    // In the order the domains came: the order in which paths are tried.
    std::vector<Ref<RKDomain>> _ordered;
    std::map<std::string, Ref<RKDomain>, std::less<>> _domainsByName;
};
