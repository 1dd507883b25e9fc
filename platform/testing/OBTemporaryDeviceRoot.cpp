#include "platform/testing/OBTemporaryDeviceRoot.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {
constexpr int kRemovalPasses = 8;
}  // namespace

OBTemporaryDeviceRoot::OBTemporaryDeviceRoot() : _previous(OBDeviceRoot::path()) {
    // The root sits in a folder of its own: what lives beside a root (the cloud folder of its device)
    // is then this test's alone, never shared with other test programs running at the same time.
    // Named after the process, so a run that died before removing it has it swept by the next.
    std::string pattern = "/tmp/vyn-" + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary device root");
    _path = pattern + "/r";
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(_path, false))
        throw std::runtime_error("cannot make a temporary device root");
    OBDeviceRoot::setPath(_path);
}

OBTemporaryDeviceRoot::~OBTemporaryDeviceRoot() {
    OBDeviceRoot::setPath(_previous);
    // Work still ending as the test does (a record written off a queue, a helper's last file)
    // may add to the root while it goes, so one pass can leave it behind: remove until it is gone.
    const std::string folder = _path.substr(0, _path.rfind('/'));
    auto* files = OBFileManager::defaultManager();
    for (int pass = 0; pass < kRemovalPasses && files->fileExistsAtPath(folder); ++pass) files->removeItemAtPath(folder);
}

std::string OBTemporaryDeviceRoot::makeFolder(const std::string& devicePath) const {
    std::string host = OBDeviceRoot::hostPath(devicePath);
    OBFileManager::defaultManager()->createDirectoryAtPath(host, true);
    return host;
}
