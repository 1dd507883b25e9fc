#pragma once
// The plain records of the sources that fill every field themselves (imports,
// desktop transfers, placeholders): one struct of all the required fields
// under one lock, filled through update() and read anywhere.

#include "platform/frameworks/fllibrary/FLAsset.h"

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>

class OBRegistry;

struct FLAssetRecordFields {
#define FL_RECORD_FIELD(kind, getter, key) fl_asset_detail::kind getter{};
    FL_ASSET_REQUIRED_FIELDS(FL_RECORD_FIELD)
#undef FL_RECORD_FIELD
};

class FLFieldsAsset : public OBObject, public FLAsset {
public:
#define FL_RECORD_GETTER(kind, getter, key) fl_asset_detail::kind getter() const override;
    FL_ASSET_REQUIRED_FIELDS(FL_RECORD_GETTER)
#undef FL_RECORD_GETTER

    FLAssetRecordFields fields() const;
    void update(const std::function<void(FLAssetRecordFields&)>& change);

    static void obRegister(OBRegistry&);

protected:
    FLFieldsAsset() = default;

private:
    mutable std::mutex _lock;
    FLAssetRecordFields _fields;
};
