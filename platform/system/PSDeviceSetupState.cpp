/*
 * Keeps flags and a name in one property list at a fixed device path, read from disk again for
 * each question. Both setters go through setValue, which loads the whole dictionary, changes one
 * key and writes everything back, so the other keys survive.
 */
#include "platform/system/PSDeviceSetupState.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

std::string PSDeviceSetupState::storePath() { return OBDeviceRoot::hostPath("/var/db/vyn/SetupState.plist"); }

bool PSDeviceSetupState::flag(std::string_view key) {
    OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(storePath(), 0, nullptr, nullptr);
    // Only a stored boolean counts: a missing file, a missing key or a value of another type, such
    // as the text "true", answers false.
    return all.isDictionary() && all[key].isBool() && all[key].boolValue();
}

bool PSDeviceSetupState::setValue(std::string_view key, const OBValue& value) {
    std::string path = storePath();
    OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    // The first write finds no file, so the key goes into an empty dictionary.
    if (!all.isDictionary()) all = OBValue(OBDictionary());
    all.set(std::string(key), value);
    // A new root may lack the folder, which has to be there before the file can be written.
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(all, path, OBPropertyListXMLFormat_v1_0,
                                                                            nullptr);
}

bool PSDeviceSetupState::setFlag(std::string_view key, bool value) { return setValue(key, OBValue(value)); }

std::string PSDeviceSetupState::userAssignedDeviceName() {
    OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(storePath(), 0, nullptr, nullptr);
    return all.isDictionary() ? all[PSUserAssignedDeviceNameKey].stringValue() : std::string();
}

bool PSDeviceSetupState::setUserAssignedDeviceName(const std::string& name) {
    return setValue(PSUserAssignedDeviceNameKey, OBValue(name));
}

OB_REGISTERS(PSDeviceSetupState);

void PSDeviceSetupState::obRegister(OBRegistry& r) {
    r.def<PSDeviceSetupState, OBObject>("PSDeviceSetupState").factory(nullptr);
}
