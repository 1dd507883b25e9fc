#include "RKSSnapshotAttributes.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

#include <array>

OB_REGISTERS(RKSSnapshotAttributes);

namespace {

std::string enumerationName(int32_t value, const std::array<const char*, 3>& names) {
    if (value >= 0 && value < int32_t(names.size())) return names[size_t(value)];
    return obStringWithFormat("(unknown: %i)", value);
}

}  // namespace

Ref<RKSSnapshotAttributes> RKSSnapshotAttributes::make() { return adopt(new RKSSnapshotAttributes()); }

std::string RKSSnapshotAttributes::backupReasonAsString(int32_t value) {
    return enumerationName(value, {"Setup", "Manual", "Automatic"});
}

std::string RKSSnapshotAttributes::backupTypeAsString(int32_t value) {
    return enumerationName(value, {"Initial", "Incremental", "Full"});
}

bool RKSSnapshotAttributes::impl_readFrom(OBProtoReader* reader) {
    return rksReadFields(reader, [&](uint64_t field) {
        switch (field) {
        case 1: _deviceName = reader->readString(); return true;
        case 2: _productVersion = reader->readString(); return true;
        case 3: _buildVersion = reader->readString(); return true;
        case 4: _keybagID.set(reader->readVarint32()); return true;
        case 5: _keybagUUID = reader->readData(); return true;
        case 6: _backupReason.set(int32_t(reader->readVarint32())); return true;
        case 7: _backupType.set(int32_t(reader->readVarint32())); return true;
        default: return false;
        }
    });
}

void RKSSnapshotAttributes::impl_writeTo(OBProtoWriter* writer) {
    if (_deviceName) writer->writeString(*_deviceName, 1);
    if (_productVersion) writer->writeString(*_productVersion, 2);
    if (_buildVersion) writer->writeString(*_buildVersion, 3);
    if (_keybagID.present) writer->writeUint32(_keybagID.value, 4);
    if (_keybagUUID) writer->writeData(*_keybagUUID, 5);
    if (_backupReason.present) writer->writeInt32(_backupReason.value, 6);
    if (_backupType.present) writer->writeInt32(_backupType.value, 7);
}

Ref<RKSSnapshotAttributes> RKSSnapshotAttributes::copy() const {
    Ref<RKSSnapshotAttributes> other = make();
    other->_deviceName = _deviceName;
    other->_productVersion = _productVersion;
    other->_buildVersion = _buildVersion;
    other->_keybagID = _keybagID;
    other->_keybagUUID = _keybagUUID;
    other->_backupReason = _backupReason;
    other->_backupType = _backupType;
    return other;
}

void RKSSnapshotAttributes::copyTo(RKSSnapshotAttributes* other) const {
    if (_deviceName) other->_deviceName = _deviceName;
    if (_productVersion) other->_productVersion = _productVersion;
    if (_buildVersion) other->_buildVersion = _buildVersion;
    if (_keybagID.present) other->_keybagID = _keybagID;
    if (_keybagUUID) other->_keybagUUID = _keybagUUID;
    if (_backupReason.present) other->_backupReason = _backupReason;
    if (_backupType.present) other->_backupType = _backupType;
}

void RKSSnapshotAttributes::mergeFrom(const RKSSnapshotAttributes* other) { other->copyTo(this); }

OBDictionary RKSSnapshotAttributes::dictionaryRepresentation() const {
    OBDictionary dictionary;
    if (_deviceName) dictionary.set("deviceName", OBValue(*_deviceName));
    if (_productVersion) dictionary.set("productVersion", OBValue(*_productVersion));
    if (_buildVersion) dictionary.set("buildVersion", OBValue(*_buildVersion));
    if (_keybagID.present) dictionary.set("keybagID", OBValue(_keybagID.value));
    if (_keybagUUID) dictionary.set("keybagUUID", OBValue(*_keybagUUID));
    if (_backupReason.present) dictionary.set("backupReason", OBValue(backupReasonAsString(_backupReason.value)));
    if (_backupType.present) dictionary.set("backupType", OBValue(backupTypeAsString(_backupType.value)));
    return dictionary;
}

bool RKSSnapshotAttributes::isEqual(const OBObject* object) const {
    if (!object || object->obClass() != obClass()) return false;
    auto other = static_cast<const RKSSnapshotAttributes*>(object);
    return _deviceName == other->_deviceName && _productVersion == other->_productVersion &&
           _buildVersion == other->_buildVersion && _keybagID == other->_keybagID &&
           _keybagUUID == other->_keybagUUID && _backupReason == other->_backupReason &&
           _backupType == other->_backupType;
}

size_t RKSSnapshotAttributes::hash() const {
    return rksHash(_deviceName) ^ rksHash(_productVersion) ^ rksHash(_buildVersion) ^ rksHash(_keybagID) ^
           rksHash(_keybagUUID) ^ rksHash(_backupReason) ^ rksHash(_backupType);
}

void RKSSnapshotAttributes::obRegister(OBRegistry& r) {
    r.def<RKSSnapshotAttributes, OBProtoRecord>("RKSSnapshotAttributes")
        .dispatched("readFrom:", &RKSSnapshotAttributes::impl_readFrom)
        .dispatched("writeTo:", &RKSSnapshotAttributes::impl_writeTo);
}
