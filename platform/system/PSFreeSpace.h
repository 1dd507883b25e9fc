#pragma once
// How much room the device has: the file system of the device root, measured
// with statvfs at the nearest existing folder of a path. A test or a tool pins
// the answer for every program of the root through the device conditions
// ("FreeDiskSpace", bytes), so a full disk can be played without filling one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view PSFreeSpaceOverrideKey = "FreeDiskSpace";

class PSFreeSpace {
public:
    // What is free at a host path (a path not there yet counts on its nearest existing folder); 0
    // when nothing can be measured. The override wins wherever the path lies.
    static uint64_t availableBytesAtPath(const std::string& hostPath);
    // What is free for the user's data of the root ("/var/mobile", else the root itself).
    static uint64_t availableBytes();

    // The pinned answer, if any.
    static std::optional<uint64_t> overrideBytes();
    // Pins (or, with none, lets go of) the answer; posts the device conditions' change. False when
    // the file cannot be written.
    static bool setOverrideBytes(std::optional<uint64_t> bytes);
};
