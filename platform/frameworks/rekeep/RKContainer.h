#pragma once
// One application's data container as a backup sees it: its identifier, its
// kind (1 an application's data, 2 a plug-in's, 3 a group's, 4 a system
// container, 5 a system shared one), its device path, and the backup domain
// over it ("AppDomain-<identifier>" for an application's data).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rekeep/RKDomain.h"

#include <cstdint>
#include <string>

class OBRegistry;


class RKContainer : public OBObject {
public:
    enum Type : int32_t { TypeApp = 1, TypePlugin = 2, TypeGroup = 3, TypeSystem = 4, TypeSystemShared = 5 };

    static Ref<RKContainer> make(std::string identifier, int32_t type, std::string path);
    // The text the framework keeps for a kind.
    static std::string stringForContainerType(int32_t type);
    // A container as a backup's properties keep it; none without an identifier or a known kind.
    static Ref<RKContainer> containerWithDictionary(const OBDictionary& dictionary);

    const std::string& identifier() const noexcept { return _identifier; }
    int32_t type() const noexcept { return _type; }
    const std::string& path() const noexcept { return _path; }
    std::string domainName() const;
    // Made once; keeps out the container's caches and temporary files.
    const Ref<RKDomain>& domain();
    // What a backup's properties keep of it: "BundleIdentifier", "ContainerContentClass", "Container".
    OBDictionary dictionary() const;

    static void obRegister(OBRegistry&);

private:
    RKContainer(std::string identifier, int32_t type, std::string path)
        : _identifier(std::move(identifier)), _type(type), _path(std::move(path)) {}
    std::string _identifier;
    int32_t _type;
    std::string _path;
    Ref<RKDomain> _domain;
};
