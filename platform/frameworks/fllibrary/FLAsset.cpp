#include "FLAsset.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterFLAssetProtocols);

namespace {

using namespace fl_asset_detail;

void put(OBDictionary& d, const char* key, const String& v) {
    if (!v.empty()) d.set(key, v);
}
void put(OBDictionary& d, const char* key, const URL& v) {
    if (v) d.set(key, v->absoluteString());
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

}  // namespace

OBDictionary FLAsset::snapshotOfRecord(OBObject* record) {
    OBDictionary d;
    const FLAsset* asset = record ? dynamic_cast<const FLAsset*>(record) : nullptr;
    if (!asset) return d;
#define FL_SNAPSHOT_REQUIRED(kind, getter, key) put(d, key, asset->getter());
    FL_ASSET_REQUIRED_FIELDS(FL_SNAPSHOT_REQUIRED)
#undef FL_SNAPSHOT_REQUIRED
#define FL_SNAPSHOT_OPTIONAL(kind, getter, key) \
    if (obRespondsToSelector(record, OB_SEL(#getter))) put(d, key, asset->getter());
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
