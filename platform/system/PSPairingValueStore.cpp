#include "platform/system/PSPairingValueStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <mutex>

namespace {
std::mutex gStoreLock;
}

std::string PSPairingValueStore::storePath() { return OBDeviceRoot::hostPath("/var/db/vyn/pairgate/Values.plist"); }

bool PSPairingValueStore::isAvailable() {
    std::lock_guard lock(gStoreLock);
    std::string path = storePath();
    if (!OBFileManager::defaultManager()->fileExistsAtPath(path)) return true;
    return OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr).isDictionary();
}

OBValue PSPairingValueStore::valueForDomain_key(std::string_view domain, std::string_view key) {
    std::lock_guard lock(gStoreLock);
    OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(storePath(), 0, nullptr, nullptr);
    if (!all.isDictionary()) return OBValue();
    const OBValue& values = all[domain];
    return values.isDictionary() ? values[key] : OBValue();
}

bool PSPairingValueStore::setValue_forDomain_key(const OBValue& value, std::string_view domain, std::string_view key) {
    std::lock_guard lock(gStoreLock);
    std::string path = storePath();
    OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    if (!all.isDictionary()) all = OBValue(OBDictionary());
    OBValue values = all[domain].isDictionary() ? all[domain] : OBValue(OBDictionary());
    if (value.isNull()) values.mutableDictionary().erase(key);
    else values.set(std::string(key), value);
    all.set(std::string(domain), values);
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(all, path, OBPropertyListXMLFormat_v1_0,
                                                                            nullptr);
}

OB_REGISTERS(PSPairingValueStore);

void PSPairingValueStore::obRegister(OBRegistry& r) {
    r.def<PSPairingValueStore, OBObject>("PSPairingValueStore").factory(nullptr);
}
