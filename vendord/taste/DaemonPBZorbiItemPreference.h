#pragma once
// One item's like or dislike as the preference service reads it: the state
// (field 1, always written), the store identifier (2), a playlist's global
// identifier (3), the update's age in milliseconds (4) and the content type
// (5). Fields of other numbers are skipped when read.

#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

#include <optional>
#include <string>

class OBProtoReader;
class OBRegistry;

class DaemonPBZorbiItemPreference : public OBProtoRecord {
public:
    static Ref<DaemonPBZorbiItemPreference> make();

    int32_t preference() const noexcept { return _preference; }
    void setPreference(int32_t value) { _preference = value; }
    int64_t veskId() const noexcept { return _veskId; }
    void setVeskId(int64_t value) {
        _veskId = value;
        _has.veskId = true;
    }
    bool hasVeskId() const noexcept { return _has.veskId; }
    void setHasVeskId(bool has) { _has.veskId = has; }
    const std::optional<std::string>& externalId() const noexcept { return _externalId; }
    void setExternalId(std::optional<std::string> value) { _externalId = std::move(value); }
    bool hasExternalId() const noexcept { return _externalId.has_value(); }
    int64_t createdOffsetMillis() const noexcept { return _createdOffsetMillis; }
    void setCreatedOffsetMillis(int64_t value) {
        _createdOffsetMillis = value;
        _has.createdOffsetMillis = true;
    }
    bool hasCreatedOffsetMillis() const noexcept { return _has.createdOffsetMillis; }
    void setHasCreatedOffsetMillis(bool has) { _has.createdOffsetMillis = has; }
    int32_t preferenceType() const noexcept { return _has.preferenceType ? _preferenceType : 0; }
    void setPreferenceType(int32_t value) {
        _preferenceType = value;
        _has.preferenceType = true;
    }
    bool hasPreferenceType() const noexcept { return _has.preferenceType; }
    void setHasPreferenceType(bool has) { _has.preferenceType = has; }

    // The wire's content type of a taste item's, and back (0 for one it has none for).
    static int32_t preferenceTypeForContentType(int64_t contentType);
    static int64_t contentTypeForPreferenceType(int32_t preferenceType);

    Ref<DaemonPBZorbiItemPreference> copy() const;  // "copyWithZone:"
    void mergeFrom(const DaemonPBZorbiItemPreference* other);
    OBDictionary dictionaryRepresentation() const;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    DaemonPBZorbiItemPreference() = default;
    bool impl_readFrom(OBProtoReader* reader);
    void impl_writeTo(OBProtoWriter* writer);

    int32_t _preference = 0;
    int64_t _veskId = 0;
    std::optional<std::string> _externalId;
    int64_t _createdOffsetMillis = 0;
    int32_t _preferenceType = 0;
    struct {
        bool veskId = false;
        bool createdOffsetMillis = false;
        bool preferenceType = false;
    } _has;
};
