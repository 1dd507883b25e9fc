#include "platform/system/PSDeviceEraseService.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"

#include <mutex>

namespace {

std::mutex gLock;

OBValue readState() {
    OBValue state = OBPropertyListSerialization::propertyListWithContentsOfFile(
        OBDeviceRoot::hostPath(PSDeviceEraseService::statePath()), 0, nullptr, nullptr);
    return state.isDictionary() ? state : OBValue(OBDictionary());
}

bool writeState(const OBValue& state) {
    std::string path = OBDeviceRoot::hostPath(PSDeviceEraseService::statePath());
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(state, path,
                                                                              OBPropertyListXMLFormat_v1_0, nullptr);
}

}  // namespace

std::string PSDeviceEraseService::statePath() { return "/var/mobile/Library/DeviceErase/State.plist"; }

int PSDeviceEraseService::eraseWithOptions(const OBDictionary& options) {
    std::lock_guard lock(gLock);
    OBValue state = readState();
    OBValue requests = state["Requests"];
    requests.append(OBValue(options));
    state.set("Requests", requests);
    int result = state["Result"].intValue();
    if (!writeState(state)) result = -1;
    OBLog::logWithSubsystem_category("com.orivane.system", "erase")
        ->notice("Device erase requested (recorded only, nothing erased): %@ -> %d", OBValue(options), result);
    return result;
}

OBArray PSDeviceEraseService::recordedRequests() {
    std::lock_guard lock(gLock);
    return readState()["Requests"].array();
}

bool PSDeviceEraseService::setResult(int result) {
    std::lock_guard lock(gLock);
    OBValue state = readState();
    state.set("Result", OBValue(result));
    return writeState(state);
}
