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

class OBRegistry;

enum PSContainerError : uint64_t {
    PSContainerErrorNone = 0,
    PSContainerErrorInvalidIdentifier = 1,  // not a plain name
    PSContainerErrorInvalidPath = 2,        // absolute, empty, "..", or through a link
    PSContainerErrorNoSuchItem = 3,
    PSContainerErrorMoveFailed = 4,
    PSContainerErrorCannotCreate = 5,
};

class PSContainerManager : public OBObject {
public:
    static PSContainerManager* defaultManager();

    // The host path of the system group container of that identifier (made when missing), or
    // empty with the error code.
    std::string systemGroupContainerPathForIdentifier(std::string_view identifier, uint64_t* outError);
    // Moves the item at `source` to `destination`, both relative to the container, making the
    // destination's missing folders and replacing an item of that name. Answers the host path
    // of the moved item, or empty with the error code (and nothing moved).
    std::string stageContainerContent(std::string_view identifier, std::string_view source,
                                      std::string_view destination, uint64_t* outError);

    static void obRegister(OBRegistry&);

private:
    PSContainerManager() = default;
};
