#include "vendord/taste/DaemonPBZorbiItemPreference.h"

#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReadFields.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(DaemonPBZorbiItemPreference);

namespace {
constexpr uint64_t kHashMultiplier = 2654435761u;

struct TypePair {
    int64_t contentType;
    int32_t preferenceType;
};
constexpr TypePair kTypes[] = {{1, 1}, {2, 5}, {3, 2}, {4, 46}};
}  // namespace

Ref<DaemonPBZorbiItemPreference> DaemonPBZorbiItemPreference::make() { return adopt(new DaemonPBZorbiItemPreference()); }

int32_t DaemonPBZorbiItemPreference::preferenceTypeForContentType(int64_t contentType) {
    for (const TypePair& t : kTypes)
        if (t.contentType == contentType) return t.preferenceType;
    return 0;
}

int64_t DaemonPBZorbiItemPreference::contentTypeForPreferenceType(int32_t preferenceType) {
    for (const TypePair& t : kTypes)
        if (t.preferenceType == preferenceType) return t.contentType;
    return 0;
}

bool DaemonPBZorbiItemPreference::impl_readFrom(OBProtoReader* reader) {
    return OBProtoReadFields(reader, [&](uint64_t field) {
        switch (field) {
        case 1: _preference = int32_t(reader->readVarint32()); return true;
        case 2: setVeskId(int64_t(reader->readVarint64())); return true;
        case 3: _externalId = reader->readString(); return true;
        case 4: setCreatedOffsetMillis(int64_t(reader->readVarint64())); return true;
        case 5: setPreferenceType(int32_t(reader->readVarint32())); return true;
        default: return false;
        }
    });
}

void DaemonPBZorbiItemPreference::impl_writeTo(OBProtoWriter* writer) {
    writer->writeInt32(_preference, 1);
    if (_has.veskId) writer->writeInt64(_veskId, 2);
    if (_externalId) writer->writeString(*_externalId, 3);
    if (_has.createdOffsetMillis) writer->writeInt64(_createdOffsetMillis, 4);
    if (_has.preferenceType) writer->writeInt32(_preferenceType, 5);
}

Ref<DaemonPBZorbiItemPreference> DaemonPBZorbiItemPreference::copy() const {
    Ref<DaemonPBZorbiItemPreference> other = make();
    other->_preference = _preference;
    other->_veskId = _veskId;
    other->_externalId = _externalId;
    other->_createdOffsetMillis = _createdOffsetMillis;
    other->_preferenceType = _preferenceType;
    other->_has = _has;
    return other;
}

void DaemonPBZorbiItemPreference::mergeFrom(const DaemonPBZorbiItemPreference* other) {
    _preference = other->_preference;
    if (other->_has.veskId) setVeskId(other->_veskId);
    if (other->_externalId) _externalId = other->_externalId;
    if (other->_has.createdOffsetMillis) setCreatedOffsetMillis(other->_createdOffsetMillis);
    if (other->_has.preferenceType) setPreferenceType(other->_preferenceType);
}

OBDictionary DaemonPBZorbiItemPreference::dictionaryRepresentation() const {
    OBDictionary d{{"preference", _preference}};
    if (_has.veskId) d.set("vesk_id", _veskId);
    if (_externalId) d.set("external_id", *_externalId);
    if (_has.createdOffsetMillis) d.set("created_offset_millis", _createdOffsetMillis);
    if (_has.preferenceType) d.set("preference_type", _preferenceType);
    return d;
}

bool DaemonPBZorbiItemPreference::isEqual(const OBObject* object) const {
    auto* other = object && object->obClass() == obClass() ? static_cast<const DaemonPBZorbiItemPreference*>(object) : nullptr;
    return other && _preference == other->_preference && _has.veskId == other->_has.veskId && (!_has.veskId || _veskId == other->_veskId) &&
           _externalId == other->_externalId && _has.createdOffsetMillis == other->_has.createdOffsetMillis &&
           (!_has.createdOffsetMillis || _createdOffsetMillis == other->_createdOffsetMillis) &&
           _has.preferenceType == other->_has.preferenceType && (!_has.preferenceType || _preferenceType == other->_preferenceType);
}

size_t DaemonPBZorbiItemPreference::hash() const {
    uint64_t h = uint64_t(int64_t(_preference)) * kHashMultiplier;
    if (_has.veskId) h ^= uint64_t(_veskId) * kHashMultiplier;
    if (_externalId) h ^= std::hash<std::string>{}(*_externalId);
    if (_has.createdOffsetMillis) h ^= uint64_t(_createdOffsetMillis) * kHashMultiplier;
    if (_has.preferenceType) h ^= uint64_t(int64_t(_preferenceType)) * kHashMultiplier;
    return size_t(h);
}

std::string DaemonPBZorbiItemPreference::description() const {
    return OBObject::description() + " " + OBValue(dictionaryRepresentation()).description();
}

void DaemonPBZorbiItemPreference::obRegister(OBRegistry& r) {
    r.def<DaemonPBZorbiItemPreference, OBProtoRecord>("DaemonPBZorbiItemPreference")
        .factory([] { return Ref<OBObject>(make()); })
        .dispatched("readFrom:", &DaemonPBZorbiItemPreference::impl_readFrom)
        .dispatched("writeTo:", &DaemonPBZorbiItemPreference::impl_writeTo);
}
