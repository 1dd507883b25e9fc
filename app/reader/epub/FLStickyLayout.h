#pragma once
// Where the note stickies of a chapter go: each one's margin place beside its
// highlight, the order they are kept in, and how overlapping ones spread out
// (in rows for horizontal text, in columns for vertical text), 16 points of
// overlap allowed.
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

struct FLStickyLayout {
    static constexpr GFFloat kSize = 44;
    static constexpr GFFloat kOverlap = 16;

    // What places one sticky, in the adornment container's coordinates.
    struct Placement {
        GFRect annotation;   // the highlight's rect (its visible part in pages)
        GFRect content;      // the chapter's view frame
        GFRect web;          // the web view's frame
        GFRect container;    // the container's bounds
        GFFloat imageHeight = 20;
        uint64_t layout = 1;  // 2 vertical scroll, 3 horizontal scroll, other paged
        bool verticalDocument = false;
        bool compactWidth = false;
        bool rtlReader = false;       // the book reads right to left
        bool rtlInterface = false;    // the application's layout runs right to left
        int64_t layoutDirection = 0;  // the reader's page layout direction
        bool portrait = true;
        GFFloat topBars = 64;         // status bar and top toolbar
        GFFloat scrollingPageWidth = 0, scrollingPageHeight = 0;
    };
    static GFPoint origin(const Placement& p);

    // Two stickies by their frames and their highlights' rects: -1, 0 or 1.
    struct Item {
        GFRect frame;
        GFRect annotation;
    };
    static int compare(const Item& a, const Item& b, bool verticalDocument, bool rightToLeftText);

    // Spreads the sorted frames inside the bounds.
    static void spread(std::vector<GFRect>& frames, GFRect bounds, bool verticalDocument);
};
