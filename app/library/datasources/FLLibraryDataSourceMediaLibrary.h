#pragma once
// The device's audiobooks in the book library: one record per audiobook album
// of the media library whose parts are all on the device. The source follows
// the media library's change log from a stored anchor (restarting at "0" when
// the library's sync validity changed), tells the library what was added,
// updated and removed, and deleting such a book removes its parts from the
// media library.

#include "FLLibraryDataSource.h"

#include <map>
#include <string>
#include <string_view>

class FLMediaLibraryAsset;
class OBDispatchQueue;
class OBMediaItem;
class OBMediaItemCollection;
class OBRegistry;
class VXCoalescingCallBlock;

inline constexpr std::string_view kFLMediaLibrarySyncValidityKey = "LibraryDataSourceMediaLibrary.SyncValidity";
inline constexpr std::string_view kFLMediaLibrarySyncAnchorKey = "LibraryDataSourceMediaLibrary.SyncAnchor";

class FLLibraryDataSourceMediaLibrary : public FLLibraryDataSource {
public:
    // "audiobooksDataSource": identifier "com.orivane.folians.datasource.audiobooks".
    static Ref<FLLibraryDataSourceMediaLibrary> audiobooksDataSource();
    static Ref<FLLibraryDataSourceMediaLibrary> initWithIdentifier(std::string identifier);
    ~FLLibraryDataSourceMediaLibrary() override;

    static std::string assetIDFromMPMediaItem(const OBMediaItem* item);

    void fetchAssetsWithCompletion(FLAssetsCompletion completion) override;
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width, double height,
                                                            FLCoverCompletion completion) override;
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion) override;

    // The media library changed (its notification, on the main queue).
    void mediaLibraryDidChange();
    OBDispatchQueue* dispatchQueue() const { return _dispatchQueue.get(); }
    // The coalescing delay of the reload that follows an album not yet on the device (3 s; tests).
    void setReloadDelay(double seconds);

    static void obRegister(OBRegistry&);

private:
    using Record = Ref<FLMediaLibraryAsset>;
    using AlbumMap = std::map<int64_t, Record>;
    explicit FLLibraryDataSourceMediaLibrary(std::string identifier);
    void q_activate();
    FLAssetArray q_handleFetch();
    void q_handleChanges();
    std::string q_calcSyncAnchor();
    bool processAudiobookCollection(const OBMediaItemCollection* collection);
    Record makeRecord(OBMediaItem* item);
    void q_cache(const Record& record, int64_t album);
    void q_uncache(int64_t album);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VXCoalescingCallBlock> _coalescedReload;
    Ref<OBObject> _observer;
    bool _activated = false;                         // on the queue
    std::map<std::string, Record> _assetCacheByAssetID;  // on the queue
    AlbumMap _assetCacheByMediaItemAlbumPersistentID;    // on the queue
};
