#include "RKSFileReference.h"

#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(RKSFileReference);

Ref<RKSFileReference> RKSFileReference::make() { return adopt(new RKSFileReference()); }

bool RKSFileReference::impl_readFrom(OBProtoReader* reader) {
    return rksReadFields(reader, [&](uint64_t field) {
        switch (field) {
        case 1: _snapshotID.set(reader->readVarint32()); return true;
        case 2: _fileID = reader->readData(); return true;
        default: return false;
        }
    });
}

void RKSFileReference::impl_writeTo(OBProtoWriter* writer) {
    if (_snapshotID.present) writer->writeUint32(_snapshotID.value, 1);
    if (_fileID) writer->writeData(*_fileID, 2);
}

Ref<RKSFileReference> RKSFileReference::copy() const {
    Ref<RKSFileReference> other = make();
    other->_snapshotID = _snapshotID;
    other->_fileID = _fileID;
    return other;
}

void RKSFileReference::copyTo(RKSFileReference* other) const {
    if (_snapshotID.present) other->_snapshotID = _snapshotID;
    if (_fileID) other->_fileID = _fileID;
}

void RKSFileReference::mergeFrom(const RKSFileReference* other) { other->copyTo(this); }

OBDictionary RKSFileReference::dictionaryRepresentation() const {
    OBDictionary dictionary;
    if (_snapshotID.present) dictionary.set("snapshotID", OBValue(_snapshotID.value));
    if (_fileID) dictionary.set("fileID", OBValue(*_fileID));
    return dictionary;
}

bool RKSFileReference::isEqual(const OBObject* object) const {
    if (!object || object->obClass() != obClass()) return false;
    auto other = static_cast<const RKSFileReference*>(object);
    return _snapshotID == other->_snapshotID && _fileID == other->_fileID;
}

size_t RKSFileReference::hash() const { return rksHash(_snapshotID) ^ rksHash(_fileID); }

void RKSFileReference::obRegister(OBRegistry& r) {
    r.def<RKSFileReference, OBProtoRecord>("RKSFileReference")
        .dispatched("readFrom:", &RKSFileReference::impl_readFrom)
        .dispatched("writeTo:", &RKSFileReference::impl_writeTo);
}
