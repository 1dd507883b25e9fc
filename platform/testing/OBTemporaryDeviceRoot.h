#pragma once
// A device root of its own for one test: a short temporary folder (socket
// paths under it stay well below the kernel's limit) inside a folder of its
// own, so nothing beside it is shared; made the current root while the object
// lives and removed, with what was made beside it, afterwards.

#include <string>

class OBTemporaryDeviceRoot {
public:
    OBTemporaryDeviceRoot();
    ~OBTemporaryDeviceRoot();
    OBTemporaryDeviceRoot(const OBTemporaryDeviceRoot&) = delete;
    OBTemporaryDeviceRoot& operator=(const OBTemporaryDeviceRoot&) = delete;

    const std::string& path() const noexcept { return _path; }
    // A device path under this root, its folder made.
    std::string makeFolder(const std::string& devicePath) const;

private:
    std::string _folder;  // holds the root and whatever is made beside it
    std::string _path;
    std::string _previous;
};
