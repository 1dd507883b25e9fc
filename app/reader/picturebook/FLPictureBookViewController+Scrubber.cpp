// The picture-book reader's scrubber, previews and scrim.

#include "app/reader/picturebook/FLPictureBookViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/picturebook/DXPictureBookRenderingCache.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/thumbnails/FLThumbnailScrubber.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"

#include <cmath>

namespace {

// A fade starts 0.3 seconds after it is asked for and runs 0.2, so a view passed to fadeOut is
// gone after half a second.
constexpr double kFadeDuration = 0.2;
constexpr double kFadeDelay = 0.3;
// The margin is taken off both sides when the callout's width is capped, and it also bounds the
// callout's x when it follows the thumb.
constexpr GFFloat kCalloutMargin = 5;
constexpr GFFloat kCalloutGap = 10;
constexpr double kScrimAlpha = 0.15;
constexpr uint64_t kAllTouchEvents = 0xFFF;

// To the nearest whole point, halves away from zero.
GFFloat roundPoint(GFFloat value) { return GFFloat(std::round(double(value))); }

// The animation block keeps its own reference, so the view lives through the delay even if its
// owner lets go of it. Starting from the current state lets a fade take over from an alpha
// animation still under way.
void fadeOut(UXView* view, std::function<void(bool)> completion = {}) {
    Ref<UXView> held(view);
    UXView::animateWithDuration_delay_options_animations_completion(
        kFadeDuration, kFadeDelay, UXViewAnimationOptionBeginFromCurrentState, [held] { held->setAlpha(0); },
        std::move(completion));
}

Ref<UXImageView> previewImageView(GFRect frame, uint64_t autoresizing) {
    Ref<UXImageView> view = UXImageView::make(frame);
    view->setContentMode(UXViewContentModeScaleAspectFit);
    view->setAutoresizingMask(autoresizing);
    return view;
}

}  // namespace

// The callout doubles as the "already set up" mark: once the base class's scrubber carries one,
// later calls return it untouched. The target is therefore added once, and the methods below can
// call this freely. The result is null when the base class has no scrubber.
FLThumbnailScrubber* FLPictureBookViewController::scrubber() {
    FLThumbnailScrubber* scrubber = FLThumbnailBookViewController::scrubber();
    if (!scrubber || scrubber->callout()) return scrubber;
    // First use: spreads, the declared page's shape, and the callout this reader fades itself.
    scrubber->setShowSpreads(showSpreads());
    scrubber->setCellAspectRatio(_contentAspectRatio());
    scrubber->addTarget_action_forControlEvents(this, OB_SEL("scrubberTouch:forEvent:"), kAllTouchEvents);
    Ref<FLScrubberCalloutView> callout = FLScrubberCalloutView::make(GFRectZero);
    // Starting at 0 matters to scrubberTouch_forEvent, which compares the callout's alpha with the
    // tracking state to decide whether to show it.
    callout->setAlpha(0);
    scrubber->setCallout(callout);
    if (UXView* root = view()) root->addSubview(callout.get());
    return scrubber;
}

// The base class answers first, and what it can't supply is tried again only for the store's end
// page, whose picture comes from the rendering cache. Other pages without a thumbnail yield null.
Ref<UXImage> FLPictureBookViewController::thumbnailScrubber_thumbnailForPage_size_context(FLThumbnailScrubber* scrubber,
                                                                                        int64_t page, GFSize size,
                                                                                        OBObject* context) {
    if (Ref<UXImage> image = FLThumbnailBookViewController::thumbnailScrubber_thumbnailForPage_size_context(scrubber, page, size, context))
        return image;
    const int64_t upsell = upsellPageNumber();
    // Only a size with both sides zero is refused here; {60, 80} goes on to the cache.
    if (upsell == FLBookViewController::NotFound || page != upsell || (size.width == 0 && size.height == 0)) return nullptr;
    auto* cache = dynamic_cast<DXPictureBookRenderingCache*>(pictureBookRenderingCache());
    if (!cache) return nullptr;
    // The request carries this controller's own context, not the caller's, because
    // impl_viewWillDisappear cancels by exactly this pair of null target and _thumbnailContext.
    return cache->thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
        uint64_t(page), book(), size, nullptr, _thumbnailContext.get(), 0, 0);
}

bool FLPictureBookViewController::_thumbnailShouldTrackWithScrubber() { return isPad(); }

// Places the callout above the bottom toolbar, or above the view's bottom edge when there is no
// toolbar. With the toolbar at y 700 and a callout 60 high, its top lands at 700 - 60 - 10 = 630.
// The x is centred first and replaced only where the callout follows the thumb.
void FLPictureBookViewController::layoutScrubberCallout() {
    FLThumbnailScrubber* s = scrubber();
    FLScrubberCalloutView* callout = s ? s->callout() : nullptr;
    UXView* root = view();
    if (!callout || !root) return;
    const GFRect B = root->bounds();
    const GFSize preferred = callout->sizeThatFits(GFSizeZero);
    // This cap also keeps the two limits on x below from crossing: at most the view's width less
    // 10 leaves a right-hand limit of 5 or more.
    const GFFloat w = std::min(preferred.width, B.size.width - 2 * kCalloutMargin);
    const GFFloat toolbarTop = bottomToolbar() ? bottomToolbar()->frame().origin.y : GFRectGetMaxY(B);
    GFRect frame = GFRectIntegral(GFRectMake(B.origin.x + roundPoint((B.size.width - w) * 0.5),
                                             toolbarTop - preferred.height - kCalloutGap, w, preferred.height));
    if (_thumbnailShouldTrackWithScrubber()) {
        // Over the thumb, but never closer than 5 points to either edge.
        s->layoutIfNeeded();
        // The thumb's centre is in its superview's coordinates, so it is converted to the root
        // view's. It is read after the layout pass, since a pending layout would give the thumb's
        // former place. Without a placed thumb the centre counts as 0 and the callout rests at the
        // left margin.
        UXView* thumb = s->thumb();
        const GFFloat m = thumb && thumb->superview() ? thumb->superview()->convertPoint_toView(thumb->center(), root).x : 0;
        // In a view 1024 wide with a callout of 200, a thumb at 40 gives 40 - 100 = -60, raised to
        // 5; a thumb at 1000 gives 900, lowered to 1024 - 5 - 200 = 819.
        frame.origin.x = std::min(GFRectGetMaxX(B) - kCalloutMargin - w,
                                  std::max(roundPoint(m) - roundPoint(w * 0.5), kCalloutMargin));
    }
    callout->setFrame(frame);
    callout->setNeedsLayout();
}

// Runs for every touch event of the scrubber and works out the change from state, not from the
// kind of event. Tracking with alpha below 1 shows callout and scrim at once; no tracking with
// alpha exactly 1 starts both fades. An alpha in between starts no second fade.
void FLPictureBookViewController::scrubberTouch_forEvent(OBObject*, UXEvent*) {
    FLThumbnailScrubber* s = scrubber();
    FLScrubberCalloutView* callout = s ? s->callout() : nullptr;
    if (!callout) return;
    // Tracking is written as the alpha it calls for, so the two can be compared directly.
    const GFFloat tracking = s->isTracking() ? 1 : 0;
    const GFFloat alpha = callout->alpha();
    if (tracking != alpha) {
        if (tracking == 1) {
            callout->setAlpha(1);
            showScrim(true);
        } else if (alpha == 1) {
            fadeOut(callout);
            showScrim(false);
        }
    }
    // Done on every event, changed or not, so that the callout keeps up with a moving thumb.
    layoutScrubberCallout();
}

// One scrim view is made on first use and kept for reuse; between uses it is only taken out of the
// view tree.
void FLPictureBookViewController::showScrim(bool show) {
    UXView* root = view();
    if (!root) return;
    if (!_scrimView) {
        _scrimView = UXView::make(root->bounds());
        _scrimView->setBackgroundColor(UXColor::colorWithWhite_alpha(0, kScrimAlpha));
    }
    if (show && !_scrimView->superview()) {
        // Alpha and frame are set anew each time, because the last fade left the alpha at 0 and
        // the root view may have changed size since.
        _scrimView->setAlpha(1);
        _scrimView->setFrame(root->bounds());
        // Below the top toolbar the bar stays undimmed. insertSubview_belowSubview needs a
        // sibling, hence the test that the toolbar sits directly in the root view.
        if (topToolbar() && topToolbar()->superview() == root) root->insertSubview_belowSubview(_scrimView.get(), topToolbar());
        else root->addSubview(_scrimView.get());
        return;
    }
    // Hidden, or shown again while it still fades: it fades out and leaves the view.
    Ref<UXView> scrim = _scrimView;
    // The completion ignores its flag, so the scrim leaves the view even when the fade was cut
    // short.
    fadeOut(scrim.get(), [scrim](bool) { scrim->removeFromSuperview(); });
}

// Page numbers count from 1 and document ordinals from 0, so page 4 reads the document with
// ordinal 3. The title is the "name" of the last entry in that document's physical page map; a
// missing document, map or name gives an empty title.
std::string FLPictureBookViewController::pageTitleForPageNumber(int64_t page) {
    DXBookInfo* b = book();
    if (!b || !b->hasPhysicalPages())
        return obSendSuper<std::string>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("pageTitleForPageNumber:"), page);
    Ref<FLDocument> document = b->documentWithOrdinal(page - 1);
    if (!document) return {};
    std::optional<OBArray> map = b->physicalPageMapForDocument(document.get());
    if (!map || map->empty()) return {};
    const OBValue* name = map->back().dictionary().find("name");
    return name && name->isString() ? name->string() : std::string();
}

// Returns at once with empty image views; the page images arrive later through the rendering
// cache. There is no preview for a null location or the store's end page.
Ref<UXViewController> FLPictureBookViewController::directoryContent_previewViewControllerForLocation(OBObject* directory,
                                                                                                   FLLocation* location) {
    if (!location || location->ordinal() == upsellOrdinal()) return nullptr;
    const int64_t page = directoryContent_pageNumberForLocation(directory, location);
    UXView* root = view();
    if (!root) return nullptr;
    Ref<UXViewController> preview = UXViewController::make();
    preview->view()->setBackgroundColor(UXColor::whiteColor());
    const GFRect B = root->bounds();
    const bool spreads = showSpreads();
    // A page of 0.75 shown as a spread gives 1.5, so a 1024 by 768 reader previews at 1024 by
    // about 683. The same page alone gives 0.75 and previews at 576 by 768.
    const double r = _contentAspectRatio() * (spreads ? 2 : 1);
    preview->setPreferredContentSize(r < 1 ? GFSize{GFFloat(r * B.size.height), B.size.height}
                                           : GFSize{B.size.width, GFFloat(B.size.width / r)});
    const uint64_t fill = UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight;
    Ref<UXView> container = UXView::make(B);
    container->setAutoresizingMask(fill);
    const GFFloat half = B.size.width / 2;
    // The halves are cut from the reader's bounds, and the autoresizing masks rescale them when
    // the container takes the preview's size at the end.
    Ref<UXImageView> left = previewImageView(spreads ? GFRectMake(0, 0, half, B.size.height) : container->bounds(),
                                             spreads ? fill | UXViewAutoresizingFlexibleRightMargin : fill);
    container->addSubview(left.get());
    Ref<UXImageView> right;
    if (spreads) {
        right = previewImageView(GFRectMake(half, 0, half, B.size.height), fill | UXViewAutoresizingFlexibleLeftMargin);
        container->addSubview(right.get());
    }
    // The callback holds the image view itself, so an image that arrives after the preview is gone
    // still has a valid target. Off the main thread the check fails and the image is dropped.
    auto fillWith = [this](const Ref<UXImageView>& imageView, int64_t p) {
        thumbnailingGenerateImageForPageNumber_callbackBlock(p, [imageView](Ref<UXImage> image) {
            if (!OB_CHECK(OBThread::isMainThread(), "-[FLPictureBookViewController directoryContent:previewViewControllerForLocation:]",
                          "this operation must only be performed on the main thread"))
                return;
            imageView->setImage(std::move(image));
        });
    };
    // The first page of a spread book stands alone on the right.
    if (spreads && page <= 1) {
        fillWith(right, page);
    } else {
        fillWith(left, page);
        if (spreads) fillWith(right, page + 1);
    }
    // Resized only after both image views are in place, since autoresizing acts on the subviews
    // present at that moment.
    container->setFrame(preview->view()->bounds());
    preview->view()->addSubview(container.get());
    return preview;
}

// The jump and the zoom share one block without animation, so the committed page appears in its
// final state.
void FLPictureBookViewController::directoryContent_wantsToCommitPreviewController_forLocation(OBObject* directory,
                                                                                             UXViewController*,
                                                                                             FLLocation* location) {
    UXView::performWithoutAnimation([&] {
        directoryContent_didSelectLocation(directory, location);
        FLPageNavigationViewController* navigation = pictureBookNavigationController();
        static const OBClass* navigationClass = obClassNamed("FLPictureBookNavigationController");
        // A book without spreads has no picture-book navigation controller, so for it the commit
        // ends with the jump.
        if (!navigation || !navigationClass || !obIsKindOfClass(navigation, navigationClass)) return;
        flSendIfAnswered(navigation, "zoomToSpread:", {OBValue(false)});
        flSendIfAnswered(navigation, "_updatdEdorAcale");
    });
}

// Search results borrow the page directory's preview, so both show the same spread for a location.
Ref<UXViewController> FLPictureBookViewController::searchViewController_previewViewControllerForLocation(OBObject*,
                                                                                                       FLLocation* location) {
    if (!location) return nullptr;
    return directoryContent_previewViewControllerForLocation(pageDirectory(), location);
}

// Extends the class that obRegister defines, so it must run after that definition. The name
// "scrubberTouch:forEvent:" has to match the selector given to the scrubber as its action.
void FLPictureBookViewController::registerScrubber(OBRegistry& r) {
    using C = FLPictureBookViewController;
    r.extend<C>()
        .exposed("scrubber", &C::scrubber)
        .exposed("_thumbnailShouldTrackWithScrubber", &C::_thumbnailShouldTrackWithScrubber)
        .exposed("layoutScrubberCallout", &C::layoutScrubberCallout)
        .exposed("scrubberTouch:forEvent:", &C::scrubberTouch_forEvent)
        .exposed("showScrim:", &C::showScrim)
        .exposed("thumbnailScrubber:thumbnailForPage:size:context:", &C::thumbnailScrubber_thumbnailForPage_size_context)
        .dispatched("pageTitleForPageNumber:", &C::pageTitleForPageNumber)
        .exposed("directoryContent:previewViewControllerForLocation:", &C::directoryContent_previewViewControllerForLocation)
        .exposed("directoryContent:wantsToCommitPreviewController:forLocation:",
                 &C::directoryContent_wantsToCommitPreviewController_forLocation)
        .exposed("searchViewController:previewViewControllerForLocation:",
                 &C::searchViewController_previewViewControllerForLocation);
}
