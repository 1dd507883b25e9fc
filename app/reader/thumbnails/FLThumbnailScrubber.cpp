/*
 * Drives a strip of small page thumbnails with a larger page thumb over it and an optional callout
 * that previews the current page or spread. Layout decides how many cells fit and spreads the
 * book's pages evenly over them; a touch becomes a fraction of the strip, then a page number, and
 * setPageNumber refreshes the thumb and the callout. Images are asked of the delegate with a
 * context: the track, the thumb or a callout page view. Late images come back with that context,
 * which decides who may use them. Pages count from 1, and cell indexes run left to right in both
 * reading directions.
 */
#include "app/reader/thumbnails/FLThumbnailScrubber.h"

#include "app/reader/thumbnails/FLPageThumbnailView.h"
#include "app/reader/thumbnails/FLSpreadThumbnailScrubberCell.h"
#include "app/reader/thumbnails/FLSpreadThumbnailView.h"
#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "app/reader/thumbnails/FLThumbnailImages.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTraitCollection.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLThumbnailScrubber);

namespace {
constexpr int64_t NF = FLThumbnailNotFound;
// The page ratio the callout falls back to when the host gave none.
constexpr double fallbackAspectRatio = 0.75;

// Zero, negative numbers and the not-found value all count as no page.
bool isPage(int64_t page) { return page > 0 && page != NF; }
bool hasText(const OBValue& title) { return title.isString() && !title.stringValue().empty(); }
std::string number(int64_t n) { return std::to_string(n); }
}  // namespace

FLThumbnailScrubber::~FLThumbnailScrubber() = default;

// --- Parts ------------------------------------------------------------------------------------------------

void FLThumbnailScrubber::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<FLScrubberControl>(), OB_SEL("initWithFrame:"), frame);
    // The base's round thumb gives way to the page thumb.
    if (UXImageView* round = FLScrubberControl::thumb()) round->removeFromSuperview();
    if (!_imageThumb) addSubview(thumb());
}

const OBClass* FLThumbnailScrubber::cellClass() const {
    return _showSpreads ? obClassOf<FLSpreadThumbnailScrubberCell>() : obClassOf<FLThumbnailScrubberCell>();
}

// Must make the same kind of cell as cellClass names, because the thumb and the strip are filled
// by the same code.
Ref<FLThumbnailScrubberCell> FLThumbnailScrubber::newCell(GFRect frame) const {
    if (_showSpreads) return FLSpreadThumbnailScrubberCell::make(frame);
    return FLThumbnailScrubberCell::make(frame);
}

Ref<FLScrubberTrack> FLThumbnailScrubber::impl_newTrack() {
    Ref<FLThumbnailScrubberTrack> t = FLThumbnailScrubberTrack::make(bounds());
    t->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The track lets touches through to the scrubber, which does the tracking itself.
    t->setUserInteractionEnabled(false);
    t->setSegmentSize(segmentSize());
    t->setSegmentStrokeColor(_strokeColor);
    t->setCellClass(cellClass());
    return t;
}

FLThumbnailScrubberTrack* FLThumbnailScrubber::track() {
    return static_cast<FLThumbnailScrubberTrack*>(FLScrubberControl::track());
}

FLThumbnailScrubberCell* FLThumbnailScrubber::thumb() {
    if (!_imageThumb) {
        _imageThumb = newCell(GFRectZero);
        _imageThumb->setUserInteractionEnabled(false);
        _imageThumb->setStrokeColor(_strokeColor);
        // _updateThumb does nothing without a thumb and compares the context with it, so the
        // member has to be assigned first.
        _updateThumb();
    }
    return _imageThumb.get();
}

void FLThumbnailScrubber::remakeThumb() {
    // The old thumb is the context of its requests, so they are withdrawn while it still exists.
    cancelRequests(_imageThumb.get());
    if (_imageThumb) _imageThumb->removeFromSuperview();
    _imageThumb = nullptr;
    addSubview(thumb());
    setNeedsLayout();
}

void FLThumbnailScrubber::setCallout(Ref<FLScrubberCalloutView> callout) {
    if (callout == _callout) return;
    _callout = std::move(callout);
    // A new callout is filled at once rather than at the next page change.
    _updateCalloutPageView();
}

void FLThumbnailScrubber::setStrokeColor(Ref<UXColor> color) {
    if (color == _strokeColor) return;
    _strokeColor = std::move(color);
    track()->setSegmentStrokeColor(_strokeColor);
    thumb()->setStrokeColor(_strokeColor);
}

void FLThumbnailScrubber::setShowSpreads(bool show) {
    if (show == _showSpreads) return;
    // The flag changes first because cellClass, segmentSize and newCell all read it.
    _showSpreads = show;
    // Cells of the other kind cannot show the new ranges: they are made afresh at the next layout.
    track()->setCellClass(cellClass());
    track()->setSegmentSize(segmentSize());
    track()->removeAllCells();
    remakeThumb();
}

void FLThumbnailScrubber::setCellAspectRatio(double ratio) {
    if (ratio == _cellAspectRatio) return;
    _cellAspectRatio = ratio;
    track()->setSegmentSize(segmentSize());
    setNeedsLayout();
}

void FLThumbnailScrubber::VXToolbarUpdateForMiniBarState(bool miniBar) {
    if (miniBar == _inMiniBar) return;
    // Set before the rebuild, since segmentSize and thumbSize choose their heights by it.
    _inMiniBar = miniBar;
    // The strip is rebuilt in place at the compact size (the base keeps its one track).
    cancelRequests(track());
    track()->removeAllCells();
    track()->setSegmentSize(segmentSize());
    remakeThumb();
}

// --- Sizes ------------------------------------------------------------------------------------------------

GFSize FLThumbnailScrubber::segmentSize() const {
    // With a ratio of 0.75 a cell is floor(16.5) = 16 by 22, or 12 by 16 in the mini bar, and
    // twice as wide for a spread. Without a positive ratio it has a fixed width that takes no
    // account of spreads.
    const GFFloat h = _inMiniBar ? 16 : 22;
    if (!(_cellAspectRatio > 0)) return {GFFloat(_inMiniBar ? 14 : 18), h};
    const GFFloat w = std::floor(h * GFFloat(_cellAspectRatio));
    return {_showSpreads ? 2 * w : w, h};
}

GFSize FLThumbnailScrubber::thumbSize() const {
    // The thumb stands taller than the strip: at a ratio of 0.75 it is floor(24.75) = 24 by 33, or
    // 18 by 25 in the mini bar, and a spread doubles the width.
    const GFFloat h = _inMiniBar ? 25 : 33;
    if (_cellAspectRatio == 0) return {GFFloat(_inMiniBar ? 19 : 26), h};
    const GFFloat w = std::floor(h * GFFloat(_cellAspectRatio));
    return {_showSpreads ? 2 * w : w, h};
}

GFSize FLThumbnailScrubber::calloutImageSize() {
    Ref<UXTraitCollection> traits = traitCollection();
    const bool compact = traits && traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    const double width = compact ? 75 : 184;
    const double ratio = _cellAspectRatio > 0 ? _cellAspectRatio : fallbackAspectRatio;
    // The size of one page; a spread callout is twice as wide. At a ratio of 0.75 a compact width
    // gives 75 by 100, others 184 by 246, as 245.33 is rounded up.
    return {std::ceil(width), std::ceil(width / ratio)};
}

int64_t FLThumbnailScrubber::idealCellCount() const {
    const int64_t n = std::max<int64_t>(0, pageCount());
    if (n == NF) return 0;
    // In spreads page 1 has a cell of its own and the rest go in pairs: 9 pages need 5 cells, and
    // 10 need 6 because the last page is alone too.
    return _showSpreads ? int64_t(std::ceil((float(n) + 1) / 2)) : n;
}

// --- Pages --------------------------------------------------------------------------------------------------

int64_t FLThumbnailScrubber::pageNumber() const {
    const int64_t stored = storedPageNumber();
    // In spreads a page reads back as the first of its pair: with 9 pages, a stored 5 gives 4.
    // Values that are no page come back as stored.
    return isPage(stored) ? int64_t(pageRangeForPageNumber(stored).location) : stored;
}

void FLThumbnailScrubber::setPageNumber(int64_t page) {
    // The comparison uses the stored number, not pageNumber(), so a move from 4 to 5 within one
    // spread still counts as a change. Anything that is no page is compared as not found.
    const int64_t raw = isPage(page) ? page : NF;
    if (raw == storedPageNumber()) return;
    FLScrubberControl::setPageNumber(page);
    _updateThumb();
    _updateCalloutPageView();
    setNeedsLayout();
}

void FLThumbnailScrubber::setPageCount(int64_t count) {
    if (count == pageCount()) return;
    FLScrubberControl::setPageCount(count);
    // The callout's caption can name the page count, so it has to be written again.
    _updateCalloutPageView();
}

double FLThumbnailScrubber::value() const {
    const int64_t n = pageCount();
    // With fewer than two pages the division below would have no span, so the value stays 0.
    if (n < 2 || n == NF) return 0;
    const int64_t p = pageNumber();
    if (!isPage(p)) return 0;
    // Runs from 0 on page 1 to 1 on the last page: page 5 of 9 gives 4 / 8 = 0.5. In spreads the
    // first page of the pair counts, so the last pair of 9 pages gives 7 / 8.
    return double((float(p) - 1) / (float(n) - 1));
}

OBRange FLThumbnailScrubber::pageRangeForPageNumber(int64_t n) const {
    const int64_t count = pageCount();
    if (!_showSpreads || !isPage(n)) return OBMakeRange(uint64_t(n), 1);
    // A lone page 1 stays alone even in a one-page book (the pairing would start at page 0, which has no image).
    if (n >= 2 && (n < count || (n % 2 == 1 && n == count))) return OBMakeRange(uint64_t(n - n % 2), 2);
    return OBMakeRange(uint64_t(n), 1);
}

OBRange FLThumbnailScrubber::pageRangeAtIndex(int64_t i) const {
    const int64_t s = const_cast<FLThumbnailScrubber*>(this)->track()->segmentCount();
    const int64_t n = pageCount();
    // One cell or an empty book shows page 1, which also keeps the division below from a zero
    // span.
    if (s < 2 || n < 1) return OBMakeRange(1, 1);
    // Spaces the pages evenly so that the first and last cells show the ends of the book. With 10
    // pages in 5 cells, index 2 gives 2 x 9 / 4 = 4.5, rounded to 5, so page 6; right to left that
    // becomes page 5.
    int64_t p = int64_t(FLRound(float(i) * (float(n) - 1) / (float(s) - 1))) + 1;
    p = std::clamp<int64_t>(p, 1, n);
    if (isRightToLeft()) p = n + 1 - p;
    return pageRangeForPageNumber(p);
}

int64_t FLThumbnailScrubber::segmentIndexForPage(int64_t p) const {
    const int64_t s = const_cast<FLThumbnailScrubber*>(this)->track()->segmentCount();
    const int64_t n = pageCount();
    if (s < 1) return NF;
    int64_t i = 0;
    // The reverse of pageRangeAtIndex, but several pages can share a cell: with 10 pages in 5
    // cells both page 5 (1.78) and page 6 (2.22) land on index 2. A caller must still check which
    // page that cell shows.
    if (p != 1 && n >= 2) i = int64_t(FLRound(float(p - 1) / float(n - 1) * float(s - 1)));
    i = std::clamp<int64_t>(i, 0, s - 1);
    return isRightToLeft() ? s - 1 - i : i;
}

int64_t FLThumbnailScrubber::leftCalloutPageNumber() const {
    const int64_t p = pageNumber();
    // Left to right the even page is on the left, so 4 is paired as 4 and 5, and page 1 would give
    // 0, hence not found. Right to left the sides swap: 5 on the left, 4 on the right.
    const int64_t l = isRightToLeft() ? (p % 2 == 0 ? p + 1 : p) : p - p % 2;
    return l < 1 ? NF : l;
}

int64_t FLThumbnailScrubber::rightCalloutPageNumber() const {
    const int64_t p = pageNumber();
    const int64_t r = isRightToLeft() ? p - p % 2 : (p % 2 == 0 ? p + 1 : p);
    // The side is empty past the last page, as for page 10 of 10 read left to right, and before
    // the first, as for page 1 read right to left.
    return (r > pageCount() || r < 1) ? NF : r;
}

// --- Requests -----------------------------------------------------------------------------------------------

Ref<UXImage> FLThumbnailScrubber::thumbnail(int64_t page, GFSize size, OBObject* context) {
    auto d = _delegate.lock();
    // A null result covers a missing delegate and a number that is no page, so callers can pass
    // the not-found side of a spread.
    if (!d || !isPage(page)) return nullptr;
    return d->thumbnailScrubber_thumbnailForPage_size_context(this, page, size, context);
}

OBValue FLThumbnailScrubber::titleForPage(int64_t page) {
    auto d = _delegate.lock();
    // A null value here differs from an empty title: the callouts fall back to page numbers for
    // the first and leave the caption blank for the second.
    if (!d || !isPage(page)) return OBValue();
    return d->thumbnailScrubber_pageTitleForPageNumber(this, page);
}

void FLThumbnailScrubber::cancelRequests(OBObject* context) {
    // A null context is ignored, so callers may pass a thumb that has not been made yet.
    if (auto d = _delegate.lock(); d && context) d->thumbnailScrubber_cancelPreviousRenderRequestsWithContext(this, context);
}

void FLThumbnailScrubber::cancelPendingRenderRequests() {
    cancelRequests(_imageThumb.get());
    cancelRequests(track());
}

void FLThumbnailScrubber::configureCell_pageRange_context(FLThumbnailScrubberCell* cell, OBRange range, OBObject* context) {
    if (!cell) return;
    // The context tells whose size to ask for: the thumb's own bounds, or the strip's segment size
    // for any other context.
    GFSize size = context == _imageThumb.get() ? _imageThumb->bounds().size : track()->segmentSize();
    const int64_t a = int64_t(range.location);
    auto* spread = dynamic_cast<FLSpreadThumbnailScrubberCell*>(cell);
    // A cell of the single-page kind, or single-page mode, takes just the first page of the range.
    if (!_showSpreads || !spread) {
        cell->setImage(thumbnail(a, size, context));
        return;
    }
    // Each side gets half the cell: a 32 by 22 spread cell asks for two images of 16 by 22.
    size.width /= 2;
    if (range.length == 2) {
        const int64_t left = isRightToLeft() ? a + 1 : a, right = isRightToLeft() ? a : a + 1;
        spread->setLeftImage(thumbnail(left, size, context));
        spread->setRightImage(thumbnail(right, size, context));
        // Both sides are expected even while a thumbnail is null and its image is still to come.
        spread->setShouldHaveLeftImage(true);
        spread->setShouldHaveRightImage(true);
    } else if ((a == 1 && !isRightToLeft()) || (a == pageCount() && isRightToLeft())) {
        // A lone first page is a right-hand page.
        spread->setLeftImage(nullptr);
        spread->setRightImage(thumbnail(a, size, context));
        spread->setShouldHaveLeftImage(false);
        spread->setShouldHaveRightImage(true);
    } else {
        // The other lone pages go on the left: page 10 of 10 when reading left to right, or page 1
        // of a longer book when reading right to left.
        spread->setLeftImage(thumbnail(a, size, context));
        spread->setRightImage(nullptr);
        spread->setShouldHaveLeftImage(true);
        spread->setShouldHaveRightImage(false);
    }
}

void FLThumbnailScrubber::setThumbnail_forPage_context(UXImage* image, int64_t page, OBObject* context) {
    if (!image || !isPage(page) || !context) return;
    if (context == _imageThumb.get()) {
        // The page may have changed since the request, so the image counts only if the thumb still
        // shows that page. The cell then asks the delegate again instead of taking this image,
        // which serves one side of a spread as well as the other.
        const OBRange shown = pageRangeForPageNumber(pageNumber());
        if (OBLocationInRange(uint64_t(page), shown)) configureCell_pageRange_context(_imageThumb.get(), shown, context);
        return;
    }
    if (context == track()) {
        // The index found for the page is only the nearest cell, so its actual range is checked
        // before anything is refreshed.
        const int64_t i = segmentIndexForPage(page);
        if (i == NF) return;
        const OBRange shown = pageRangeAtIndex(i);
        // A cell that shows another page by now (the strip was laid out anew) keeps what it has.
        if (OBLocationInRange(uint64_t(page), shown)) configureCell_pageRange_context(track()->cellAtIndex(i), shown, track());
        return;
    }
    UXView* pageView = _callout ? _callout->pageView() : nullptr;
    Ref<UXImage> held(image);
    if (auto* spread = dynamic_cast<FLSpreadThumbnailView*>(pageView)) {
        // Each side is a context of its own and takes the image directly. The page number is
        // compared as well, because the same view is reused when the callout moves to another
        // page.
        for (FLPageThumbnailView* side : {spread->leftPageView(), spread->rightPageView()})
            if (side == context && side->pageNumber() == uint64_t(page)) side->setImage(held);
    } else if (auto* single = dynamic_cast<FLPageThumbnailView*>(pageView)) {
        if (single == context && single->pageNumber() == uint64_t(page)) single->setImage(held);
    }
}

// --- Layout -------------------------------------------------------------------------------------------------

void FLThumbnailScrubber::_updateThumbnails() {
    if (pageCount() == NF) return;
    FLThumbnailScrubberTrack* t = track();
    // The track is one context for the whole strip, so this withdraws the requests of all its
    // cells before they ask anew.
    cancelRequests(t);
    const GFFloat pitch = segmentSize().width + FLThumbnailScrubberTrack::cellGap;
    const int64_t fits = pitch > 0 ? int64_t(std::trunc(bounds().size.width / pitch)) : 0;
    // The strip shows no more cells than fit: 300 pages with room for 20 give 20 cells, while 8
    // pages give 8.
    const int64_t count = std::max<int64_t>(0, std::min(idealCellCount(), fits));
    t->setSegmentCount(count);
    t->sizeToFit();
    // Cells are made when the track is laid out, so this must come before cellAtIndex is used
    // below.
    t->layoutIfNeeded();
    for (int64_t k = 0; k < count; ++k) {
        // Right to left the loop starts at the right end, where the first page is, so thumbnails
        // are asked for in reading order both ways.
        const int64_t i = isRightToLeft() ? count - 1 - k : k;
        configureCell_pageRange_context(t->cellAtIndex(i), pageRangeAtIndex(i), t);
    }
}

void FLThumbnailScrubber::_updateThumb() {
    if (!_imageThumb) return;
    // Withdraws what was asked for the previous page, so that only the new page's images are
    // awaited.
    cancelRequests(_imageThumb.get());
    configureCell_pageRange_context(_imageThumb.get(), pageRangeForPageNumber(pageNumber()), _imageThumb.get());
}

GFRect FLThumbnailScrubber::trackRectForBounds(GFRect b) {
    const GFSize s = track()->sizeThatFits(b.size);
    // Centres the strip on whole points: 300 points in a width of 375 leave 37.5 on each side,
    // which rounds to 38.
    return {{b.origin.x + FLRound((b.size.width - s.width) / 2), b.origin.y + FLRound((b.size.height - s.height) / 2)}, s};
}

GFRect FLThumbnailScrubber::hitRectForThumb() {
    // Built from the track's frame and not from the thumb's, so a touch anywhere along the strip,
    // or within the margin around it, starts tracking.
    const GFRect t = track()->frame();
    return {{t.origin.x - hitMargin, t.origin.y - hitMargin}, {t.size.width + 2 * hitMargin, t.size.height + 2 * hitMargin}};
}

GFRect FLThumbnailScrubber::thumbRect() {
    const GFRect t = track()->frame();
    const GFSize cell = track()->segmentSize();
    const GFSize ts = thumbSize();
    const int64_t n = pageCount();
    GFFloat c = cell.width / 2;
    if (n >= 2 && n != NF) {
        const OBRange r = pageRangeForPageNumber(pageNumber());
        // Moves the centre from the middle of the first cell to the middle of the last. With 11
        // pages, a 216-wide strip and 16-wide cells, page 6 gives 8 + 5 / 10 x 200 = 108. A pair
        // counts at its midpoint, so 4 and 5 sit at 4.5.
        if (isPage(int64_t(r.location)) || r.location == 0)
            c += (GFFloat(r.location) + (GFFloat(r.length) - 1) / 2 - 1) / GFFloat(n - 1) * (t.size.width - cell.width);
    }
    // Mirrored within the strip, so page 1 lies at the right end.
    if (isRightToLeft()) c = t.size.width - c;
    return {{FLRound(c - ts.width / 2) + t.origin.x, FLRound((t.size.height - ts.height) / 2) + t.origin.y}, ts};
}

void FLThumbnailScrubber::impl_layoutSubviews() {
    // Comes first because the cell count sets the track's size, from which the track's frame and
    // then the thumb's are worked out.
    _updateThumbnails();
    // The super call names UXControl, so the layout of FLScrubberControl is passed over and does
    // not place its own parts.
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("layoutSubviews"));
    const GFRect trackFrame = trackRectForBounds(bounds());
    // Frames are assigned only when they differ, here and for the thumb, to avoid setting off
    // needless layout.
    if (track()->frame() != trackFrame) track()->setFrame(trackFrame);
    const GFRect thumbFrame = thumbRect();
    FLThumbnailScrubberCell* t = thumb();
    if (t->frame() != thumbFrame) t->setFrame(thumbFrame);
    const GFFloat centre = thumbFrame.origin.x + thumbFrame.size.width / 2, half = thumbFrame.size.width / 2;
    const double v = value();
    // The thumb shows only at full progress, while enabled, and with its centre no more than half
    // its width outside the bounds.
    const bool show = progress() >= 1 && isEnabled() && v >= 0 && v <= 1 && centre >= -half &&
                      centre <= bounds().size.width + half;
    // Equality means the present state is the wrong one: hidden when it should show, or visible
    // when it should not.
    if (t->isHidden() == show) t->setHidden(!show);
}

// --- Tracking -----------------------------------------------------------------------------------------------

bool FLThumbnailScrubber::impl_pointInside(GFPoint point, UXEvent*) { return GFRectContainsPoint(hitRectForThumb(), point); }

double FLThumbnailScrubber::fractionAtTouch(UXTouch* touch) const {
    FLThumbnailScrubberTrack* t = const_cast<FLThumbnailScrubber*>(this)->track();
    const GFFloat width = t->bounds().size.width;
    // Measured in the track, not the control, so the margins beside the strip clamp to 0 or 1.
    const float x = float(touch->locationInView(t).x);
    float f = width > 0 ? std::clamp(x / float(width), 0.0f, 1.0f) : 0.0f;
    // Turned round so that 0 is the start of the book in both directions: a touch at 50 on a
    // 200-wide strip gives 0.25, or 0.75 right to left.
    return isRightToLeft() ? 1 - f : f;
}

bool FLThumbnailScrubber::impl_beginTracking(UXTouch* touch, UXEvent*) {
    if (GFRectContainsPoint(hitRectForThumb(), touch->locationInView(this))) sendActionsForControlEvents(UXControlEventValueChanged);
    const float f = float(fractionAtTouch(touch));
    const float n = float(std::max<int64_t>(0, pageCount()));
    FLScrubberControl::setValue(f);
    // Ten pages and a fraction of 0.25 give 3.5, cut to page 3. A fraction of 1 would give 11 and
    // is held to 10, and the outer bound keeps the page at 1 or more even in an empty book.
    setPageNumber(int64_t(std::trunc(std::max(std::min(n, f * n + 1), 1.0f))));
    return true;
}

bool FLThumbnailScrubber::impl_continueTracking(UXTouch* touch, UXEvent*) {
    // value() is worked out from the page, so comparing it before and after tells whether the
    // finger reached another page or spread.
    const double before = value();
    const double f = fractionAtTouch(touch);
    const int64_t n = pageCount();
    FLScrubberControl::setValue(f);
    // The check keeps the clamp's upper bound from falling below 1 when there are no pages. A
    // fraction of 1 with 10 pages gives 11, which is held to 10.
    if (isPage(n)) setPageNumber(std::clamp<int64_t>(int64_t(std::floor(f * double(n))) + 1, 1, n));
    // Places the thumb for the new page before the listeners of the event run.
    layoutIfNeeded();
    // Moves that stay on one page or in one spread send nothing.
    if (value() != before) sendActionsForControlEvents(UXControlEventValueChanged);
    return true;
}

// --- Callout ------------------------------------------------------------------------------------------------

void FLThumbnailScrubber::updateSpreadCallout(GFSize page) {
    // The view is kept if it is already a spread; a single-page view from the other mode fails the
    // cast and is replaced.
    auto* spread = dynamic_cast<FLSpreadThumbnailView*>(_callout->pageView());
    const GFRect frame{{0, 0}, {2 * page.width, page.height}};
    if (spread) {
        spread->setFrame(frame);
    } else {
        Ref<FLSpreadThumbnailView> made = FLSpreadThumbnailView::make(frame);
        spread = made.get();
        _callout->setPageView(made);
    }
    spread->setPageSize(page);
    FLPageThumbnailView* leftView = spread->leftPageView();
    FLPageThumbnailView* rightView = spread->rightPageView();
    // Each side asks with itself as context, so each has to be cancelled separately.
    cancelRequests(leftView);
    cancelRequests(rightView);
    const int64_t l = leftCalloutPageNumber(), r = rightCalloutPageNumber();
    const OBValue tl = titleForPage(l), tr = titleForPage(r);
    auto fill = [&](FLPageThumbnailView* v, int64_t p, const OBValue& title) {
        // The number is set before the image is asked for, because a late image is accepted only
        // if its page matches it.
        v->setPageNumber(uint64_t(p));
        v->setPageTitle(title.isString() ? title.stringValue() : std::string());
        v->setImage(thumbnail(p, page, v));
        v->setShowsPageNumber(false);
    };
    fill(leftView, l, tl);
    fill(rightView, r, tr);
    std::string caption;
    // One title, even an empty one, is enough to keep page numbers out of the caption. Two filled
    // titles give a range, one gives a single page, and none leaves the caption blank.
    if (!tl.isNull() || !tr.isNull()) {
        if (hasText(tl) && hasText(tr)) {
            // Right to left the left side holds the higher page, so the titles are swapped to put
            // the lower page first.
            const bool leftFirst = l < r;
            caption = obStringWithFormat(FLThumbnailLocalizedString("Pages x-y"), (leftFirst ? tl : tr).stringValue(),
                                         (leftFirst ? tr : tl).stringValue());
        } else if (hasText(tl) || hasText(tr)) {
            caption = obStringWithFormat(FLThumbnailLocalizedString("Page x"), (hasText(tl) ? tl : tr).stringValue());
        }
    } else if (l != NF && r != NF) {
        caption = obStringWithFormat(FLThumbnailLocalizedString("Page x-y of z"), number(l), number(r), number(pageCount()));
    } else if (l != NF || r != NF) {
        // Only one side has a page here, such as page 1 alone on the right when reading left to
        // right.
        caption = obStringWithFormat(FLThumbnailLocalizedString("Page x of z"), number(r != NF ? r : l), number(pageCount()));
    }
    _callout->subtitle()->setText(caption);
    spread->setHidesSpine(_hidesSpine);
}

void FLThumbnailScrubber::updatePageCallout(GFSize page) {
    // Mirrors the spread version: a spread view left from the other mode is replaced by a single
    // page view.
    auto* single = dynamic_cast<FLPageThumbnailView*>(_callout->pageView());
    const GFRect frame{{0, 0}, page};
    if (single) {
        single->setFrame(frame);
    } else {
        Ref<FLPageThumbnailView> made = FLPageThumbnailView::make(frame);
        single = made.get();
        _callout->setPageView(made);
    }
    cancelRequests(single);
    const int64_t p = pageNumber();
    const OBValue title = titleForPage(p);
    single->setPageNumber(uint64_t(p));
    single->setPageTitle(title.isString() ? title.stringValue() : std::string());
    single->setImage(thumbnail(p, page, single));
    std::string caption;
    // An empty title leaves the caption blank; only a value that is no string falls back to the
    // page number and count.
    if (title.isString()) {
        if (hasText(title)) caption = obStringWithFormat(FLThumbnailLocalizedString("Page x"), title.stringValue());
    } else if (isPage(p)) {
        caption = obStringWithFormat(FLThumbnailLocalizedString("Page x of z"), number(p), number(pageCount()));
    }
    _callout->subtitle()->setText(caption);
}

void FLThumbnailScrubber::_updateCalloutPageView() {
    if (!_callout) return;
    // Worked out on every refresh, since it depends on the size class as well as on the page
    // ratio.
    const GFSize page = calloutImageSize();
    if (_showSpreads) updateSpreadCallout(page);
    else updatePageCallout(page);
    _callout->pageView()->setNeedsLayout();
    _callout->setNeedsLayout();
}

void FLThumbnailScrubber::obRegister(OBRegistry& r) {
    using C = FLThumbnailScrubber;
    // The strings are the selectors that messages are sent by, as with newTrack and
    // layoutSubviews, so renaming a method must leave them as they are.
    r.def<C, FLScrubberControl>("FLThumbnailScrubber")
        .ivar("_imageThumb", &C::_imageThumb)
        .ivar("_callout", &C::_callout)
        .ivar("_strokeColor", &C::_strokeColor)
        .ivar("_inMiniBar", &C::_inMiniBar)
        .ivar("_showSpreads", &C::_showSpreads)
        .ivar("_hidesSpine", &C::_hidesSpine)
        .ivar("_cellAspectRatio", &C::_cellAspectRatio)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .property("callout", &C::callout, &C::setCallout)
        .property("strokeColor", &C::strokeColor, &C::setStrokeColor)
        .property("showSpreads", &C::showSpreads, &C::setShowSpreads)
        .property("hidesSpine", &C::hidesSpine, &C::setHidesSpine)
        .property("cellAspectRatio", &C::cellAspectRatio, &C::setCellAspectRatio)
        .property("pageNumber", &C::pageNumber, &C::setPageNumber)
        .exposed("setPageCount:", &C::setPageCount)
        .exposed("value", &C::value)
        .exposed("thumb", &C::thumb)
        .exposed("track", &C::track)
        .exposed("VXToolbarUpdateForMiniBarState:", &C::VXToolbarUpdateForMiniBarState)
        .exposed("trackRectForBounds:", &C::trackRectForBounds)
        .exposed("hitRectForThumb", &C::hitRectForThumb)
        .exposed("thumbRect", &C::thumbRect)
        .exposed("segmentSize", &C::segmentSize)
        .exposed("idealCellCount", &C::idealCellCount)
        .exposed("pageRangeForPageNumber:", &C::pageRangeForPageNumber)
        .exposed("pageRangeAtIndex:", &C::pageRangeAtIndex)
        .exposed("segmentIndexForPage:", &C::segmentIndexForPage)
        .exposed("configureCell:pageRange:context:", &C::configureCell_pageRange_context)
        .exposed("cancelPendingRenderRequests", &C::cancelPendingRenderRequests)
        .exposed("setThumbnail:forPage:context:", &C::setThumbnail_forPage_context)
        .exposed("calloutImageSize", &C::calloutImageSize)
        .exposed("leftCalloutPageNumber", &C::leftCalloutPageNumber)
        .exposed("rightCalloutPageNumber", &C::rightCalloutPageNumber)
        .exposed("_updateThumbnails", &C::_updateThumbnails)
        .exposed("_updateThumb", &C::_updateThumb)
        .exposed("_updateCalloutPageView", &C::_updateCalloutPageView)
        .dispatched("newTrack", &C::impl_newTrack)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("pointInside:withEvent:", &C::impl_pointInside)
        .dispatched("beginTrackingWithTouch:withEvent:", &C::impl_beginTracking)
        .dispatched("continueTrackingWithTouch:withEvent:", &C::impl_continueTracking);
}
