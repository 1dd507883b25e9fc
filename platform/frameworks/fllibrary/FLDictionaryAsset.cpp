/*
 * Answers the record protocol's getters from a dictionary. Each getter looks up its stored key and
 * passes the value through a converter chosen by the field's type, which checks the kind and falls
 * back to an empty, zero or false value. The fields are set once, when the record is made.
 */
#include "FLDictionaryAsset.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLDictionaryAsset);

namespace {

using namespace fl_asset_detail;

// Declared without a body, so a field type that has no specialization below fails to build rather
// than being converted by some default.
template <class T>
T fieldAs(const OBValue& v);
template <>
String fieldAs<String>(const OBValue& v) { return v.isString() ? v.string() : String(); }
template <>
URL fieldAs<URL>(const OBValue& v) { return v.isString() ? OBURL::URLWithString(v.string()) : URL(); }
template <>
Bool fieldAs<Bool>(const OBValue& v) { return v.isNumber() && v.boolValue(); }
template <>
Int64 fieldAs<Int64>(const OBValue& v) { return v.isNumber() ? v.longLongValue() : 0; }
// Narrowed to 16 bits, so 65537 reads as 1.
template <>
Int16 fieldAs<Int16>(const OBValue& v) { return v.isNumber() ? Int16(v.longLongValue()) : 0; }
// Hands the value on unchanged; an absent number stays empty, where the integer converters would
// give 0.
template <>
Number fieldAs<Number>(const OBValue& v) { return v.isNumber() ? v : Number(); }
template <>
Date fieldAs<Date>(const OBValue& v) { return v.isDate() ? Date(v.date()) : Date(); }

}  // namespace

Ref<FLDictionaryAsset> FLDictionaryAsset::makeWithFields(OBDictionary fields) {
    Ref<FLDictionaryAsset> asset = adopt(new FLDictionaryAsset());
    asset->_fields = std::move(fields);
    return asset;
}

// Defines one getter per entry of the field list. The header declares them from the same list, so
// a field added there gets both.
#define FL_DICTIONARY_ASSET_GETTER(kind, getter, key) \
    kind FLDictionaryAsset::getter() const { return fieldAs<kind>(_fields[key]); }
FL_ASSET_REQUIRED_FIELDS(FL_DICTIONARY_ASSET_GETTER)
#undef FL_DICTIONARY_ASSET_GETTER

std::string FLDictionaryAsset::seriesID() const { return fieldAs<String>(_fields["seriesID"]); }
std::string FLDictionaryAsset::sequenceDisplayName() const { return fieldAs<String>(_fields["sequenceDisplayName"]); }
OBValue FLDictionaryAsset::seriesSortKey() const { return fieldAs<Number>(_fields["seriesSortKey"]); }

// Null rather than an empty string when the value is missing, is no string or doesn't pass as a
// URL; otherwise the stored text is returned unaltered.
std::optional<std::string> FLDictionaryAsset::urlString() const {
    const OBValue& url = _fields["url"];
    if (!url.isString() || !OBURL::isURLString(url.string())) return std::nullopt;
    return url.string();
}

void FLDictionaryAsset::obRegister(OBRegistry& r) {
    r.def<FLDictionaryAsset, OBObject>("FLDictionaryAsset")
        .adopts("FLAsset")
        .exposed("seriesID", &FLDictionaryAsset::seriesID)
        .exposed("sequenceDisplayName", &FLDictionaryAsset::sequenceDisplayName)
        .exposed("seriesSortKey", &FLDictionaryAsset::seriesSortKey);
}
