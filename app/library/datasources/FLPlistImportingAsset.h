#pragma once
// The record the importing source fills for each book it takes in and hands
// to the untethered books plist to be written: a plain record of the
// required fields, never ephemeral, never a development book.

#include "platform/frameworks/fllibrary/FLAsset.h"

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>

class OBRegistry;

struct FLPlistImportingAssetFields {
#define FL_IMPORTING_ASSET_FIELD(kind, getter, key) fl_asset_detail::kind getter{};
    FL_ASSET_REQUIRED_FIELDS(FL_IMPORTING_ASSET_FIELD)
#undef FL_IMPORTING_ASSET_FIELD
};

class FLPlistImportingAsset : public OBObject, public FLAsset {
public:
    // "newBlankAsset": state 4 (importing), everything else empty.
    static Ref<FLPlistImportingAsset> newBlankAsset();

#define FL_IMPORTING_ASSET_GETTER(kind, getter, key) fl_asset_detail::kind getter() const override;
    FL_ASSET_REQUIRED_FIELDS(FL_IMPORTING_ASSET_GETTER)
#undef FL_IMPORTING_ASSET_GETTER

    FLPlistImportingAssetFields fields() const;
    void update(const std::function<void(FLPlistImportingAssetFields&)>& change);
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    FLPlistImportingAsset() = default;
    mutable std::mutex _lock;
    FLPlistImportingAssetFields _fields;
};
