/*
 * Draws PDF pages to fit a size and keeps the images by page and rounded size. A thumbnail request
 * is answered from that map or queued, and one main-queue block then answers the whole queue
 * through renderPage, which fills the map for later requests. Cancelling removes entries from the
 * queue. Queue, map and flag have no lock.
 */
#include "app/reader/thumbnails/testing/FLThumbnailTestCache.h"

#include "app/mediacore/imaging/VXRenderingCacheCallback.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLThumbnailTestCache);

// Refusing a null document here lets renderPage use _document without a check.
Ref<FLThumbnailTestCache> FLThumbnailTestCache::makeWithDocument(Ref<GFPDFViewDocument> document) {
    if (!document) return nullptr;
    Ref<FLThumbnailTestCache> cache = adopt(new FLThumbnailTestCache());
    cache->_document = std::move(document);
    return cache;
}

// Sizes that round alike share one image: 99.6 by 150.2 and 100 by 150 both give 100 and 150, and
// whichever is drawn first serves both.
FLThumbnailTestCache::Key FLThumbnailTestCache::keyFor(uint64_t page, GFSize size) {
    return {page, int64_t(std::lround(size.width)), int64_t(std::lround(size.height))};
}

Ref<UXImage> FLThumbnailTestCache::renderPage(uint64_t page, GFSize size) {
    const Key key = keyFor(page, size);
    if (auto it = _images.find(key); it != _images.end()) return it->second;
    // Written as a negated comparison so that a NaN size is refused too.
    if (page < 1 || int64_t(page) > _document->pageCount() || !(size.width >= 1) || !(size.height >= 1)) return nullptr;
    Ref<GFPDFViewPage> pdfPage = _document->pageAtIndex(int64_t(page) - 1);
    if (!pdfPage) return nullptr;
    const GFRect box = pdfPage->boundsForBox(GFPDFBox::Crop);
    if (!(box.size.width > 0) || !(box.size.height > 0)) return nullptr;
    // The smaller ratio makes the whole page fit. A 600 by 800 box asked for at 150 by 150 has
    // ratios 0.25 and 0.1875, so it is drawn at 0.1875, about 112.5 by 150.
    const GFFloat scale = std::min(size.width / box.size.width, size.height / box.size.height);
    Ref<GFImage> drawn = pdfPage->imageForBox_scale(GFPDFBox::Crop, scale);
    if (!drawn) return nullptr;
    ++_renders;
    // A full map is emptied whole; images already handed out live on through their own references.
    if (_images.size() >= maximumImages) _images.clear();
    Ref<UXImage> image = UXImage::imageWithGFImage(drawn);
    _images[key] = image;
    return image;
}

Ref<UXImage> FLThumbnailTestCache::thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
    uint64_t page, OBObject*, GFSize size, OBObject* target, OBObject* context, int64_t, int64_t priority) {
    if (auto it = _images.find(keyFor(page, size)); it != _images.end()) return it->second;
    // Without a target there is nobody to answer later, so a miss is not queued.
    if (!target) return nullptr;
    // The raw pointers are kept for comparison only. They let a cancel match without locking, and
    // tell a request made without a context from one whose context has died.
    _pending.push_back({page, size, priority, Weak<OBObject>(target), Weak<OBObject>(context), target, context});
    scheduleAnswer();
    return nullptr;
}

void FLThumbnailTestCache::cancelRenderingCacheOperationsForTarget(OBObject* target) {
    std::erase_if(_pending, [&](const Request& r) { return r.targetIdentity == target; });
}

void FLThumbnailTestCache::cancelRenderingCacheOperationsForTarget_context(OBObject* target, OBObject* context) {
    std::erase_if(_pending, [&](const Request& r) { return r.targetIdentity == target && r.contextIdentity == context; });
}

void FLThumbnailTestCache::scheduleAnswer() {
    if (_answerScheduled) return;
    _answerScheduled = true;
    // The block holds the cache weakly, so a queued answer does not keep it alive.
    Weak<FLThumbnailTestCache> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<FLThumbnailTestCache> self = weak.lock()) self->answerPending();
    });
}

void FLThumbnailTestCache::answerPending() {
    // Clearing the flag and swapping the queue out before any delivery lets a callback ask for
    // more thumbnails: the new request goes into _pending and schedules its own pass, and the
    // loop's vector stays unchanged.
    _answerScheduled = false;
    std::vector<Request> batch;
    batch.swap(_pending);
    // The stable sort keeps request order among equals: priorities 1, 5, 1 are answered as 5,
    // first 1, second 1.
    std::stable_sort(batch.begin(), batch.end(), [](const Request& a, const Request& b) { return a.priority > b.priority; });
    for (const Request& r : batch) {
        Ref<OBObject> target = r.target.lock();
        Ref<OBObject> context = r.context.lock();
        // A requester or view that has gone hears nothing.
        if (!target || (r.contextIdentity && !context)) continue;
        Ref<UXImage> image = renderPage(r.page, r.size);
        if (!image) continue;
        ++_deliveries;
        VXRenderingCacheDeliver(target.get(), image.get(), context.get(), r.page);
    }
}

void FLThumbnailTestCache::obRegister(OBRegistry& r) {
    r.def<FLThumbnailTestCache, OBObject>("FLThumbnailTestCache").adopts("VXThumbnailRenderingCache");
}
