#include "PemtoMessagesProtoSyncDeviceSalt.h"

#include "pairchatd/sync/PemtoMessagesProtoSupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(PemtoMessagesProtoSyncDeviceSalt);

Ref<PemtoMessagesProtoSyncDeviceSalt> PemtoMessagesProtoSyncDeviceSalt::make() {
    return adopt(new PemtoMessagesProtoSyncDeviceSalt());
}

bool PemtoMessagesProtoSyncDeviceSalt::impl_readFrom(OBProtoReader* reader) {
    return pemtoReadFields(reader, [&](uint64_t field) {
        if (field != 1) return false;
        _deviceSalt = reader->readData();
        return true;
    });
}

void PemtoMessagesProtoSyncDeviceSalt::impl_writeTo(OBProtoWriter* writer) {
    if (_deviceSalt) writer->writeData(*_deviceSalt, 1);
}

Ref<PemtoMessagesProtoSyncDeviceSalt> PemtoMessagesProtoSyncDeviceSalt::copy() const {
    Ref<PemtoMessagesProtoSyncDeviceSalt> other = make();
    other->_deviceSalt = _deviceSalt;
    return other;
}

void PemtoMessagesProtoSyncDeviceSalt::copyTo(PemtoMessagesProtoSyncDeviceSalt* other) const {
    if (_deviceSalt) other->setDeviceSalt(_deviceSalt);
}

void PemtoMessagesProtoSyncDeviceSalt::mergeFrom(const PemtoMessagesProtoSyncDeviceSalt* other) { other->copyTo(this); }

OBDictionary PemtoMessagesProtoSyncDeviceSalt::dictionaryRepresentation() const {
    OBDictionary dictionary;
    if (_deviceSalt) dictionary.set("deviceSalt", OBValue(*_deviceSalt));
    return dictionary;
}

bool PemtoMessagesProtoSyncDeviceSalt::isEqual(const OBObject* object) const {
    return object && object->obClass() == obClass() &&
           _deviceSalt == static_cast<const PemtoMessagesProtoSyncDeviceSalt*>(object)->_deviceSalt;
}

size_t PemtoMessagesProtoSyncDeviceSalt::hash() const { return pemtoHashData(_deviceSalt); }

// Descriptions reach logs: the salt's length only.
std::string PemtoMessagesProtoSyncDeviceSalt::description() const {
    OBDictionary shown;
    if (_deviceSalt) shown.set("deviceSalt", OBValue("<redacted, " + std::to_string(_deviceSalt->length()) + " bytes>"));
    return OBObject::description() + " " + OBValue(shown).description();
}

void PemtoMessagesProtoSyncDeviceSalt::obRegister(OBRegistry& r) {
    r.def<PemtoMessagesProtoSyncDeviceSalt, OBProtoRecord>("PemtoMessagesProtoSyncDeviceSalt")
        .dispatched("readFrom:", &PemtoMessagesProtoSyncDeviceSalt::impl_readFrom)
        .dispatched("writeTo:", &PemtoMessagesProtoSyncDeviceSalt::impl_writeTo);
}
