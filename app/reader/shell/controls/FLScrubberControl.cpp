/*
 * Turns a finger's position into a page and a page into a thumb position. The reading value isn't
 * stored here but in the track, which also holds the loading progress, style and direction; the
 * control keeps the page, the count and the axis. Outside a drag, a new page or count rewrites the
 * value; during a drag, trackToPoint derives both value and page from the finger. Setters mostly
 * just ask for layout, and layoutSubviews then places the track and thumb and decides whether the
 * thumb shows.
 */
#include "app/reader/shell/controls/FLScrubberControl.h"

#include "app/reader/shell/controls/FLClassicScrubberTrack.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTouch.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLScrubberControl);

namespace {
// The same test serves pages and counts, so a count of NotFound is kept out of the arithmetic
// below.
bool isPage(int64_t page) { return page > 0 && page != FLScrubberControl::NotFound; }

// A white disc with a soft grey rim.
Ref<UXImage> thumbImage() {
    // Drawn on first use and then shared by all scrubbers.
    static Ref<UXImage> image = [] {
        const GFFloat s = FLScrubberControl::thumbSize;
        Ref<GFImage> drawn = GFImage::makeByDrawing({s, s}, 2, false, [&](GFContext& c) {
            c.setFillColorRGBA(0, 0, 0, 0.2);
            c.addPath(*GFPath::makeWithEllipseInRect({{0, 0}, {s, s}}));
            c.fillPath();
            c.setFillColorRGBA(1, 1, 1, 1);
            // The white disc is inset by one point on each side, so a one-point ring of the 20
            // percent black disc beneath it stays visible as the rim.
            c.addPath(*GFPath::makeWithEllipseInRect({{1, 1}, {s - 2, s - 2}}));
            c.fillPath();
        });
        return UXImage::imageWithGFImage(drawn);
    }();
    return image;
}
}  // namespace

double FLScrubberControl::valueForPosition(GFFloat position, GFFloat trackStart, GFFloat trackLength, bool rightToLeft,
                                           double current) {
    // Written as !(trackLength > 0) so that a NaN length is caught along with zero and negative
    // ones.
    if (!(trackLength > 0) || !std::isfinite(trackLength) || !std::isfinite(position)) return current;
    // Position 50 on a track from 0 to 200 gives 0.25, or 0.75 right to left. Positions past
    // either end are held at that end.
    double v = std::clamp(double(position - trackStart) / double(trackLength), 0.0, 1.0);
    return rightToLeft ? 1 - v : v;
}

int64_t FLScrubberControl::pageForValue(double value, int64_t count) {
    if (!isPage(count)) return NotFound;
    // NaN is handled apart because clamp would let it through; it counts as the start of the book.
    const double v = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    // Compared as a double before converting: a count near the largest integer rounds up to
    // 2^63 as a double, which no signed 64-bit page can hold.
    const double page = std::floor(v * double(count)) + 1;
    // Value 0.5 of 40 pages gives floor(20) + 1 = 21, while value 1 gives 41 and is brought back
    // to 40 here. Only a page below the count reaches the conversion to an integer.
    if (!(page < double(count))) return count;
    return page < 1 ? 1 : int64_t(page);
}

// Divides by count - 1 so that the last page lands exactly on 1: page 21 of 41 is 20 / 40 = 0.5. A
// single page is answered early, since it would divide by zero. pageForValue multiplies by the
// full count, so the two aren't exact inverses, but 0.5 of 41 still gives floor(20.5) + 1 = 21.
double FLScrubberControl::valueForPage(int64_t page, int64_t count) {
    if (!isPage(page) || !isPage(count) || count == 1) return 0;
    return std::clamp(double(page - 1) / double(count - 1), 0.0, 1.0);
}

void FLScrubberControl::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    // Made by name, a view is sent this once more: its parts are made only the first time.
    if (_thumb) return;
    _thumb = UXImageView::makeWithImage(thumbImage());
    _thumb->setUserInteractionEnabled(false);
    // The track goes in before the thumb so that the thumb is drawn over it.
    addSubview(track());
    addSubview(_thumb.get());
}

// Sent as a message and not called directly, so that a subclass's override by selector is the one
// that runs, even during initialization.
Ref<FLScrubberTrack> FLScrubberControl::newTrack() {
    static const OBSel sel = obSel("newTrack");
    return obSend<Ref<FLScrubberTrack>>(this, sel);
}

Ref<FLScrubberTrack> FLScrubberControl::impl_newTrack() {
    Ref<FLClassicScrubberTrack> t = FLClassicScrubberTrack::make();
    t->setUserInteractionEnabled(false);
    return t;
}

// Only creates the track; impl_initWithFrame is what adds it to the view.
FLScrubberTrack* FLScrubberControl::track() {
    if (!_track) _track = newTrack();
    return _track.get();
}

void FLScrubberControl::setPageNumber(int64_t page) {
    if (!isPage(page)) page = NotFound;
    // Setting the page it already has leaves the value alone, even one that setValue has moved
    // elsewhere.
    if (page == _pageNumber) return;
    _pageNumber = page;
    setNeedsLayout();
    // During a drag the value belongs to the finger, so the new page is stored without moving the
    // thumb.
    if (!isTracking()) updateValueFromPage();
}

// The count is stored as given and checked where it is used. The value is worked out again each
// time, so page and count may be set in either order: page 21 without a count gives 0, and a count
// of 41 then makes it 0.5.
void FLScrubberControl::setPageCount(int64_t count) {
    _pageCount = count;
    setNeedsLayout();
    if (!isTracking()) updateValueFromPage();
}

void FLScrubberControl::updateValueFromPage() { setValue(valueForPage(_pageNumber, _pageCount)); }

double FLScrubberControl::value() const { return _track ? _track->readingProgress() : 0; }

// Moves the thumb but leaves the page number as it was.
void FLScrubberControl::setValue(double value) {
    track()->setReadingProgress(value);
    setNeedsLayout();
}

// Without a track the book counts as fully loaded.
double FLScrubberControl::progress() const { return _track ? _track->loadingProgress() : 1; }

void FLScrubberControl::setProgress(double progress) {
    track()->setLoadingProgress(progress);
    setNeedsLayout();
}

int64_t FLScrubberControl::style() const { return _track ? _track->style() : 0; }
void FLScrubberControl::setStyle(int64_t style) { track()->setStyle(style); }

void FLScrubberControl::setOrientation(bool vertical) {
    _vertical = vertical;
    track()->setTrackOrientation(vertical ? 1 : 0);
    setNeedsLayout();
}

UXUserInterfaceLayoutDirection FLScrubberControl::layoutDirection() const {
    return _track ? _track->layoutDirection() : UXUserInterfaceLayoutDirectionLeftToRight;
}

void FLScrubberControl::setLayoutDirection(UXUserInterfaceLayoutDirection direction) {
    track()->setLayoutDirection(direction);
    setNeedsLayout();
}

void FLScrubberControl::impl_setEnabled(bool on) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("setEnabled:"), on);
    // Whether the thumb shows depends on the enabled state, and that is decided during layout.
    setNeedsLayout();
}

// The track is shortened by half a thumb at each end, so the thumb stays within the bounds at
// values 0 and 1. A control 224 wide gets a track from 12 to 212; one narrower than the thumb gets
// length 0.
GFRect FLScrubberControl::trackRectForBounds(GFRect b) {
    const GFFloat half = thumbSize / 2;
    if (_vertical) return {{b.origin.x, b.origin.y + half}, {b.size.width, std::max<GFFloat>(0, b.size.height - thumbSize)}};
    return {{b.origin.x + half, b.origin.y}, {std::max<GFFloat>(0, b.size.width - thumbSize), b.size.height}};
}

GFRect FLScrubberControl::thumbRect() {
    GFRect t = trackRectForBounds(bounds());
    // Only the picture is mirrored: right to left, value 0.3 on that 200-point track puts the
    // centre at 12 + 0.7 × 200 = 152.
    const double along = track()->isRightToLeft() ? 1 - value() : value();
    GFPoint centre = _vertical ? GFPoint{t.origin.x + t.size.width / 2, t.origin.y + GFFloat(along) * t.size.height}
                               : GFPoint{t.origin.x + GFFloat(along) * t.size.width, t.origin.y + t.size.height / 2};
    return {{centre.x - thumbSize / 2, centre.y - thumbSize / 2}, {thumbSize, thumbSize}};
}

GFRect FLScrubberControl::hitRectForThumb() {
    GFRect r = thumbRect();
    // Adds (44 - 24) / 2 = 10 points on each side.
    const GFFloat grow = std::max<GFFloat>(0, (minimumHitSize - thumbSize) / 2);
    return {{r.origin.x - grow, r.origin.y - grow}, {r.size.width + 2 * grow, r.size.height + 2 * grow}};
}

// The thumb's area replaces the usual test against the bounds. It can reach outside them: on a
// control 30 high it runs from y -7 to 37.
bool FLScrubberControl::impl_pointInside(GFPoint point, UXEvent*) { return GFRectContainsPoint(hitRectForThumb(), point); }

UXView* FLScrubberControl::impl_hitTest(GFPoint point, UXEvent* event) {
    // The superclass isn't asked, so its usual conditions for refusing a touch are repeated here.
    if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01) return nullptr;
    if (!pointInside_withEvent(point, event)) return nullptr;
    // The margin grown around the thumb gives way to a control drawn there (the reader's "Back to N" under it).
    return GFRectContainsPoint(thumbRect(), point) || !siblingControlAt(point, event) ? this : nullptr;
}

bool FLScrubberControl::siblingControlAt(GFPoint point, UXEvent* event) {
    UXView* parent = superview();
    if (!parent) return false;
    for (const Ref<UXView>& sibling : parent->subviews()) {
        // Asking itself would lead back into its own hit test without end.
        if (sibling.get() == this) continue;
        if (dynamic_cast<UXControl*>(sibling->hitTest_withEvent(convertPoint_toView(point, sibling.get()), event))) return true;
    }
    return false;
}

bool FLScrubberControl::impl_beginTracking(UXTouch* touch, UXEvent*) {
    if (!GFRectContainsPoint(hitRectForThumb(), touch->locationInView(this))) return false;
    // Sent although nothing has moved yet, so the owner hears of the grab with the current page.
    sendActionsForControlEvents(UXControlEventValueChanged);
    return true;
}

// The page is stored before the value is compared, so it agrees with the value even when the
// answer is false. Without a count both fall back to "no page" and 0.
bool FLScrubberControl::trackToPoint(GFPoint point) {
    GFRect t = trackRectForBounds(bounds());
    const double before = value();
    double v;
    if (!isPage(_pageCount)) {
        v = 0;
        _pageNumber = NotFound;
    } else {
        v = _vertical ? valueForPosition(point.y, t.origin.y, t.size.height, track()->isRightToLeft(), before)
                      : valueForPosition(point.x, t.origin.x, t.size.width, track()->isRightToLeft(), before);
        _pageNumber = pageForValue(v, _pageCount);
    }
    if (v == before) return false;
    track()->setReadingProgress(v);
    setNeedsLayout();
    // Laid out at once, so that the thumb is already in place when the caller sends value-changed.
    layoutIfNeeded();
    return true;
}

bool FLScrubberControl::impl_continueTracking(UXTouch* touch, UXEvent*) {
    if (trackToPoint(touch->locationInView(this))) sendActionsForControlEvents(UXControlEventValueChanged);
    // The drag goes on wherever the finger is; steps that leave the value as it was are just not
    // reported.
    return true;
}

bool FLScrubberControl::thumbShouldShow(GFRect thumbFrame) {
    // Along the track's axis: the thumb may stand out by half its size at either end, no more.
    const GFFloat half = (_vertical ? thumbFrame.size.height : thumbFrame.size.width) / 2;
    const GFFloat centre = (_vertical ? thumbFrame.origin.y : thumbFrame.origin.x) + half;
    const GFFloat length = _vertical ? bounds().size.height : bounds().size.width;
    const double v = value();
    // For a control 224 long the centre may lie from -12 to 236.
    return progress() >= 1 && isEnabled() && v >= 0 && v <= 1 && centre >= -half && centre <= length + half;
}

void FLScrubberControl::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("layoutSubviews"));
    const GFRect trackFrame = trackRectForBounds(bounds()), thumbFrame = thumbRect();
    if (track()->frame() != trackFrame) track()->setFrame(trackFrame);
    // While dragging only the thumb's centre moves: one property of its layer, not two.
    if (_thumb->bounds().size != thumbFrame.size) _thumb->setFrame(thumbFrame);
    const GFPoint centre{thumbFrame.origin.x + thumbFrame.size.width / 2, thumbFrame.origin.y + thumbFrame.size.height / 2};
    if (_thumb->center() != centre) _thumb->setCenter(centre);
    // Hiding is worked out again at each layout, so a change to anything thumbShouldShow reads
    // must be followed by a layout request.
    const bool hidden = !thumbShouldShow(thumbFrame);
    if (_thumb->isHidden() != hidden) _thumb->setHidden(hidden);
}

void FLScrubberControl::obRegister(OBRegistry& r) {
    using C = FLScrubberControl;
    // These names are looked up at run time, so a renamed string still compiles but breaks the
    // callers that find the member by it.
    r.def<C, UXControl>("FLScrubberControl")
        .ivar("_thumb", &C::_thumb)
        .ivar("_pageNumber", &C::_pageNumber)
        .ivar("_pageCount", &C::_pageCount)
        .ivar("_track", &C::_track)
        .property("pageNumber", &C::pageNumber, &C::setPageNumber)
        .property("pageCount", &C::pageCount, &C::setPageCount)
        .property("value", &C::value, &C::setValue)
        .property("progress", &C::progress, &C::setProgress)
        .property("style", &C::style, &C::setStyle)
        .property("orientation", &C::orientation, &C::setOrientation)
        .property("layoutDirection", &C::layoutDirection, &C::setLayoutDirection)
        .exposed("track", &C::track)
        .exposed("trackRectForBounds:", &C::trackRectForBounds)
        .exposed("thumbRect", &C::thumbRect)
        .exposed("hitRectForThumb", &C::hitRectForThumb)
        .dispatched("newTrack", &C::impl_newTrack)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("setEnabled:", &C::impl_setEnabled)
        .dispatched("pointInside:withEvent:", &C::impl_pointInside)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .dispatched("beginTrackingWithTouch:withEvent:", &C::impl_beginTracking)
        .dispatched("continueTrackingWithTouch:withEvent:", &C::impl_continueTracking)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
