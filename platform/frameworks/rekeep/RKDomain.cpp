#include "platform/frameworks/rekeep/RKDomain.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(RKDomain);

namespace {
bool hasPrefix(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
}  // namespace

RKDomain::RKDomain(std::string name, std::optional<std::string> rootPath)
    : _name(std::move(name)), _rootPath(std::move(rootPath)), _containerID(containerIDWithName(_name)) {
    // Root paths are held without a trailing slash.
    if (_rootPath)
        while (_rootPath->size() > 1 && _rootPath->back() == '/') _rootPath->pop_back();
}

Ref<RKDomain> RKDomain::domainWithName_rootPath(std::string name, std::optional<std::string> rootPath) {
    return adopt(new RKDomain(std::move(name), std::move(rootPath)));
}

std::optional<std::string> RKDomain::containerIDWithName(std::string_view name) {
    // The longer prefixes first: "AppDomainGroup-" also begins with "AppDomain".
    for (std::string_view prefix : {RKAppGroupDomainPrefix, RKAppPluginDomainPrefix, RKAppDomainPrefix}) {
        if (hasPrefix(name, prefix) && name.size() > prefix.size()) return std::string(name.substr(prefix.size()));
    }
    return std::nullopt;
}

bool RKDomain::isSystemContainerDomain() const { return hasPrefix(_name, RKSystemContainerDomainPrefix); }
bool RKDomain::isSystemSharedContainerDomain() const { return hasPrefix(_name, RKSystemSharedContainerDomainPrefix); }

int RKDomain::compare(const RKDomain* other) const {
    int c = _name.compare(other ? other->_name : std::string());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string RKDomain::description() const {
    return obStringWithFormat("<RKDomain: name=%@, rootPath=%@>", _name, _rootPath ? *_rootPath : std::string("(null)"));
}

void RKDomain::obRegister(OBRegistry& r) {
    r.def<RKDomain, OBObject>("RKDomain")
        .factory({})
        .classMethod("containerIDWithName:", +[](std::string name) -> OBValue {
            auto id = containerIDWithName(name);
            return id ? OBValue(*id) : OBValue();
        })
        .property("name", &RKDomain::name)
        .property("hasRootPath", &RKDomain::hasRootPath)
        .property("isUninstalledAppDomain", &RKDomain::isUninstalledAppDomain)
        .property("isSystemContainerDomain", &RKDomain::isSystemContainerDomain)
        .property("isSystemSharedContainerDomain", &RKDomain::isSystemSharedContainerDomain);
}
