#pragma once
// What "read" prints of one layout's body beside its text: the drawables where
// the read put them (inline or attached in the text, floating on a page, in the
// flow's gutter), the tables among them with their grid, merges, cells and the
// one stroke drawn on each grid-line segment, the pages with their body boxes
// and character ranges, and the storage anchors recorded for element IDs.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <map>
#include <string>

class HXModelContentNodeBody;
class HXModelStorageAnchor;

struct FoliansTextbookDrawables {
    OBValue drawables;  // [{"kind", "mode", "frame", "page", "style", "hasData", "children"}]
    OBValue tables;     // [{"rows", "columns", "merges", "cells", "strokes"}]
};

// The body's drawables in text order, then those floating on each page in order, then the gutter's; a
// floating one has mode 6 in the flow layout, else 1.
FoliansTextbookDrawables foliansTextbookDrawablesJSON(HXModelContentNodeBody* body, bool flow);
// [{"size", "bodyBoxes", "range"}]: a body box as its frame, a range as [location, length] or null.
OBValue foliansTextbookPagesJSON(HXModelContentNodeBody* body);
// {ID: [location, length]}
OBValue foliansTextbookAnchorsJSON(const std::map<std::string, Ref<HXModelStorageAnchor>>& anchors);
