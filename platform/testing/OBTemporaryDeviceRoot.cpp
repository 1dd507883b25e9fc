#include "platform/testing/OBTemporaryDeviceRoot.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"

#include <cstdlib>
#include <stdexcept>

OBTemporaryDeviceRoot::OBTemporaryDeviceRoot() : _previous(OBDeviceRoot::path()) {
    char pattern[] = "/tmp/vyn-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary device root");
    _path = pattern;
    OBDeviceRoot::setPath(_path);
}

OBTemporaryDeviceRoot::~OBTemporaryDeviceRoot() {
    OBDeviceRoot::setPath(_previous);
    OBFileManager::defaultManager()->removeItemAtPath(_path);
}

std::string OBTemporaryDeviceRoot::makeFolder(const std::string& devicePath) const {
    std::string host = OBDeviceRoot::hostPath(devicePath);
    OBFileManager::defaultManager()->createDirectoryAtPath(host, true);
    return host;
}
