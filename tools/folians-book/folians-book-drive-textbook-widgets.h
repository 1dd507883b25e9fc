#pragma once
// What the textbook drive reports of the page's widgets: each widget on the canvas with where it shows in the
// window, and the widget the expanded view shows.

#include "platform/core/OBValue.h"

class HXDocumentViewController;
class UXWindow;

// [{"kind", "frame": [x, y, width, height]}]: the page canvas's expandable widget reps in the canvas's order, by
// class, each with its hit-testing bounds in window points.
OBValue foliansBookTextbookWidgets(HXDocumentViewController* pages, UXWindow* window);
// The class of the info the expanded view shows, or null when none shows.
OBValue foliansBookTextbookExpanded(HXDocumentViewController* pages);
