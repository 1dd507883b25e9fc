#pragma once
// The rules behind the picture-book reader's finger curls and read-aloud
// hint, as plain arithmetic: where a press may start a curl, where a curl
// goes, how far a finger must travel and how the page offset moves when it
// completes. The controller's curl operations
// (FLPictureBookNavigationController+Curls.cpp) gather the inputs and act.

#include "platform/draw/GFGeometry.h"

#include <cstdint>

struct FLPictureBookCurlPress {
    // Presses start curls only this close to an edge: the page's in single-page mode, the spread's otherwise.
    static constexpr GFFloat singlePageMargin = 22, spreadMargin = 88;

    GFFloat x = 0, width = 0;
    bool singlePageMode = false;
    bool freeZoom = false;
    bool rightToLeft = false;
    bool contentRenderComplete = true;
    int64_t pageOffset = 0, pageCount = 0;

    bool allowed() const;
};

struct FLPictureBookCurlRules {
    // The offset a curl leaves for: a spread (two pages) or a single page (one), clamped to the book.
    static int64_t targetOffset(int64_t pageOffset, int64_t pageCount, bool towardHigherOffsets, int64_t step);
    // The share of the container a finger must travel: half with the spread shown whole, else a quarter.
    static double threshold(bool spreadShownWhole) { return spreadShownWhole ? 0.5 : 0.25; }
    // How far the offset moves when a finger spread curl completes: a spread shown whole moves two pages,
    // a zoomed one page; up when the visual direction and the book's direction disagree.
    static int64_t offsetChange(bool spreadShownWhole, bool rightToLeft, bool forwardCurl);
    // The lower outer corner of a container of the size (where reading goes next), and the point the
    // read-aloud hint lifts it to.
    static GFPoint readAloudCorner(GFSize container, bool rightToLeft);
    static GFPoint readAloudHintPoint(GFPoint corner, bool rightToLeft);
    static constexpr GFFloat readAloudLift = 50;
};
