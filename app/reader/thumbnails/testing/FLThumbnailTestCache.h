#pragma once
// The stand-in for a reader's thumbnail cache in tests, ux-render and the
// benchmark: it draws the pages of a PDF through the PDF layer and answers
// from memory once a page is drawn at a size. A request it cannot answer at
// once is kept with its target and context held weakly and answered later on
// the main queue, highest priority first; a withdrawn request, or one whose
// target or context has gone, is never answered.

#include "app/mediacore/imaging/VXThumbnailRenderingCache.h"
#include "platform/core/OBObject.h"
#include "platform/ui/UXImage.h"

#include <map>
#include <tuple>
#include <vector>

class GFPDFViewDocument;

class FLThumbnailTestCache : public OBObject, public VXThumbnailRenderingCache {
public:
    // Kept in memory at most; past it the oldest sizes are dropped all together.
    static constexpr size_t maximumImages = 4096;

    static Ref<FLThumbnailTestCache> makeWithDocument(Ref<GFPDFViewDocument> document);

    Ref<UXImage> thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
        uint64_t page, OBObject* asset, GFSize size, OBObject* target, OBObject* context, int64_t options,
        int64_t priority) override;
    void cancelRenderingCacheOperationsForTarget(OBObject* target) override;
    void cancelRenderingCacheOperationsForTarget_context(OBObject* target, OBObject* context) override;

    // The page drawn at the size now (kept), none for a page the document has not.
    Ref<UXImage> renderPage(uint64_t page, GFSize size);
    // Answers every kept request now, as the main queue would.
    void answerPending();
    size_t pendingCount() const noexcept { return _pending.size(); }
    size_t renderCount() const noexcept { return _renders; }
    size_t deliveryCount() const noexcept { return _deliveries; }

    static void obRegister(OBRegistry&);

private:
    struct Request {
        uint64_t page;
        GFSize size;
        int64_t priority;
        Weak<OBObject> target;
        Weak<OBObject> context;
        const OBObject* targetIdentity;
        const OBObject* contextIdentity;
    };
    using Key = std::tuple<uint64_t, int64_t, int64_t>;
    FLThumbnailTestCache() = default;
    static Key keyFor(uint64_t page, GFSize size);
    void scheduleAnswer();

    Ref<GFPDFViewDocument> _document;
    std::map<Key, Ref<UXImage>> _images;
    std::vector<Request> _pending;
    bool _answerScheduled = false;
    size_t _renders = 0;
    size_t _deliveries = 0;
};
