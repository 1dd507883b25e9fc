/*
 * Keeps a restore switch and a query result in one property list below the device root. The
 * setters go through store to change the file, and shouldDisableDeviceRestore reads it afresh on
 * each call, so a change shows at the next question without any notice between the two.
 */
#include "platform/system/PSLocatrixManager.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLockedPropertyList.h"

namespace {
constexpr std::string_view kDisablesRestoreKey = "DisablesDeviceRestore";
constexpr std::string_view kQueryResultKey = "QueryResult";

bool store(std::string_view key, const OBValue& value) {
    return PSLockedPropertyList::update(PSLocatrixManager::storePath(), [&](OBDictionary& state) {
        // Sets just this key in the state it is handed, so storing one value leaves the other as
        // it was.
        state.set(std::string(key), value);
        return true;
    });
}
}  // namespace

PSLocatrixManager* PSLocatrixManager::sharedInstance() {
    static PSLocatrixManager* const shared = new PSLocatrixManager();  // its first reference is never let go
    return shared;
}

std::string PSLocatrixManager::storePath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/Locatrix/State.plist");
}

bool PSLocatrixManager::shouldDisableDeviceRestore() {
    OBDictionary state = PSLockedPropertyList::read(storePath());
    // Remembered on every call, whatever the answer, so the last result belongs to the latest
    // question.
    _lastOperationResult = state[kQueryResultKey].longLongValue();
    // A non-zero query result wins over the switch: with result 5 and the switch on, the answer is
    // false. A switch stored as anything but a boolean also counts as off.
    return _lastOperationResult == 0 && state[kDisablesRestoreKey].isBool() && state[kDisablesRestoreKey].boolValue();
}

bool PSLocatrixManager::setDisablesDeviceRestore(bool disables) { return store(kDisablesRestoreKey, OBValue(disables)); }

bool PSLocatrixManager::setQueryResult(int64_t result) { return store(kQueryResultKey, OBValue(result)); }

OB_REGISTERS(PSLocatrixManager);

// Registers the shared instance and the two reading methods; the setters are not among them and
// are reached from C++.
void PSLocatrixManager::obRegister(OBRegistry& r) {
    r.def<PSLocatrixManager, OBObject>("PSLocatrixManager")
        .factory(nullptr)
        .classMethod("sharedInstance", &PSLocatrixManager::sharedInstance)
        .exposed("shouldDisableDeviceRestore", &PSLocatrixManager::shouldDisableDeviceRestore)
        .exposed("lastOperationResult", &PSLocatrixManager::lastOperationResult);
}
