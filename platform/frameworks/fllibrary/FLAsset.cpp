#include "FLAsset.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBValueArena.h"

OB_REGISTERS_FN(obRegisterFLAssetProtocols);

namespace {

using namespace fl_asset_detail;

// The snapshot being made: its entries under keys made once per field, its texts' parts in the
// answer's arena where there is one.
struct Snapshot {
    OBDictionary& d;
    OBValueArena* arena;
    OBValue text(std::string&& v) const { return arena ? OBValue::stringIn(v, arena) : OBValue(std::move(v)); }
};

// Without an arena, the getter's string is the snapshot's: moved in, not copied.
void put(const Snapshot& s, const OBDictionaryKey& key, String v) {
    if (!v.empty()) s.d.set(key, s.text(std::move(v)));
}
void put(const Snapshot& s, const OBDictionaryKey& key, Bool v) {
    if (v) s.d.set(key, true);
}
void put(const Snapshot& s, const OBDictionaryKey& key, Int64 v) {
    if (v) s.d.set(key, v);
}
void put(const Snapshot& s, const OBDictionaryKey& key, Int16 v) {
    if (v) s.d.set(key, v);
}
void put(const Snapshot& s, const OBDictionaryKey& key, UInt64 v) {
    if (v) s.d.set(key, int64_t(v));
}
void put(const Snapshot& s, const OBDictionaryKey& key, const Number& v) {
    if (v.isNumber()) s.d.set(key, v);
}
void put(const Snapshot& s, const OBDictionaryKey& key, const Date& v) {
    if (v) s.d.set(key, *v);
}
void put(const Snapshot& s, const OBDictionaryKey& key, std::optional<std::string> v) {
    if (v) s.d.set(key, s.text(std::move(*v)));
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

OBDictionary FLAsset::snapshotOfRecord(OBObject* record, OBValueArena* arena) {
    OBDictionary d;
    const FLAsset* asset = record ? dynamic_cast<const FLAsset*>(record) : nullptr;
    if (!asset) return d;
    const Snapshot s{d, arena};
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
    return d;
}

void obRegisterFLAssetProtocols(OBRegistry& r) {
    r.protocol("FLAsset")
        .required<std::string()>("assetID")
        .required<std::string()>("temporaryAssetID")
        .required<std::string()>("dataSourceIdentifier")
        .optional<std::string()>("seriesID")
        .optional<std::string()>("sequenceDisplayName");
}
