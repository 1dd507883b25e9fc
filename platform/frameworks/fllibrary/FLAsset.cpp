#include "FLAsset.h"

#include "FLAssetRecord.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBValueArena.h"

#include <array>
#include <utility>

OB_REGISTERS_FN(obRegisterFLAssetProtocols);

namespace {

using namespace fl_asset_detail;

// The snapshot being made: its fields in order under keys made once per field (each field once, so
// no key repeats), its texts' parts in the answer's arena where there is one.
struct Snapshot {
    OBValueArena* arena;
    std::array<std::pair<const OBDictionaryKey*, OBValue>, FLAssetFieldCount> entries;
    size_t count = 0;

    void add(const OBDictionaryKey& key, OBValue value) { entries[count++] = {&key, std::move(value)}; }
    OBValue text(std::string&& v) const { return arena ? OBValue::stringIn(v, arena) : OBValue(std::move(v)); }
    void into(OBDictionary& d) {
        for (size_t i = 0; i < count; ++i) d.slotForAbsentKey(*entries[i].first) = std::move(entries[i].second);
    }
};

// Without an arena, the getter's string is the snapshot's: moved in, not copied.
void put(Snapshot& s, const OBDictionaryKey& key, String v) {
    if (!v.empty()) s.add(key, s.text(std::move(v)));
}
void put(Snapshot& s, const OBDictionaryKey& key, Bool v) {
    if (v) s.add(key, true);
}
void put(Snapshot& s, const OBDictionaryKey& key, Int64 v) {
    if (v) s.add(key, v);
}
void put(Snapshot& s, const OBDictionaryKey& key, Int16 v) {
    if (v) s.add(key, v);
}
void put(Snapshot& s, const OBDictionaryKey& key, UInt64 v) {
    if (v) s.add(key, int64_t(v));
}
void put(Snapshot& s, const OBDictionaryKey& key, const Number& v) {
    if (v.isNumber()) s.add(key, v);
}
void put(Snapshot& s, const OBDictionaryKey& key, const Date& v) {
    if (v) s.add(key, *v);
}
void put(Snapshot& s, const OBDictionaryKey& key, std::optional<std::string> v) {
    if (v) s.add(key, s.text(std::move(*v)));
}

// A field's value as the snapshot takes it: the record's url as text.
template <class T>
T fieldOf(const FLAsset* asset, T (FLAsset::*getter)() const) {
    return (asset->*getter)();
}
std::optional<std::string> fieldOf(const FLAsset* asset, URL (FLAsset::*getter)() const) {
    if (getter == &FLAsset::url) return asset->urlString();
    URL url = (asset->*getter)();
    return url ? std::optional<std::string>(url->absoluteString()) : std::nullopt;
}

}  // namespace

std::optional<std::string> FLAsset::urlString() const {
    URL u = url();
    return u ? std::optional<std::string>(u->absoluteString()) : std::nullopt;
}

namespace {

// Reads every field that has a value into `s`, in the order of the fields' list.
void readFields(OBObject* record, const FLAsset* asset, Snapshot& s) {
    // Each field's key is made once, not looked up in the table of keys per record.
#define FL_SNAPSHOT_REQUIRED(kind, getter, key)                \
    {                                                          \
        static const OBDictionaryKey k(key);                   \
        put(s, k, fieldOf(asset, &FLAsset::getter));           \
    }
    FL_ASSET_REQUIRED_FIELDS(FL_SNAPSHOT_REQUIRED)
#undef FL_SNAPSHOT_REQUIRED
#define FL_SNAPSHOT_OPTIONAL(kind, getter, key)                \
    if (obRespondsToSelector(record, OB_SEL(#getter))) {       \
        static const OBDictionaryKey k(key);                   \
        put(s, k, fieldOf(asset, &FLAsset::getter));           \
    }
    FL_ASSET_OPTIONAL_FIELDS(FL_SNAPSHOT_OPTIONAL)
#undef FL_SNAPSHOT_OPTIONAL
}

const FLAsset* recordAsAsset(OBObject* record) { return record ? dynamic_cast<const FLAsset*>(record) : nullptr; }

}  // namespace

OBDictionary FLAsset::snapshotOfRecord(OBObject* record, OBValueArena* arena) {
    OBDictionary d;
    const FLAsset* asset = recordAsAsset(record);
    if (!asset) return d;
    Snapshot s{arena, {}};
    readFields(record, asset, s);
    d.reserve(s.count);
    s.into(d);
    return d;
}

OBValue FLAsset::snapshotValueOfRecord(OBObject* record, OBValueArena* arena) {
    const FLAsset* asset = recordAsAsset(record);
    if (!asset) return OBValue(OBDictionary());
    Snapshot s{arena, {}};
    readFields(record, asset, s);
    // The entries in the value's own part, beside the texts when there is an arena.
    OBValue v = OBValue::dictionaryWithCapacity(s.count, arena);
    s.into(v.mutableDictionary());
    return v;
}

void obRegisterFLAssetProtocols(OBRegistry& r) {
    r.protocol("FLAsset")
        .required<std::string()>("assetID")
        .required<std::string()>("temporaryAssetID")
        .required<std::string()>("dataSourceIdentifier")
        .optional<std::string()>("seriesID")
        .optional<std::string()>("sequenceDisplayName");
}
