// The chapter browser's strip of page thumbnails: the regions of the previous, current and next chapters,
// the window of thumbnail views made and recycled as it scrolls, its following of a chapter swipe, the
// pull-through into the adjacent chapter, preloading the visible pages' content and docking in a compact
// height.
#include "HXChapterBrowserController.h"

#include "HXChapterBrowserControllerMessages.h"
#include "HXChapterBrowserScrubbablePageControl.h"
#include "HXPageThumbnailView.h"

#include "app/textbook/documentview/HXScrollView.h"
#include "app/textbook/documentview/HXScrollViewWithPassthrough.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBRange.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace hxchapterbrowser;

namespace {

// Time for the strip's animated slide between its two docking positions, handed to the view
// animation in moveStripTo.
constexpr double kDockSeconds = 0.2;
// Smallest vertical share of the drag's unit vector that may start docking. A drag of (3, 4) has
// 4/5 = 0.8 and passes; (4, 3) has 0.6 and is left to the other recognizers.
constexpr double kDockDirection = 0.7;
constexpr double kDockFlickSpeed = 100;
// Height, along the bottom edge of the pager, in which the bottom band still takes touches while
// the strip is docked down.
constexpr double kDockedTouchBand = 40;

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

bool near(double a, double b) { return std::fabs(a - b) <= HXChapterBrowserController::kCloseness; }

// The tiny list is used when it is asked for and the screen's scale is at most 1; otherwise the
// larger images are chosen even if `tiny` is true. The pointer refers into the tile, so it must
// not outlive it. A null tile gives null, which callers treat as having no images.
const std::vector<Ref<RVPData>>* thumbList(const HXTOCTileModel* tile, bool tiny) {
    if (!tile) return nullptr;
    return tiny && UXScreen::mainScreen()->scale() <= 1 ? &tile->tinyThumbs() : &tile->largerThumbs();
}

}  // namespace

// --- The arithmetic ----------------------------------------------------------------------------------------

HXChapterBrowserThumbGeometry HXChapterBrowserThumbGeometry::forScale(double s, bool landscapeBook) {
    // Unscaled sizes for a page thumbnail and for the larger one that opens a chapter, chosen by
    // the book's orientation.
    const GFSize thumb = landscapeBook ? GFSize{163, 119} : GFSize{122, 160};
    const GFSize first = landscapeBook ? GFSize{192, 140} : GFSize{144, 188};
    HXChapterBrowserThumbGeometry g;
    g.thumb = {roundHalfAway(s * thumb.width), roundHalfAway(s * thumb.height)};
    g.first = {roundHalfAway(s * first.width), roundHalfAway(s * first.height)};
    // Taken from the rounded sizes, so thumb plus overlap equals the first thumbnail exactly and
    // slots meet without fractional gaps. A portrait book at 0.85 gives a 104 by 136 thumb, a 122
    // by 160 first thumbnail and an overlap of 18 by 24.
    g.overlap = {g.first.width - g.thumb.width, g.first.height - g.thumb.height};
    return g;
}

// The result is at least 1, even for a null tile or a chapter that reports no pages. p_fillRegions
// depends on that when it computes P - 1 on an unsigned count.
uint64_t HXChapterBrowserStrip::pageCount(const HXTOCTileModel* tile) {
    if (!tile) return 1;
    uint64_t pages = tile->tinyThumbs().size();
    // Without thumbnails, the pages the package claims for the chapter.
    if (pages == 0 && !tile->portraitEntries().empty() && tile->portraitEntries().front())
        pages = tile->portraitEntries().front()->pageCount();
    return std::clamp<uint64_t>(pages, 1, kMaximumPages);
}

// The overlap is added once, because the chapter's first thumbnail is that much wider than the
// rest. A short chapter is padded to W: three pages of 122 with an overlap of 22 need 388, so with
// W at 1024 the region is 1024 wide.
double HXChapterBrowserStrip::regionWidth(uint64_t n, double tw, double ow, double W) {
    return std::max(double(n) * tw + ow, W);
}

// k is numbered in chapter pages and must not be below f, since k - f is unsigned. Slot f sits at
// the region's left edge and the later ones follow the wider first slot. With an origin of 1000, f
// = 4, an overlap of 22 and a width of 122, slot 6 starts at 1000 + 22 + 2 * 122 = 1266.
double HXChapterBrowserStrip::slotX(const HXChapterBrowserChapterInfo& r, const HXChapterBrowserThumbGeometry& g, uint64_t k) {
    const uint64_t f = r.firstRelativePageToShowDuringBackgroundScroll;
    return k == f ? r.frame.origin.x : r.frame.origin.x + g.overlap.width + double(k - f) * g.thumb.width;
}

// Returns a half-open range, from the first slot that meets the span up to the one after the last.
// Slots use the same numbering as slotX, so they start at f and not at 0 when the region is
// capped.
std::pair<uint64_t, uint64_t> HXChapterBrowserStrip::slotsMeeting(const HXChapterBrowserChapterInfo& r,
                                                                  const HXChapterBrowserThumbGeometry& g, double minX,
                                                                  double maxX) {
    const uint64_t f = r.firstRelativePageToShowDuringBackgroundScroll, end = f + r.numberOfPages;
    const double tw = g.thumb.width, ow = g.overlap.width, d = minX - r.frame.origin.x;
    uint64_t k = f;
    // Within the wide first thumbnail the start stays at f. Past it, the overlap is subtracted so
    // that the remaining slots divide evenly: a distance of 300 with overlap 22 and width 122
    // gives floor(278 / 122) = 2, and slot f + 2 does cover 266 to 388.
    if (d >= g.first.width && tw > 0) k = f + uint64_t(std::max(0.0f, std::floor(float(d - ow) / float(tw))));
    uint64_t last = k;
    while (last < end && maxX > r.frame.origin.x + ow + double(last - f) * tw) ++last;
    return {std::min(k, end), std::max(std::min(k, end), last)};
}

// Chooses the strip offset that shows page i with the least surprise: keep the present offset if
// the page is fully visible, centre it if there is room on both sides, otherwise align it to an
// edge. Page positions are counted from the region's origin as page 0, so the region should start
// at its chapter's first page.
GFPoint HXChapterBrowserStrip::offsetForThumbnail(uint64_t i, const HXChapterBrowserChapterInfo& r,
                                                  const HXChapterBrowserThumbGeometry& g, double F, GFRect bounds) {
    const double tw = g.thumb.width, ow = g.overlap.width, fw = g.first.width;
    const uint64_t n = r.numberOfPages;
    const GFRect R{{r.frame.origin.x + double(i) * tw + (i > 0 ? ow : 0), 0}, {tw, g.thumb.height}};
    const GFPoint first{r.frame.origin.x, 0};
    // All the pages fit in the strip's width F, so there is nothing to scroll and the chapter
    // rests at its left edge. The float casts here and below drop tiny double rounding differences
    // before comparing.
    if (float(fw + tw * double(n > 0 ? n - 1 : 0)) < float(F)) return first;
    // Width of the pages lying after page i, and the width before it including the overlap. They
    // tell whether page i can be centred without running past either end of the chapter.
    const double right = R.size.width * (double(n) - 1 - double(i)), left = double(i) * R.size.width + ow;
    const bool inside = float(R.origin.x) >= float(bounds.origin.x) && float(GFRectGetMaxX(R)) <= float(GFRectGetMaxX(bounds));
    if (inside) {
        // The last page is put flush with the strip's right edge even when it is already visible;
        // other visible pages normally leave the offset as it is.
        if (float(right) == 0) return {GFRectGetMaxX(R) - F, 0};
        if (float(left) != 0) return bounds.origin;
        return {R.origin.x, 0};
    }
    // Room needed on each side to centre a page. With F = 1000, 20 pages of 122, an overlap of 22
    // and a region at 1000, page 10 starts at 2242 and has 1098 after it and 1242 before it. Both
    // exceed 439, so the offset is 2242 - 500 + 61 = 1803.
    const double half = F / 2 - R.size.width / 2;
    if (float(right) > float(half)) return float(left) > float(half) ? GFPoint{R.origin.x - F / 2 + R.size.width / 2, 0} : GFPoint{R.origin.x, 0};
    // Too few pages follow to centre this one, so its right edge is aligned with the strip's. In
    // the example above, page 18 ends at 3340 and gives an offset of 2340.
    return float(R.origin.x) >= float(left) ? GFPoint{GFRectGetMaxX(R) - F, 0} : first;
}

// --- Configuration -----------------------------------------------------------------------------------------

void HXChapterBrowserController::p_configureThumbsAndUpdateLayout(bool layout) {
    const double s = isCompactWidth() || isCompactHeight() ? 0.85 : 1.0;
    // An unchanged scale ends the call here, which spares the strip the flush and rebuild that
    // p_updateThumbLayout performs.
    if (near(s, _thumbScale)) return;
    _thumbScale = s;
    const HXChapterBrowserThumbGeometry g = HXChapterBrowserThumbGeometry::forScale(s, bookIsLandscape());
    _thumbSize = g.thumb;
    _firstThumbSize = g.first;
    _firstThumbOverlap = g.overlap;
    if (layout) p_updateThumbLayout();
}

// Sets how many thumbnails a capped region may hold on either side of the leftmost visible one.
// The count covers a full view width plus three spare: a width of 1024 with thumbs of 122 gives 9
// + 3 = 12. The thumb size must be configured first, as it is the divisor.
void HXChapterBrowserController::p_configureThumbCaps() {
    if (!isViewLoaded() || _thumbSize.width <= 0) return;
    const int64_t cap = int64_t(std::ceil(float(view()->frame().size.width) / float(_thumbSize.width))) + 3;
    _maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag = cap;
    _maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag = cap;
    p_updatePageThumbnails(false);
}

// Rebuilds the three regions from mChapterIndex, laid end to end from x = 0. When capping, the
// current chapter keeps just a window of pages around page `a`, and its neighbours keep their
// opening pages. It touches no view: the content size, offset and thumbnails are brought into line
// by the callers.
void HXChapterBrowserController::p_fillRegions(bool capping, uint64_t a) {
    const uint64_t count = chapterCount();
    const uint64_t leftCap = uint64_t(std::max<int64_t>(0, _maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag));
    // The right cap counts the leftmost page itself, so it is at least 1; otherwise a capped
    // region could end up with no pages.
    const uint64_t rightCap = uint64_t(std::max<int64_t>(1, _maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag));
    double x = 0;
    for (size_t i = 0; i < 3; ++i) {
        HXChapterBrowserChapterInfo& r = mChapterInfo[i];
        // The entry is reset before the checks, so a chapter that does not exist leaves an empty
        // region of no width instead of stale data from the last call.
        r = HXChapterBrowserChapterInfo();
        if (mChapterIndex == OBNotFound) continue;
        // Signed arithmetic lets the chapter before chapter 0 come out as -1 and be rejected,
        // where an unsigned value would wrap round.
        const int64_t c = int64_t(mChapterIndex) - 1 + int64_t(i);
        if (c < 0 || uint64_t(c) >= count) continue;
        r.chapterNumber = uint64_t(c);
        r.tileModel = tileForChapter(r.chapterNumber);
        const uint64_t P = HXChapterBrowserStrip::pageCount(r.tileModel);
        r.numberOfPages = P;
        if (capping && i == 1) {
            const uint64_t first = std::min(a, P - 1);
            // With a = 20, 50 pages and both caps at 12, L and R are both 12: the region starts at
            // page 8 and holds 24 pages, 8 to 31. Near either end of the chapter the window
            // shrinks to the pages that exist.
            const uint64_t L = std::min(first, leftCap), R = std::min(rightCap, P - first);
            r.firstRelativePageToShowDuringBackgroundScroll = first - L;
            r.numberOfPages = std::min(L + R, P);
        } else if (capping) {
            r.numberOfPages = std::min(rightCap, P);
        }
        r.frame = {{x, 0}, {HXChapterBrowserStrip::regionWidth(r.numberOfPages, _thumbSize.width, _firstThumbOverlap.width, mChapterWidth),
                            _thumbSize.height}};
        // Advances only past chapters that exist, so with no previous chapter the current region
        // begins at 0.
        x += r.frame.size.width;
    }
}

// Returns the summed width but leaves the scroll view's content size as it was;
// p_updatePagesScrollView applies that itself afterwards.
double HXChapterBrowserController::p_updateChapterWidths() {
    p_fillRegions(mBackgroundSwipeDidInitiateScroll, 0);
    if (mBackgroundSwipeDidInitiateScroll) {
        // While a swipe runs the regions are no longer than the right cap, each from its first page.
        for (HXChapterBrowserChapterInfo& r : mChapterInfo) r.firstRelativePageToShowDuringBackgroundScroll = 0;
    }
    double total = 0;
    for (const HXChapterBrowserChapterInfo& r : mChapterInfo) total += r.frame.size.width;
    return total;
}

// The negative insets take the previous and next regions out of the range in which the strip can
// rest, so those regions come into view by pulling past the edge or by following the pager. With
// three regions of 1024 and a strip of 1024, the content is 3073 wide and the strip rests between
// 1024 and 1025; the extra point comes from the + 1.
void HXChapterBrowserController::p_applyStripContentSize() {
    double total = 0;
    for (const HXChapterBrowserChapterInfo& r : mChapterInfo) total += r.frame.size.width;
    mPagesScrollView->setContentSize({total + 1, mPagesScrollView->bounds().size.height});
    mPagesScrollView->setContentInset({0, -mChapterInfo[1].frame.origin.x, 0, -mChapterInfo[2].frame.size.width});
}

// Refills the regions and gives the strip a matching content size and offset. Without `reset`, the
// offset survives as long as the visible part still lies inside the current chapter's region;
// otherwise the strip goes to that region's start.
void HXChapterBrowserController::p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset(bool capping,
                                                                                                                 uint64_t a,
                                                                                                                 bool reset) {
    if (!mPagesScrollView) return;
    p_fillRegions(capping, a);
    {
        // Changing the content size or offset can report a scroll at once. Both guards keep that
        // from laying out thumbnails while the regions and the strip disagree.
        const SuspendUpdates suspended(mSuspendThumbViewUpdates);
        const DeferFlag defer(mDeferPagesScrollViewScrolls);
        p_applyStripContentSize();
        const GFRect b = mPagesScrollView->bounds(), r1 = mChapterInfo[1].frame;
        if (reset || b.origin.x < r1.origin.x || GFRectGetMaxX(b) > GFRectGetMaxX(r1))
            mPagesScrollView->setContentOffset({mChapterInfo[0].frame.size.width, 0});
        mPageThumbScrollerStartContentOffset = mPagesScrollView->contentOffset().x;
    }
    // The inner guards have ended by now, so a flag still set belongs to a caller, which then has
    // to refresh the thumbnails itself.
    if (!mDeferPagesScrollViewScrolls) p_updatePageThumbnails(true);
}

// Moves the regions on by one chapter while what is on screen stays put: the regions get new
// origins, and the offset and the existing thumbnails are shifted by the same distance. It does
// nothing if the middle region already shows the current chapter with its tile.
void HXChapterBrowserController::p_updatePagesScrollView() {
    if (mChapterInfo[1].chapterNumber == mChapterIndex && mChapterInfo[1].tileModel) return;
    // The old neighbours have to be read before p_updateChapterWidths overwrites the regions, as
    // they tell which way the chapter changed.
    const uint64_t oldPrevious = mChapterInfo[0].chapterNumber;
    // Going forward, the old previous region drops off the left, so everything moves left by its
    // width. With widths of 1024, 2000 and 1500, the next chapter's start goes from 3024 to 2000,
    // a shift of -1024.
    double shift = mChapterIndex == mChapterInfo[2].chapterNumber ? -mChapterInfo[1].frame.origin.x : 0;
    p_updateChapterWidths();
    // Going back, the old previous region began at 0 and is now the middle one, so everything
    // moves right by the new middle origin. That origin is known only after the regions have been
    // refilled.
    if (mChapterIndex == oldPrevious) shift = mChapterInfo[1].frame.origin.x;
    const SuspendUpdates suspended(mSuspendThumbViewUpdates);
    const DeferFlag defer(mDeferPagesScrollViewScrolls);
    const GFPoint old = mPagesScrollView->contentOffset();
    p_applyStripContentSize();
    mPagesScrollView->setContentOffset({old.x + shift, old.y});
    mPreservedThumbnailOffset = mPagesScrollView->contentOffset();
    // Moving the views with the offset lets the next p_updatePageThumbnails find them in the right
    // place under their chapter and page, so they need no reconfiguring.
    if (shift != 0)
        for (HXPageThumbnailView* thumb : thumbnailSubviews()) {
            GFRect frame = thumb->frame();
            frame.origin.x += shift;
            thumb->setFrame(frame);
        }
    mPageThumbScrollerStartContentOffset = mPagesScrollView->contentOffset().x;
}

// --- Placement and recycling -------------------------------------------------------------------------------

std::vector<HXPageThumbnailView*> HXChapterBrowserController::thumbnailSubviews() const {
    // Collects the pointers into a separate list, so callers can add or remove subviews while
    // walking it. The pointers own nothing; code that removes a view takes a Ref to it first.
    std::vector<HXPageThumbnailView*> thumbs;
    if (!mPagesScrollView) return thumbs;
    for (const Ref<UXView>& v : mPagesScrollView->subviews())
        if (auto* thumb = dynamic_cast<HXPageThumbnailView*>(v.get())) thumbs.push_back(thumb);
    return thumbs;
}

// Brings the thumbnail views into line with the regions and the strip's offset. Views already
// showing a wanted page stay, other slots are filled from views that are no longer needed or by
// new ones, and the remainder is removed. `immediate` is passed on to the image setter for newly
// filled slots.
void HXChapterBrowserController::p_updatePageThumbnails(bool immediate) {
    // Calls made while updates are suspended are dropped and not queued, so whoever suspends them
    // must call this again afterwards.
    if (!mPagesScrollView || mSuspendThumbViewUpdates > 0 || mDraggingInScrubber || _thumbSize.width <= 0) return;
    const HXChapterBrowserThumbGeometry g = geometry();
    const double tw = g.thumb.width, th = g.thumb.height, F = mPagesScrollView->frame().size.width;
    // Widens the live span to a whole number of thumbs, at least 2 points wider than the strip,
    // with half the excess on each side. For F = 1000 and tw = 122, nine thumbs make 1098, so m is
    // 98 and the span starts 49 before the offset.
    const double m = tw * std::ceil((F + 2) / tw) - F;
    const GFRect live = GFRectIntersection({{mPagesScrollView->contentOffset().x - m / 2, 0}, {F + m, th}},
                                           {{0, 0}, {mPagesScrollView->contentSize().width, th}});
    // First thumbnails are built with their own size and style, so they are recycled separately
    // from the ordinary ones. The Refs keep the views alive after they leave the strip.
    std::vector<Ref<HXPageThumbnailView>> firsts, others;
    for (HXPageThumbnailView* thumb : thumbnailSubviews())
        (thumb->pageIndex() == 0 ? firsts : others).push_back(Ref<HXPageThumbnailView>(thumb));
    // The first subview that isn't a thumbnail. New thumbnails are inserted below it, and it is
    // brought back to the front at the end.
    UXView* marker = nullptr;
    for (const Ref<UXView>& v : mPagesScrollView->subviews())
        if (!dynamic_cast<HXPageThumbnailView*>(v.get())) {
            marker = v.get();
            break;
        }
    auto takeOut = [](std::vector<Ref<HXPageThumbnailView>>& list, uint64_t chapter, uint64_t page) {
        std::erase_if(list, [&](const Ref<HXPageThumbnailView>& t) { return t->chapterIndex() == chapter && t->pageIndex() == page; });
    };
    const bool twoUp = delegateSays("isTwoUpForChapterBrowserController:");
    const double stripHeight = mPagesScrollView->bounds().size.height;

    UXTransaction::begin();
    // Moving and refilling recycled views must show at once; with layer actions on, they could be
    // seen gliding to their new slots.
    UXTransaction::setDisableActions(true);
    for (size_t ri = 0; ri < 3; ++ri) {
        const HXChapterBrowserChapterInfo& r = mChapterInfo[ri];
        if (r.empty() || GFRectIsEmpty(GFRectIntersection(r.frame, live))) continue;
        const auto [from, to] = HXChapterBrowserStrip::slotsMeeting(r, g, GFRectGetMinX(live), GFRectGetMaxX(live));
        const uint64_t f = r.firstRelativePageToShowDuringBackgroundScroll;
        // The first slot always holds page 0; the walk goes on from f + 1.
        std::vector<uint64_t> slots;
        // Slot f is listed separately because it shows page 0 even when a capped region starts
        // further in. With f = 8, the slots 8, 9, 10 show pages 0, 9, 10.
        if (from == f && f < to) slots.push_back(f);
        for (uint64_t k = std::max(from, f + 1); k < to; ++k) slots.push_back(k);
        // Views already showing one of this region's pages leave the pools before any slot draws
        // from them. Otherwise slot 5 could recycle the very view that slot 6 is about to look up.
        for (uint64_t k : slots) {
            const uint64_t p = k == f ? 0 : k;
            takeOut(firsts, r.chapterNumber, p);
            takeOut(others, r.chapterNumber, p);
        }
        const std::vector<Ref<RVPData>>* images = thumbList(r.tileModel, true);
        for (uint64_t k : slots) {
            const bool isFirst = k == f;
            const uint64_t p = isFirst ? 0 : k;
            const double x = HXChapterBrowserStrip::slotX(r, g, k);
            HXPageThumbnailView* view = p_thumbShownForChapter_index(r.chapterNumber, p);
            if (!view) {
                std::vector<Ref<HXPageThumbnailView>>& pool = isFirst ? firsts : others;
                Ref<HXPageThumbnailView> taken;
                if (!pool.empty()) {
                    taken = pool.back();
                    pool.pop_back();
                } else {
                    // A new view is aligned to the bottom of the strip, so the taller first
                    // thumbnail rises above its neighbours. Reused views have just their x
                    // corrected further down, which is why the pools must not mix sizes.
                    const GFSize size = isFirst ? g.first : g.thumb;
                    taken = HXPageThumbnailView::makeWithFrame_isFirstThumbnail_delegate(
                        {{x, stripHeight - size.height}, size}, isFirst, this);
                    if (marker) mPagesScrollView->insertSubview_belowSubview(taken.get(), marker);
                    else mPagesScrollView->addSubview(taken.get());
                    if (!twoUp) taken->setupFreeTransformWithDelegate(this);
                }
                view = taken.get();
                view->setPageIndex(p);
                // Set on every refill, since a recycled view may still be hidden from its last
                // page. Pages hidden for a pinch belong to the current chapter, hence the test for
                // the middle region.
                view->setHidden(ri == 1 && _thumbnailsHiddenForPinch.contains(p));
                view->setChapterIndex(r.chapterNumber);
                // The label comes from the tile's own page numbering if it has one, then from the
                // delegate, with the relative page plus one as the fallback: page 0 reads "1".
                std::optional<std::string> number =
                    r.tileModel ? r.tileModel->displayPageNumberForPageIndex(r.tileModel->pageIndex() + p) : std::nullopt;
                if (!number)
                    number = hxAskByName<std::string>(delegate(), "chapterBrowserController:pageNumberStringForRelativePageIndex:andChapterIndex:",
                                              std::string(std::to_string(p + 1)), static_cast<OBObject*>(this), p, r.chapterNumber);
                view->setPageNumberText(*number);
                // A page without an image gets null data, which also replaces the picture the
                // recycled view held before.
                RVPData* data = images && p < images->size() ? (*images)[p].get() : nullptr;
                view->setImageData_immediate(data, isFirst || immediate);
                // Closes the strip after the region's last slot. For a window starting at page 8
                // with 24 pages, that is slot 31.
                view->setHasRightBorder(p > 0 && k + 1 == f + r.numberOfPages);
            }
            // Asked for views that stayed in place too, because the displayed page can change
            // without the strip scrolling.
            view->setIsCurrentPage(hxAskByName<bool>(delegate(), "chapterBrowserController:isCurrentlyDisplayedPageForRelativePageIndex:andChapterIndex:",
                                             false, static_cast<OBObject*>(this), p, r.chapterNumber));
            if (view->frame().origin.x != x) {
                GFRect frame = view->frame();
                frame.origin.x = x;
                view->setFrame(frame);
            }
        }
    }
    // Whatever is still pooled fits no slot. These views leave the strip inside the transaction
    // and are torn down after the commit; `leftover` holds them until then.
    std::vector<Ref<HXPageThumbnailView>> leftover = std::move(firsts);
    leftover.insert(leftover.end(), others.begin(), others.end());
    for (const Ref<HXPageThumbnailView>& thumb : leftover) thumb->removeFromSuperview();
    UXTransaction::commit();
    if (marker) {
        mPagesScrollView->bringSubviewToFront(marker);
        marker->layer()->setZPosition(2);
    }
    for (const Ref<HXPageThumbnailView>& thumb : leftover) thumb->teardown();
}

HXPageThumbnailView* HXChapterBrowserController::p_pageThumbnailViewForPageIndex(uint64_t page) const {
    return p_thumbShownForChapter_index(mChapterIndex, page);
}

// Matches on the indexes stored in the view, so a recycled view can be found for its new page only
// once both its page and its chapter have been set.
HXPageThumbnailView* HXChapterBrowserController::p_thumbShownForChapter_index(uint64_t chapter, uint64_t page) const {
    for (HXPageThumbnailView* thumb : thumbnailSubviews())
        if (thumb->chapterIndex() == chapter && thumb->pageIndex() == page) return thumb;
    return nullptr;
}

void HXChapterBrowserController::flushThumbnails() {
    for (HXPageThumbnailView* thumb : thumbnailSubviews()) {
        // Removing the view from the strip may release its last owner, so it is held until the
        // iteration is done with it.
        Ref<HXPageThumbnailView> held(thumb);
        held->teardown();
        held->removeFromSuperview();
    }
}

// Gives relative page numbers without their chapter. Two chapters in view at once can both
// contribute page 0, so duplicates are removed after sorting.
std::vector<uint64_t> HXChapterBrowserController::visibleThumbnailIndexes() const {
    std::vector<uint64_t> pages;
    if (!mPagesScrollView) return pages;
    for (HXPageThumbnailView* thumb : thumbnailSubviews())
        if (GFRectIntersectsRect(thumb->frame(), mPagesScrollView->bounds())) pages.push_back(thumb->pageIndex());
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

// --- Thumbnail frames, offsets and images ------------------------------------------------------------------

void HXChapterBrowserController::reportChapterMismatch(uint64_t given) {
    RVU_ASSERT_FAILURE("-[HXChapterBrowserController p_offsetForThumbnailAtIndex:chapterIndex:]",
                       "Current chapter index " + std::to_string(mChapterIndex) + " doesn't match page chapter index:" +
                           std::to_string(given));
}

GFRect HXChapterBrowserController::frameForPageThumbAtIndex_chapterIndex(uint64_t page, uint64_t chapter) {
    if (chapter != mChapterIndex)
        RVU_ASSERT_FAILURE("-[HXChapterBrowserController frameForPageThumbAtIndex:chapterIndex:]",
                           "chapter " + std::to_string(chapter) + " index should match the current mChapterIndex: " +
                               std::to_string(mChapterIndex) + ".");
    const HXChapterBrowserChapterInfo& r = mChapterInfo[1];
    // OBNotFound stands for the whole chapter and yields the full region. For a real page the size
    // is that of an ordinary thumb, including for page 0.
    if (page == OBNotFound) return r.frame;
    return {{r.frame.origin.x + double(page) * _thumbSize.width + (page > 0 ? _firstThumbOverlap.width : 0), 0}, _thumbSize};
}

GFPoint HXChapterBrowserController::p_offsetForThumbnailAtIndex_chapterIndex(uint64_t page, uint64_t chapter) {
    if (chapter != mChapterIndex) reportChapterMismatch(chapter);
    return HXChapterBrowserStrip::offsetForThumbnail(page, mChapterInfo[1], geometry(), mPagesScrollView->frame().size.width,
                                                     mPagesScrollView->bounds());
}

// Offsets of zero or less leave the strip where it is.
void HXChapterBrowserController::p_scrollPageScrollViewToOffset(GFPoint offset) {
    if (offset.x > 0) mPagesScrollView->setContentOffset_animated(offset, false);
}

// Records where the strip would have to be for this page without scrolling it.
// rectForPageThumbnail uses the recorded offset to work out where a thumbnail will end up.
void HXChapterBrowserController::prepareToScrollToThumbnailAtIndex_chapterIndex(uint64_t page, uint64_t chapter) {
    loadViewIfNeeded();
    if (!hasViews()) return;
    mPreservedThumbnailOffset = p_offsetForThumbnailAtIndex_chapterIndex(page, chapter);
}

void HXChapterBrowserController::scrollToThumbnailAtIndex(uint64_t page) {
    loadViewIfNeeded();
    if (!hasViews()) return;
    p_scrollPageScrollViewToOffset(p_offsetForThumbnailAtIndex_chapterIndex(page, mChapterIndex));
    p_updatePageThumbnails(true);
}

void HXChapterBrowserController::scrollToContentOffset(GFPoint offset) {
    if (!mPagesScrollView) return;
    mPagesScrollView->setContentOffset_animated(offset, false);
    // p_updatePageThumbnails sets images just on slots it fills, so thumbnails that were already
    // in place get theirs here, at once.
    const std::vector<Ref<RVPData>>* images = thumbList(mChapterInfo[1].tileModel, true);
    for (HXPageThumbnailView* thumb : thumbnailSubviews())
        if (thumb->chapterIndex() == mChapterIndex)
            thumb->setImageData_immediate(images && thumb->pageIndex() < images->size() ? (*images)[thumb->pageIndex()].get() : nullptr, true);
}

void HXChapterBrowserController::hidePageThumbnailAtIndex(uint64_t page) {
    hidePageThumbnailAtIndex_chapterIndex_scrollIfNecessary(page, mChapterIndex, false);
}

void HXChapterBrowserController::hidePageThumbnailAtIndex_chapterIndex_scrollIfNecessary(uint64_t page, uint64_t chapter, bool scroll) {
    if (!hasViews()) return;
    if (chapter != mChapterIndex) reportChapterMismatch(chapter);
    if (scroll) prepareToScrollToThumbnailAtIndex_chapterIndex(page, mChapterIndex);
    // Remembered as well as applied, so that a view filled for this page later, once it scrolls
    // into reach, starts out hidden too.
    _thumbnailsHiddenForPinch.insert(page);
    if (HXPageThumbnailView* thumb = p_pageThumbnailViewForPageIndex(page)) thumb->setHidden(true);
    // The neighbours get a border on the side facing the gap. Page 0, the larger first thumbnail,
    // gets no right border; the test also keeps page - 1 from wrapping when page is 0.
    if (page > 1)
        if (HXPageThumbnailView* before = p_pageThumbnailViewForPageIndex(page - 1)) before->setHasRightBorder(true);
    if (HXPageThumbnailView* after = p_pageThumbnailViewForPageIndex(page + 1)) after->setHasLeftBorder(true);
}

void HXChapterBrowserController::showPageThumbnailAtIndex(uint64_t page) {
    // Empties the whole set, not just this page's entry, while the view made visible below is this
    // page's alone.
    _thumbnailsHiddenForPinch.clear();
    if (HXPageThumbnailView* thumb = p_pageThumbnailViewForPageIndex(page)) {
        thumb->setHidden(false);
        // The extras are first hidden without animation so that the 0.15 second fade-in starts
        // from a known state.
        thumb->hideExtrasAnimated_duration(false, 0);
        thumb->showExtrasAnimated_duration(true, 0.15);
    }
    if (page > 1)
        if (HXPageThumbnailView* before = p_pageThumbnailViewForPageIndex(page - 1)) before->setHasRightBorder(false);
    if (HXPageThumbnailView* after = p_pageThumbnailViewForPageIndex(page + 1)) after->setHasLeftBorder(false);
}

GFRect HXChapterBrowserController::rectForPageThumbnailAtIndex_inLayer(uint64_t page, UXLayer* layer) {
    return rectForPageThumbnail(page, mChapterIndex, layer);
}

// Gives a null rectangle for a chapter other than the current one, for a page with no thumbnail
// view at present, or without a layer.
GFRect HXChapterBrowserController::rectForPageThumbnail(uint64_t page, uint64_t chapter, UXLayer* layer) {
    HXPageThumbnailView* thumb = chapter == mChapterIndex ? p_pageThumbnailViewForPageIndex(page) : nullptr;
    if (!thumb || !layer) return GFRectNull;
    GFRect rect = mPagesScrollView->layer()->convertRect_toLayer(thumb->frame(), layer);
    const double stripX = mPagesScrollView->contentOffset().x, preserved = mPreservedThumbnailOffset.x;
    // If the thumbnail lies partly or wholly outside the layer and the strip is not yet at its
    // preserved offset, the result is where the thumbnail will be once the strip gets there. With
    // the strip at 1000 and 1300 preserved, the rectangle moves 300 to the left.
    if (!GFRectContainsRect(layer->bounds(), rect) && std::fabs(stripX - preserved) > 1) rect.origin.x -= preserved - stripX;
    return rect;
}

Ref<UXImage> HXChapterBrowserController::thumbnailImageForPageAtIndex_chapterIndex_tinyThumb(uint64_t page, uint64_t chapter, bool tiny) {
    if (chapter != mChapterIndex) return nullptr;
    const std::vector<Ref<RVPData>>* images = thumbList(mChapterInfo[1].tileModel, tiny);
    if (!images || page >= images->size() || !(*images)[page]) return nullptr;
    // Decoding is limited to the screen's longer side in pixels: a 1024 by 768 screen at scale 2
    // allows 2048.
    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    const size_t limit = size_t(std::ceil(std::max(screen.width, screen.height) * UXScreen::mainScreen()->scale()));
    Ref<GFImage> image = RVDBitmapImageProvider::GFImageForData_maxPixelSize((*images)[page]->data(), limit);
    return image ? UXImage::imageWithGFImage(image) : nullptr;
}

// --- Scrolling the strip by hand and pull-through ----------------------------------------------------------

double HXChapterBrowserController::pullThreshold() { return isCompactWidth() ? _thumbSize.width / 2 : _thumbSize.width; }

void HXChapterBrowserController::p_pagesScrollViewDidScroll() {
    // Set while code moves the strip itself; that code refreshes the thumbnails when it is done.
    if (mDeferPagesScrollViewScrolls) return;
    p_updatePageThumbnails(true);
    // During a pull-through the strip moves the pager, unless the pager is the one driving.
    // mUpdatingScrollView records the driver, and the defer flag stops the pager's own scroll
    // handling from answering this change.
    if (mPullThroughInProgress && mUpdatingScrollView.lock().get() != mBackgroundScrollView.get()) {
        mUpdatingScrollView = Weak<UXScrollView>(mPagesScrollView.get());
        const DeferFlag defer(mDeferBackgroundScrollViewScrolls);
        mBackgroundScrollView->setContentOffset({double(mChapterIndex) * mChapterWidth, 0});
        mUpdatingScrollView = nullptr;
    }
}

void HXChapterBrowserController::p_pagesScrollViewWillBeginDecelerating() {
    if (!mPullThroughArmed) return;
    // Cleared before anything else, so one drag can turn at most one chapter.
    mPullThroughArmed = false;
    mPagesScrollView->setContentOffset(mPagesScrollView->contentOffset());
    // How far past the chapter's edge the strip must be pulled: one thumb width, or half of one in
    // a compact width.
    const double x = mPagesScrollView->contentOffset().x, threshold = pullThreshold();
    mPageThumbScrollerStartContentOffset = x;
    const GFRect r1 = mChapterInfo[1].frame;
    uint64_t c = mChapterIndex;
    // With the region at 1024 and a threshold of 122, the previous chapter opens below an offset
    // of 902. The start offset is set to the region's left edge, from which p_stripFollowsPager
    // measures the pager's movement.
    if (x < r1.origin.x - threshold && c > 0) {
        mPageThumbScrollerStartContentOffset = r1.origin.x;
        --c;
    }
    // The same test on the right, for the strip's trailing edge. A region ending at 3024 with a
    // chapter width of 1024 turns to the next chapter from an offset of 2122.
    if (x + mChapterWidth >= GFRectGetMaxX(r1) + threshold && c + 1 < chapterCount()) {
        mPageThumbScrollerStartContentOffset = GFRectGetMaxX(r1) - mChapterWidth;
        ++c;
    }
    if (c == mChapterIndex) return;
    mPullThroughInProgress = true;
    // The strip stops where it is: its deceleration starts after this callback, so it is stopped next turn.
    Weak<UXScrollView> strip(mPagesScrollView.get());
    // The block holds the strip weakly, as the view may be gone by the time the queue runs it.
    OBOperationQueue::mainQueue()->addOperationWithBlock([strip, x] {
        if (Ref<UXScrollView> held = strip.lock()) held->setContentOffset_animated({x, held->contentOffset().y}, false);
    });
    // The pager drives the strip until its animation ends.
    mUpdatingScrollView = Weak<UXScrollView>(mBackgroundScrollView.get());
    mBackgroundScrollView->setScrollEnabled(false);
    mBackgroundScrollView->setContentOffset_animated({double(c) * mChapterWidth, 0}, true);
    mBackgroundScrollView->setScrollEnabled(true);
}

// --- Following a chapter swipe -----------------------------------------------------------------------------

void HXChapterBrowserController::p_beginStripFollowingSwipe() {
    // Replaces the full regions with capped windows when a swipe begins, and changes the offset to
    // match so that the picture doesn't jump. The original offset is kept, because it is valid
    // again once the full regions return.
    const double b = mPagesScrollView->contentOffset().x, x1 = mChapterInfo[1].frame.origin.x;
    mPageThumbScrollerStartContentOffset = mPageThumbScrollerStartContentOffsetBeforeBackgroundDrag = b;
    const double tw = _thumbSize.width, ow = _firstThumbOverlap.width;
    // The leftmost visible page, or 0 while the first thumbnail is still at the left edge. With
    // the region at 1024 and an offset of 3500, floor((3500 - 1024 - 22) / 122) = 20.
    const uint64_t a = uint64_t(std::max(0.0f, std::floor(float(b - x1 - ow) / float(tw))));
    const uint64_t leftCap = uint64_t(std::max<int64_t>(0, _maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag));
    // The number of pages cut off the left of the window. It has to agree with the first page
    // p_fillRegions picks: for page 20 and a cap of 12, both give 8.
    const uint64_t m = a >= leftCap ? a - leftCap : 0;
    {
        const SuspendUpdates suspended(mSuspendThumbViewUpdates);
        p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset(true, a, true);
        const DeferFlag defer(mDeferPagesScrollViewScrolls);
        // Allows for both the region's new origin and the pages cut away. Continuing with 8 pages
        // of 122 removed, 2476 into the old region becomes 1500 into the new one, and page 20 is
        // 14 points past the left edge both before and after.
        const GFPoint offset{b - x1 + mChapterInfo[1].frame.origin.x - double(m) * tw, mPagesScrollView->contentOffset().y};
        mPagesScrollView->setContentOffset(offset);
        mPageThumbScrollerStartContentOffset = mPagesScrollView->contentOffset().x;
    }
    p_updatePageThumbnails(true);
}

// Called as the pager moves: brings the regions up to the current chapter, then places the strip
// in proportion to how far the chapter's page has moved across the view.
void HXChapterBrowserController::p_stripFollowsPager() {
    mUpdatingScrollView = Weak<UXScrollView>(mBackgroundScrollView.get());
    uint64_t lo = OBNotFound, hi = 0;
    for (const HXChapterBrowserChapterInfo& r : mChapterInfo)
        if (!r.empty()) {
            lo = std::min(lo, r.chapterNumber);
            hi = std::max(hi, r.chapterNumber);
        }
    const bool swiping = mBackgroundSwipeDidInitiateScroll;
    // The current chapter lies outside the loaded regions, so there is no shared position to shift
    // from and the strip is rebuilt at the chapter's start.
    if (lo == OBNotFound || mChapterIndex < lo || mChapterIndex > hi)
        p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset(swiping, 0, true);
    else if (!mChapterInfo[0].empty() || mPullThroughInProgress || swiping)
        p_updatePagesScrollView();
    else
        p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset(false, 0, false);
    const uint64_t e = mChapterInfo[1].chapterNumber;
    // The intro media counts as something before the first chapter, so the strip also follows a
    // swipe towards it.
    const bool previousExists = (e != OBNotFound && e > 0) || mIntroMediaViewController;
    if (UXViewController* current = mChapterViewControllers[1].get(); current && current->isViewLoaded() && mChapterWidth > 0) {
        const double x = mBackgroundsView->convertPoint_toView(current->view()->frame().origin, view()).x;
        // The page's displacement as a fraction of a chapter width: 0 at rest, negative as the
        // next chapter comes in, positive as the previous one does.
        const double o = x / mChapterWidth, start = mPageThumbScrollerStartContentOffset;
        double t;
        // In a pull-through the strip moves point for point with the pager.
        if (mPullThroughInProgress) t = start - x;
        else if (o < 0) t = start - o * (GFRectGetMaxX(mChapterInfo[1].frame) - start);
        else t = (1 - o) * start;
        // The strip moves only towards a chapter, or intro, that exists; past the first or last
        // one it stays put.
        if ((e != OBNotFound && e + 1 < chapterCount() && o <= 0) || (o >= 0 && previousExists)) {
            const DeferFlag defer(mDeferPagesScrollViewScrolls);
            mPagesScrollView->setContentOffset({t, 0});
        }
        // The scroll just made was deferred, so the thumbnails have to be refreshed explicitly.
        p_updatePageThumbnails(true);
    }
    mUpdatingScrollView = nullptr;
}

void HXChapterBrowserController::p_endStripFollowingSwipe() {
    if (mPullThroughInProgress) {
        // After a pull-through the strip is already in place, so the regions are merely shifted on
        // to the new chapter and its offset is kept.
        p_updatePagesScrollView();
        return;
    }
    p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset(false, 0, true);
    const double before = mPageThumbScrollerStartContentOffsetBeforeBackgroundDrag;
    // The swipe ended on the chapter it began with, so the strip goes back to where it was. That
    // offset was taken with uncapped regions, which is why they are restored first.
    if (mChapterIndex == mBackgroundSwipeBeginningChapter && before > 0) {
        p_scrollPageScrollViewToOffset({before, 0});
        mPageThumbScrollerStartContentOffset = mPreservedThumbnailOffset.x = before;
    } else {
        mPreservedThumbnailOffset.x = mPageThumbScrollerStartContentOffset = mPageThumbScrollerStartContentOffsetBeforeBackgroundDrag = 0;
    }
    p_updatePageThumbnails(true);
}

// --- Preloading --------------------------------------------------------------------------------------------

void HXChapterBrowserController::p_preloadContentNodesForVisibleThumbnails() {
    // Tells the delegate which pages are in or near view, one range for each chapter that has
    // some, and then records the offset as the preserved one.
    if (!mPagesScrollView || _thumbSize.width <= 0) return;
    const double tw = _thumbSize.width, ow = _firstThumbOverlap.width, F = mPagesScrollView->frame().size.width;
    const GFRect P = GFRectIntersection({{mPagesScrollView->contentOffset().x - tw / 2, 0}, {F + tw, _thumbSize.height}},
                                        {{0, 0}, {mPagesScrollView->contentSize().width, _thumbSize.height}});
    for (const HXChapterBrowserChapterInfo& r : mChapterInfo) {
        if (r.empty() || r.numberOfPages == 0 || GFRectIsEmpty(GFRectIntersection(r.frame, P))) continue;
        double q = r.frame.origin.x + ow;
        uint64_t start = OBNotFound, count = 0;
        for (uint64_t i = 0; i < r.numberOfPages && q < GFRectGetMaxX(P); ++i, q += tw) {
            // A page counts if its left edge falls within the span, which reaches half a thumb
            // past each side of the strip. With a region at 1024, an offset of 1400 and F = 500,
            // the span is 1339 to 1961; the edges at 1412 to 1900 qualify, giving start 3 and
            // count 5.
            if (q < GFRectGetMinX(P)) continue;
            if (start == OBNotFound) start = i;
            ++count;
        }
        if (start != OBNotFound)
            hxTellByName(delegate(), "chapterBrowserController:preloadContentNodesForPageRange:chapterIndex:", static_cast<OBObject*>(this),
                 OBRange{start, count}, r.chapterNumber);
    }
    mPreservedThumbnailOffset = mPagesScrollView->contentOffset();
}

// --- Layout after a geometry change ------------------------------------------------------------------------

void HXChapterBrowserController::p_updateThumbLayout() {
    if (!isViewLoaded() || !mPagesScrollView) return;
    // Remembers a visible page, the first in subview order, so that the strip can return to it
    // after the rebuild.
    uint64_t page = 0;
    for (HXPageThumbnailView* thumb : thumbnailSubviews())
        if (GFRectIntersectsRect(thumb->frame(), mPagesScrollView->bounds())) {
            page = thumb->pageIndex();
            break;
        }
    // Existing views keep the size they were made with, and recycling corrects only their x, so a
    // change of size needs all of them made again.
    flushThumbnails();
    p_updateChapterWidths();
    const int64_t cap = _thumbSize.width > 0 ? int64_t(std::ceil(float(view()->frame().size.width) / float(_thumbSize.width))) + 3 : 0;
    _maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag = _maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag = cap;
    const uint64_t chapter = mChapterIndex;
    if (chapter == OBNotFound) return;
    // Cleared first so that setChapterIndex receives an index different from the current one.
    mChapterIndex = OBNotFound;
    setChapterIndex(chapter);
    p_scrollPageScrollViewToOffset(p_offsetForThumbnailAtIndex_chapterIndex(page, mChapterIndex));
    p_updatePageThumbnails(true);
}

// --- Docking -----------------------------------------------------------------------------------------------

void HXChapterBrowserController::p_configureDocking() {
    // Undocking comes first, without animation, so the strip is at its upper position before
    // anything else is set up.
    p_undockThumbnailsAnimated(false);
    if (isCompactHeight()) {
        if (!mThumbnailDockGR) {
            // Both positions are measured once, when the recognizer is made. Docked down, the
            // strip lies its own height lower: at 600 with a height of 160, the positions are 600
            // and 760.
            mThumbnailDockUpPosition = mPagesScrollView->frame().origin.y;
            mThumbnailDockDownPosition = mThumbnailDockUpPosition + mPagesScrollView->frame().size.height;
            mThumbnailDockGR = UXGestureRecognizer::makeWithTarget_action<UXPanGestureRecognizer>(this, obSel("p_thumbnailDockDidPan:"));
            mThumbnailDockGR->setDelegate(this);
            mPagesScrollView->panGestureRecognizer()->requireGestureRecognizerToFail(mThumbnailDockGR.get());
            // The pager's pan waits too, or a vertical flick over the chapter page would never reach the dock.
            mBackgroundScrollView->panGestureRecognizer()->requireGestureRecognizerToFail(mThumbnailDockGR.get());
            mWrapperView->addGestureRecognizer(mThumbnailDockGR.get());
            mBottomWrapperView->setDelegate(this);
            mDockConfigured = true;
        }
        mThumbnailDockGR->setEnabled(true);
    } else if (mThumbnailDockGR && mThumbnailDockGR->isEnabled()) {
        // Outside a compact height the recognizer is disabled and kept, so its links to the two
        // scroll views need setting up just once.
        mThumbnailDockGR->setEnabled(false);
    }
}

// Meaningful only at one of the two resting positions. Between them the query is reported as a
// failure, so don't call it during a drag.
bool HXChapterBrowserController::p_thumbnailsAreDockedDown() {
    const double y = mPagesScrollView->frame().origin.y;
    if (!near(y, mThumbnailDockDownPosition) && !near(y, mThumbnailDockUpPosition))
        RVU_ASSERT_FAILURE("-[HXChapterBrowserController p_thumbnailsAreDockedDown]", "Thumbnail dock status queried while it was inbetween");
    return near(y, mThumbnailDockDownPosition);
}

namespace {
void moveStripTo(UXView* strip, double y, bool animated) {
    // Held weakly because the animated block may run when the strip is already gone. The frame is
    // read inside the block, so x and size are those current at that time.
    Weak<UXView> weak(strip);
    auto move = [weak, y] {
        if (Ref<UXView> held = weak.lock()) {
            GFRect frame = held->frame();
            frame.origin.y = y;
            held->setFrame(frame);
        }
    };
    if (animated) UXView::animateWithDuration_animations(kDockSeconds, move);
    else move();
}
}  // namespace

void HXChapterBrowserController::p_dockThumbnailsAnimated(bool animated) {
    // Without the recognizer the docking positions have not been measured, so there is nowhere to
    // move to.
    if (!mThumbnailDockGR || near(mPagesScrollView->frame().origin.y, mThumbnailDockDownPosition)) return;
    moveStripTo(mPagesScrollView.get(), mThumbnailDockDownPosition, animated);
}

void HXChapterBrowserController::p_undockThumbnailsAnimated(bool animated) {
    if (!mThumbnailDockGR || near(mPagesScrollView->frame().origin.y, mThumbnailDockUpPosition)) return;
    moveStripTo(mPagesScrollView.get(), mThumbnailDockUpPosition, animated);
}

bool HXChapterBrowserController::p_thumbnailDockShouldBegin(UXGestureRecognizer* recognizer) {
    auto* pan = dynamic_cast<UXPanGestureRecognizer*>(recognizer);
    if (!pan || !isCompactHeight()) return false;

    const GFPoint v = pan->velocityInView(mWrapperView.get());
    GFPoint t = pan->translationInView(mWrapperView.get());
    // Before the finger has a measurable translation, the velocity supplies the direction instead.
    if (t.x == 0 && t.y == 0) t = v;
    const double length = std::hypot(t.x, t.y);
    if (length <= 0 || std::fabs(t.y / length) <= kDockDirection) return false;
    // The flick must point to the other position: up faster than 100 when docked down, down faster
    // than 100 when up.
    return p_thumbnailsAreDockedDown() ? v.y < -kDockFlickSpeed : v.y > kDockFlickSpeed;
}

void HXChapterBrowserController::p_thumbnailDockDidPan(UXPanGestureRecognizer* pan) {
    if (pan->state() == UXGestureRecognizerStateChanged) {
        const double y = mPagesScrollView->frame().origin.y;
        // Keeps the strip between its two positions. At 700 between 600 and 760, a single step may
        // move it from -100 to 60.
        const double dy = std::clamp(pan->translationInView(mWrapperView.get()).y, -(y - mThumbnailDockUpPosition), mThumbnailDockDownPosition - y);
        GFPoint centre = mPagesScrollView->center();
        centre.y += dy;
        mPagesScrollView->setCenter(centre);
        // Resets the translation, so the next change reports only the movement since this one and
        // isn't added twice.
        pan->setTranslation_inView(GFPointZero, mWrapperView.get());
    } else if (pan->state() == UXGestureRecognizerStateEnded) {
        // The direction at release decides the end position, wherever the strip is; a release with
        // no vertical speed goes down.
        const bool up = pan->velocityInView(mWrapperView.get()).y < 0;
        moveStripTo(mPagesScrollView.get(), up ? mThumbnailDockUpPosition : mThumbnailDockDownPosition, true);
    }
}

// Decides whether a touch on the bottom band is taken. First the docking state may refuse it; then
// what lies under the point in the strip and in the pager settles the rest.
bool HXChapterBrowserController::passthroughView_shouldAcceptHitAtPoint_onView_withEvent(RVWPassThroughView* band, GFPoint point,
                                                                                        UXView*, UXEvent* event) {
    if (band != mBottomWrapperView.get()) return false;
    UXView* s = mPagesScrollView->hitTest_withEvent(band->convertPoint_toView(point, mPagesScrollView.get()), event);
    UXView* b = mBackgroundScrollView->hitTest_withEvent(band->convertPoint_toView(point, mBackgroundScrollView.get()), event);
    bool answer = true;
    if (mThumbnailDockGR && mThumbnailDockGR->isEnabled()) {
        if (p_thumbnailsAreDockedDown()) {
            const double bottom = mBackgroundScrollView->bounds().size.height;
            // Docked down, only the lowest 40 points of the pager's height are accepted: with a
            // height of 700, a touch at y = 650 is refused and one at 670 goes on to the checks
            // below.
            if (band->convertPoint_toView(point, mBackgroundScrollView.get()).y - mBackgroundScrollView->bounds().origin.y < bottom - kDockedTouchBand)
                answer = false;
        } else {
            // With the strip up, a touch must land on the strip or on something in it.
            answer = s != nullptr;
        }
    }
    if (!b || !answer) return answer;
    // A hit on a view inside the strip, such as a thumbnail, wins over the page beneath. On the
    // strip's bare area, or where the strip isn't hit, the touch is accepted only if the view
    // below it in the pager is a canvas.
    if (s && s != mPagesScrollView.get()) return true;
    return dynamic_cast<RVDCanvasView*>(b) != nullptr;
}

// The undocking animation is started before the caller's animations run, without waiting for it to
// finish. An empty function is allowed.
void HXChapterBrowserController::willBeginAutomaticTransitionToCanvas(std::function<void()> animations) {
    if (isCompactHeight()) p_undockThumbnailsAnimated(true);
    if (animations) animations();
}
