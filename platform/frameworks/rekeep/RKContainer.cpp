#include "platform/frameworks/rekeep/RKContainer.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDomain.h"

Ref<RKContainer> RKContainer::make(std::string identifier, int32_t type, std::string path) {
    return adopt(new RKContainer(std::move(identifier), type, std::move(path)));
}

std::string RKContainer::stringForContainerType(int32_t type) {
    switch (type) {
        case TypeApp: return "Data";
        case TypePlugin: return "PluginKitPlugin";
        case TypeGroup: return "Shared";
        case TypeSystem: return "System";
        case TypeSystemShared: return "SystemShared";
        default: return "Unknown";
    }
}

Ref<RKContainer> RKContainer::containerWithDictionary(const OBDictionary& dictionary) {
    std::string identifier = dictionary["BundleIdentifier"].stringValue();
    std::string kind = dictionary["ContainerContentClass"].stringValue();
    for (int32_t type = TypeApp; type <= TypeSystemShared; ++type)
        if (!identifier.empty() && stringForContainerType(type) == kind)
            return make(identifier, type, dictionary["Container"].stringValue());
    return nullptr;
}

std::string RKContainer::domainName() const {
    switch (_type) {
        case TypePlugin: return std::string(RKAppPluginDomainPrefix) + _identifier;
        case TypeGroup: return std::string(RKAppGroupDomainPrefix) + _identifier;
        case TypeSystem: return std::string(RKSystemContainerDomainPrefix) + _identifier;
        case TypeSystemShared: return std::string(RKSystemSharedContainerDomainPrefix) + _identifier;
        default: return std::string(RKAppDomainPrefix) + _identifier;
    }
}

const Ref<RKDomain>& RKContainer::domain() {
    if (!_domain) {
        _domain = RKDomain::domainWithName_rootPath(domainName(), _path);
        _domain->setRelativePathsToBackup({""});
        _domain->setRelativePathsNotToBackup({"Library/Caches", "tmp"});
    }
    return _domain;
}

OBDictionary RKContainer::dictionary() const {
    return OBDictionary{{"BundleIdentifier", OBValue(_identifier)},
                        {"ContainerContentClass", OBValue(stringForContainerType(_type))},
                        {"Container", OBValue(_path)}};
}

OB_REGISTERS(RKContainer);

void RKContainer::obRegister(OBRegistry& r) {
    r.def<RKContainer, OBObject>("RKContainer")
        .factory(nullptr)
        .property("identifier", &RKContainer::identifier)
        .property("path", &RKContainer::path);
}
