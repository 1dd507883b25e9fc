#include "RKSSnapshot.h"

#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(RKSSnapshot);

Ref<RKSSnapshot> RKSSnapshot::make() { return adopt(new RKSSnapshot()); }

bool RKSSnapshot::impl_readFrom(OBProtoReader* reader) {
    return rksReadFields(reader, [&](uint64_t field) {
        switch (field) {
        case 1: _snapshotID.set(reader->readVarint32()); return true;
        case 2: _quotaReserved.set(reader->readVarint64()); return true;
        case 3: _lastModified.set(reader->readVarint64()); return true;
        case 5: {
            Ref<RKSSnapshotAttributes> attributes = RKSSnapshotAttributes::make();
            if (!rksReadSubrecord(reader, attributes.get())) return true;  // the error is set
            _attributes = std::move(attributes);
            return true;
        }
        case 6: _committed.set(reader->readVarint64()); return true;
        default: return false;
        }
    });
}

void RKSSnapshot::impl_writeTo(OBProtoWriter* writer) {
    if (_snapshotID.present) writer->writeUint32(_snapshotID.value, 1);
    if (_quotaReserved.present) writer->writeUint64(_quotaReserved.value, 2);
    if (_lastModified.present) writer->writeUint64(_lastModified.value, 3);
    if (_attributes) writer->writeSubmessage(_attributes.get(), 5);
    if (_committed.present) writer->writeUint64(_committed.value, 6);
}

Ref<RKSSnapshot> RKSSnapshot::copy() const {
    Ref<RKSSnapshot> other = make();
    other->_snapshotID = _snapshotID;
    other->_quotaReserved = _quotaReserved;
    other->_lastModified = _lastModified;
    if (_attributes) other->_attributes = _attributes->copy();
    other->_committed = _committed;
    return other;
}

void RKSSnapshot::copyTo(RKSSnapshot* other) const {
    if (_snapshotID.present) other->_snapshotID = _snapshotID;
    if (_quotaReserved.present) other->_quotaReserved = _quotaReserved;
    if (_lastModified.present) other->_lastModified = _lastModified;
    if (_attributes) other->_attributes = _attributes->copy();
    if (_committed.present) other->_committed = _committed;
}

void RKSSnapshot::mergeFrom(const RKSSnapshot* other) {
    if (other->_snapshotID.present) _snapshotID = other->_snapshotID;
    if (other->_quotaReserved.present) _quotaReserved = other->_quotaReserved;
    if (other->_lastModified.present) _lastModified = other->_lastModified;
    if (other->_attributes) {
        if (_attributes) _attributes->mergeFrom(other->_attributes.get());
        else _attributes = other->_attributes->copy();
    }
    if (other->_committed.present) _committed = other->_committed;
}

OBDictionary RKSSnapshot::dictionaryRepresentation() const {
    OBDictionary dictionary;
    if (_snapshotID.present) dictionary.set("snapshotID", OBValue(_snapshotID.value));
    if (_quotaReserved.present) dictionary.set("quotaReserved", OBValue(_quotaReserved.value));
    if (_lastModified.present) dictionary.set("lastModified", OBValue(_lastModified.value));
    if (_attributes) dictionary.set("attributes", OBValue(_attributes->dictionaryRepresentation()));
    if (_committed.present) dictionary.set("committed", OBValue(_committed.value));
    return dictionary;
}

bool RKSSnapshot::isEqual(const OBObject* object) const {
    if (!object || object->obClass() != obClass()) return false;
    auto other = static_cast<const RKSSnapshot*>(object);
    return _snapshotID == other->_snapshotID && _quotaReserved == other->_quotaReserved &&
           _lastModified == other->_lastModified && rksEqualRecords(_attributes.get(), other->_attributes.get()) &&
           _committed == other->_committed;
}

size_t RKSSnapshot::hash() const {
    return rksHash(_snapshotID) ^ rksHash(_quotaReserved) ^ rksHash(_lastModified) ^ rksHash(_attributes.get()) ^
           rksHash(_committed);
}

void RKSSnapshot::obRegister(OBRegistry& r) {
    r.def<RKSSnapshot, OBProtoRecord>("RKSSnapshot")
        .dispatched("readFrom:", &RKSSnapshot::impl_readFrom)
        .dispatched("writeTo:", &RKSSnapshot::impl_writeTo);
}
