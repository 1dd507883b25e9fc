#pragma once
// The page scrubber: a thumb on a track that the reader drags to a page. The
// value is the reading position from 0 to 1; the page is value × count + 1,
// kept within 1…count. In a right-to-left book the track runs from the right
// edge. Dragging begins only on the thumb; while it tracks, the page and value
// follow the finger and the owner hears value-changed; otherwise the owner
// sets the page and count and the value follows them.
//
// Page numbers and counts are signed: 0 or less (and the not-found value) mean
// "no page". A track of no width keeps the value; a count of 0 or not-found
// gives no page and value 0.

#include "app/reader/shell/controls/FLScrubberTrack.h"
#include "platform/core/OBRange.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXImageView.h"

class FLScrubberControl : public UXControl {
public:
    static constexpr int64_t NotFound = int64_t(OBNotFound);
    static constexpr GFFloat thumbSize = 24;
    // The thumb takes touches over at least this much.
    static constexpr GFFloat minimumHitSize = 44;

    FLScrubberControl() = default;
    // "init"
    static Ref<FLScrubberControl> make(GFRect frame = GFRectZero) { return makeWithFrame<FLScrubberControl>(frame); }

    // The arithmetic by itself.
    // The position's fraction of the track along its axis, mirrored right to left, within 0…1;
    // the current value when the track has no length.
    static double valueForPosition(GFFloat position, GFFloat trackStart, GFFloat trackLength, bool rightToLeft,
                                   double current);
    // value × count + 1 within 1…count; NotFound for no count.
    static int64_t pageForValue(double value, int64_t count);
    // 0 for page 1 or none, 1 for the last page, the share of the pages between.
    static double valueForPage(int64_t page, int64_t count);

    int64_t pageNumber() const noexcept { return _pageNumber; }
    void setPageNumber(int64_t page);
    int64_t pageCount() const noexcept { return _pageCount; }
    void setPageCount(int64_t count);
    double value() const;
    void setValue(double value);
    double progress() const;
    void setProgress(double progress);
    int64_t style() const;
    void setStyle(int64_t style);
    bool orientation() const noexcept { return _vertical; }
    void setOrientation(bool vertical);
    UXUserInterfaceLayoutDirection layoutDirection() const;
    void setLayoutDirection(UXUserInterfaceLayoutDirection direction);

    // Made on first use: a classic track unless a subclass gives another.
    FLScrubberTrack* track();
    UXImageView* thumb() const noexcept { return _thumb.get(); }

    GFRect trackRectForBounds(GFRect bounds);
    GFRect thumbRect();
    GFRect hitRectForThumb();

    // One tracking step at a point in the control's space (what a moving finger does): answers
    // whether the value changed.
    bool trackToPoint(GFPoint point);

    static void obRegister(OBRegistry&);

protected:
    // Dispatched: the track a subclass shows.
    Ref<FLScrubberTrack> newTrack();

private:
    Ref<FLScrubberTrack> impl_newTrack();
    void impl_initWithFrame(GFRect frame);
    void impl_setEnabled(bool on);
    bool impl_pointInside(GFPoint point, UXEvent* event);
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    // Whether a control beside this one in its superview takes a touch at the point.
    bool siblingControlAt(GFPoint point, UXEvent* event);
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    bool impl_continueTracking(UXTouch* touch, UXEvent* event);
    void impl_layoutSubviews();
    void updateValueFromPage();
    bool thumbShouldShow(GFRect thumbFrame);

    int64_t _pageNumber = NotFound;
    int64_t _pageCount = 0;
    bool _vertical = false;
    Ref<FLScrubberTrack> _track;
    Ref<UXImageView> _thumb;
};
