#pragma once
// A chat's mute state changed: the chat's identifier and when it is unmuted.
// Part of the vocabulary shared with the wrist device; pairchatd sends none.

#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

#include <optional>
#include <string>

class OBRegistry;

class PemtoMessagesProtoChatMuteDidChange : public OBProtoRecord {
public:
    static Ref<PemtoMessagesProtoChatMuteDidChange> make();

    const std::optional<std::string>& chatGUID() const noexcept { return _chatGUID; }
    void setChatGUID(std::optional<std::string> value) { _chatGUID = std::move(value); }
    bool hasChatGUID() const noexcept { return _chatGUID.has_value(); }

    double unmuteTime() const noexcept { return _unmuteTime; }
    void setUnmuteTime(double value) {
        _unmuteTime = value;
        _hasUnmuteTime = true;
    }
    void setHasUnmuteTime(bool has) { _hasUnmuteTime = has; }
    bool hasUnmuteTime() const noexcept { return _hasUnmuteTime; }

    Ref<PemtoMessagesProtoChatMuteDidChange> copy() const;         // "copyWithZone:"
    void copyTo(PemtoMessagesProtoChatMuteDidChange* other) const;  // "copyTo:"
    void mergeFrom(const PemtoMessagesProtoChatMuteDidChange* other);  // "mergeFrom:"
    OBDictionary dictionaryRepresentation() const;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    PemtoMessagesProtoChatMuteDidChange() = default;
    bool impl_readFrom(OBProtoReader* reader);
    void impl_writeTo(OBProtoWriter* writer);

    std::optional<std::string> _chatGUID;
    double _unmuteTime = 0;
    bool _hasUnmuteTime = false;
};
