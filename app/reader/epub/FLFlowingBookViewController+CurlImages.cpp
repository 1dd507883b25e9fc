// The flowing-book reader's page turning in pages: what the page-turning controller's taps, swipes and
// finger curls turn to, the curl of a turn record, and the images a curl animates (the pages shown, the
// back of the turning page, the whole book for transitions).

#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"

#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/pageturning/FLPageBookCurlView.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/navigation/FLPageCurl.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>

namespace {
// When true, this user default makes a tap in either side zone turn forward. The tests set it and
// remove it again under the same literal string.
constexpr std::string_view kLeftTapTurnToNextKey = "FLLeftTapTurnToNext";
constexpr int64_t kMaxRunningCurls = 3;
// Set on the turning half only when a paged layout shows two or more pages. Other automatic turns
// keep the duration the curl view already has.
constexpr double kSpreadCurlSeconds = 0.3;
// Counted from the last draw of a visible page, because scheduleFadeFSViewAfterDelay drops the
// pending request before it adds a new one.
constexpr double kFadeAfterDrawSeconds = 0.1;

// An offset stored in the turn record wins over the controller's own. One controller can serve
// both the old and the new page of a chapter, so its current pageOffset() may still be the old
// page. With neither an offset nor a controller the result is NotFound.
int64_t offsetIn(const OBValue& record, std::string_view slot, FLContentViewController* content) {
    const OBValue& offset = record[slot]["offset"];
    if (offset.isNumber()) return offset.longLongValue();
    return content ? content->pageOffset() : FLFlowingBookViewController::NotFound;
}

// Returns a borrowed pointer that may be null. A caller that goes on to swap pages has to hold its
// own Ref, as _performAnimationWithContent does.
FLContentViewController* contentIn(const OBValue& record, std::string_view slot) {
    return record[slot]["content"].objectAs<FLContentViewController>().get();
}
}  // namespace

// --- Taps, swipes and keys ------------------------------------------------------------------------------

void FLFlowingBookViewController::pageTurningViewController_turnPages(FLPageTurningViewController*, int64_t direction) {
    // Here 1 means the left side and 0 the right, and other values are ignored. Left to right, 1
    // gives a step of -1 (previous page) and 0 gives +1; right to left the signs swap, so the left
    // side goes forward.
    if (direction != 0 && direction != 1) return;
    const bool rtl = vx_isRTL();
    turnPages_animated(direction == 1 ? (rtl ? 1 : -1) : (rtl ? -1 : 1), true);
}

void FLFlowingBookViewController::pageTurningViewController_tapToTurnPages(FLPageTurningViewController* pages, int64_t side) {
    // With the left tap set to turn forward, both zones turn to the next page.
    if (OBUserDefaults::standardUserDefaults()->boolForKey(kLeftTapTurnToNextKey)) {
        // With layoutDirection() 0 both sides become 0, which turnPages maps to +1 when reading
        // left to right. With layoutDirection() 1 both become 1, which maps to +1 when reading
        // right to left. Values other than 0 and 1 pass through and are dropped there.
        if (side == 0) side = layoutDirection() == 1 ? 1 : 0;
        else if (side == 1) side = layoutDirection() == 0 ? 0 : 1;
    }
    pageTurningViewController_turnPages(pages, side);
}

void FLFlowingBookViewController::pageTurningViewController_turnChapter(FLPageTurningViewController*, int64_t direction) {
    // The sides are the same as for page turns: 1 is left, 0 is right. The next chapter is chosen
    // for right in a left-to-right book (false == false) and for left in a right-to-left one (true
    // == true).
    if (direction != 0 && direction != 1) return;
    if ((direction == 1) == vx_isRTL()) smartTurnToNextChapter();
    else smartTurnToPreviousChapter();
}

// --- The curl of a turn ------------------------------------------------------------------------------------

void FLFlowingBookViewController::_performAnimationWithContent(const OBValue& record) {
    // The Refs keep both controllers alive while setContent replaces the pages on show. The order
    // below matters: work out the direction from the old pages, take their images, put the new
    // pages in place, then make the back image from the new ones.
    Ref<FLContentViewController> primary(contentIn(record, "primary")), secondary(contentIn(record, "secondary"));
    const int64_t primaryOffset = offsetIn(record, "primary", primary.get());
    const int64_t secondaryOffset = offsetIn(record, "secondary", secondary.get());
    FLContentViewController* first = firstContent();
    // Scroll mode has no curl and uses the primary slot only. A record without a primary
    // controller changes nothing.
    if (configuration()->isScroll()) {
        if (!primary) return;
        placeContentAt(primary.get(), primaryOffset);
        const bool backward = first && (primary->ordinal() < first->ordinal() ||
                                        (primary->ordinal() == first->ordinal() && primaryOffset < first->pageOffset()));
        setContent(primary.get(), nullptr, backward ? FLPageViewController::DirectionReverse : FLPageViewController::DirectionForward);
        return;
    }
    const bool rtl = vx_isRTL();
    // The target is the page that comes first in reading order, so that it can be compared with
    // firstContent(). Primary is the left slot and secondary the right, so right to left the
    // secondary is tried first.
    FLContentViewController* target = rtl ? (secondary ? secondary.get() : primary.get()) : (primary ? primary.get() : secondary.get());
    const int64_t targetOffset = target == secondary.get() ? secondaryOffset : primaryOffset;
    bool forward = true;
    if (target && first && target->ordinal() == first->ordinal()) {
        // Within one chapter the ordinals are equal and only offsets tell the direction. The
        // record's old offset is preferred, as the controller may have moved already. Going from
        // old offset 3 to 5 is forward; 3 to 1, or an unchanged offset, counts as backward.
        const OBValue& old = record["oldPageOffset"];
        forward = targetOffset > (old.isNumber() ? old.longLongValue() : first->pageOffset());
    } else if (target && first) {
        forward = target->ordinal() > first->ordinal();
    }
    const bool spreads = flHasSpreadPages();
    // True means that the right-hand half turns. On a spread, forward turns the right half left to
    // right and the left half right to left. With a single page it simply equals forward, whatever
    // the reading direction.
    const bool side = spreads ? forward != rtl : forward;
    // This is the direction of movement on screen, not of reading. Left to right, forward gives
    // DirectionForward; right to left, forward gives DirectionReverse.
    const int64_t direction = forward != !rtl ? FLPageViewController::DirectionReverse : FLPageViewController::DirectionForward;
    FLPageTurningViewController* pages = _navigationController.get();
    // A turn against a running curl only stops that curl: the pages are swapped under it.
    const bool killed = !pages || pages->pageCurlManager()->killACurl(side ? FLPageCurlTypeAutomaticBackward : FLPageCurlTypeAutomaticForward);
    std::vector<Ref<UXView>> snapshots;
    if (!killed) {
        // The images must be taken before setContent, since they are the old pages that curl away
        // over the new ones.
        snapshots = _snapshotForLeftPage_rightPage_flipped(true, true, false);
        // The list runs left to right, so back() is the right half. A single page gives a list of
        // one, where front() and back() are the same view.
        auto* turning = snapshots.empty() ? nullptr : dynamic_cast<FLPageBookCurlView*>((side ? snapshots.back() : snapshots.front()).get());
        if (turning && _layout == LayoutPaged && numberOfVisiblePages() >= 2) {
            turning->setDuration(kSpreadCurlSeconds);
            turning->setShouldAnimate(true);
            turning->setShouldHaveGradient(true);
        }
    }
    // Both controllers are moved to their offsets before they are shown. Either may be null when a
    // slot is empty.
    placeContentAt(primary.get(), primaryOffset);
    placeContentAt(secondary.get(), secondaryOffset);
    setContent(primary.get(), secondary.get(), direction);
    // The new pages are in place by now, so a stopped curl or a missing page container costs only
    // the animation, not the turn.
    if (killed || snapshots.empty()) return;
    // Made after setContent, so it shows the new pages. A right half turning on a spread gets a
    // back on the right side, a single page going forward gets none, and the remaining cases use
    // the left-side variant.
    Ref<UXView> back = side ? (spreads ? _backPageCurlView(false) : nullptr) : _backPageCurlView(true);
    pages->curlPages_backPage_direction_animated(snapshots, back.get(), direction, true);
}

bool FLFlowingBookViewController::pageTurningViewController_beginManualCurl_inPage_fromPages_backPage(
    FLPageTurningViewController* pages, bool rightSide, Ref<UXView>* page, std::vector<Ref<UXView>>* under, Ref<UXView>* backPage) {
    // These refusals come before anything is stashed, so they return plainly. After
    // stashHighlights() a refusal has to go through refuse(), or the highlights would stay put
    // away.
    if (!pages || !pages->pageContainer() || !page || !under) return false;
    const bool rtl = vx_isRTL(), spreads = flHasSpreadPages();
    // A finger on the right goes forward except on a right-to-left spread, where the left side
    // does. A single page keeps right as forward even when reading right to left.
    const bool forward = rtl ? (spreads ? !rightSide : rightSide) : rightSide;
    // The step is counted from the page at the edge being left: the last one shown when going
    // forward, the first one when going back.
    FLContentViewController* from = forward ? lastContent() : firstContent();
    Ref<FLContentViewController> keep(from);
    // Highlights, search marks and selection are dealt with before the snapshot below, so the
    // curl's images are taken after these changes. The highlights are only stashed, because
    // didFinishCurl has to restore or drop them later.
    stashHighlights();
    clearSearchResult();
    clearSelection();
    clearCurrentHighlighting();
    stopPlayingMedia(nullptr);
    std::vector<Ref<UXView>> shown = _snapshotForLeftPage_rightPage_flipped(true, true, false);
    // No curl after all: the highlights go back at once.
    auto refuse = [this] {
        restoreStashedHighlights();
        return false;
    };
    if (!from || shown.empty()) return refuse();
    // Both variables are in-out arguments of calculateOffset_fromOrdinal_andPageOffset. They start
    // as the current place and end as the place the step leads to, possibly in another chapter.
    int64_t ordinal = from->ordinal(), offset = from->effectivePageOffset();
    const int64_t visible = numberOfVisiblePages();
    // One document showing both pages moves by both, but the book's first page stands alone.
    const int64_t step = forward ? (visible >= 2 && !_secondaryContentController && !(ordinal == 0 && offset == 0) ? 2 : 1) : -1;
    // The step fails where the book has no page that way, for example back from the first page.
    // Nothing has been placed yet, so the pages on show stay as they are.
    if (!calculateOffset_fromOrdinal_andPageOffset(step, &ordinal, &offset)) return refuse();
    Slot near{contentViewControllerForOrdinal(ordinal), offset};
    if (!near.content) return refuse();
    SpreadSlots slots;
    if (visible < 2) {
        slots.primary = near;
    } else {
        // A spread needs a second page, one more step in the same direction. It is worked out on
        // copies, so that ordinal and offset still describe the nearer page if there is no second
        // one.
        int64_t ordinal2 = ordinal, offset2 = offset;
        if (calculateOffset_fromOrdinal_andPageOffset(forward ? 1 : -1, &ordinal2, &offset2)) {
            // Tells whether the second page found belongs in the left slot. That is so going back
            // left to right, and going forward right to left.
            const bool laterOnLeft = rtl ? forward : !forward;
            if (ordinal2 == ordinal) {
                // One controller shows both pages from its left-hand offset. Going back from
                // offset 3 left to right, the nearer page is 2 and the second is 1, so the slot
                // gets 1. Going forward to 3 and then 4 it gets 3, but right to left it gets 4.
                slots.primary = {near.content, laterOnLeft ? offset2 : offset};
            } else if (Slot far{contentViewControllerForOrdinal(ordinal2), offset2}; !far.content) {
                // If the neighbouring chapter's controller cannot be had, the turn still goes
                // ahead with the nearer page alone.
                slots.primary = near;
            } else if (laterOnLeft) {
                slots = {far, near};
            } else {
                slots = {near, far};
            }
        } else if (rtl && forward) {
            // The last page of a right-to-left book sits on the right, the side read first, and
            // leaves the left slot empty.
            slots.secondary = near;
        } else if (rtl) {
            // Going back to the first page right to left, that page goes in the left slot and a
            // blank controller fills the right one. The blank is made here rather than looked up
            // by ordinal, so it is reported ready here as well.
            Ref<FLContentViewController> blank = FLContentViewController::make();
            blank->contentReady();
            slots = {near, {blank, 0}};
        } else if (ordinal == firstLinearOrdinal() && offset == 0) {
            // Left to right, the book's first page stands alone on the right like a cover. A lone
            // last page goes to the left slot instead.
            slots.secondary = near;
        } else {
            slots.primary = near;
        }
    }
    // The book moves to the new pages already while the finger is still dragging. If the curl is
    // let go early, didFinishCurl turns back again.
    placeContentAt(slots.primary.content.get(), slots.primary.offset);
    placeContentAt(slots.secondary.content.get(), slots.secondary.offset);
    setContent(slots.primary.content.get(), slots.secondary.content.get(),
               forward ? FLPageViewController::DirectionForward : FLPageViewController::DirectionReverse);
    // Made after the new pages are in place, so the back shows them, mirrored.
    Ref<UXView> back = rightSide ? (visible >= 2 ? _backPageCurlView(false) : nullptr) : _backPageCurlView(true);
    // On the right, the old right-hand page is lifted. On the left of a spread it is the old left
    // half, but with a single page it is the mirrored image of the previous page, as that page
    // comes in over the current one.
    Ref<UXView> turning = rightSide ? shown.back() : (visible == 1 ? back : shown.front());
    if (auto* curl = dynamic_cast<FLPageBookCurlView*>(turning.get()); curl && _layout == LayoutPaged && visible >= 2)
        curl->setShouldHaveGradient(true);
    *page = turning;
    *under = shown;
    // The back is an optional result, while page and under are required and were checked at the
    // top.
    if (backPage) *backPage = back;
    return true;
}

void FLFlowingBookViewController::pageTurningViewController_pageCurlManager_didFinishCurl_transitionCompleted(
    FLPageTurningViewController*, FLPageCurlManager* manager, FLPageCurl* curl, bool completed) {
    // Both outcomes settle the highlights that the curl's start stashed: a completed transition
    // drops them, a failed one restores them.
    if (completed) {
        // A finger curl let go before it turned: the pages go back to where they were.
        if (curl && curl->state() == FLPageCurlStateCancelled) {
            const bool forward = curl->type() == FLPageCurlTypeAutomaticForward || curl->type() == FLPageCurlTypeManualForward;
            // Undoing means one turn the other way, without animation. The sign flips for a
            // right-to-left spread because beginManualCurl swaps the sides there: a forward curl
            // type took the book back, so +1 undoes it.
            int64_t undo = forward ? -1 : 1;
            if (vx_isRTL() && numberOfVisiblePages() >= 2) undo = -undo;
            turnPages_animated(undo, false);
        }
        clearStashedHighlights();
        didChangeLocation();
    } else {
        restoreStashedHighlights();
    }
    FLPageCurlManager* curls = manager ? manager : _navigationController ? _navigationController->pageCurlManager() : nullptr;
    // The sign of _queuedForwardTaps gives the direction and its size the number of waiting turns:
    // -2 runs as two steps of -1. Turns start until kMaxRunningCurls is passed, and the rest wait
    // for the next finished curl.
    while (_queuedForwardTaps != 0 && curls && curls->numberOfQueuedCurls() <= kMaxRunningCurls) {
        const int64_t step = _queuedForwardTaps > 0 ? 1 : -1;
        _queuedForwardTaps -= step;
        // A turn that fails, for example at the end of the book, drops the remaining taps.
        // Otherwise they would be tried again after each later curl.
        if (!turnPages_animated(step, true)) _queuedForwardTaps = 0;
    }
    if (!completed && searchResult()) highlightSearchResult(searchResult());
}

void FLFlowingBookViewController::impl_didChangeLocation() {
    // Once the reader has moved, the place remembered for a rotation no longer holds.
    setRotateLocation(nullptr);
    if (_navigationController)
        for (const Ref<UXViewController>& child : _navigationController->childViewControllers())
            if (auto* content = dynamic_cast<FLContentViewController*>(child.get())) content->didChangeLocation();
    flSendIfAnswered(this, "_updateControlsHiddenState");
    flSendIfAnswered(this, "playCurrentSoundtrack");
    applyQueuedAppearanceStyle();
    // The base class is called explicitly, since this method is registered in place of its
    // didChangeLocation. It runs last, after the pages and controls have been brought up to date.
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("didChangeLocation"));
}

// --- Page images -----------------------------------------------------------------------------------------

std::vector<Ref<UXView>> FLFlowingBookViewController::_snapshotForLeftPage_rightPage_flipped(bool left, bool right, bool) {
    // The third parameter is unnamed and has no effect. The result is ordered left before right,
    // and callers pick a half by front() and back(). Without a page container it is empty, which
    // callers take as no curl.
    std::vector<Ref<UXView>> views;
    UXView* container = _navigationController ? _navigationController->pageContainer() : nullptr;
    if (!container) return views;
    const GFRect bounds = container->bounds();
    const GFFloat w = bounds.size.width, h = bounds.size.height;
    const bool inverted = theme() && theme()->shouldInvertContent();
    // The frame places the view among the curling pages, while shot is the area of the container
    // it copies. The two are passed separately because the container's bounds need not start at
    // zero.
    auto make = [&](GFRect frame, GFRect shot, bool isLeft) {
        Ref<FLPageBookCurlView> page = FLPageBookCurlView::makeWithImage_borderColor_isLeft(nullptr, nullptr, isLeft);
        page->setFrame(frame);
        page->captureSnapshotRect_fromView_withSnapshotType(shot, container, 1);
        page->setUseInvertedColors(inverted);
        views.push_back(page);
    };
    // With a single page the left and right arguments do not count: one full-size view is
    // returned, marked as not left.
    if (!flHasSpreadPages()) {
        make(bounds, bounds, false);
        return views;
    }
    if (left) make({{0, 0}, {w / 2, h}}, {{bounds.origin.x, bounds.origin.y}, {w / 2, h}}, true);
    if (right) make({{w / 2, 0}, {w / 2, h}}, {{w / 2, bounds.origin.y}, {w / 2, h}}, false);
    return views;
}

Ref<UXImage> FLFlowingBookViewController::_pageImage_flipped(bool rightPage, bool flipped) {
    UXView* container = _navigationController ? _navigationController->pageContainer() : nullptr;
    if (!container) return nullptr;
    // Visible pages are told before the drawing starts, so that they can get ready to be rendered.
    for (FLContentViewController* content : visibleContentControllers()) content->willSnapshot();
    const bool spreads = flHasSpreadPages();
    const GFFloat w = container->bounds().size.width, h = container->bounds().size.height;
    const GFFloat half = w / 2;
    // The image is half the container's width on a spread and not opaque. Scale 0 asks for the
    // screen's own scale.
    UXGraphicsBeginImageContextWithOptions({spreads ? half : w, h}, false, 0);
    GFContext* context = UXGraphicsGetCurrentContext();
    if (!context) return nullptr;
    if (spreads && flipped) {
        // Mirroring maps x to 2 * half - x for the right page and to half - x for the left. In a
        // container 1024 wide, the right page's edges 512 and 1024 land at 512 and 0, so exactly
        // that half fills the image.
        context->scaleCTM(-1, 1);
        context->translateCTM(rightPage ? -2 * half : -half, 0);
    } else if (spreads && rightPage) {
        context->translateCTM(-half, 0);
    } else if (flipped) {
        context->scaleCTM(-1, 1);
        context->translateCTM(-w, 0);
    }
    container->layer()->renderInContext(context);
    // Drawn while the same transform is in force, so the tint is shifted and mirrored together
    // with the pages.
    _compositeContentOverlays();
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

Ref<UXView> FLFlowingBookViewController::_backPageCurlView(bool leftSide) {
    UXView* container = _navigationController ? _navigationController->pageContainer() : nullptr;
    if (!container) return nullptr;
    const GFFloat w = container->bounds().size.width, h = container->bounds().size.height;
    const bool spreads = flHasSpreadPages();
    // The back of a turning page shows the page that lands on the other side. A back on the left
    // therefore takes the right half mirrored, and one on the right takes the left half. This is
    // why isLeft is the opposite of leftSide on a spread.
    Ref<UXImage> image = spreads ? _pageImage_flipped(leftSide, true) : _pageImage_flipped(true, true);
    Ref<FLPageBookCurlView> back = FLPageBookCurlView::makeWithImage_borderColor_isLeft(image.get(), nullptr, spreads && !leftSide);
    if (spreads) {
        back->setContentMode(UXViewContentModeScaleAspectFill);
        back->setFrame({{leftSide ? 0 : w / 2, 0}, {w / 2, h}});
    } else {
        back->setFrame({{0, 0}, {w, h}});
    }
    back->setUseInvertedColors(theme() && theme()->shouldInvertContent());
    return back;
}

// Lays the theme's page colour over a rendering of the pages. It draws into the current graphics
// context and so must run between that context's begin and end, with the origin where the page
// rectangles are measured from. Without a context or a colour it does nothing.
void FLFlowingBookViewController::_compositeContentOverlays() {
    GFContext* context = UXGraphicsGetCurrentContext();
    UXColor* tint = theme() ? theme()->contentBackgroundColor().get() : nullptr;
    if (!context || !tint) return;
    auto needsFilter = [](FLContentViewController* content) {
        // Pages that already show the page colour over their content are left out, or they would
        // be tinted twice. Under multiply a channel of 0.9 would then drop to 0.81.
        return content && content->contentNeedsFilter() && !content->showsPageColorOverContent();
    };
    // The clip as rectangles: the tinted areas, less the cut-outs.
    std::vector<GFRect> tinted, cut;
    UXView* pageView = _pageViewController && _pageViewController->isViewLoaded() ? _pageViewController->view() : nullptr;
    if (configuration()->isScroll()) {
        const std::vector<FLContentViewController*> shown = visibleContentControllers();
        if (!pageView || std::none_of(shown.begin(), shown.end(), needsFilter)) return;
        for (FLContentViewController* content : shown) {
            // Chapters that need the tint and chapters that don't can be on screen together, so
            // each one's area goes to one list or the other.
            const GFRect r = content->view()->convertRect_toView(content->view()->bounds(), pageView);
            (needsFilter(content) ? tinted : cut).push_back(r);
        }
        for (UXView* bar : {_header.get(), _footer.get()})
            if (bar && bar->alpha() > 0 && !bar->isHidden()) cut.push_back(bar->convertRect_toView(bar->bounds(), pageView));
    } else {
        FLContentViewController* primary = _primaryContentController.get();
        FLContentViewController* secondary = _secondaryContentController.get();
        const bool p = needsFilter(primary), s = needsFilter(secondary);
        UXView* container = _navigationController ? _navigationController->pageContainer() : nullptr;
        if ((!p && !s) || !container) return;
        auto webRect = [&](FLContentViewController* content) {
            auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
            UXView* web = chapter && chapter->webView() ? static_cast<UXView*>(chapter->webView()) : content->view();
            return web->convertRect_toView(web->bounds(), container);
        };
        // The secondary's area is needed even when it takes no tint itself, because it is then cut
        // out of the primary's.
        GFRect pr = p ? webRect(primary) : GFRect{}, sr = s || secondary ? webRect(secondary) : GFRect{};
        if (p && s) {
            const GFFloat overlap = pr.origin.x + pr.size.width - sr.origin.x;
            // Keeps the two areas apart. With the primary at 0, 520 wide, and the secondary
            // starting at 512, the overlap is 8 and the width shrinks by 17 to 503, which ends
            // left of 512.
            if (overlap > 0) pr.size.width -= 2 * overlap + 1;
            tinted = {pr, sr};
        } else if (p) {
            tinted = {pr};
            if (secondary) cut.push_back(sr);
        } else {
            tinted = {sr};
        }
    }
    if (_header) cut.push_back(_header->convertRect_toView(_header->bounds(), view()));
    for (VXToolbar* bar : {_bottomLeftToolbar.get(), _bottomRightToolbar.get()})
        if (bar && _footer) cut.push_back(_footer->convertRect_toView(bar->frame(), view()));
    // Clip, blend mode and fill colour are put back at the end, as the caller goes on using the
    // context. The returns above ensure that at least one tinted area exists here.
    context->saveGState();
    context->clipToRects(tinted);
    // Even-odd: the clip's box and each cut-out, so the cut-outs fall out of the clip.
    for (const GFRect& out : cut) {
        // The box is read afresh for each cut-out, since the one before may have shrunk the clip.
        // A point in both rectangles is counted twice and falls out; a point in the box alone is
        // counted once and stays.
        const GFRect box = context->clipBoundingBox();
        const GFRect inter = GFRectIntersection(box, out);
        if (GFRectIsEmpty(inter)) continue;
        context->beginPath();
        context->addRect(box);
        context->addRect(inter);
        context->eoClip();
    }
    // Multiply turns white paper into the tint and leaves black text black, where a normal fill
    // would cover the text.
    context->setBlendMode(GFBlendMode::Multiply);
    context->setFillColor(tint->gfColor());
    // The bounding box also spans the gaps and cut-outs, but the clip keeps the paint out of them.
    context->fillRect(context->clipBoundingBox());
    context->restoreGState();
}

Ref<UXImage> FLFlowingBookViewController::_bookSnapshot_opaque(bool opaque) {
    const bool scroll = configuration()->isScroll();
    // Scroll mode, or a reader without a page view controller yet, is drawn from the reader's own
    // view. The image has the size of whichever view is chosen.
    UXView* source = scroll || !_pageViewController ? view() : _pageViewController->view();
    if (!source) return nullptr;
    UXGraphicsBeginImageContextWithOptions(source->bounds().size, opaque, 0);
    GFContext* context = UXGraphicsGetCurrentContext();
    if (!context) return nullptr;
    source->layer()->renderInContext(context);
    if (!scroll && _navigationController && _navigationController->pageContainer()) {
        UXView* container = _navigationController->pageContainer();
        const GFPoint origin = container->superview() ? container->superview()->convertPoint_toView(container->frame().origin, source)
                                                      : GFPoint{};
        // In paged mode the overlay rectangles are measured in the page container, so the origin
        // moves to the container's corner. This comes after the layer is rendered, which must not
        // be shifted.
        context->translateCTM(origin.x, origin.y);
    }
    _compositeContentOverlays();
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

Ref<UXImage> FLFlowingBookViewController::_bookSnapshot() {
    // Opaque on phones only; on other devices the image keeps its transparency.
    return _bookSnapshot_opaque(traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPhone);
}

Ref<UXView> FLFlowingBookViewController::_bookSnapshotView() {
    UXView* source = configuration()->isScroll() || !_pageViewController ? view() : _pageViewController->view();
    // Passing false takes what is on screen now, without waiting for pending changes to be drawn.
    return source ? source->snapshotViewAfterScreenUpdates(false) : nullptr;
}

// --- Redraws and the theme snapshot ------------------------------------------------------------------------

void FLFlowingBookViewController::contentViewDidDraw(FLContentViewController* content) {
    const std::vector<FLContentViewController*> shown = visibleContentControllers();
    // Pages loaded but not on show also draw, and those must not start the fade.
    if (std::find(shown.begin(), shown.end(), content) != shown.end()) scheduleFadeFSViewAfterDelay(kFadeAfterDrawSeconds);
}

void FLFlowingBookViewController::scheduleFadeFSViewAfterDelay(double delay) {
    static const OBSel fade = obSel("_fadeFSView");
    // The snapshot's fade lives with the configuration's apply; until a reader answers it there is nothing to move.
    if (!obRespondsToSelector(this, fade)) return;
    // A cancel matches on target, selector and argument, so both calls use the same proxy and an
    // empty OBValue. Draws at 0 and 0.05 seconds thus give one fade at 0.15, not two.
    obCancelPreviousPerformRequests(performSelectorProxy(), fade, OBValue());
    performSelectorProxy()->performSelector_withObject_afterDelay(fade, OBValue(), delay);
}

void FLFlowingBookViewController::registerCurlImages(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    // The strings are the selector names that senders use, with a colon for each argument, so they
    // have to follow any change in a signature. Two names, _bookSnapshot and getViewSnapshot, lead
    // to the same method.
    r.extend<C>()
        .dispatched("didChangeLocation", &C::impl_didChangeLocation)
        .exposed("_performAnimationWithContent:", &C::_performAnimationWithContent)
        .exposed("_snapshotForLeftPage:rightPage:flipped:", &C::_snapshotForLeftPage_rightPage_flipped)
        .exposed("_pageImage:flipped:", &C::_pageImage_flipped)
        .exposed("_backPageCurlView:", &C::_backPageCurlView)
        .exposed("_compositeContentOverlays", &C::_compositeContentOverlays)
        .exposed("_bookSnapshot:", &C::_bookSnapshot_opaque)
        .exposed("_bookSnapshot", &C::_bookSnapshot)
        .exposed("getViewSnapshot", &C::_bookSnapshot)
        .exposed("_bookSnapshotView", &C::_bookSnapshotView)
        .exposed("transitionContentViewIsFullBookView", &C::transitionContentViewIsFullBookView)
        .exposed("contentViewDidDraw:", &C::contentViewDidDraw)
        .exposed("scheduleFadeFSViewAfterDelay:", &C::scheduleFadeFSViewAfterDelay);
}
