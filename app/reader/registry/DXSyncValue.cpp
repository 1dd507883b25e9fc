/*
 * Guards a value and its sync version with one mutex and registers the accessors by name. Each
 * accessor locks for itself, so reading value and then syncVersion is two steps, and another
 * thread's write can fall between them.
 */
#include "DXSyncValue.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXSyncValue);

OBValue DXSyncValue::value() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _value;
}

void DXSyncValue::setValue(OBValue value) {
    std::lock_guard<std::mutex> hold(_lock);
    _value = std::move(value);
}

std::string DXSyncValue::syncVersion() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _syncVersion;
}

void DXSyncValue::setSyncVersion(std::string syncVersion) {
    std::lock_guard<std::mutex> hold(_lock);
    _syncVersion = std::move(syncVersion);
}

void DXSyncValue::obRegister(OBRegistry& r) {
    r.def<DXSyncValue, OBObject>("DXSyncValue")
        .exposed("value", &DXSyncValue::value)
        .exposed("setValue:", &DXSyncValue::setValue)
        .exposed("syncVersion", &DXSyncValue::syncVersion)
        .exposed("setSyncVersion:", &DXSyncValue::setSyncVersion);
}
