#include "platform/testing/OBTestServiceLauncher.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"

OBTestServiceLauncher::OBTestServiceLauncher(const std::string& binFolder, const std::string& label, const std::string& program,
                                             const std::string& socketName, int idleExitInterval)
    : _bin(binFolder) {
    OBDictionary job{{"Label", label},
                     {"ProgramArguments", OBArray{binFolder + program}},
                     {"Sockets", OBDictionary{{socketName, socketName + ".sock"}}},
                     {"IdleExitInterval", idleExitInterval}};
    std::string folder = OBDeviceRoot::hostPath("/etc/vyn/launcher");
    OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
    std::string jobPath = folder + "/" + program + ".plist";
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(job), jobPath, OBPropertyListXMLFormat_v1_0,
                                                                            nullptr))
        return;
    _launcher = std::make_unique<OBTestProcess>(std::vector<std::string>{binFolder + "vyn-launcher", "--manual-clock", jobPath});
    _ready = _launcher->readLine() == "ready";
}

OBTestServiceLauncher::~OBTestServiceLauncher() {
    if (!_launcher) return;
    control({"stop"});
    _launcher->wait();
}

OBTestProcess::Result OBTestServiceLauncher::control(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), _bin + "vyn-launcherctl");
    return OBTestProcess::run(arguments);
}
