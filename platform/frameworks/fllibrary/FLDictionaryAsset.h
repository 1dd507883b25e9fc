#pragma once
// A record whose fields are a dictionary under the stored keys of the record
// protocol: the records of the performance source, made from its resource.
// A value of the wrong kind reads as absent.

#include "FLAsset.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBRegistry;

class FLDictionaryAsset : public OBObject, public FLAsset {
public:
    static Ref<FLDictionaryAsset> makeWithFields(OBDictionary fields);
    const OBDictionary& fields() const noexcept { return _fields; }

#define FL_DICTIONARY_ASSET_GETTER(kind, getter, key) fl_asset_detail::kind getter() const override;
    FL_ASSET_REQUIRED_FIELDS(FL_DICTIONARY_ASSET_GETTER)
#undef FL_DICTIONARY_ASSET_GETTER
    // The series fields, which series books carry.
    std::string seriesID() const override;
    std::string sequenceDisplayName() const override;
    OBValue seriesSortKey() const override;
    std::optional<std::string> urlString() const override;

    static void obRegister(OBRegistry&);

protected:
    FLDictionaryAsset() = default;

private:
    OBDictionary _fields;
};
