/*
 * Reads, writes, copies, merges and compares a backup record whose fields may each be absent.
 * Presence is tracked apart from value, so a quota set to 0 is still written, merged and listed.
 * Snapshots and attributes are records of their own, and reading, copying and merging are handed
 * down to them. The snapshot list has three states, none, empty and filled, and the methods differ
 * in whether they tell the first two apart.
 */
#include "RKSBackup.h"

#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(RKSBackup);

Ref<RKSBackup> RKSBackup::make() { return adopt(new RKSBackup()); }

// The list stays present but empty, which isEqual does not treat as the same as having none.
void RKSBackup::clearSnapshots() {
    if (_snapshots) _snapshots->clear();
}

void RKSBackup::addSnapshot(Ref<RKSSnapshot> snapshot) {
    if (!_snapshots) _snapshots.emplace();
    _snapshots->push_back(std::move(snapshot));
}

// An index past the end and a missing list both give null. The pointer is borrowed from the list,
// so it must not outlive the snapshot's place there without a reference.
RKSSnapshot* RKSBackup::snapshotAtIndex(size_t index) const {
    return _snapshots && index < _snapshots->size() ? (*_snapshots)[index].get() : nullptr;
}

bool RKSBackup::impl_readFrom(OBProtoReader* reader) {
    // Nothing is cleared first, so reading into a filled record appends snapshots and overwrites
    // the other fields it meets. If a single-valued field comes twice, the later one wins. False
    // tells rksReadFields that the number is not one of this record's.
    return rksReadFields(reader, [&](uint64_t field) {
        switch (field) {
        case 1: _backupUDID = reader->readData(); return true;
        case 2: _quotaUsed.set(reader->readVarint64()); return true;
        case 3: {
            Ref<RKSSnapshot> snapshot = RKSSnapshot::make();
            // The snapshot joins the list only once its own read has succeeded, so a partly read
            // one is not kept.
            if (rksReadSubrecord(reader, snapshot.get())) addSnapshot(std::move(snapshot));
            return true;
        }
        case 4: {
            Ref<RKSBackupAttributes> attributes = RKSBackupAttributes::make();
            // A second attributes field replaces the first as a whole; they are merged only in
            // mergeFrom.
            if (rksReadSubrecord(reader, attributes.get())) _attributes = std::move(attributes);
            return true;
        }
        case 5: _keysLastModified.set(reader->readVarint64()); return true;
        default: return false;
        }
    });
}

void RKSBackup::impl_writeTo(OBProtoWriter* writer) {
    if (_backupUDID) writer->writeData(*_backupUDID, 1);
    if (_quotaUsed.present) writer->writeUint64(_quotaUsed.value, 2);
    // An empty list writes nothing, so after a round trip it comes back as no list.
    if (_snapshots)
        for (const Ref<RKSSnapshot>& snapshot : *_snapshots) writer->writeSubmessage(snapshot.get(), 3);
    if (_attributes) writer->writeSubmessage(_attributes.get(), 4);
    if (_keysLastModified.present) writer->writeUint64(_keysLastModified.value, 5);
}

Ref<RKSBackup> RKSBackup::copy() const {
    Ref<RKSBackup> other = make();
    other->_backupUDID = _backupUDID;
    other->_quotaUsed = _quotaUsed;
    if (_snapshots) {
        // An empty list is copied as an empty list; without this step the copy of a cleared record
        // would not equal its source.
        other->_snapshots.emplace();
        for (const Ref<RKSSnapshot>& snapshot : *_snapshots) other->_snapshots->push_back(snapshot->copy());
    }
    if (_attributes) other->_attributes = _attributes->copy();
    other->_keysLastModified = _keysLastModified;
    return other;
}

// Fields absent here leave the target's values standing. Snapshots replace the target's: two
// copied onto three leave two, where mergeFrom would leave five. An empty list counts as absent
// and does not clear the target's.
void RKSBackup::copyTo(RKSBackup* other) const {
    if (_backupUDID) other->_backupUDID = _backupUDID;
    if (_quotaUsed.present) other->_quotaUsed = _quotaUsed;
    if (snapshotsCount() > 0) {
        other->clearSnapshots();
        for (const Ref<RKSSnapshot>& snapshot : *_snapshots) other->addSnapshot(snapshot->copy());
    }
    if (_attributes) other->_attributes = _attributes->copy();
    if (_keysLastModified.present) other->_keysLastModified = _keysLastModified;
}

void RKSBackup::mergeFrom(const RKSBackup* other) {
    if (other->_backupUDID) _backupUDID = other->_backupUDID;
    if (other->_quotaUsed.present) _quotaUsed = other->_quotaUsed;
    if (other->_snapshots)
        for (const Ref<RKSSnapshot>& snapshot : *other->_snapshots) addSnapshot(snapshot->copy());
    if (other->_attributes) {
        // Attributes on both sides are merged field by field. With none here they are copied, so
        // that the two records do not come to share one object that either could change.
        if (_attributes) _attributes->mergeFrom(other->_attributes.get());
        else _attributes = other->_attributes->copy();
    }
    if (other->_keysLastModified.present) _keysLastModified = other->_keysLastModified;
}

OBDictionary RKSBackup::dictionaryRepresentation() const {
    OBDictionary dictionary;
    if (_backupUDID) dictionary.set("backupUDID", OBValue(*_backupUDID));
    if (_quotaUsed.present) dictionary.set("quotaUsed", OBValue(_quotaUsed.value));
    // An empty list is left out, so the dictionary does not tell it from a missing one.
    if (snapshotsCount() > 0) {
        OBArray snapshots;
        for (const Ref<RKSSnapshot>& snapshot : *_snapshots) snapshots.emplace_back(snapshot->dictionaryRepresentation());
        dictionary.set("snapshot", OBValue(std::move(snapshots)));
    }
    if (_attributes) dictionary.set("attributes", OBValue(_attributes->dictionaryRepresentation()));
    if (_keysLastModified.present) dictionary.set("keysLastModified", OBValue(_keysLastModified.value));
    return dictionary;
}

bool RKSBackup::isEqual(const OBObject* object) const {
    // Requiring the same runtime class is what makes the static cast below valid.
    if (!object || object->obClass() != obClass()) return false;
    auto other = static_cast<const RKSBackup*>(object);
    if (_backupUDID != other->_backupUDID || !(_quotaUsed == other->_quotaUsed) ||
        !rksEqualRecords(_attributes.get(), other->_attributes.get()) ||
        !(_keysLastModified == other->_keysLastModified) || _snapshots.has_value() != other->_snapshots.has_value())
        return false;
    if (!_snapshots) return true;
    if (_snapshots->size() != other->_snapshots->size()) return false;
    // Snapshots are compared in order, so the same ones in another order make the records unequal.
    for (size_t i = 0; i < _snapshots->size(); ++i)
        if (!(*_snapshots)[i]->isEqual((*other->_snapshots)[i].get())) return false;
    return true;
}

// Only the number of snapshots counts, so records that differ just in their snapshots' contents
// share a hash and isEqual has to separate them. No list and an empty one both add 0, which is
// allowed although they are unequal.
size_t RKSBackup::hash() const {
    return rksHash(_backupUDID) ^ rksHash(_quotaUsed) ^ uint64_t(snapshotsCount()) ^ rksHash(_attributes.get()) ^
           rksHash(_keysLastModified);
}

void RKSBackup::obRegister(OBRegistry& r) {
    r.def<RKSBackup, OBProtoRecord>("RKSBackup")
        .dispatched("readFrom:", &RKSBackup::impl_readFrom)
        .dispatched("writeTo:", &RKSBackup::impl_writeTo);
}
