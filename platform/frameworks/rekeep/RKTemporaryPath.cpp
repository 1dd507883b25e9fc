/*
 * Creates the file through its host path, which reserves the name, and answers the matching device
 * path.
 */
#include "platform/frameworks/rekeep/RKTemporaryPath.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"

#include <cstdlib>
#include <unistd.h>

std::string RKTemporaryDirectory() { return "/var/tmp/com.orivane.Rekeep"; }

std::string RKTemporaryPath() {
    std::string folder = OBDeviceRoot::hostPath(RKTemporaryDirectory());
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(folder, true)) return {};
    std::string pattern = folder + "/RK.XXXXXXXX";
    // mkstemp writes the chosen name over the X's in place, so pattern names the new file
    // afterwards.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {};
    ::close(fd);
    return OBDeviceRoot::devicePath(pattern);
}
