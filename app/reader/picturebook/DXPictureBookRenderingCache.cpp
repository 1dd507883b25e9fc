/*
 * Supplies the page pictures of fixed-layout books: thumbnails, snapshots, blank pages and the
 * upsell card. A request becomes a key made from the asset id, the page and the size; a stored
 * picture is returned at once, and otherwise a render operation is queued that fills the store or
 * calls a target back. A thumbnail is made from a larger master picture of its page, so its
 * operation waits for the master's render when one has to be made. Pictures are masked for the
 * spine only when they are handed out or drawn blank, and stores pass through an override that
 * drops small black ones.
 */
#include "app/reader/picturebook/DXPictureBookRenderingCache.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/picturebook/DXPictureBookImageLimits.h"
#include "app/reader/picturebook/DXPictureBookMask.h"
#include "app/reader/picturebook/DXPictureBookRenderingCacheOperation.h"
#include "app/reader/picturebook/DXPictureBookRenderingCallbackTarget.h"
#include "app/reader/picturebook/FLPictureBookViewGeometry.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFGradient.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFParagraphStyle.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXGraphics.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCacheManager.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(DXPictureBookRenderingCache);

namespace {

// Requests narrower than this skip the decoding to size in _fetchImageForKey_size and use the
// plain fetch.
constexpr GFFloat kSmallFetchWidth = 100;
constexpr GFFloat kSmallestDecodedSide = 16;
constexpr size_t kSampleSide = 100;

// Whole points, rounded down in single precision.
GFFloat wholePoints(GFFloat value) { return GFFloat(std::floor(float(value))); }

// Pages count from 1. Page 0 would ask for the document of ordinal −1, and OBNotFound stands for
// no page at all.
bool validPage(uint64_t page) { return page >= 1 && page != OBNotFound; }

// Gives null for a null object as well as for one of another class, so each public entry can test
// the result once.
DXBookInfo* bookOf(OBObject* asset) { return dynamic_cast<DXBookInfo*>(asset); }

// The document of page n is the one of ordinal n − 1.
Ref<OBURL> documentURLOfPage(DXBookInfo* book, uint64_t page) {
    // A page past the end of the book has no document and gives a null URL; the book itself must
    // not be null.
    Ref<FLDocument> document = book->documentWithOrdinal(int64_t(page) - 1);
    return document ? book->urlForDocument(document.get()) : nullptr;
}

// A null picture stays null, so a failed drawing or decoding step can be passed straight through.
Ref<UXImage> wrap(Ref<GFImage> image, GFFloat scale) {
    return image ? UXImage::imageWithGFImage_scale_orientation(image, scale, UXImageOrientation::Up) : nullptr;
}

std::string sizeString(GFSize size) { return obStringWithFormat("{%g, %g}", double(size.width), double(size.height)); }

}  // namespace

Ref<DXPictureBookRenderingCache> DXPictureBookRenderingCache::makeWithIdentifier_configuration_memorySize(
    const std::string& identifier, OBObject* configuration, int64_t memorySize) {
    Ref<DXPictureBookRenderingCache> cache = adopt(new DXPictureBookRenderingCache());
    cache->initWithIdentifier_memorySize(identifier, memorySize);
    cache->init();
    cache->setConfiguration(configuration);
    return cache;
}

// Registered as a class method in spite of its name: it returns a new cache and sets up no
// existing one.
Ref<OBObject> DXPictureBookRenderingCache::initWithIdentifier_configuration_memorySize(std::string identifier,
                                                                                   OBObject* configuration,
                                                                                   int64_t memorySize) {
    return makeWithIdentifier_configuration_memorySize(identifier, configuration, memorySize);
}

void DXPictureBookRenderingCache::generateMasterImageWithBlockObject(uint64_t page, OBObject* asset, int64_t priority,
                                                                    OBBlock* block) {
    if (!block) return;
    // The lambda keeps this reference, because the render may call back long after this method has
    // returned.
    Ref<OBBlock> held(block);
    generateMasterImageForPageNumber_asset_priority_callbackBlock(page, asset, priority, [held](UXImage* image) {
        // The block object can hold a function taking either a counted reference or a plain
        // pointer. Both forms are tried, and a block of another type is not called.
        if (held->function<void(Ref<UXImage>)>()) held->invoke<void, Ref<UXImage>>(Ref<UXImage>(image));
        else if (held->function<void(UXImage*)>()) held->invoke<void, UXImage*>(image);
    });
}

void DXPictureBookRenderingCache::init() {
    // OBNotFound means that there is no upsell page. thumbnailForPage turns that number away
    // before it compares, so the initial value cannot match a request.
    _upsellPageNumber = OBNotFound;
    _accessQueue = OBOperationQueue::make();
    _accessQueue->setName("com.orivane.folians.DXPictureBookRenderingCache.access");
    // One operation at a time, so the decodes in imageForSize_data run one after another and do
    // not hold several bitmaps in the making at once.
    _accessQueue->setMaxConcurrentOperationCount(1);
    // Renders waiting on their pages let go of their web views at once.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        this, obSel("pictureBookCacheDidReceiveMemoryWarning:"), UXApplicationDidReceiveMemoryWarningNotification, nullptr);
}

DXPictureBookRenderingCache::~DXPictureBookRenderingCache() {
    // The queue is made in init(), so an object that goes away before that has nothing to cancel.
    if (_accessQueue) _accessQueue->cancelAllOperations();
}

void DXPictureBookRenderingCache::pictureBookCacheDidReceiveMemoryWarning(OBNotification*) {
    cancelRenderingCacheOperations();
}

void DXPictureBookRenderingCache::setLayoutGeometry(FLPictureBookViewGeometry* geometry) {
    if (geometry == _layoutGeometry.get()) return;
    _layoutGeometry = Ref<FLPictureBookViewGeometry>(geometry);
}

// The size is part of the key, so the same page in two sizes makes two entries. A caller that
// rounds a size must round it the same way when storing and when looking up.
std::string DXPictureBookRenderingCache::_keyForAsset_size_pageNumber(OBObject* asset, GFSize size, uint64_t page) {
    DXBookInfo* book = bookOf(asset);
    return keyForAssetID_prefix_size(book ? book->assetID() : std::string(), keyPrefixForPage(page), size);
}

// Used for its sizes(), the list of sizes in which a picture of the page may already be stored.
Ref<FLPictureBookViewGeometry> DXPictureBookRenderingCache::geometryForBook(DXBookInfo* book, GFSize contentSize) const {
    return FLPictureBookViewGeometry::geometryWithContentSize_configuration_drawsSpine(contentSize, _configuration.get(),
                                                                                       !book->hidesSpine());
}

// Only fills in the operation. The selector stays unset, which means that nobody is called back; a
// caller that wants a callback sets it, and adds any dependency, before it enqueues the operation.
Ref<DXPictureBookRenderingCacheOperation> DXPictureBookRenderingCache::makeOperation(
    OBObject* target, OBObject* context, GFSize size, const std::string& assetID, const std::string& key,
    const std::string& masterKey, int64_t options, uint64_t page, OBURL* documentURL, int64_t priority) {
    Ref<DXPictureBookRenderingCacheOperation> operation = DXPictureBookRenderingCacheOperation::make();
    operation->setTarget(target);
    operation->setContext(context);
    operation->setImageCache(this);
    operation->setDesiredSize(size);
    operation->setAssetID(assetID);
    operation->setStorageKey(key);
    operation->setMasterImageKey(masterKey);
    operation->setOptions(options);
    operation->setSerializeFormat(serializeFormat());
    operation->setPageNumber(page);
    operation->setUrl(documentURL);
    operation->setQueuePriority(OBOperationQueuePriority(priority));
    return operation;
}

void DXPictureBookRenderingCache::generateSnapshotWithAsset_size_pageNumber(OBObject* asset, GFSize size, uint64_t page) {
    DXBookInfo* book = bookOf(asset);
    if (!book || !validPage(page)) return;
    // Only the height is rounded, just as thumbnailForPage does with the master size. A snapshot
    // asked for at 768 × 1023.6 is stored as 768 × 1023, the key under which a thumbnail with that
    // master size looks for it.
    const GFSize points{size.width, wholePoints(size.height)};
    const std::string key = _keyForAsset_size_pageNumber(book, points, page);
    if (hasImageForKey(key)) return;
    Ref<OBURL> url = documentURLOfPage(book, page);
    if (!url) return;
    const int64_t options = book->shouldDisableOptimizeSpeed() ? 0 : DXPictureBookRenderingCacheOperation::kOptionOptimizeSpeed;
    _scheduleRenderWithKey_options_size_assetID_documentUrl_pageNumber_priority_target_context(
        key, options, points, book->assetID(), url.get(), page, OBOperationQueuePriorityHigh, nullptr, nullptr);
}

// Returns null when the picture is already stored. Otherwise it returns the queued render, found
// or new, so that the caller can make another operation wait for it.
Ref<DXPictureBookRenderingCacheOperation>
DXPictureBookRenderingCache::_scheduleRenderWithKey_options_size_assetID_documentUrl_pageNumber_priority_target_context(
    const std::string& key, int64_t options, GFSize size, const std::string& assetID, OBURL* documentURL, uint64_t page,
    int64_t priority, OBObject* target, OBObject* context) {
    if (hasImageForKey(key)) return nullptr;
    // A render of the key that calls nobody back is reused: a plain one, or one a thumbnail of the same
    // requester asked for before (so two equal requests share one master render).
    for (OBObject* owner : {static_cast<OBObject*>(nullptr), target}) {
        // The first round looks for a render with neither target nor context, the second for one
        // with this requester's target and context. The empty selector in both rounds keeps
        // operations that do call back out of the match.
        Ref<VXRenderingCacheOperation> queued = findRenderingCacheOperationWithStorageKey_target_selector_context(
            key, owner, OBSel(), owner ? context : nullptr);
        if (auto* same = dynamic_cast<DXPictureBookRenderingCacheOperation*>(queued.get()))
            return Ref<DXPictureBookRenderingCacheOperation>(same);
    }
    // Nobody is called back: the render only fills the store.
    Ref<DXPictureBookRenderingCacheOperation> operation =
        makeOperation(target, context, size, assetID, key, std::string(), options, page, documentURL, priority);
    enqueueRenderingCacheOperation(operation.get());
    return operation;
}

// Returns the picture when it can be had at once. For an ordinary page, null after a valid request
// means that an operation for this target is queued and the picture arrives through the callback.
Ref<UXImage>
DXPictureBookRenderingCache::thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
    uint64_t page, OBObject* asset, GFSize size, OBObject* target, OBObject* context, int64_t options, int64_t priority) {
    DXBookInfo* book = bookOf(asset);
    if (page == 0 || page == OBNotFound || !book) return nullptr;
    Ref<OBURL> bookURL = book->url();
    const std::string assetID = book->assetID();
    if (!bookURL || assetID.empty()) return nullptr;

    const GFSize points{wholePoints(size.width), wholePoints(size.height)};
    // The card of the upsell page is drawn here: that page has no document to render.
    if (page == _upsellPageNumber) return upsellThumbnailForAsset_size(book, points);
    // The key is built from the size in pixels, while the fetch below is given points and works
    // out the decoding size itself.
    const GFSize pixels = scaleAdjustedImageSize(points);
    const std::string key = _keyForAsset_size_pageNumber(book, pixels, page);
    if (Ref<UXImage> stored = _fetchImageForKey_size(key, points)) return stored;

    // The master: the largest stored candidate at least as large as the request, else the master size.
    GFSize master = masterImageSize();
    master.height = wholePoints(master.height);
    std::string masterKey = _keyForAsset_size_pageNumber(book, master, page);
    bool matched = false;
    // The loop does not stop at a match, so the last stored candidate that passes becomes the
    // master, and the order of sizes() decides between several.
    for (GFSize candidate : geometryForBook(book, master)->sizes()) {
        const std::string candidateKey = _keyForAsset_size_pageNumber(book, candidate, page);
        if (key <= candidateKey && hasImageForKey(candidateKey)) {
            masterKey = candidateKey;
            master = candidate;
            matched = true;
        }
    }
    Ref<OBURL> url = documentURLOfPage(book, page);
    Ref<DXPictureBookRenderingCacheOperation> masterRender;
    // When a stored candidate was found no master is rendered; masterRender stays null and the
    // thumbnail has nothing to wait for.
    if (!matched && key < masterKey)
        masterRender = _scheduleRenderWithKey_options_size_assetID_documentUrl_pageNumber_priority_target_context(
            masterKey, options, master, assetID, url.get(), page, priority, target, context);

    const OBSel selector = selectorForTarget(target);
    // The same target asking again for the same key and context, as a view does when it lays out
    // twice, gets one operation and therefore one callback.
    if (!findRenderingCacheOperationWithStorageKey_target_selector_context(key, target, selector, context)) {
        Ref<DXPictureBookRenderingCacheOperation> thumbnail =
            makeOperation(target, context, pixels, assetID, key, masterKey, options, page, url.get(), priority);
        thumbnail->setSelector(selector);
        // The dependency goes in before the operation is enqueued, since a queued operation may
        // start at once and would then look for a master that is not there yet.
        if (masterRender) thumbnail->addDependency(masterRender.get());
        enqueueRenderingCacheOperation(thumbnail.get());
    }
    VXPersistentCacheManager::sharedInstance()->purgeFromCache(persistentCachePath());
    return nullptr;
}

void DXPictureBookRenderingCache::resetPrioritiesForPageNumber(uint64_t page) {
    if (!validPage(page)) return;
    // Only operations queued at the master size are ranked again; thumbnails of other sizes keep
    // the priority they were made with.
    for (const Ref<VXRenderingCacheOperation>& queued : renderingCacheOperationsForSize(masterImageSize())) {
        auto* render = dynamic_cast<DXPictureBookRenderingCacheOperation*>(queued.get());
        if (!render) continue;
        // The difference is taken in signed numbers, as an unsigned one would wrap for renders
        // past the current page. For page 10, renders of pages 9 and 10 become very high, 7, 8 and
        // 11 to 13 high, and those up to 6 or from 14 on low.
        const int64_t d = int64_t(page) - int64_t(render->pageNumber());
        const OBOperationQueuePriority priority = std::llabs(d) >= 4 ? OBOperationQueuePriorityLow
                                                  : (d == 0 || d == 1) ? OBOperationQueuePriorityVeryHigh
                                                                       : OBOperationQueuePriorityHigh;
        render->setQueuePriority(priority);
    }
}

// Looks in the store only and queues nothing. The master picture is preferred, then the first
// stored one of the book's other sizes, so the result may have another size than the caller shows
// it at.
Ref<UXImage> DXPictureBookRenderingCache::anySnapshotForBookInfo_pageNumber(OBObject* asset, uint64_t page) {
    DXBookInfo* book = bookOf(asset);
    if (!book || !validPage(page) || book->assetID().empty()) return nullptr;
    const GFSize declared = book->fixedLayoutSize();
    // Written as a negated comparison so that a side that is not a number is turned away together
    // with 0 and negative ones.
    if (!(declared.width > 0) || !(declared.height > 0)) return nullptr;
    if (Ref<UXImage> master = fetchImageForKey(_keyForAsset_size_pageNumber(book, masterImageSize(), page))) return master;
    for (GFSize candidate : geometryForBook(book, declared)->sizes())
        if (Ref<UXImage> image = fetchImageForKey(_keyForAsset_size_pageNumber(book, candidate, page))) return image;
    return nullptr;
}

// Falls back step by step: the picture in the asked size, then any stored size of the page, then a
// white page. The render it queues has no target, so a caller that got a substitute has to ask
// again to see the real page.
Ref<UXImage> DXPictureBookRenderingCache::snapshotForBookInfo_pageNumber_size_maxSize_isRight_zoomScale_applyMaskAndGutter(
    OBObject* asset, uint64_t page, GFSize size, GFSize, bool isRight, GFFloat zoomScale, bool applyMask) {
    DXBookInfo* book = bookOf(asset);
    const GFSize declared = book ? book->fixedLayoutSize() : GFSize{};
    const bool zero = size.width == 0 && size.height == 0;
    // The signed test turns away page numbers with the top bit set, which are negative values
    // passed as unsigned ones.
    if (!zero && (!book || page == OBNotFound || int64_t(page) < 0 || book->assetID().empty())) return nullptr;
    Ref<UXImage> image;
    if (!zero) {
        const std::string key = _keyForAsset_size_pageNumber(book, size, page);
        image = _fetchImageForKey_size(key, size);
        if (!image) {
            Ref<OBURL> url = documentURLOfPage(book, page);
            _scheduleRenderWithKey_options_size_assetID_documentUrl_pageNumber_priority_target_context(
                key, 0, size, book->assetID(), url.get(), page, OBOperationQueuePriorityHigh, nullptr, nullptr);
            image = anySnapshotForBookInfo_pageNumber(book, page);  // another size meanwhile
        }
        // The mask is put on after the fetch, so the store holds the plain page and one entry
        // serves as a left or a right page.
        if (image && applyMask) image = _applyMaskAndGutter_isRight_contentSize(image.get(), isRight, declared);
    }
    if (image) return image;
    return whitePageForSize_right_scale_contentSize_applyMaskAndGutter(size, isRight, zoomScale, declared, applyMask);
}

// The block runs before this method returns when the master is already stored, and later
// otherwise. For an invalid page, a missing book or an empty asset id it is not called at all, so
// a caller must not wait for it.
void DXPictureBookRenderingCache::generateMasterImageForPageNumber_asset_priority_callbackBlock(uint64_t page,
                                                                                              OBObject* asset,
                                                                                              int64_t priority,
                                                                                              ImageBlock block) {
    DXBookInfo* book = bookOf(asset);
    if (!book || !block || page == 0 || page == OBNotFound || int64_t(page) < 0) return;
    Ref<OBURL> bookURL = book->url();
    const std::string assetID = book->assetID();
    if (assetID.empty() || !bookURL) return;
    const GFSize master = masterImageSize();
    const std::string key = _keyForAsset_size_pageNumber(book, master, page);
    if (Ref<UXImage> stored = fetchImageForKey(key)) return block(stored.get());
    // The context keeps the target alive; the operation's target reference is weak.
    Ref<DXPictureBookRenderingCallbackTarget> target = DXPictureBookRenderingCallbackTarget::makeWithCallbackBlock(std::move(block));
    Ref<OBURL> url = documentURLOfPage(book, page);
    // Made directly and not through the scheduling method, which may hand back a render that calls
    // nobody; this block would then stay uncalled.
    Ref<DXPictureBookRenderingCacheOperation> operation =
        makeOperation(target.get(), target.get(), master, assetID, key, std::string(), 0, page, url.get(), priority);
    operation->setSelector(selectorForTarget(target.get()));
    enqueueRenderingCacheOperation(operation.get());
}

Ref<UXImage> DXPictureBookRenderingCache::whitePageForSize_right_scale_contentSize_applyMaskAndGutter(
    GFSize size, bool isRight, GFFloat zoomScale, GFSize contentSize, bool applyMask) {
    // Side, zoom and mask are part of the key because each changes the picture: a masked left page
    // of 600 × 800 at zoom 1 gives "white-{600, 800}-left-1.00000-m".
    const std::string key = obStringWithFormat("white-%s-%s-%0.5f%s", sizeString(size).c_str(), isRight ? "right" : "left",
                                               double(zoomScale), applyMask ? "-m" : "");
    if (Ref<UXImage> stored = fetchImageForKey(key)) return stored;
    // The size comes from the caller and is tested in pixels before a bitmap is made: 600 × 800
    // points at scale 2 need 1200 × 1600 pixels.
    if (!DXPictureBookImageSizeIsDrawable(size, scale())) return nullptr;
    Ref<UXImage> page = wrap(GFImage::makeByDrawing(size, scale(), false,
                                                    [&](GFContext& context) {
                                                        context.setFillColorRGBA(1, 1, 1, 1);
                                                        context.fillRect(GFRectMake(0, 0, size.width, size.height));
                                                    }),
                             scale());
    if (page && applyMask) page = _applyMaskAndGutter_isRight_contentSize(page.get(), isRight, contentSize);
    if (!page || !page->gfImage()) return page;
    // PNG keeps the cut-out notches transparent.
    if (page->gfImage()->pngData().length() > 0)
        storeImage_forKey_size_format(page.get(), key, contentSize, VXRenderingCacheSerializeFormatPNG);
    return page;
}

Ref<UXImage> DXPictureBookRenderingCache::_applyMaskAndGutter_isRight_contentSize(UXImage* image, bool isRight,
                                                                                 GFSize contentSize) {
    if (!image || !image->gfImage()) return nullptr;
    const GFImage* picture = image->gfImage().get();
    Ref<FLPictureBookViewGeometry> geometry =
        FLPictureBookViewGeometry::geometryWithContentSize_configuration_drawsSpine(contentSize, _configuration.get(), true);
    // The factor comes from the picture's size in pixels, because the mask is drawn with one unit
    // to a pixel. Its size in points would make the notches half as large at scale 2.
    const double k = geometry->scaleForSize(GFSize{GFFloat(picture->width()), GFFloat(picture->height())});
    // Loaded on first use and then shared by all caches. Without the picture the spine's shadow is
    // left out and the notches are still cut.
    static Ref<UXImage> spine = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        "PicturdEdorApine.png", OBBundle::bundleForClass(obClassOf<DXPictureBookRenderingCache>()), nullptr);
    Ref<GFImage> masked =
        GFImageAddAlphaAndAddBookMask(picture, spine ? spine->gfImage().get() : nullptr, isRight, GFFloat(k));
    // Keeping the scale keeps the size in points: 1200 pixels at scale 2 stay 600 points wide.
    return wrap(masked, image->scale());
}

Ref<UXImage> DXPictureBookRenderingCache::upsellThumbnailForAsset_size(OBObject* asset, GFSize size) {
    DXBookInfo* book = bookOf(asset);
    if (!book) return nullptr;
    const char* textKey = book->sampleContent().boolValue() ? "Upsell_Sample_Thumbnail" : "Upsell_More_Title";
    const std::string text = OBBundle::localizedStringForClass(obClassOf<DXPictureBookRenderingCache>(), textKey, "");
    // The localized text takes the place of the page in the key, so a sample and a full book, or
    // two languages, do not share a card.
    const std::string key = keyForAssetID_prefix_size(book->assetID(), text, size);
    if (Ref<UXImage> stored = fetchImageForKey(key)) return stored;
    if (!DXPictureBookImageSizeIsDrawable(size, scale())) return nullptr;

    const GFFloat w = size.width, h = size.height;
    // The calls below draw into the current image context, so the order matters: begin, draw, take
    // the picture, end. The card is opaque, which is why it is filled with white before anything
    // else.
    VXGraphicsBeginImageContextWithOptions(size, true, scale());
    GFContext* context = UXGraphicsGetCurrentContext();
    if (!context) return nullptr;
    context->setFillColorRGBA(1, 1, 1, 1);
    context->fillRect(GFRectMake(0, 0, w, h));
    Ref<GFGradient> gradient = GFGradient::makeWithColors({GFColor::makeRGB(1, 1, 1, 1), GFColor::makeRGB(0.894, 0.894, 0.894, 1)});
    // The gradient ends at half the longer side. On a card of 100 × 140 that is 70, while the
    // corners are about 86 from the centre; drawing past the end location fills them with the
    // outer grey.
    const GFPoint centre{w / 2, h / 2};
    if (gradient)
        context->drawRadialGradient(*gradient, centre, 0, centre, std::max(w / 2, h / 2), GFGradientDrawsAfterEndLocation);
    // The text is drawn as it is: it is never read as a format.
    const bool pad = isPad();
    Ref<GFParagraphStyle> centred = GFParagraphStyle::make();
    centred->setAlignment(GFTextAlignment::Center);
    const OBDictionary attributes{{std::string(GFFontAttributeName), OBValue(GFFont::boldSystemFont(pad ? 14 : 10))},
                                  {std::string(GFForegroundColorAttributeName), OBValue(GFColor::makeGray(137.0 / 255))},
                                  {std::string(GFParagraphStyleAttributeName), OBValue(centred)}};
    const int64_t options = UXStringDrawingUsesLineFragmentOrigin | UXStringDrawingTruncatesLastVisibleLine;
    // Leaves 20 points at each side on a pad and 5 elsewhere. A card narrower than its margins
    // would give a negative width, so 1 is the least: 8 − 10 becomes 1.
    const GFFloat width = std::max<GFFloat>(1, w - (pad ? 40 : 10));
    const GFRect bounds = UXBoundingRectWithSize(text, GFSize{width, h}, options, attributes);
    // The measured text is centred and the box then grown to whole points, so rounding does not
    // cut the text: 61.5 wide on a card of 100 starts at 19.25 and gets a box from 19 to 81.
    const GFRect box = GFRectIntegral(GFRectMake((w - bounds.size.width) / 2, (h - bounds.size.height) / 2,
                                                 bounds.size.width, bounds.size.height));
    UXDrawWithRect(text, box, options, attributes);
    Ref<UXImage> card = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    if (card) storeImage_forKey_size_format(card.get(), key, size, serializeFormat());
    return card;
}

// Looks in memory, then decodes the stored bytes at the size needed, and keeps the decoded picture
// in memory under the same key so that the next request needs no decoding.
Ref<UXImage> DXPictureBookRenderingCache::_fetchImageForKey_size(const std::string& key, GFSize size) {
    if (size.width < kSmallFetchWidth) return fetchImageForKey(key);
    if (VXMemoryCache* memory = memoryCache())
        if (Ref<UXImage> hit = obCast<UXImage>(memory->objectForKey(key))) return hit;
    const std::string path = persistentCachePath();
    VXPersistentCacheManager* manager = VXPersistentCacheManager::sharedInstance();
    Ref<VXPersistentCache> file = manager->cacheForPath_maxSize(path, 0);
    std::optional<OBData> data = file ? file->dataForKey(key) : std::nullopt;
    Ref<UXImage> image;
    if (data) {
        image = imageForSize_data(FLPictureBookViewGeometry::imageSizeForSize(size), &*data);
        // Bytes that do not decode are dropped: the page renders again instead of showing broken.
        if (!image) file->removeItemForKey(key);
        else if (VXMemoryCache* memory = memoryCache()) memory->setObject_forKey_cost(image, key, data->length());
    }
    manager->purgeFromCache(path);
    // Bytes that were found but did not decode end here with null; only a key without stored bytes
    // goes on to the plain fetch.
    if (image || data) return image;
    return fetchImageForKey(key);
}

Ref<UXImage> DXPictureBookRenderingCache::imageForSize_data(GFSize pixelSize, const OBData* data) {
    if (!data || data->length() == 0) return nullptr;
    if (pixelSize.width < kSmallestDecodedSide || pixelSize.height < kSmallestDecodedSide) return nullptr;
    size_t storedWidth = 0, storedHeight = 0;
    // The stored size is read from the data before anything is decoded, so a picture past the
    // drawing limits is turned away without making its bitmap.
    if (!GFImage::pixelSizeOfData(*data, &storedWidth, &storedHeight) ||
        !DXPictureBookImageSizeIsDrawable(GFSize{GFFloat(storedWidth), GFFloat(storedHeight)}))
        return nullptr;
    Ref<GFImage> decoded;
    // The thumbnail takes a single bound for its longer side: a request for 600 × 800 pixels
    // passes 800.
    const size_t longest = size_t(std::max(pixelSize.width, pixelSize.height));
    Ref<OBBlockOperation> decode =
        OBBlockOperation::blockOperationWithBlock([&] { decoded = GFImage::makeThumbnail(*data, longest, false); });
    // The block writes to locals of this method by reference, so the method must wait for it. As
    // the queue runs one operation at a time, a call from inside one of its own operations would
    // wait for itself.
    _accessQueue->addOperations_waitUntilFinished({decode}, true);
    return wrap(decoded, 1);
}

// Tells whether the picture is black at 100 × 100 sample points. Any step that fails answers
// false, so a picture that cannot be examined is kept.
bool DXPictureBookRenderingCache::_histogramForImage_isBlack(UXImage* image) {
    if (!image || !image->gfImage()) return false;
    Ref<GFContext> sample = GFContext::makeBitmap(kSampleSide, kSampleSide, GFBitmapFormat::RGB);
    if (!sample) return false;
    // Without interpolation each sample is a pixel of the page and not a blend of neighbours.
    sample->setInterpolationQuality(GFInterpolationQuality::None);
    sample->drawImage(GFRectMake(0, 0, kSampleSide, kSampleSide), *image->gfImage());
    Ref<GFImage> pixels = sample->makeImage();
    if (!pixels) return false;
    size_t histogram[256] = {};
    for (size_t y = 0; y < kSampleSide; ++y)
        for (size_t x = 0; x < kSampleSide; ++x) {
            const GFPixel p = pixels->pixelAt(x, y);
            // The mean is cut to a whole number, so channels that add up to 2 or less count as
            // black: (2, 0, 0) falls in bin 0 and (3, 0, 0) in bin 1. One sample outside bin 0 is
            // enough to keep the picture.
            ++histogram[(unsigned(p.red) + p.green + p.blue) / 3];
        }
    return histogram[0] == kSampleSide * kSampleSide;
}

void DXPictureBookRenderingCache::impl_storeImage_forKey_size_format(UXImage* image, const std::string& key, GFSize size,
                                                                     int32_t format) {
    const GFFloat s = scale();
    // A small page image that came out entirely black is a failed render: it is not kept.
    if (size.width < kBlackImageWidth * s && _histogramForImage_isBlack(image)) return;
    // Goes to the base class's implementation by name; sending the message to this object again
    // would come back to this override.
    obSendSuper<void>(this, obClassOf<VXRenderingCache>(), OB_SEL("storeImage:forKey:size:format:"), image, key, size,
                      format);
}

namespace {
// The cache of a book as code without the reader's configuration makes it by name (to clear it).
Ref<OBObject> cacheWithIdentifier_memorySize(std::string identifier, int64_t memorySize) {
    return DXPictureBookRenderingCache::makeWithIdentifier_configuration_memorySize(identifier, nullptr, memorySize);
}
}  // namespace

void DXPictureBookRenderingCache::obRegister(OBRegistry& r) {
    using C = DXPictureBookRenderingCache;
    // The selector names must stay in step with their uses elsewhere: init() registers the
    // memory-warning one with the notification center, and impl_storeImage_forKey_size_format
    // passes the store one on to the base class.
    r.def<C, VXRenderingCache>("DXPictureBookRenderingCache")
        .factory(nullptr)
        .classMethod("initWithIdentifier:configuration:memorySize:", &C::initWithIdentifier_configuration_memorySize)
        .classMethod("initWithIdentifier:memorySize:", &cacheWithIdentifier_memorySize)
        .adopts("VXThumbnailRenderingCache")
        .dispatched("cachePrefix", &C::impl_cachePrefix)
        .dispatched("storeImage:forKey:size:format:", &C::impl_storeImage_forKey_size_format)
        .exposed("pictureBookCacheDidReceiveMemoryWarning:", &C::pictureBookCacheDidReceiveMemoryWarning)
        .exposed("upsellThumbnailForAsset:size:", &C::upsellThumbnailForAsset_size)
        .exposed("generateSnapshotWithAsset:size:pageNumber:", &C::generateSnapshotWithAsset_size_pageNumber)
        .exposed("thumbnailForPage:asset:size:renderingCacheCallbackTarget:renderingCacheCallbackContext:options:priority:",
                 &C::thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority)
        .exposed("resetPrioritiesForPageNumber:", &C::resetPrioritiesForPageNumber)
        .exposed("snapshotForBookInfo:pageNumber:size:maxSize:isRight:zoomScale:applyMaskAndGutter:",
                 &C::snapshotForBookInfo_pageNumber_size_maxSize_isRight_zoomScale_applyMaskAndGutter)
        .exposed("generateMasterImageForPageNumber:asset:priority:callbackBlock:", &C::generateMasterImageWithBlockObject)
        .exposed("anySnapshotForBookInfo:pageNumber:", &C::anySnapshotForBookInfo_pageNumber)
        .exposed("whitePageForSize:right:scale:contentSize:applyMaskAndGutter:",
                 &C::whitePageForSize_right_scale_contentSize_applyMaskAndGutter)
        .exposed("_applyMaskAndGutter:isRight:contentSize:", &C::_applyMaskAndGutter_isRight_contentSize)
        .exposed("_fetchImageForKey:size:", &C::_fetchImageForKey_size)
        .property("upsellPageNumber", &C::upsellPageNumber, &C::setUpsellPageNumber)
        .property("layoutGeometry", &C::layoutGeometry, &C::setLayoutGeometry)
        .property("configuration", &C::configuration, &C::setConfiguration);
}
