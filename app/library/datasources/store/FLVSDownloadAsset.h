#pragma once
// The record the store downloads source makes for one store download while it
// downloads, and the collection record that groups the downloads of one
// audiobook (its progress and phase flags the aggregate of its children).
// The class methods are the source's way of naming a store download.

#include "platform/frameworks/fllibrary/FLAsset.h"

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;
class VSDownload;

struct FLVSDownloadAssetFields {
#define FL_VS_DOWNLOAD_ASSET_FIELD(kind, getter, key) fl_asset_detail::kind getter{};
    FL_ASSET_REQUIRED_FIELDS(FL_VS_DOWNLOAD_ASSET_FIELD)
#undef FL_VS_DOWNLOAD_ASSET_FIELD
};

class FLVSDownloadAsset : public OBObject, public FLAsset {
public:
    // "initWithVSDownload:dataSourceIdentifier:"
    static Ref<FLVSDownloadAsset> initWithVSDownload_dataSourceIdentifier(VSDownload* download,
                                                                          const std::string& dataSourceIdentifier);
    // "initCollectionWithVSDownload:dataSourceIdentifier:": from the first download of an audiobook.
    static Ref<FLVSDownloadAsset> initCollectionWithVSDownload_dataSourceIdentifier(
        VSDownload* download, const std::string& dataSourceIdentifier);

    // --- Naming a store download ---------------------------------------------------------------
    static std::string itemIdentifierStringForVSDownload(VSDownload* download);        // "" when none
    static std::string collectionIdentifierStringForVSDownload(VSDownload* download);  // "" when none
    static std::string libraryIdentifierStringForVSDownload(VSDownload* download);     // "" when none
    static Ref<OBURL> permlinkForVSDownload(VSDownload* download);
    // The key of the download's record in the source.
    static std::string primaryIdentifierStringForVSDownload(VSDownload* download);
    static Ref<OBURL> thumbUrlForVSDownload(VSDownload* download);
    static bool hasBookIdentificationForVSDownload(VSDownload* download);
    static bool isExplicitContentForVSDownload(VSDownload* download);

#define FL_VS_DOWNLOAD_ASSET_GETTER(kind, getter, key) fl_asset_detail::kind getter() const override;
    FL_ASSET_REQUIRED_FIELDS(FL_VS_DOWNLOAD_ASSET_GETTER)
#undef FL_VS_DOWNLOAD_ASSET_GETTER
    FLVSDownloadAssetFields fields() const;

    const std::string& primaryIdentifier() const noexcept { return _primaryIdentifier; }
    const std::string& collectionIdentifier() const noexcept { return _collectionIdentifier; }
    Ref<OBURL> thumbnailUrl() const;
    int64_t bytesTotal() const;
    bool isAudiobook() const;

    float progress() const;
    // Values within 0.001 of 0.6 or 0.8 are ignored; any other is kept and the parent told.
    void setProgress(float progress);
    bool isPaused() const;
    void setPaused(bool paused);  // always tells the parent
    bool isWaiting() const;
    void setWaiting(bool waiting);  // tells the parent when it changes
    bool isCanceled() const;
    void setCanceled(bool canceled);  // tells the parent when it changes
    bool isFinished() const;
    void setFinished(bool finished);

    Ref<FLVSDownloadAsset> parent() const;
    void addChild(FLVSDownloadAsset* child);
    void removeFromParent();
    std::vector<Ref<FLVSDownloadAsset>> children() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    FLVSDownloadAsset() = default;
    void _childProgressDidUpdate();
    void _updateContentTypeFromKind();
    void _setPurchaseDateWithDownload(VSDownload* download);
    void tellParent();
    template <class T>
    T read(const T& member) const;

    mutable std::mutex _lock;
    FLVSDownloadAssetFields _fields;
    std::string _primaryIdentifier;
    std::string _collectionIdentifier;
    Ref<OBURL> _thumbnailUrl;
    float _progress = 0;
    int64_t _bytesTotal = 0;
    bool _paused = false;
    bool _finished = false;
    bool _waiting = false;
    bool _canceled = false;
    Weak<FLVSDownloadAsset> _parent;
    std::vector<Ref<FLVSDownloadAsset>> _childAssets;
};
