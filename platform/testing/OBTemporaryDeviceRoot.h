#pragma once
// A device root of its own for one test: a short temporary folder (socket
// paths under it stay well below the kernel's limit), made the current root
// while the object lives and removed afterwards.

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
    std::string _path;
    std::string _previous;
};
