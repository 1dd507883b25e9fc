#include "PemtoMessagesProtoDidFetchCurrentLocation.h"

#include "pairchatd/sync/PemtoMessagesProtoSupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(PemtoMessagesProtoDidFetchCurrentLocation);

namespace {

constexpr uint64_t ErrorCodeField = 9;
constexpr uint64_t ErrorDomainField = 10;

}  // namespace

Ref<PemtoMessagesProtoDidFetchCurrentLocation> PemtoMessagesProtoDidFetchCurrentLocation::make() {
    return adopt(new PemtoMessagesProtoDidFetchCurrentLocation());
}

const std::array<std::string_view, 8>& PemtoMessagesProtoDidFetchCurrentLocation::doubleNames() {
    static const std::array<std::string_view, 8> names = {
        "locationLatitude", "locationLongitude", "locationAltitude", "locationHorizontalAccuracy",
        "locationVerticalAccuracy", "locationCourse", "locationSpeed", "locationTimestamp"};
    return names;
}

bool PemtoMessagesProtoDidFetchCurrentLocation::impl_readFrom(OBProtoReader* reader) {
    return pemtoReadFields(reader, [&](uint64_t field) {
        if (field >= 1 && field <= _doubles.size()) setDouble(field - 1, reader->readDouble());
        else if (field == ErrorCodeField) setErrorCode(int32_t(reader->readVarint32()));
        else if (field == ErrorDomainField) _errorDomain = reader->readString();
        else return false;
        return true;
    });
}

void PemtoMessagesProtoDidFetchCurrentLocation::impl_writeTo(OBProtoWriter* writer) {
    for (size_t i = 0; i < _doubles.size(); ++i)
        if (_hasDouble[i]) writer->writeDouble(_doubles[i], uint32_t(i + 1));
    if (_hasErrorCode) writer->writeInt32(_errorCode, ErrorCodeField);
    if (_errorDomain) writer->writeString(*_errorDomain, ErrorDomainField);
}

Ref<PemtoMessagesProtoDidFetchCurrentLocation> PemtoMessagesProtoDidFetchCurrentLocation::copy() const {
    Ref<PemtoMessagesProtoDidFetchCurrentLocation> other = make();
    other->_doubles = _doubles;
    other->_hasDouble = _hasDouble;
    other->_errorCode = _errorCode;
    other->_hasErrorCode = _hasErrorCode;
    other->_errorDomain = _errorDomain;
    return other;
}

void PemtoMessagesProtoDidFetchCurrentLocation::copyTo(PemtoMessagesProtoDidFetchCurrentLocation* other) const {
    for (size_t i = 0; i < _doubles.size(); ++i)
        if (_hasDouble[i]) other->setDouble(i, _doubles[i]);
    if (_hasErrorCode) other->setErrorCode(_errorCode);
    if (_errorDomain) other->setErrorDomain(_errorDomain);
}

void PemtoMessagesProtoDidFetchCurrentLocation::mergeFrom(const PemtoMessagesProtoDidFetchCurrentLocation* other) {
    other->copyTo(this);
}

OBDictionary PemtoMessagesProtoDidFetchCurrentLocation::dictionaryRepresentation() const {
    OBDictionary dictionary;
    for (size_t i = 0; i < _doubles.size(); ++i)
        if (_hasDouble[i]) dictionary.set(std::string(doubleNames()[i]), OBValue(_doubles[i]));
    if (_hasErrorCode) dictionary.set("errorCode", OBValue(int64_t(_errorCode)));
    if (_errorDomain) dictionary.set("errorDomain", OBValue(*_errorDomain));
    return dictionary;
}

bool PemtoMessagesProtoDidFetchCurrentLocation::isEqual(const OBObject* object) const {
    if (!object || object->obClass() != obClass()) return false;
    auto* other = static_cast<const PemtoMessagesProtoDidFetchCurrentLocation*>(object);
    for (size_t i = 0; i < _doubles.size(); ++i)
        if (_hasDouble[i] != other->_hasDouble[i] || (_hasDouble[i] && _doubles[i] != other->_doubles[i])) return false;
    return _hasErrorCode == other->_hasErrorCode && (!_hasErrorCode || _errorCode == other->_errorCode) &&
           _errorDomain == other->_errorDomain;
}

size_t PemtoMessagesProtoDidFetchCurrentLocation::hash() const {
    uint64_t hash = 0;
    for (size_t i = 0; i < _doubles.size(); ++i)
        if (_hasDouble[i]) hash ^= pemtoHashDouble(_doubles[i]);
    if (_hasErrorCode) hash ^= pemtoHashInt32(_errorCode);
    return hash ^ pemtoHashString(_errorDomain);
}

std::string PemtoMessagesProtoDidFetchCurrentLocation::description() const {
    return OBObject::description() + " " + OBValue(dictionaryRepresentation()).description();
}

void PemtoMessagesProtoDidFetchCurrentLocation::obRegister(OBRegistry& r) {
    r.def<PemtoMessagesProtoDidFetchCurrentLocation, OBProtoRecord>("PemtoMessagesProtoDidFetchCurrentLocation")
        .dispatched("readFrom:", &PemtoMessagesProtoDidFetchCurrentLocation::impl_readFrom)
        .dispatched("writeTo:", &PemtoMessagesProtoDidFetchCurrentLocation::impl_writeTo);
}
