#pragma once
// The textbook's scroll-view additions: pages of a paging scroll view, whether
// it rests on its first or last page, whether it can scroll, stopping pans, and
// where a paged deceleration settles ("spi_pageDecelerationTarget" by name), and
// whether its scrolls may go on to the scroll view that holds it (by name too).

#include "platform/draw/GFGeometry.h"

#include <cstdint>

class UXScrollView;

// Whether this scroll view is being dragged, else its ancestors' answer.
bool isAncestorScrollViewDragging(const UXScrollView* scrollView);
// 0 unless paging; else whole pages of the content (0 for a view of no width).
uint64_t pageCount(const UXScrollView* scrollView);
bool isSettledOnFirstOrLastPage(const UXScrollView* scrollView);
bool canScroll(const UXScrollView* scrollView);
// Cancels every pan of the scroll view that is possible, began or changed.
void hx_killPans(UXScrollView* scrollView);
// Where a running paged deceleration settles; the current offset when none runs.
GFPoint spi_pageDecelerationTarget(const UXScrollView* scrollView);
// "mayPassScrollEventsToNextResponder": a scroll that reaches this view's end may move an enclosing textbook scroll
// view (the default); a pop-up's canvas keeps its scrolls to itself.
bool mayPassScrollEventsToNextResponder(const UXScrollView* scrollView);
void setMayPassScrollEventsToNextResponder(UXScrollView* scrollView, bool mayPass);
