/*
 * Maps stored keys to field positions and back, and lets a record point at values inside a
 * dictionary without copying them.
 */
#include "FLAssetRecord.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Expanded from the same lists in the same order as FLAssetFieldIndex, so a key's position here
// equals its enum value.
constexpr std::array<std::string_view, FLAssetFieldCount> kKeys = {
#define FL_FIELD_KEY(kind, getter, key) key,
    FL_ASSET_REQUIRED_FIELDS(FL_FIELD_KEY) FL_ASSET_OPTIONAL_FIELDS(FL_FIELD_KEY)
#undef FL_FIELD_KEY
};

// The keys sorted, each with its field, for a binary search.
const std::vector<std::pair<std::string_view, size_t>>& sortedKeys() {
    static const auto table = [] {
        std::vector<std::pair<std::string_view, size_t>> keys;
        for (size_t i = 0; i < kKeys.size(); ++i) keys.emplace_back(kKeys[i], i);
        std::sort(keys.begin(), keys.end());
        return keys;
    }();
    return table;
}

}  // namespace

std::string_view FLAssetRecord::keyOfField(size_t field) { return kKeys[field]; }

size_t FLAssetRecord::fieldOfKey(std::string_view key) {
    const auto& keys = sortedKeys();
    auto it = std::lower_bound(keys.begin(), keys.end(), key, [](const auto& entry, std::string_view k) { return entry.first < k; });
    // lower_bound gives the first key not less than the one sought, so equality must be checked:
    // "path" lands on "permlink" and names no field, while "zzz" reaches the end.
    return it != keys.end() && it->first == key ? it->second : FLAssetFieldCount;
}

void FLAssetRecord::viewFields(const OBValue& fields) {
    if (!fields.isDictionary()) return;
    for (const auto& [key, value] : fields.dictionary())
        if (size_t field = fieldOfKey(key); field < FLAssetFieldCount) _slots[field] = &value;
}

const OBValue& FLAssetRecord::value(size_t field) const noexcept {
    // Static, so the returned reference stays valid after the call.
    static const OBValue kNull;
    return _slots[field] ? *_slots[field] : kNull;
}
