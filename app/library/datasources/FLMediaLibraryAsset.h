/*
 * Declares an asset whose getters fall into three groups: stored values, properties read live from
 * the representative item, and constants for fields that an audiobook album doesn't supply here.
 * Instances come from the two static factories, as the constructor is private. The stored values
 * are written while the object is being made and are read under one mutex afterwards. The private
 * helpers text, integer, date and nonZero give the live getters a common treatment of missing
 * values.
 */
#pragma once
// One audiobook album of the media library as a library record: the album's
// representative item, its asset id and source are kept; every other field is
// read from the item each time it is asked.

#include "platform/frameworks/fllibrary/FLAsset.h"

#include "platform/core/OBObject.h"

#include <mutex>

class OBMediaItem;
class OBRegistry;

class FLMediaLibraryAsset : public OBObject, public FLAsset {
public:
    // "newAssetFromRepresentativeMediaItem:withDataSourceIdentifier:": none when the item names no asset id.
    static Ref<FLMediaLibraryAsset> newAssetFromRepresentativeMediaItem_withDataSourceIdentifier(
        OBMediaItem* item, const std::string& dataSourceIdentifier);
    // Performs no check on the asset id, so a caller that may have an empty one should use the
    // factory above.
    static Ref<FLMediaLibraryAsset> initWithRepresentativeMediaItem_assetID_dataSourceIdentifier(
        OBMediaItem* item, std::string assetID, std::string dataSourceIdentifier);
    // "assetIDFromMPMediaItem:"
    static std::string assetIDFromMPMediaItem(const OBMediaItem* item);

    // Returns a counted reference rather than a raw pointer, so the item can be used after the
    // lock is released.
    Ref<OBMediaItem> representativeItem() const;

    std::string accountID() const override;
    std::string assetID() const override;
    std::string storeID() const override;
    // The album has its asset id from the start, so there is no temporary one to report.
    std::string temporaryAssetID() const override { return {}; }
    std::string author() const override;
    std::string sortAuthor() const override;
    std::string title() const override;
    std::string sortTitle() const override;
    Ref<OBURL> url() const override;
    std::string genre() const override { return text("genre"); }
    std::string dataSourceIdentifier() const override;
    bool isSample() const override { return false; }
    bool isProof() const override { return false; }
    bool isCompressed() const override { return false; }
    bool isLocked() const override { return false; }
    bool isEphemeral() const override { return false; }
    int64_t generation() const override { return 1; }
    // Gives 0 when the item has no numeric size, so 0 doesn't prove an empty file.
    int64_t fileSize() const override { return integer("fileSize"); }
    int16_t contentType() const override { return FLAssetContentTypeAudiobook; }
    // Constant: the record doesn't look at whether the item's file is present.
    int16_t state() const override { return FLAssetStateLocal; }
    OBValue isExplicit() const override;
    // Returns the date captured at creation, whereas releaseDate below asks the item again; the
    // two can differ if the item's property changes later.
    std::optional<OBDate> dataSourceInsertionDate() const override;
    std::optional<OBDate> releaseDate() const override { return date("releaseDate"); }
    std::optional<OBDate> purchaseDate() const override { return date("purchaseDate"); }
    // An empty optional means that no date is known, which callers can tell apart from a real
    // date.
    std::optional<OBDate> expectedDate() const override { return {}; }
    std::optional<OBDate> lastOpenDate() const override { return {}; }
    std::optional<OBDate> updateDate() const override { return {}; }
    bool shouldDisableOptimizeSpeed() const override { return false; }
    bool shouldDisableTouchEmulation() const override { return false; }
    int16_t desktopSupportLevel() const override { return 0; }
    std::string scrollDirection() const override { return {}; }
    int64_t pageCount() const override { return 0; }
    int64_t rating() const override { return integer("rating"); }
    OBValue versionNumber() const override { return {}; }
    std::string versionNumberHumanReadable() const override { return {}; }
    std::string bookDescription() const override;
    std::string comments() const override { return text("comments"); }
    std::string kind() const override { return {}; }
    std::string year() const override { return {}; }
    std::string grouping() const override { return {}; }
    bool computedRating() const override { return false; }
    int64_t metadataMigrationVersion() const override { return 0; }
    bool isDevelopment() const override { return false; }

    static void obRegister(OBRegistry&);

private:
    FLMediaLibraryAsset() = default;
    // These helpers lock through representativeItem, so they must not be called while _lock is
    // held.
    std::string text(std::string_view property) const;
    int64_t integer(std::string_view property) const;
    std::optional<OBDate> date(std::string_view property) const;
    std::string nonZero(std::string_view property) const;

    // Mutable so that const getters can lock it. It guards the four members below, not the
    // properties inside the item.
    mutable std::mutex _lock;
    Ref<OBMediaItem> _representativeItem;
    std::string _assetID, _dataSourceIdentifier;
    std::optional<OBDate> _dataSourceInsertionDate;
};
