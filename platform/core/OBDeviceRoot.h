#pragma once
// The device's file system on a Linux host: one root folder under which every
// absolute device path of the system resolves, so the programs share files as
// on the device and each test runs in a root of its own.

#include <string>
#include <string_view>

class OBDeviceRoot {
public:
    // The root: $VYN_ROOT, else "$XDG_DATA_HOME/vyn/device", else "~/.local/share/vyn/device".
    static std::string path();
    // Tests and tools switch the root explicitly; the environment is read only once.
    static void setPath(std::string root);

    // "/var/mobile/Media/Books" → "<root>/var/mobile/Media/Books". A relative path is taken as
    // relative to the device's "/"; ".." never climbs above the root.
    static std::string hostPath(std::string_view devicePath);
    // The device path of a host path under the root; empty when it lies outside.
    static std::string devicePath(std::string_view hostPath);

    // "<root>/var/run": sockets of the system's services. Unix socket paths stay under 108
    // bytes, so test roots live in short temporary folders.
    static std::string runFolder();
    // The mobile user's home on the device, "/var/mobile", on the host.
    static std::string mobileHome();

    // Whether a host path is the system's own, as the files that grant rights or trust must be:
    // a real folder (or regular file), not a link, owned by root or by this process's user and
    // writable by no one else.
    static bool isOwnedPath(const std::string& hostPath, bool folder);
};
