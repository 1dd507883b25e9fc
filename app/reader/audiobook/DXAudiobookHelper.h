#pragma once
// The helper of one audiobook: the media-library query of its album (every
// part shares the album title), its identifier, metadata and cover for the
// library, the remaining listening time, and the now-playing screen. It keeps
// the query, not its items, so each question sees the library as it is.

#include "app/reader/registry/DXAssetProtocol.h"
#include "app/reader/registry/DXHelper.h"

#include "platform/core/OBURL.h"
#include "platform/media/OBMediaQuery.h"

#include <mutex>

inline constexpr int64_t DXAudiobookHelperErrorNoItem = 3000;

class DXAudiobookHelper : public OBObject, public DXHelper, public DXAssetProtocol {
public:
    // "initWithAssetUrl:options:": none when the URL names no album.
    static Ref<DXAudiobookHelper> makeWithAssetUrl_options(Ref<OBURL> url, const OBDictionary& options);
    // "mediaQueryFromAsset:": an object answering "assetURL" and "representativeItem".
    static Ref<OBMediaQuery> mediaQueryFromAsset(OBObject* asset);
    static Ref<OBMediaQuery> mediaQueryForAlbumTitle(const std::string& albumTitle);
    // "timeRemainingInAsset:outDuration:": never below 0, never a non-number.
    static double timeRemainingInAsset_outDuration(OBObject* asset, double* outDuration);

    const Ref<OBMediaQuery>& mediaQuery() const noexcept { return _mediaQuery; }
    Ref<OBMediaItem> representativeItem() const;
    Ref<OBObject> helperAsset() { return Ref<OBObject>(this); }
    OBDictionary options() const;
    void setOptions(OBDictionary options);
    // Whether any part was listened to (the library's is-new service asks).
    bool hasBeenPlayed() const;
    // A new mini player for this book ("helperMinifiedController").
    Ref<OBObject> helperMinifiedController();

    std::string assetType() override;
    std::string assetID() override;
    Ref<OBURL> url() override { return _assetUrl; }

    Ref<OBObject> helperCoverImage() override;
    // The "Audiobook" storyboard's initial screen given this helper, or error 3000 when the album has no
    // item; later, on the main queue.
    void helperViewControllerWithOptions_completion(const OBDictionary& options, DXViewControllerCompletion completion) override;
    OBValue helperMetadataForKey(const std::string& key) override;
    void helperDeletePersistentCache() override {}
    void helperUpdateCachedURLTo(OBURL*) override {}
    Ref<OBObject> sharedAnnotationProvider();
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    DXAudiobookHelper(Ref<OBURL> url, Ref<OBMediaQuery> query) : _assetUrl(std::move(url)), _mediaQuery(std::move(query)) {}
    const Ref<OBURL> _assetUrl;
    const Ref<OBMediaQuery> _mediaQuery;
    mutable std::mutex _lock;
    OBDictionary _options;
};
