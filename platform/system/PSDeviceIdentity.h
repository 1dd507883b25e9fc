#pragma once
// A device root's own unique identifier, so that two phone roots of one model
// are two devices (a backup of one restored onto the other migrates). It is
// made once, at random, in "/var/db/vyn/UniqueDeviceID" under the root: written
// to a file of its own and linked into place, so two first uses at once agree
// on one. A root without one is the model's device.

#include <optional>
#include <string>

class PSDeviceIdentity {
public:
    // The root's identifier, none when it has none.
    static std::optional<std::string> rootIdentifier();
    // The root's identifier, made now when it has none; none when it cannot be written.
    static std::optional<std::string> makeRootIdentifier();
    static std::string storePath();
};
