#include "FLAsset.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterFLAssetProtocols);

namespace {

using namespace fl_asset_detail;

// The getter's string is the snapshot's: moved in, not copied.
void put(OBDictionary& d, const char* key, String v) {
    if (!v.empty()) d.set(key, std::move(v));
}
void put(OBDictionary& d, const char* key, Bool v) {
    if (v) d.set(key, true);
}
void put(OBDictionary& d, const char* key, Int64 v) {
    if (v) d.set(key, v);
}
void put(OBDictionary& d, const char* key, Int16 v) {
    if (v) d.set(key, v);
}
void put(OBDictionary& d, const char* key, UInt64 v) {
    if (v) d.set(key, int64_t(v));
}
void put(OBDictionary& d, const char* key, const Number& v) {
    if (v.isNumber()) d.set(key, v);
}
void put(OBDictionary& d, const char* key, const Date& v) {
    if (v) d.set(key, *v);
}
void put(OBDictionary& d, const char* key, std::optional<std::string> v) {
    if (v) d.set(key, std::move(*v));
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

OBDictionary FLAsset::snapshotOfRecord(OBObject* record) {
    OBDictionary d;
    const FLAsset* asset = record ? dynamic_cast<const FLAsset*>(record) : nullptr;
    if (!asset) return d;
#define FL_SNAPSHOT_REQUIRED(kind, getter, key) put(d, key, fieldOf(asset, &FLAsset::getter));
    FL_ASSET_REQUIRED_FIELDS(FL_SNAPSHOT_REQUIRED)
#undef FL_SNAPSHOT_REQUIRED
#define FL_SNAPSHOT_OPTIONAL(kind, getter, key) \
    if (obRespondsToSelector(record, OB_SEL(#getter))) put(d, key, fieldOf(asset, &FLAsset::getter));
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
