#include "PemtoMessagesProtoChatMuteDidChange.h"

#include "pairchatd/sync/PemtoMessagesProtoSupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoWriter.h"

OB_REGISTERS(PemtoMessagesProtoChatMuteDidChange);

Ref<PemtoMessagesProtoChatMuteDidChange> PemtoMessagesProtoChatMuteDidChange::make() {
    return adopt(new PemtoMessagesProtoChatMuteDidChange());
}

bool PemtoMessagesProtoChatMuteDidChange::impl_readFrom(OBProtoReader* reader) {
    return pemtoReadFields(reader, [&](uint64_t field) {
        if (field == 1) _chatGUID = reader->readString();
        else if (field == 2) setUnmuteTime(reader->readDouble());
        else return false;
        return true;
    });
}

void PemtoMessagesProtoChatMuteDidChange::impl_writeTo(OBProtoWriter* writer) {
    if (_chatGUID) writer->writeString(*_chatGUID, 1);
    if (_hasUnmuteTime) writer->writeDouble(_unmuteTime, 2);
}

Ref<PemtoMessagesProtoChatMuteDidChange> PemtoMessagesProtoChatMuteDidChange::copy() const {
    Ref<PemtoMessagesProtoChatMuteDidChange> other = make();
    other->_chatGUID = _chatGUID;
    other->_unmuteTime = _unmuteTime;
    other->_hasUnmuteTime = _hasUnmuteTime;
    return other;
}

void PemtoMessagesProtoChatMuteDidChange::copyTo(PemtoMessagesProtoChatMuteDidChange* other) const {
    if (_chatGUID) other->setChatGUID(_chatGUID);
    if (_hasUnmuteTime) other->setUnmuteTime(_unmuteTime);
}

void PemtoMessagesProtoChatMuteDidChange::mergeFrom(const PemtoMessagesProtoChatMuteDidChange* other) { other->copyTo(this); }

OBDictionary PemtoMessagesProtoChatMuteDidChange::dictionaryRepresentation() const {
    OBDictionary dictionary;
    if (_chatGUID) dictionary.set("chatGUID", OBValue(*_chatGUID));
    if (_hasUnmuteTime) dictionary.set("unmuteTime", OBValue(_unmuteTime));
    return dictionary;
}

bool PemtoMessagesProtoChatMuteDidChange::isEqual(const OBObject* object) const {
    auto* other = object && object->obClass() == obClass() ? static_cast<const PemtoMessagesProtoChatMuteDidChange*>(object)
                                                           : nullptr;
    return other && _chatGUID == other->_chatGUID && _hasUnmuteTime == other->_hasUnmuteTime &&
           (!_hasUnmuteTime || _unmuteTime == other->_unmuteTime);
}

size_t PemtoMessagesProtoChatMuteDidChange::hash() const {
    return pemtoHashString(_chatGUID) ^ (_hasUnmuteTime ? pemtoHashDouble(_unmuteTime) : 0);
}

std::string PemtoMessagesProtoChatMuteDidChange::description() const {
    return OBObject::description() + " " + OBValue(dictionaryRepresentation()).description();
}

void PemtoMessagesProtoChatMuteDidChange::obRegister(OBRegistry& r) {
    r.def<PemtoMessagesProtoChatMuteDidChange, OBProtoRecord>("PemtoMessagesProtoChatMuteDidChange")
        .dispatched("readFrom:", &PemtoMessagesProtoChatMuteDidChange::impl_readFrom)
        .dispatched("writeTo:", &PemtoMessagesProtoChatMuteDidChange::impl_writeTo);
}
