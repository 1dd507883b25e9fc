#pragma once
// The test library's record: one stored field for each required field of an
// asset record, readable and writable, by the record's getters and by the
// runtime's setters of the stored keys ("setTitle:", "setSample:"). A record
// is never ephemeral nor a development build.

#include "platform/frameworks/fllibrary/FLAsset.h"

#include <mutex>
#include <string>

class OBRegistry;

class TFLAsset : public OBObject, public FLAsset {
public:
    static Ref<TFLAsset> make() { return adopt(new TFLAsset()); }
    // "initWithDataSourceIdentifier:seed:": asset and store ID "n + 1", title "Title-n", content type 1.
    static Ref<TFLAsset> makeWithDataSourceIdentifier_seed(std::string identifier, int64_t seed);
    void initWithDataSourceIdentifier_seed(std::string identifier, int64_t seed);

    struct Fields {
#define TFL_ASSET_FIELD(kind, getter, key) fl_asset_detail::kind getter{};
        FL_ASSET_REQUIRED_FIELDS(TFL_ASSET_FIELD)
#undef TFL_ASSET_FIELD
    };
    Fields fields() const;
    void setFields(Fields fields);

#define TFL_ASSET_GETTER(kind, getter, key) fl_asset_detail::kind getter() const override;
    FL_ASSET_REQUIRED_FIELDS(TFL_ASSET_GETTER)
#undef TFL_ASSET_GETTER

    static void obRegister(OBRegistry&);

private:
    TFLAsset() = default;
    mutable std::mutex _lock;
    Fields _fields;
};
