/*
 * Wraps one property list dictionary and gives access to five of its keys. The setters take any
 * value and hand it unchecked to one helper, which stores it or, for null, erases the key. The
 * path getters go through a second helper that turns anything but a string into an empty string.
 * The dictionary is kept whole, so keys without an accessor stay in what manifestItemDictionary
 * returns.
 */
#pragma once
// One entry of a purchase manifest: a purchased media file the daemon finished
// installing in a purchases folder, with the names of the files that belong to
// it there (artwork, podcast feed, metadata plist). Every key is optional.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

// These strings are the keys of the stored dictionary, so entries written earlier can't be read
// under a changed one. Two differ from their accessors: relativeMetadataPath reads
// "relativeTrackPropertiesPath" and relativeArtworkPath reads "relativeArtworkAssetPath".
inline constexpr std::string_view PurchaseManifestItemLibraryPersistentIDKey = "trackPersistentID";
inline constexpr std::string_view PurchaseManifestItemMediaAssetPathKey = "relativeMediaAssetPath";
inline constexpr std::string_view PurchaseManifestItemMetadataPathKey = "relativeTrackPropertiesPath";
inline constexpr std::string_view PurchaseManifestItemArtworkPathKey = "relativeArtworkAssetPath";
inline constexpr std::string_view PurchaseManifestItemFeedAssetPathKey = "relativeFeedAssetPath";

class PurchaseManifestItem : public OBObject {
public:
    static Ref<PurchaseManifestItem> make() { return adopt(new PurchaseManifestItem(OBDictionary())); }
    // Takes the dictionary as it is, without looking at its keys or types; a value of the wrong
    // type matters only when a getter reads it.
    static Ref<PurchaseManifestItem> initWithManifestItemDictionary(OBDictionary dictionary) {
        return adopt(new PurchaseManifestItem(std::move(dictionary)));
    }

    // A reference to the item's own dictionary: it is valid only while the item lives, and later
    // setter calls show through it.
    const OBDictionary& manifestItemDictionary() const noexcept { return _dictionary; }
    // Returned raw, unlike the paths, so the caller sees null when there is no identifier.
    OBValue libraryPersistentIdentifier() const { return _dictionary[PurchaseManifestItemLibraryPersistentIDKey]; }
    void setLibraryPersistentIdentifier(const OBValue& value) { _setValue_forKey(value, PurchaseManifestItemLibraryPersistentIDKey); }
    std::string relativeMediaAssetPath() const { return stringFor(PurchaseManifestItemMediaAssetPathKey); }
    void setRelativeMediaAssetPath(const OBValue& value) { _setValue_forKey(value, PurchaseManifestItemMediaAssetPathKey); }
    std::string relativeMetadataPath() const { return stringFor(PurchaseManifestItemMetadataPathKey); }
    void setRelativeMetadataPath(const OBValue& value) { _setValue_forKey(value, PurchaseManifestItemMetadataPathKey); }
    std::string relativeArtworkPath() const { return stringFor(PurchaseManifestItemArtworkPathKey); }
    void setRelativeArtworkPath(const OBValue& value) { _setValue_forKey(value, PurchaseManifestItemArtworkPathKey); }
    std::string relativeFeedAssetPath() const { return stringFor(PurchaseManifestItemFeedAssetPathKey); }
    void setRelativeFeedAssetPath(const OBValue& value) { _setValue_forKey(value, PurchaseManifestItemFeedAssetPathKey); }

    static void obRegister(OBRegistry&);

private:
    explicit PurchaseManifestItem(OBDictionary dictionary) : _dictionary(std::move(dictionary)) {}
    // None removes the key.
    void _setValue_forKey(const OBValue& value, std::string_view key);
    std::string stringFor(std::string_view key) const;
    OBDictionary _dictionary;
};
