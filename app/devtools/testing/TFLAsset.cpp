/*
 * Stores a test asset record and serves it through the asset protocol's getters and through
 * setters made at run time. The list FL_ASSET_REQUIRED_FIELDS is expanded once for the getters and
 * once for their registration, so both follow the same set of fields. All access to the stored
 * fields goes through one lock, whether it concerns a single field or the whole record.
 */
#include "app/devtools/testing/TFLAsset.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cctype>
#include <functional>
#include <string_view>

OB_REGISTERS(TFLAsset);

namespace {

// The two fields a test record never has: it is neither ephemeral nor a development build.
constexpr bool alwaysFalse(std::string_view getter) { return getter == "isEphemeral" || getter == "isDevelopment"; }

// The first letter of the key sits at index 3, just after "set": "title" becomes "settitle:" and
// then "setTitle:". The cast to unsigned char is needed because toupper is undefined for negative
// values.
std::string setterOfKey(std::string_view key) {
    std::string name = "set" + std::string(key) + ":";
    name[3] = char(std::toupper(static_cast<unsigned char>(name[3])));
    return name;
}

}  // namespace

Ref<TFLAsset> TFLAsset::makeWithDataSourceIdentifier_seed(std::string identifier, int64_t seed) {
    Ref<TFLAsset> asset = make();
    asset->initWithDataSourceIdentifier_seed(std::move(identifier), seed);
    return asset;
}

void TFLAsset::initWithDataSourceIdentifier_seed(std::string identifier, int64_t seed) {
    // Built aside and stored in one step, so a reader on another thread sees the old record or the
    // new one, never a mixture. Fields not named here return to their defaults.
    Fields f;
    // The ID is one above the seed while the title keeps the seed: seed 4 gives asset and store ID
    // "5" and title "Title-4".
    f.assetID = std::to_string(seed + 1);
    f.storeID = f.assetID;
    f.title = "Title-" + std::to_string(seed);
    f.dataSourceIdentifier = std::move(identifier);
    f.generation = 0;
    f.contentType = 1;
    setFields(std::move(f));
}

// Returns a copy made under the lock; changing it does not touch the record until it is handed to
// setFields.
TFLAsset::Fields TFLAsset::fields() const {
    std::lock_guard hold(_lock);
    return _fields;
}

void TFLAsset::setFields(Fields fields) {
    std::lock_guard hold(_lock);
    _fields = std::move(fields);
}

// For the two always-false getters the return comes before the lock, so a value put there through
// setFields is never reported.
#define TFL_ASSET_GETTER(kind, getter, key)                         \
    fl_asset_detail::kind TFLAsset::getter() const {                \
        if constexpr (alwaysFalse(#getter)) return {};              \
        std::lock_guard hold(_lock);                                \
        return _fields.getter;                                      \
    }
FL_ASSET_REQUIRED_FIELDS(TFL_ASSET_GETTER)
#undef TFL_ASSET_GETTER

void TFLAsset::obRegister(OBRegistry& r) {
    using C = TFLAsset;
    auto builder = r.def<C, OBObject>("TFLAsset");
    builder.adopts("FLAsset").factory([] { return Ref<OBObject>(make()); });
    builder.exposed("initWithDataSourceIdentifier:seed:", &C::initWithDataSourceIdentifier_seed);
// Registers the getter and, unless it is an always-false one, a setter named after the stored key.
// The setter changes its one field under the lock, so two threads setting different fields do not
// undo each other, as they could by way of fields and setFields.
#define TFL_ASSET_EXPOSE(kind, getter, key)                                                                      \
    builder.exposed(#getter, &C::getter);                                                                        \
    if (!alwaysFalse(#getter))                                                                                   \
        builder.method(setterOfKey(key), std::function<void(OBObject*, fl_asset_detail::kind)>(                  \
                                             [](OBObject* self, fl_asset_detail::kind value) {                   \
                                                 auto* asset = static_cast<C*>(self);                            \
                                                 std::lock_guard hold(asset->_lock);                             \
                                                 asset->_fields.getter = std::move(value);                       \
                                             }));
    FL_ASSET_REQUIRED_FIELDS(TFL_ASSET_EXPOSE)
#undef TFL_ASSET_EXPOSE
}
