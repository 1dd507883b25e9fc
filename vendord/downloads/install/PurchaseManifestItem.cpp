/*
 * Holds the dictionary access behind an entry's setters and path getters, and registers the four
 * path getters with the runtime by name.
 */
#include "vendord/downloads/install/PurchaseManifestItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PurchaseManifestItem);

void PurchaseManifestItem::_setValue_forKey(const OBValue& value, std::string_view key) {
    // Null erases the key, so an unset field is absent from the dictionary and not stored as a
    // null.
    if (value.isNull()) _dictionary.erase(key);
    else _dictionary.set(std::string(key), value);
}

// A missing key and a value that is not a string both read as an empty string.
std::string PurchaseManifestItem::stringFor(std::string_view key) const {
    OBValue value = _dictionary[key];
    return value.isString() ? value.string() : std::string();
}

void PurchaseManifestItem::obRegister(OBRegistry& r) {
    r.def<PurchaseManifestItem, OBObject>("PurchaseManifestItem")
        .exposed("relativeMediaAssetPath", &PurchaseManifestItem::relativeMediaAssetPath)
        .exposed("relativeMetadataPath", &PurchaseManifestItem::relativeMetadataPath)
        .exposed("relativeArtworkPath", &PurchaseManifestItem::relativeArtworkPath)
        .exposed("relativeFeedAssetPath", &PurchaseManifestItem::relativeFeedAssetPath);
}
