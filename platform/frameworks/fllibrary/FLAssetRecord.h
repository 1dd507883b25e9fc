#pragma once
// A record's fields by index, in the order of FLAssetFields.h: a merge walks
// each source's fields once and then reads, fills and stores them by position
// instead of looking every field up by name in a dictionary per asset.

#include "FLAssetFields.h"
#include "platform/core/OBValue.h"

#include <array>
#include <cstddef>
#include <string_view>

enum FLAssetFieldIndex : size_t {
#define FL_FIELD_INDEX(kind, getter, key) FLAssetField_##getter,
    FL_ASSET_REQUIRED_FIELDS(FL_FIELD_INDEX) FL_ASSET_OPTIONAL_FIELDS(FL_FIELD_INDEX)
#undef FL_FIELD_INDEX
    FLAssetFieldCount
};

class FLAssetRecord {
public:
    // The stored key of a field.
    static std::string_view keyOfField(size_t field);
    // The field a stored key names; FLAssetFieldCount for a key that names none.
    static size_t fieldOfKey(std::string_view key);

    // Points each field at its value in a record's fields dictionary (which must
    // outlive this record); keys that name no field are passed over.
    void viewFields(const OBValue& fields);

    // Null when the record has no value for the field.
    const OBValue* operator[](size_t field) const noexcept { return _slots[field]; }
    // The value, or a null value when absent.
    const OBValue& value(size_t field) const noexcept;
    void set(size_t field, const OBValue* value) noexcept { _slots[field] = value; }

private:
    std::array<const OBValue*, FLAssetFieldCount> _slots{};
};
