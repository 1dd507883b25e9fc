#pragma once
// What the reader's categories speak of a position: the page-position string
// of the open book and the page of a zoomed picture-book page.
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>

// "page.num.of.loading" while the pages are not known (the location is the
// not-found value), else page L of C, or pages L to L + N - 1 of C for a spread.
std::string FLAccessibilityLocalizedPagePosition(OBRange pages, int64_t pageCount);

struct FLAccessibilityZoomPosition {
    int64_t page = 1;
    int64_t pages = 1;
};
// The page a zoomed view shows along one direction: the content cut into pages of
// the visible extent (rounded up), and the page that holds the visible middle.
// Content or a visible extent of no size reads as one page.
FLAccessibilityZoomPosition FLAccessibilityZoomingScrollPosition(GFRect visible, GFSize content, bool vertical);
