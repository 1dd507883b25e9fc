#pragma once
// Containers of the device: the system group containers that several programs
// share, found by identifier under "/var/containers/Shared/SystemGroup/", and
// staging, which moves content from one place inside a container to another.
// Staging paths come from download destinations, so both stay inside the
// container: relative, without "..", and every component is opened without
// following a link from the container down.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

enum PSContainerError : uint64_t {
    PSContainerErrorNone = 0,
    PSContainerErrorInvalidIdentifier = 1,  // not a plain name
    PSContainerErrorInvalidPath = 2,        // absolute, empty, "..", or through a link
    PSContainerErrorNoSuchItem = 3,
    PSContainerErrorMoveFailed = 4,
    PSContainerErrorCannotCreate = 5,
};

// The content classes of containers, each kept in its own folder (made by `containerFolderForClass`).
enum PSContainerClass : int64_t {
    PSContainerClassApplicationData = 2,  // "/var/mobile/Containers/Data/Application"
    PSContainerClassPlugInData = 4,       // "/var/mobile/Containers/Data/PluginKitPlugin"
    PSContainerClassApplicationGroup = 7, // "/var/mobile/Containers/Shared/AppGroup"
    PSContainerClassSystem = 12,          // "/var/containers/Data/System"
    PSContainerClassSystemGroup = 13,     // "/var/containers/Shared/SystemGroup"
};

// Listing containers answers this status on success, as the installation service's calls do.
inline constexpr uint64_t PSContainerListSuccess = 1;

class PSContainerManager : public OBObject {
public:
    struct Container {
        std::string identifier;
        std::string devicePath;
    };

    static PSContainerManager* defaultManager();

    // The host path of the system group container of that identifier (made when missing), or
    // empty with the error code.
    std::string systemGroupContainerPathForIdentifier(std::string_view identifier, uint64_t* outError);
    // Moves the item at `source` to `destination`, both relative to the container, making the
    // destination's missing folders and replacing an item of that name. Answers the host path
    // of the moved item, or empty with the error code (and nothing moved).
    std::string stageContainerContent(std::string_view identifier, std::string_view source,
                                      std::string_view destination, uint64_t* outError);

    // The device folder of a class's containers, or empty for a class without one.
    static std::string containerFolderForClass(int64_t contentClass);
    // The device path of the container of that identifier and class (made when missing), or empty
    // with the error code (1 identifier, 5 no such class or it cannot be made).
    std::string containerPathForIdentifier_class(std::string_view identifier, int64_t contentClass, uint64_t* outError);
    // Every container of the class, sorted by identifier; the status is PSContainerListSuccess, or
    // 2 for a class without a folder. Items that are no plain folder of a plain name are passed over.
    std::vector<Container> containersOfClass(int64_t contentClass, uint64_t* outStatus);

    static void obRegister(OBRegistry&);

private:
    PSContainerManager() = default;
};
