/*
 * Stands for one audiobook, found by the album title in its URL. Creation wraps the URL in a small
 * asset, turns that into a media query and fails if no query results, so a live helper has both a
 * URL and a query. The query may still match nothing: asset ID, cover, metadata and the player
 * screen all start from its first item and have an answer for when there is none. The options are
 * the one state that changes here, and a lock guards them.
 */
#include "DXAudiobookHelper.h"

#include "DXAudiobookFakeAsset.h"
#include "DXAudiobookMinifiedController.h"
#include "DXAudiobookPlugin.h"
#include "DXAudiobookQueryMediaItem.h"

#include "app/library/datasources/OBMediaItem+FLAdditions.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/ui/UXStoryboard.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(DXAudiobookHelper);

namespace {

// The first "albumTitle" item that has a value wins. Without one the result is empty, which the
// query builder refuses.
std::string albumTitleInURL(const OBURL* url) {
    for (const OBURLQueryItem& item : url->queryItems())
        if (item.name == "albumTitle" && item.value) return *item.value;
    return {};
}

}  // namespace

// A null URL ends in a null query and so in no helper. The URL is moved only after the query has
// been made from it.
Ref<DXAudiobookHelper> DXAudiobookHelper::makeWithAssetUrl_options(Ref<OBURL> url, const OBDictionary& options) {
    Ref<OBMediaQuery> query = mediaQueryFromAsset(DXAudiobookFakeAsset::makeWithURL(url).get());
    if (!query) return nullptr;
    Ref<DXAudiobookHelper> helper = adopt(new DXAudiobookHelper(std::move(url), std::move(query)));
    helper->setOptions(options);
    return helper;
}

// Null for an empty title or a filter that is not accepted, because the bare query would cover
// audiobooks of other albums.
Ref<OBMediaQuery> DXAudiobookHelper::mediaQueryForAlbumTitle(const std::string& albumTitle) {
    if (albumTitle.empty()) return nullptr;
    Ref<OBMediaQuery> query = OBMediaQuery::audiobooksQuery();
    return query->addFilterPredicate(std::string(OBMediaItemPropertyAlbumTitle), {OBValue(albumTitle)}) ? query : nullptr;
}

// The fake asset is read directly; other objects are asked by selector for a URL, and for a
// representative item only if they give none.
Ref<OBMediaQuery> DXAudiobookHelper::mediaQueryFromAsset(OBObject* asset) {
    if (!asset) return nullptr;
    Ref<OBURL> url;
    Ref<OBMediaItem> representative;
    if (auto* fake = dynamic_cast<DXAudiobookFakeAsset*>(asset)) {
        url = fake->assetURL();
    } else {
        if (obRespondsToSelector(asset, obSel("assetURL"))) url = obSendBoxed(asset, obSel("assetURL")).objectAs<OBURL>();
        if (!url && obRespondsToSelector(asset, obSel("representativeItem")))
            representative = obSendBoxed(asset, obSel("representativeItem")).objectAs<OBMediaItem>();
    }
    // A URL settles the matter: one with another scheme gives null, with no fallback to the
    // representative item.
    if (url) return url->scheme().value_or("") == DXAudiobookPluginScheme ? mediaQueryForAlbumTitle(albumTitleInURL(url.get())) : nullptr;
    return representative ? mediaQueryForAlbumTitle(representative->albumTitle()) : nullptr;
}

double DXAudiobookHelper::timeRemainingInAsset_outDuration(OBObject* asset, double* outDuration) {
    Ref<DXAudiobookQueryMediaItem> item = DXAudiobookQueryMediaItem::makeWithMediaQuery(mediaQueryFromAsset(asset));
    const double duration = item->duration();
    const double bookmark = item->bookmarkTime();
    // Written as a negation so that a NaN on either side is reported too.
    if (!(duration >= bookmark))
        VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "+[DXAudiobookHelper timeRemainingInAsset:outDuration:]", "DXAudiobookHelper", 319, "Invalid bookmark time.");
    if (outDuration) *outDuration = duration;
    const double remaining = duration - bookmark;
    // If the handler returns, the result is still finite and not negative. A length of 600 with a
    // bookmark at 150 leaves 450, and with a bookmark at 650 leaves 0.
    return std::isfinite(remaining) ? std::max(remaining, 0.0) : 0;
}

// Asks the query at each call, and gives null when no item matches.
Ref<OBMediaItem> DXAudiobookHelper::representativeItem() const {
    auto items = _mediaQuery->items();
    return items.empty() ? nullptr : items.front();
}

// Returns a copy made under the lock, so the caller can read it while another thread sets new
// options.
OBDictionary DXAudiobookHelper::options() const {
    std::lock_guard hold(_lock);
    return _options;
}

void DXAudiobookHelper::setOptions(OBDictionary options) {
    std::lock_guard hold(_lock);
    _options = std::move(options);
}

bool DXAudiobookHelper::hasBeenPlayed() const { return DXAudiobookQueryMediaItem::makeWithMediaQuery(_mediaQuery)->hasBeenPlayed(); }

std::string DXAudiobookHelper::assetType() { return DXAudiobookPlugin::classAssociatedAssetType(); }

std::string DXAudiobookHelper::assetID() {
    Ref<OBMediaItem> item = representativeItem();
    return item ? fl_assetID(item.get()) : std::string();
}

Ref<OBObject> DXAudiobookHelper::helperCoverImage() {
    Ref<OBMediaItem> item = representativeItem();
    Ref<OBMediaArtworkCatalog> artwork = item ? item->artworkCatalog() : nullptr;
    return artwork ? Ref<OBObject>(artwork->bestImageFromDisk()) : nullptr;
}

// Runs later on the main queue, whichever thread asks, and the captured reference keeps the helper
// alive until then. The passed options are not used. The completion gets either a screen or an
// error, never both, and may be empty.
void DXAudiobookHelper::helperViewControllerWithOptions_completion(const OBDictionary&, DXViewControllerCompletion completion) {
    Ref<DXAudiobookHelper> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, completion = std::move(completion)] {
        Ref<UXViewController> screen;
        // The storyboard is opened only when the book has an item, so a missing item and a missing
        // screen end in the same error below.
        Ref<UXStoryboard> storyboard = self->representativeItem() ? UXStoryboard::storyboardWithName_bundle("Audiobook", nullptr) : nullptr;
        if (storyboard) screen = storyboard->instantiateInitialViewController();
        // The screen has its helper before the completion receives it.
        if (screen) obSendBoxed(screen.get(), obSel("setHelper:"), {OBValue(Ref<OBObject>(self))});
        Ref<OBError> error;
        if (!screen)
            error = OBError::make(std::string(AssetEngineErrorDomain), DXAudiobookHelperErrorNoItem,
                                  OBDictionary{{std::string(AssetEngineErrorAssetURLUserInfoKey), OBValue(self->_assetUrl)}});
        if (completion) completion(screen, error);
    });
}

OBValue DXAudiobookHelper::helperMetadataForKey(const std::string& key) {
    // Answered before the item is looked up, so the collection name is known even when the query
    // matches nothing.
    if (key == DXHelperStringMetadataDefaultCollectionNameKey) return OBValue("Books");
    Ref<OBMediaItem> item = representativeItem();
    if (!item) return {};
    // Prefers the property of the whole album and falls back to the single item's when that is
    // empty: the author is the album artist, else the artist.
    auto either = [&](std::string_view first, std::string_view second) {
        const std::string value = item->valueForProperty(first).stringValue();
        return OBValue(value.empty() ? item->valueForProperty(second).stringValue() : value);
    };
    if (key == DXHelperStringMetadataAssetIDKey) return OBValue(assetID());
    if (key == DXHelperStringMetadataAuthorKey) return either(OBMediaItemPropertyAlbumArtist, OBMediaItemPropertyArtist);
    if (key == DXHelperStringMetadataTitleKey) return either(OBMediaItemPropertyAlbumTitle, OBMediaItemPropertyTitle);
    if (key == DXHelperStringMetadataGenreKey) return item->valueForProperty("genre");
    if (key == DXHelperStringMetadataStoreIDKey) {
        const OBValue id = item->valueForProperty("storePlaylistID");
        // A store ID is handed out as text, and only if the library holds a number; otherwise the
        // value is empty.
        return id.isNumber() ? OBValue(id.stringValue()) : OBValue();
    }
    return {};
}

// Null when the plugin registered for the URL is not a DXPlugin.
Ref<OBObject> DXAudiobookHelper::sharedAnnotationProvider() {
    Ref<OBObject> plugin = DXPluginRegistry::sharedInstance()->pluginForURL(_assetUrl.get());
    DXPlugin* asPlugin = DXPlugin::of(plugin.get());
    return asPlugin ? asPlugin->sharedAnnotationProvider() : nullptr;
}

std::string DXAudiobookHelper::description() const {
    // The cast is needed because the metadata and asset ID getters are not const, though here they
    // only read.
    auto* self = const_cast<DXAudiobookHelper*>(this);
    return obStringWithFormat("<%@: %p> [Title: %@] [URL: %@] [AssetID: %@]", std::string("DXAudiobookHelper"),
                              static_cast<const void*>(this), self->helperMetadataForKey(std::string(DXHelperStringMetadataTitleKey)).stringValue(),
                              _assetUrl->absoluteString(), self->assetID());
}

Ref<OBObject> DXAudiobookHelper::helperMinifiedController() { return DXAudiobookMinifiedController::makeWithHelper(Ref<DXAudiobookHelper>(this)); }

void DXAudiobookHelper::obRegister(OBRegistry& r) {
    r.def<DXAudiobookHelper, OBObject>("DXAudiobookHelper")
        .factory(nullptr)
        .adopts("DXHelper")
        .adopts("DXAsset")
        .exposed("assetType", &DXAudiobookHelper::assetType)
        .exposed("assetID", &DXAudiobookHelper::assetID)
        .exposed("url", &DXAudiobookHelper::url)
        .exposed("helperAsset", &DXAudiobookHelper::helperAsset)
        .exposed("representativeItem", &DXAudiobookHelper::representativeItem)
        .exposed("hasBeenPlayed", &DXAudiobookHelper::hasBeenPlayed)
        .exposed("helperMinifiedController", &DXAudiobookHelper::helperMinifiedController)
        .exposed("helperMetadataForKey:", &DXAudiobookHelper::helperMetadataForKey);
}
