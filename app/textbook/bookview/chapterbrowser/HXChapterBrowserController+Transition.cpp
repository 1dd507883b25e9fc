// Opening a page from the chapter browser: the thumbnail takes the document's canvas scroll view inside
// itself and grows over 0.3 s into the page's place (a tap, a link followed, a committed peek), or follows
// the fingers through its free-transform controller and completes or springs back on release. Entries
// chosen in a chapter's table open at once. The delegate hears which page will open, then that the opening
// ended or was cancelled.
#include "HXChapterBrowserController.h"

#include "HXChapterBrowserControllerMessages.h"
#include "HXPageThumbnailView.h"
#include "HXPageThumbnailViewInTransition.h"

#include "app/textbook/documentview/HXScrollViewWithPassthrough.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"
#include "platform/frameworks/rvreading/persistence/RVKLowPriorityThreadDispatcher.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

using namespace hxchapterbrowser;

namespace {

// Handed to the assertion handler as the file name with each failure reported here, next to the
// method name the caller passes in.
constexpr const char* kSource = "Classes/HXChapterBrowserController";
constexpr const char* kNilValue = "invalid nil value for '%s'";

// Sends a failure to the current assertion handler and then returns, so callers have to bail out
// or carry on by themselves afterwards. The method name comes from the caller because __func__ in
// here would name this helper.
template <class... A>
void report(const char* method, int line, std::string_view format, const A&... args) {
    RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(method, kSource, line, format,
                                                                                              args...);
}

// Rejects rects that are null, empty or hold NaN or infinity. The destination rect defaults to
// GFRectNull when the delegate gives no answer, and it must fail this test before its size goes
// into a scale or its middle becomes a centre.
bool usable(GFRect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) && std::isfinite(r.size.height) &&
           r.size.width > 0 && r.size.height > 0;
}

GFPoint mid(GFRect r) { return {GFRectGetMidX(r), GFRectGetMidY(r)}; }

// True on screens with one pixel per point, where the tiny pictures are used for thumbnails at
// rest.
bool screenScaleIsOne() { return UXScreen::mainScreen()->scale() <= 1; }

// Runs the block with view animations and layer actions off.
void withoutAnimations(const std::function<void()>& block) {
    // The previous setting is saved and put back rather than forced to true, so a call made while
    // animations are already off leaves them off.
    const bool animations = UXView::areAnimationsEnabled();
    UXView::setAnimationsEnabled(false);
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    block();
    UXTransaction::commit();
    UXView::setAnimationsEnabled(animations);
}

}  // namespace

// --- Helpers -----------------------------------------------------------------------------------------------

Ref<UXScrollView> HXChapterBrowserController::canvasScrollView() {
    // Asked afresh on each call rather than cached. The result can be null, and callers then go on
    // without a live canvas.
    return obCast<UXScrollView>(
        hxAskByName<Ref<OBObject>>(delegate(), "canvasScrollViewForChapterBrowserController:", Ref<OBObject>(), static_cast<OBObject*>(this)));
}

// Gives a borrowed pointer into _thumbnailViewsInTransition, or null when the thumbnail is not
// being opened. The vector owns the record, so a caller that erases entries must take its own
// reference first, as the cleanup does.
HXPageThumbnailViewInTransition* HXChapterBrowserController::p_recordFor(HXPageThumbnailView* thumbnail) const {
    for (const Ref<HXPageThumbnailViewInTransition>& record : _thumbnailViewsInTransition)
        if (record->thumbnailView() == thumbnail) return record.get();
    return nullptr;
}

// A thumbnail without a size has nothing to grow from: the grow's scale would divide by zero.
bool HXChapterBrowserController::p_canGrowThumbnail(HXPageThumbnailView* thumbnail) const {
    return thumbnail && usable(thumbnail->bounds());
}

// Picks the picture by page index from the tile of the thumbnail's chapter. Both lists are
// bounds-checked because they may differ in length: for page 12 with 10 tiny and 20 larger
// pictures, a request for the tiny one ends up with larger picture 12. An empty slot in the wanted
// list falls back the same way.
void HXChapterBrowserController::p_showThumbImage(HXPageThumbnailView* thumbnail, bool tiny) {
    HXTOCTileModel* tile = tileForChapter(thumbnail->chapterIndex());
    if (!tile) return;
    const uint64_t page = thumbnail->pageIndex();
    const std::vector<Ref<RVPData>>& wanted = tiny ? tile->tinyThumbs() : tile->largerThumbs();
    const std::vector<Ref<RVPData>>& other = tiny ? tile->largerThumbs() : tile->tinyThumbs();
    // A package without the wanted size keeps the picture it has rather than the placeholder.
    RVPData* data = page < wanted.size() && wanted[page] ? wanted[page].get() : page < other.size() ? other[page].get() : nullptr;
    thumbnail->setImageData_immediate(data, true);
}

// The neighbours frame the gap the thumbnail leaves.
void HXChapterBrowserController::p_setNeighbourBorders(HXPageThumbnailView* thumbnail, bool on) {
    // Switched on when the thumbnail leaves the strip and off when it returns, so the two calls
    // must come in pairs.
    const uint64_t page = thumbnail->pageIndex(), chapter = thumbnail->chapterIndex();
    // The indexes are unsigned, so page 0 must not reach the subtraction, which would wrap round.
    // For page 1 the border of page 0 is left alone.
    if (page > 1)
        if (HXPageThumbnailView* before = p_thumbShownForChapter_index(chapter, page - 1)) before->setHasRightBorder(on);
    if (HXPageThumbnailView* after = p_thumbShownForChapter_index(chapter, page + 1)) after->setHasLeftBorder(on);
}

// Marks on phones what the touch will open. The rect is in fractions of the page, and it is read
// back when the opening ends to tell the delegate where to aim, so it has to stay set until the
// cleanup clears it.
void HXChapterBrowserController::p_highlightTarget(HXPageThumbnailView* thumbnail, GFPoint point, bool isLong) {
    if (!RVUPhoneUI()) return;
    if (!isLong) {
        // A plain tap marks the whole page, from corner to corner in relative units.
        thumbnail->setHighlightRelativeRect({{0, 0}, {1, 1}});
        return;
    }
    const GFSize size = thumbnail->frame().size;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes before the division below.
    if (!(size.width > 0) || !(size.height > 0)) return;
    // A press at (30, 80) on a thumbnail of 120 by 160 becomes (0.25, 0.5). The delegate answers
    // with the area to mark, and with no answer the highlight is an empty rect.
    const GFPoint relative{point.x / size.width, point.y / size.height};
    thumbnail->setHighlightRelativeRect(hxAskByName<GFRect>(
        delegate(), "chapterBrowserController:targetRelativeRectForRelativePoint:atPageIndex:chapterIndex:", GFRectZero,
        static_cast<OBObject*>(this), relative, thumbnail->pageIndex(), thumbnail->chapterIndex()));
}

// --- Touches on a thumbnail --------------------------------------------------------------------------------

void HXChapterBrowserController::thumbnailWasPressed_atPoint_forLong(HXPageThumbnailView* thumbnail, GFPoint point, bool isLong) {
    // A press changes just the highlight. It does not take the mIgnoringThumbnailTaps lock, which
    // belongs to the tap that may follow.
    if (!thumbnail || mIgnoringThumbnailTaps || mDoingFreeTransform) return;
    p_highlightTarget(thumbnail, point, isLong);
}

// Returns true when an opening has begun. A tap is refused while another opening or a pinch runs,
// and also on a thumbnail of a chapter other than the current one.
bool HXChapterBrowserController::thumbnailWasTapped_atPoint_forLong(HXPageThumbnailView* thumbnail, GFPoint point, bool isLong) {
    if (!thumbnail || mIgnoringThumbnailTaps || mDoingFreeTransform || thumbnail->chapterIndex() != mChapterIndex) return false;
    // The lock is taken before the opening starts and outlives this call:
    // p_endTransitionBookkeeping releases it once the last thumbnail is cleaned up. The lines
    // after a failed start release it here instead, or the strip would stay deaf to taps.
    mIgnoringThumbnailTaps = true;
    p_highlightTarget(thumbnail, point, isLong);
    if (p_transitionThumbnailToDVC(thumbnail)) return true;
    thumbnail->clearHighlightRect();
    mIgnoringThumbnailTaps = false;
    return false;
}

// --- Opening a page ----------------------------------------------------------------------------------------

bool HXChapterBrowserController::p_transitionThumbnailToDVC(HXPageThumbnailView* thumbnail) {
    // Chooses between one page and a spread, then starts the grow. False means that nothing is
    // growing and that the caller must drop its lock.
    if (!p_canGrowThumbnail(thumbnail)) return false;
    Ref<HXPageThumbnailView> keep(thumbnail);
    const uint64_t page = thumbnail->pageIndex(), chapter = thumbnail->chapterIndex();
    OBObject* self = static_cast<OBObject*>(this);
    // A spread needs both a two-page layout and a chapter of more than one page.
    if (delegateSays("isTwoUpForChapterBrowserController:") &&
        !hxAskByName<bool>(delegate(), "isSinglePageInChapterForChapterBrowserController:chapterIndex:", false, self, chapter)) {
        const bool last = hxAskByName<bool>(delegate(), "isLastPageInChapterForChapterBrowserController:pageIndex:chapterIndex:", false, self,
                                            page, chapter);
        // Odd pages sit on the right: page 5 pairs with 4 on its left, and page 4 with 5 on its
        // right. The last page of a chapter is put on the right whatever its number, with the page
        // before it as partner.
        const bool right = last || page % 2 == 1;
        // Page 0 has no page before it. The null partner then fails the check below and the page
        // opens alone.
        Ref<HXPageThumbnailView> left(right ? (page > 0 ? p_thumbShownForChapter_index(chapter, page - 1) : nullptr) : thumbnail);
        Ref<HXPageThumbnailView> rightThumb(right ? thumbnail : p_thumbShownForChapter_index(chapter, page + 1));
        // A spread whose partner has no thumbnail in the strip opens as the one page.
        if (p_canGrowThumbnail(left.get()) && p_canGrowThumbnail(rightThumb.get())) {
            // The left page always goes first, even when the right one was tapped. It is the page
            // announced to the delegate, the one whose destination is asked for, and the one that
            // clears the old records and saves the canvas's home.
            const GFRect d = p_beginTransitionFromPageThumbnail_transformView_freeTransform_firstThumbNailToTransition(left.get(), left.get(),
                                                                                                                     false, true);
            if (!usable(d)) {
                // Names the left page in the cancellation, since that is the page the delegate was
                // told would open.
                p_abandonTransition(left.get());
                return false;
            }
            p_transitionFromPageThumbnail_destinationRect_shouldShroud(left.get(), d, true);
            // Called with first set to false, so the record of the left page survives and the
            // delegate gets no second announcement. The returned rect is ignored in favour of one
            // derived from the left page.
            p_beginTransitionFromPageThumbnail_transformView_freeTransform_firstThumbNailToTransition(rightThumb.get(), rightThumb.get(), false,
                                                                                                    false);
            // The right page lands one page width along: a left destination of (0, 0, 512, 768)
            // puts it at (512, 0, 512, 768). The shroud already started with the left page, so it
            // is not started again.
            p_transitionFromPageThumbnail_destinationRect_shouldShroud(rightThumb.get(), GFRectOffset(d, d.size.width, 0), false);
            return true;
        }
    }
    const GFRect d =
        p_beginTransitionFromPageThumbnail_transformView_freeTransform_firstThumbNailToTransition(thumbnail, thumbnail, false, true);
    if (!usable(d)) {
        p_abandonTransition(thumbnail);
        return false;
    }
    p_transitionFromPageThumbnail_destinationRect_shouldShroud(thumbnail, d, true);
    return true;
}

// A page without a place to grow into: the delegate hears it cancelled and everything goes back.
void HXChapterBrowserController::p_abandonTransition(HXPageThumbnailView* thumbnail) {
    // Must come after the begin step, which announced the page and added the record that the
    // cleanup looks up. The cleanup also releases the tap lock.
    hxTellByName(delegate(), "chapterBrowserController:cancelledTransitionToPageIndex:chapterIndex:", static_cast<OBObject*>(this),
                 thumbnail->pageIndex(), thumbnail->chapterIndex());
    p_cleanupAfterTransitionFromPageThumbnail(thumbnail);
}

// Prepares one thumbnail for growing and returns the rect it should grow to, which may be unusable
// and has to be checked by the caller. The view that moves can differ from the thumbnail: a pinch
// passes the view behind its free-transform layer, other openings pass the thumbnail itself. The
// step for the first page of an opening also resets the shared state.
GFRect HXChapterBrowserController::p_beginTransitionFromPageThumbnail_transformView_freeTransform_firstThumbNailToTransition(
    HXPageThumbnailView* thumbnail, UXView* moving, bool pinch, bool first) {
    OBObject* self = static_cast<OBObject*>(this);
    const uint64_t page = thumbnail->pageIndex(), chapter = thumbnail->chapterIndex();
    if (first) {
        _thumbnailViewsInTransition.clear();
        // The flag pairs one suspend with one resume. Without it, a second begin before the
        // bookkeeping has ended would suspend the dispatcher twice and resume it once.
        if (!mSuspendedLowPriorityDispatcher) {
            RVKLowPriorityThreadDispatcher::sharedDispatcher()->suspend();
            mSuspendedLowPriorityDispatcher = true;
        }
        hxTellByName(mIntroMediaViewController.get(), "stop");
        hxTellByName(delegate(), "chapterBrowserController:willTransitionToPageIndex:chapterIndex:freeTransform:", self, page, chapter,
                     pinch);
    }
    // Asked after the announcement above, so the delegate already knows which page is opening when
    // it works out the place.
    const GFRect destination =
        hxAskByName<GFRect>(delegate(), "chapterBrowserController:rectForRelativePageIndex:chapterIndex:", GFRectNull, self, page, chapter);
    Ref<UXScrollView> canvas = canvasScrollView();
    // Saved for the first page alone. By the time the second page of a spread begins, the canvas
    // may already sit inside the first thumbnail, and saving then would overwrite the home it has
    // to return to.
    if (first && canvas) {
        _originalCanvasScrollViewSuperview = Weak<UXView>(canvas->superview());
        _originalCanvasScrollViewFrame = canvas->frame();
    }
    // The frame is recorded before the view is moved to another parent, because it is expressed in
    // the coordinates of the parent it has now. The cleanup applies it after putting the thumbnail
    // back into the strip.
    _thumbnailViewsInTransition.push_back(
        HXPageThumbnailViewInTransition::makeWithThumbnailView_originalThumbnailFrame(thumbnail, thumbnail->frame()));

    // Floats above the browser, where it was on screen.
    if (UXView* host = view()->superview(); host && moving && moving->superview() != host) {
        // The centre is converted while the old parent is still known. Each view has its own
        // coordinates, so adding the view to the host without this would make it jump.
        const GFPoint centre = moving->superview() ? moving->superview()->convertPoint_toView(moving->center(), host) : moving->center();
        // Adding a view to a new parent takes it out of the old one, which may have held the last
        // reference to it.
        Ref<UXView> keep(moving);
        host->addSubview(moving);
        moving->setCenter(centre);
    }
    // The larger picture goes in before growing starts, as a tiny one would be stretched.
    p_showThumbImage(thumbnail, false);

    const GFRect t = thumbnail->bounds();
    // The canvas size is a divisor below, so it has to be usable. With no canvas the thumbnail
    // still grows, showing just its picture.
    if (canvas && usable(canvas->bounds()) && usable(t)) {
        const bool twoUp = delegateSays("isTwoUpForChapterBrowserController:");
        const bool single =
            twoUp && hxAskByName<bool>(delegate(), "isSinglePageInChapterForChapterBrowserController:chapterIndex:", false, self, chapter);
        // In a two-page layout, a chapter of a single page gets the canvas at double width. For a
        // canvas 1000 wide and a thumbnail 100 wide the horizontal scale is 0.2 instead of 0.1, so
        // the canvas spans 200 and is centred over the thumbnail.
        const double k = single ? 2 : 1;
        const GFSize s = canvas->bounds().size;
        // Any scale left from an earlier placement is dropped first. The new one is worked out
        // from the untransformed bounds and replaces it rather than multiplying with it.
        canvas->setTransform(GFAffineTransformIdentity);
        canvas->setCenter(mid(t));
        canvas->setTransform(GFAffineTransformMakeScale(k * t.size.width / s.width, t.size.height / s.height));
        thumbnail->setBorderVisible(false);
        thumbnail->setCanvasScrollView_rasterize(canvas.get(), pinch);
        // A tap shows the live canvas from the start of the grow. A pinch leaves it to the scale
        // reached under the fingers.
        if (!pinch) thumbnail->setShowCanvas_animated(true, false);
    } else {
        thumbnail->setBorderVisible(false);
    }
    p_setNeighbourBorders(thumbnail, true);
    return destination;
}

void HXChapterBrowserController::p_transitionFromPageThumbnail_destinationRect_shouldShroud(HXPageThumbnailView* thumbnail,
                                                                                         GFRect destination, bool shroud) {
    const GFRect b = thumbnail->bounds();
    // With no usable size at either end there is no scale to compute, so the thumbnail goes
    // straight back to the strip. This happens before interaction events are blocked, so there is
    // nothing to unblock.
    if (!usable(b) || !usable(destination)) {
        p_cleanupAfterTransitionFromPageThumbnail(thumbnail);
        return;
    }
    // Balanced by the call at the end of the completion block. For a spread this runs once per
    // page, so input comes back when both have finished.
    beginIgnoringInteractionEvents();
    // Both references are captured by the completion block, which keeps the controller and the
    // thumbnail alive until the animation ends.
    Ref<HXChapterBrowserController> self(this);
    Ref<HXPageThumbnailView> grown(thumbnail);
    // From bounds of 96 by 128 to a destination of 768 by 1024 both factors are 8. Scaling happens
    // about the centre, so moving the centre to the middle of the destination makes the thumbnail
    // fill it exactly.
    const GFAffineTransform scale = GFAffineTransformMakeScale(destination.size.width / b.size.width, destination.size.height / b.size.height);
    UXView::animateWithDuration_delay_options_animations_completion(
        kGrowDuration, 0, 0,
        [grown, scale, destination] {
            grown->setTransform(scale);
            grown->setCenter(mid(destination));
        },
        [self, grown](bool) {
            // The delegate is told before the cleanup, because the cleanup erases both the
            // highlight and the record that this step reads. The finished flag is ignored, so an
            // interrupted animation is closed in the same way.
            self->p_animationDidStopForThumbnailView(grown.get());
            self->p_cleanupAfterTransitionFromPageThumbnail(grown.get());
            endIgnoringInteractionEvents();
        });
    if (shroud) setShrouded_animated_duration(true, true, kGrowDuration);
}

void HXChapterBrowserController::p_animationDidStopForThumbnailView(HXPageThumbnailView* thumbnail) {
    // Read here, while the highlight is still set. Devices other than phones have no highlighted
    // target and report a null rect.
    const GFRect target = RVUPhoneUI() ? thumbnail->highlightedRelativeRect() : GFRectNull;
    // A spread has two records. The first page to finish sees 2 and says nothing, its cleanup
    // removes one, and the second sees 1 and reports, so the delegate hears of one completed
    // opening.
    if (_thumbnailViewsInTransition.size() == 1)
        hxTellByName(delegate(), "chapterBrowserController:didTransitionToPageIndex:chapterIndex:relativeTargetRect:",
                     static_cast<OBObject*>(this), thumbnail->pageIndex(), thumbnail->chapterIndex(), target);
    thumbnail->setTransform(GFAffineTransformIdentity);
}

// Undoes the begin step for one thumbnail, whether the opening completed, was cancelled or never
// got going. Shared state such as the canvas's home and the tap lock is released with the last
// thumbnail.
void HXChapterBrowserController::p_cleanupAfterTransitionFromPageThumbnail(HXPageThumbnailView* thumbnail) {
    constexpr const char* method = "-[HXChapterBrowserController p_cleanupAfterTransitionFromPageThumbnail:]";
    if (!thumbnail) return;
    Ref<HXPageThumbnailView> keep(thumbnail);
    // Counted before the record is erased further down, so 1 means that this is the last thumbnail
    // of the opening.
    const size_t n = _thumbnailViewsInTransition.size();
    thumbnail->clearHighlightRect();
    // Holds the record past its removal from the list. If there is none, that is reported, but the
    // view is still put back, keeping the frame it has.
    Ref<HXPageThumbnailViewInTransition> record(p_recordFor(thumbnail));
    if (!record) report(method, __LINE__, kNilValue, "thumbnailInTransition");

    if (n <= 1) {
        // The canvas is moved home only if it is still inside this thumbnail. If it was placed
        // elsewhere in the meantime, for instance while the delegate handled the end of the
        // opening, it stays there.
        if (Ref<UXScrollView> canvas = canvasScrollView(); canvas && canvas->superview() == thumbnail->canvasWrapperView()) {
            if (Ref<UXView> home = _originalCanvasScrollViewSuperview.lock()) {
                home->addSubview(canvas.get());
                // The transform is reset before the frame is set, since a view's frame takes its
                // transform into account and would give the wrong bounds under a leftover scale.
                canvas->setTransform(GFAffineTransformIdentity);
                canvas->setFrame(_originalCanvasScrollViewFrame);
            } else {
                // The home is held weakly and may be gone. The canvas is then detached, so that it
                // does not go back into the strip with the thumbnail.
                canvas->setTransform(GFAffineTransformIdentity);
                canvas->removeFromSuperview();
            }
        }
        _originalCanvasScrollViewSuperview = nullptr;
        _originalCanvasScrollViewFrame = GFRectNull;
    }

    // The strip may have placed another view for the page meanwhile.
    if (mPagesScrollView && thumbnail->chapterIndex() == mChapterIndex)
        if (HXPageThumbnailView* other = p_thumbShownForChapter_index(mChapterIndex, thumbnail->pageIndex()); other && other != thumbnail) {
            // Keeps the duplicate alive across its teardown and removal, either of which could
            // drop the last reference to it.
            Ref<HXPageThumbnailView> held(other);
            held->teardown();
            held->removeFromSuperview();
        }
    // Reset first, then reparent, then set the frame: the recorded frame is that of an unscaled
    // view in its old parent.
    thumbnail->setTransform(GFAffineTransformIdentity);
    // Goes in at the bottom of the strip's subviews. A thumbnail that never left the strip keeps
    // its place in the order.
    if (mPagesScrollView && thumbnail->superview() != mPagesScrollView.get()) mPagesScrollView->insertSubview_atIndex(thumbnail, 0);
    if (record && !GFRectIsNull(record->originalThumbnailFrame())) thumbnail->setFrame(record->originalThumbnailFrame());
    p_showThumbImage(thumbnail, screenScaleIsOne());
    thumbnail->setBorderVisible(true);
    p_setNeighbourBorders(thumbnail, false);

    // With no record the comparison matches nothing, so the other entries remain.
    std::erase_if(_thumbnailViewsInTransition, [&](const Ref<HXPageThumbnailViewInTransition>& r) { return r == record; });
    // Also runs for a count of 0, so a cleanup without any record still releases the tap lock and
    // the dispatcher.
    if (n <= 1) p_endTransitionBookkeeping();
}

// The one place that ends an opening for good. It can be called when nothing was suspended,
// because the flag decides whether the dispatcher is resumed.
void HXChapterBrowserController::p_endTransitionBookkeeping() {
    mIgnoringThumbnailTaps = false;
    refreshStatusBarAppearance();
    if (mSuspendedLowPriorityDispatcher) {
        mSuspendedLowPriorityDispatcher = false;
        RVKLowPriorityThreadDispatcher::sharedDispatcher()->resume();
    }
}

// --- Pages asked for by the book view, links and entries ---------------------------------------------------

void HXChapterBrowserController::transitionPageToDVC_chapterIndex(uint64_t page, uint64_t chapter) {
    loadViewIfNeeded();
    // A request made while another opening, a pinch or a pending scroll is under way is dropped,
    // not queued.
    if (!hasViews() || mIgnoringThumbnailTaps || mDoingFreeTransform || _transitioningPageToDVC || page == OBNotFound) return;
    // OBNotFound as the chapter means the current one. The switch has to come before the visible
    // pages are collected, which would otherwise belong to the old chapter.
    if (chapter != OBNotFound && chapter != mChapterIndex) setChapterIndex(chapter);
    mIgnoringThumbnailTaps = true;
    const std::vector<uint64_t> visible = visibleThumbnailIndexes();
    // A page on screen can grow right away. Any other has to be scrolled into view first, and the
    // opening then continues in p_finishTransitioningPageToDVC.
    if (std::find(visible.begin(), visible.end(), page) != visible.end()) {
        if (!p_transitionThumbnailToDVC(p_pageThumbnailViewForPageIndex(page))) mIgnoringThumbnailTaps = false;
        return;
    }
    // Input stays blocked during the scroll, and p_finishTransitioningPageToDVC lifts the block.
    // The page to open waits in _transitioningThumbnailIndex until then.
    beginIgnoringInteractionEvents();
    _transitioningPageToDVC = true;
    _transitioningThumbnailIndex = page;
    // Leaves the wanted offset in mPreservedThumbnailOffset, so it must run before that is read on
    // the next line.
    prepareToScrollToThumbnailAtIndex_chapterIndex(page, mChapterIndex);
    const GFPoint target = mPreservedThumbnailOffset, now = mPagesScrollView->contentOffset();
    // A strip already there runs no scroll animation, so nothing would end it.
    if (std::fabs(target.x - now.x) <= kCloseness && std::fabs(target.y - now.y) <= kCloseness) {
        p_finishTransitioningPageToDVC();
        return;
    }
    mPagesScrollView->setContentOffset_animated(target, true);
}

// Second half of opening a page that was off screen. It gives back the input block and the pending
// state taken before the scroll, whether or not the page can open.
void HXChapterBrowserController::p_finishTransitioningPageToDVC() {
    const uint64_t page = _transitioningThumbnailIndex;
    // The thumbnails are brought up to date for the new offset first, so that the lookup below can
    // find a view for the page.
    p_updatePageThumbnails(true);
    const bool opened = p_transitionThumbnailToDVC(p_pageThumbnailViewForPageIndex(page));
    // The grow has taken its own input block by now, so releasing the one from the scroll leaves
    // no gap in which a touch could get in.
    endIgnoringInteractionEvents();
    _transitioningPageToDVC = false;
    _transitioningThumbnailIndex = OBNotFound;
    // After a successful start the lock stays, and the cleanup at the end of the grow releases it.
    if (!opened) mIgnoringThumbnailTaps = false;
}

Ref<OBObject> HXChapterBrowserController::chapterViewController_actionForHyperlink_inRep_gesture(OBObject*, OBObject* hyperlink,
                                                                                                OBObject* rep, OBObject* gesture) {
    auto* g = dynamic_cast<RVDGesture*>(gesture);
    // Gestures other than an immediate single tap or a long press get no action.
    if (!g || (g->gestureKind() != RVWPImmediateSingleTap && g->gestureKind() != RVWPLongPress)) return nullptr;
    Ref<OBObject> field(hyperlink), hit(rep);
    auto highlight = [hit](OBObject* value) { hxTellByName(hit.get(), "setHighlightedHyperlinkField:", value); };
    // The action may outlive the controller. A weak reference avoids keeping the controller alive,
    // and the finish block checks it before following the link.
    Weak<HXChapterBrowserController> weak(this);
    Ref<RVWPTwoPartAction> action = RVWPTwoPartAction::actionWithStartAction_cancelAction_finishAction(
        [highlight, field] { highlight(field.get()); }, [highlight] { highlight(nullptr); },
        [highlight, field, weak] {
            // The highlight goes first, so it is removed even when the link has no URL or the
            // controller is gone.
            highlight(nullptr);
            auto* link = dynamic_cast<RVWPHyperlinkField*>(field.get());
            Ref<HXChapterBrowserController> self = weak.lock();
            if (!self || !link || !link->url()) return;
            self->followLink(HXModelLink::makeWithTarget_context(link->url()->absoluteString(), nullptr).get());
        });
    // A long press has already been held when it arrives here, so the link lights up at once
    // instead of waiting for a start.
    if (g->gestureKind() == RVWPLongPress) action->performStartAction();
    return action;
}

// Opens a page with no thumbnail and no growth. The delegate still hears both messages in the
// usual order, back to back, and the shroud appears without animation. The page index is taken as
// relative to the current chapter.
bool HXChapterBrowserController::chapterViewController_followLink(OBObject*, OBObject* link) {
    OBObject* self = static_cast<OBObject*>(this);
    const uint64_t page = hxAskByName<uint64_t>(delegate(), "chapterBrowserController:relativePageIndexForLink:", OBNotFound, self, link);
    // An entry whose page the book does not have opens nothing.
    if (page == OBNotFound) return false;
    hxTellByName(delegate(), "chapterBrowserController:willTransitionToPageIndex:chapterIndex:freeTransform:", self, page, mChapterIndex,
                 false);
    hxTellByName(delegate(), "chapterBrowserController:didTransitionToPageIndex:chapterIndex:relativeTargetRect:", self, page, mChapterIndex,
                 GFRectZero);
    setShrouded_animated_duration(true, false, 0);
    return true;
}

// Grows the thumbnail of the linked page. It starts the steps directly instead of going through
// p_transitionThumbnailToDVC, so one page grows even in a two-page layout.
void HXChapterBrowserController::chapterViewController_displayPageForModelLink(OBObject*, OBObject* link) {
    const uint64_t page = hxAskByName<uint64_t>(delegate(), "chapterBrowserController:relativePageIndexForLink:", OBNotFound,
                                                static_cast<OBObject*>(this), link);
    // A link with no page and a page with no thumbnail both end up as null, and are reported in
    // the same way.
    HXPageThumbnailView* thumb = page == OBNotFound ? nullptr : p_pageThumbnailViewForPageIndex(page);
    if (!thumb) {
        report("-[HXChapterBrowserController chapterViewController:displayPageForModelLink:]", __LINE__, kNilValue, "thumb");
        return;
    }
    if (mIgnoringThumbnailTaps || mDoingFreeTransform || !p_canGrowThumbnail(thumb)) return;
    mIgnoringThumbnailTaps = true;
    const GFRect d = p_beginTransitionFromPageThumbnail_transformView_freeTransform_firstThumbNailToTransition(thumb, thumb, false, true);
    // Abandoning runs the cleanup, which also releases the lock taken above.
    if (!usable(d)) p_abandonTransition(thumb);
    else p_transitionFromPageThumbnail_destinationRect_shouldShroud(thumb, d, true);
}

// --- Peek and pop ------------------------------------------------------------------------------------------

Ref<UXViewController> HXChapterBrowserController::previewingContext_viewControllerForLocation(UXPreviewingContext* context,
                                                                                             GFPoint location) {
    UXView* source = context ? context->sourceView() : nullptr;
    if (!source) return nullptr;
    HXPageThumbnailView* thumb = nullptr;
    // The deepest view hit may be something inside a thumbnail, so the search climbs through the
    // parents until it meets one, and stops at the source view.
    for (UXView* v = source->hitTest_withEvent(location, nullptr); v && v != source && !thumb; v = v->superview())
        thumb = dynamic_cast<HXPageThumbnailView*>(v);
    if (!thumb) return nullptr;
    OBObject* self = static_cast<OBObject*>(this);
    Ref<HXTOCTileModel> tile = obCast<HXTOCTileModel>(
        hxAskByName<Ref<OBObject>>(delegate(), "chapterBrowserController:tocTileModelAtIndex:", Ref<OBObject>(), self, thumb->chapterIndex()));
    Ref<HXDocumentRoot> root =
        obCast<HXDocumentRoot>(hxAskByName<Ref<OBObject>>(delegate(), "documentRootForChapterBrowserController:", Ref<OBObject>(), self));
    Ref<HXDocumentNavigationModel> navigation = root ? root->navigationModel() : nullptr;
    // The tile supplies the chapter's absolute page index, which finds the content node. The
    // anchor below then adds the thumbnail's index relative to that node.
    Ref<HXModelContentNode> node = tile && navigation ? navigation->contentNodeForAbsolutePageIndex(tile->pageIndex()) : nullptr;
    if (!node) return nullptr;
    Ref<HXPresentationType> type = obCast<HXPresentationType>(
        hxAskByName<Ref<OBObject>>(delegate(), "presentationTypeForChapterBrowserController:", Ref<OBObject>(), self));
    Ref<HXModelPageAnchor> anchor =
        HXModelPageAnchor::makeWithContentNode_relativePageIndex_presentationType(node.get(), thumb->pageIndex(), type);
    Ref<UXViewController> preview = obCast<UXViewController>(
        hxAskByName<Ref<OBObject>>(delegate(), "chapterBrowserController:previewViewControllerForNavigableAnchor:", Ref<OBObject>(),
                                   self, static_cast<OBObject*>(anchor.get())));
    if (!preview) return nullptr;
    // Converted to the source view's coordinates, the same ones the touch location came in.
    context->setSourceRect(thumb->convertRect_toView(thumb->bounds(), source));
    // The thumbnail and its preview are remembered as a pair for the commit. Both are weak, so a
    // peek that is never committed keeps neither alive.
    mPeekedThumbnail = Weak<HXPageThumbnailView>(thumb);
    mPeekPreview = Weak<UXViewController>(preview.get());
    return preview;
}

void HXChapterBrowserController::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    // Only the preview a thumbnail rose from carries it.
    if (!controller || mPeekPreview.lock().get() != controller) return;
    Ref<HXPageThumbnailView> thumb = mPeekedThumbnail.lock();
    // The pair is forgotten before the opening starts, so a second commit of the same preview does
    // nothing.
    mPeekedThumbnail = nullptr;
    mPeekPreview = nullptr;
    if (!thumb) return;
    // Goes through the ordinary tap, so the same refusals apply, and with animations off the page
    // does not visibly grow after the preview. The point is unused because the touch is not marked
    // as long.
    withoutAnimations([&] { thumbnailWasTapped_atPoint_forLong(thumb.get(), GFPointZero, false); });
}

// --- Pinching a thumbnail ----------------------------------------------------------------------------------

HXPageThumbnailView* HXChapterBrowserController::p_thumbnailOfController(HXWFreeTransformController* controller) {
    UXLayer* target = controller ? controller->targetLayer() : nullptr;
    auto* thumb = target ? dynamic_cast<HXPageThumbnailView*>(target->delegate()) : nullptr;
    if (!thumb)
        report("-[HXChapterBrowserController p_thumbnailViewForFreeTransformController:]", __LINE__, kNilValue, "thumbnailView");
    return thumb;
}

bool HXChapterBrowserController::freeTransformControllerShouldBegin(HXWFreeTransformController*) {
    // One opening at a time: no pinch while a thumbnail grows or another pinch runs.
    return !mDoingFreeTransform && !mIgnoringThumbnailTaps;
}

Ref<UXColor> HXChapterBrowserController::curtainColorForFreeTransformController(HXWFreeTransformController*) { return nullptr; }

void HXChapterBrowserController::freeTransformControllerDidBegin(HXWFreeTransformController* controller) {
    if (mDoingFreeTransform)
        report("-[HXChapterBrowserController freeTransformControllerDidBegin:]", __LINE__,
               "Beginning free transform while another one is active");
    HXPageThumbnailView* thumb = p_thumbnailOfController(controller);
    // Leaves before the flag is set, so a controller without a thumbnail does not mark a pinch as
    // running.
    if (!thumb) return;
    mDoingFreeTransform = true;
    mUsingTinyThumb = screenScaleIsOne();
    UXLayer* layer = controller->freeTransformLayer();
    // The view to lift is the one behind the free-transform layer. When that layer has no view of
    // its own, the thumbnail itself is moved.
    UXView* moving = layer ? dynamic_cast<UXView*>(layer->delegate()) : nullptr;
    // The returned destination is not needed: the free-transform controller asks for its own
    // completion rect when the fingers lift.
    p_beginTransitionFromPageThumbnail_transformView_freeTransform_firstThumbNailToTransition(thumb, moving ? moving : thumb, true, true);
    // The pinch starts on the picture. The canvas is already inside the thumbnail but stays hidden
    // until the scale reaches kLiveCanvasScale.
    thumb->setShowCanvas_animated(false, false);
}

void HXChapterBrowserController::freeTransformControllerDidContinue_withScale(HXWFreeTransformController* controller, double scale) {
    HXPageThumbnailView* thumb = p_thumbnailOfController(controller);
    if (!thumb) return;
    // Runs for each step of the gesture. At or above the threshold the live canvas covers the
    // picture, so the size of the picture underneath no longer matters.
    thumb->setShowCanvas_animated(scale >= kLiveCanvasScale, true);
    if (scale >= kLiveCanvasScale) return;
    const bool tiny = scale < kTinyThumbScale && screenScaleIsOne();
    // The picture is replaced when the scale crosses kTinyThumbScale and not on each step. On
    // screens with a scale above 1 the tiny picture is not chosen here at all.
    if (tiny == mUsingTinyThumb) return;
    p_showThumbImage(thumb, tiny);
    mUsingTinyThumb = tiny;
}

// The page's place is where the canvas was before it was lifted out, converted to the layer in
// which the free-transform layer moves. It relies on the home saved at the start of the pinch, so
// it has to be asked before the cleanup clears that.
GFRect HXChapterBrowserController::freeTransformControllerRectForCompletionAnimation(HXWFreeTransformController* controller) {
    Ref<UXView> home = _originalCanvasScrollViewSuperview.lock();
    UXLayer* layer = controller ? controller->freeTransformLayer() : nullptr;
    if (!home || !layer || !layer->superlayer()) return GFRectNull;
    return home->layer()->convertRect_toLayer(_originalCanvasScrollViewFrame, layer->superlayer());
}

void HXChapterBrowserController::freeTransformControllerWillBeginCompletionAnimation_passedThreshold(HXWFreeTransformController* controller,
                                                                                                  bool passed) {
    HXPageThumbnailView* thumb = p_thumbnailOfController(controller);
    if (!thumb) return;
    // Completing brings in the live canvas even if the scale never reached its threshold.
    // Springing back returns to the picture, and the extras fade in again with it.
    thumb->setShowCanvas_animated(passed, true);
    if (passed) setShrouded_animated_duration(true, true, kPinchShroudDuration);
    else thumb->showExtrasAnimated_duration(true, kBorderFadeDuration);
}

void HXChapterBrowserController::freeTransformControllerWillEnd_passedThreshold(HXWFreeTransformController* controller, bool passed) {
    HXPageThumbnailView* thumb = p_thumbnailOfController(controller);
    // Just the cancellation is sent from here. A completed pinch is reported in the did-end step,
    // through the same method that taps use.
    if (!thumb || passed) return;
    hxTellByName(delegate(), "chapterBrowserController:cancelledTransitionToPageIndex:chapterIndex:", static_cast<OBObject*>(this),
                 thumb->pageIndex(), thumb->chapterIndex());
}

void HXChapterBrowserController::freeTransformControllerDidEnd_passedThreshold(HXWFreeTransformController* controller, bool passed) {
    if (HXPageThumbnailView* thumb = p_thumbnailOfController(controller)) {
        Ref<HXPageThumbnailView> keep(thumb);
        // Groups the end of the opening and the cleanup into one transaction, so resetting the
        // scale, moving the canvas home and returning the thumbnail to the strip reach the screen
        // together.
        UXTransaction::begin();
        // As with a tap, this has to come before the cleanup, which erases the highlight and the
        // record it depends on.
        if (passed) p_animationDidStopForThumbnailView(thumb);
        p_cleanupAfterTransitionFromPageThumbnail(thumb);
        UXTransaction::commit();
    }
    // Cleared even when no thumbnail was found, since otherwise no later pinch or tap would be
    // accepted.
    mDoingFreeTransform = false;
}

UXView* HXChapterBrowserController::unmovingParentViewForFreeTransformController(HXWFreeTransformController*) {
    // The same view that the begin step moves the thumbnail into. Checking that the view is loaded
    // keeps the question from loading it.
    return isViewLoaded() ? view()->superview() : nullptr;
}

// The given defaults are ignored and the same shadow is returned for all pages. Being asked for
// page 0 is reported, but still answered.
HXWFreeTransformShadowProperties HXChapterBrowserController::shadowPropertiesForFreeTransformController_defaults(
    HXWFreeTransformController* controller, HXWFreeTransformShadowProperties) {
    UXLayer* target = controller ? controller->targetLayer() : nullptr;
    if (auto* thumb = target ? dynamic_cast<HXPageThumbnailView*>(target->delegate()) : nullptr; thumb && thumb->pageIndex() == 0)
        report("-[HXChapterBrowserController shadowPropertiesForFreeTransformController:defaults:]", __LINE__,
               "Free transform controller should automatically use the shadow on the large thumbnail");
    return {0.5, 0, 0, 3};
}

// --- Registration ------------------------------------------------------------------------------------------

void HXChapterBrowserController::obRegisterTransition(OBRegistry& r) {
    using C = HXChapterBrowserController;
    // Makes the methods reachable by selector name, the way this code reaches its delegate. The
    // strings are independent of the C++ names, so renaming a method does not change the name it
    // answers to. Where pick is used, the written signature settles which overload is registered.
    r.extend<C>()
        .exposed("transitionPageToDVC:chapterIndex:", &C::transitionPageToDVC_chapterIndex)
        .exposed("chapterViewController:actionForHyperlink:inRep:gesture:",
                 pick<Ref<OBObject>(OBObject*, OBObject*, OBObject*, OBObject*)>(&C::chapterViewController_actionForHyperlink_inRep_gesture))
        .exposed("chapterViewController:followLink:", pick<bool(OBObject*, OBObject*)>(&C::chapterViewController_followLink))
        .exposed("chapterViewController:displayPageForModelLink:",
                 pick<void(OBObject*, OBObject*)>(&C::chapterViewController_displayPageForModelLink))
        .exposed("p_transitionThumbnailToDVC:", &C::p_transitionThumbnailToDVC)
        .exposed("p_beginTransitionFromPageThumbnail:transformView:freeTransform:firstThumbNailToTransition:",
                 &C::p_beginTransitionFromPageThumbnail_transformView_freeTransform_firstThumbNailToTransition)
        .exposed("p_transitionFromPageThumbnail:destinationRect:shouldShroud:", &C::p_transitionFromPageThumbnail_destinationRect_shouldShroud)
        .exposed("p_animationDidStopForThumbnailView:", &C::p_animationDidStopForThumbnailView)
        .exposed("p_cleanupAfterTransitionFromPageThumbnail:", &C::p_cleanupAfterTransitionFromPageThumbnail)
        .exposed("thumbnailViewsInTransition", &C::thumbnailViewsInTransition)
        .exposed("originalCanvasScrollViewSuperview", &C::originalCanvasScrollViewSuperview)
        .exposed("originalCanvasScrollViewFrame", &C::originalCanvasScrollViewFrame)
        .exposed("transitioningPageToDVC", &C::transitioningPageToDVC)
        .exposed("transitioningThumbnailIndex", &C::transitioningThumbnailIndex)
        .exposed("previewingContext", &C::previewingContext)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .exposed("freeTransformControllerWantsCurtainFadeOut:", &C::freeTransformControllerWantsCurtainFadeOut)
        .exposed("curtainColorForFreeTransformController:", &C::curtainColorForFreeTransformController)
        .exposed("curtainSizeForFreeTransformController:", &C::curtainSizeForFreeTransformController)
        .exposed("freeTransformControllerDidBegin:", &C::freeTransformControllerDidBegin)
        .exposed("freeTransformControllerDidContinue:withScale:", &C::freeTransformControllerDidContinue_withScale)
        .exposed("freeTransformControllerRectForCompletionAnimation:", &C::freeTransformControllerRectForCompletionAnimation)
        .exposed("freeTransformControllerWillBeginCompletionAnimation:passedThreshold:",
                 &C::freeTransformControllerWillBeginCompletionAnimation_passedThreshold)
        .exposed("freeTransformControllerWillEnd:passedThreshold:", &C::freeTransformControllerWillEnd_passedThreshold)
        .exposed("freeTransformControllerDidEnd:passedThreshold:", &C::freeTransformControllerDidEnd_passedThreshold)
        .exposed("unmovingParentViewForFreeTransformController:", &C::unmovingParentViewForFreeTransformController)
        .exposed("shadowPropertiesForFreeTransformController:defaults:", &C::shadowPropertiesForFreeTransformController_defaults)
        .exposed("freeTransformController:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                 &C::freeTransformController_shouldRecognizeSimultaneouslyWithGestureRecognizer)
        .exposed("freeTransformControllerShouldFadeShadowOut:", &C::freeTransformControllerShouldFadeShadowOut)
        .exposed("freeTransformControllerShouldUseEffectsWindow:", &C::freeTransformControllerShouldUseEffectsWindow)
        .exposed("freeTransformControllerShouldBegin:", &C::freeTransformControllerShouldBegin);
}
