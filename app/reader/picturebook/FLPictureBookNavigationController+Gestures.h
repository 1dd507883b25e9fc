#pragma once
// The rules behind the picture-book reader's taps and swipes, as plain
// arithmetic on what the controller reads from its views: which tap turns a
// page (visual sides: 1 the page on the left, 2 the page on the right), what a
// double tap zooms to, and when a swipe may begin. The controller's
// operations (FLPictureBookNavigationController+Gestures.cpp) gather the
// inputs and act on the answers.

#include "platform/draw/GFGeometry.h"

#include <cstdint>

struct FLPictureBookTapZones {
    // The tap, in the view it landed in and in the book view.
    GFFloat x = 0, viewMinX = 0, viewMaxX = 0;
    GFFloat bookX = 0, bookMinX = 0, bookMidX = 0, bookMaxX = 0;
    // The configuration's tapToTurnWidth.
    GFFloat turnWidth = 80;
    // "FLLeftTapTurnToNext": either edge turns forward in reading order.
    bool leftTapTurnsToNext = false;
    bool rightToLeft = false;
    // The scroll view is zoomed above its minimum (into one page or further).
    bool zoomedAboveMinimum = false;
    bool ignoreOppositePage = false;
    bool singlePageMode = false;
    int64_t pageOffset = 0;

    // 0 nothing, 1 the previous page (left), 2 the next page (right).
    int64_t action() const;
};

// What a double tap zooms to.
enum class FLPictureBookDoubleTapZoom {
    TappedPage,  // the page of the tapped half
    Spread,      // back to the whole spread
    IntoPoint,   // a quarter of the way from the zoom of the moment to the largest, about the tap
};
FLPictureBookDoubleTapZoom FLPictureBookDoubleTapZoomFor(bool zoomedBeyondPageOrFreely, bool singlePageSupported,
                                                         bool portrait, bool zoomedToSinglePage);

// A left swipe (toward the next page on the right) begins only with the scroll view at its right end
// (within 5 points), or in single-page mode unless a finger spread curl is in progress.
bool FLPictureBookLeftSwipeBegins(GFFloat contentOffsetX, GFFloat boundsWidth, GFFloat contentWidth,
                                  bool fingerSpreadCurl, bool singlePageMode);

// A right swipe: a finger curl in progress is cancelled and the turn waits for its end.
struct FLPictureBookRightSwipe {
    bool cancelSpreadCurl = false;
    bool cancelSinglePageCurl = false;
    // turnToPreviousPage once the cancelled curl has ended.
    bool turnAfterCurl = false;
    bool begins = false;
};
FLPictureBookRightSwipe FLPictureBookRightSwipeFor(GFFloat contentOffsetX, bool fingerSpreadCurl, bool singlePageCurl,
                                                   bool singlePageMode);
