#pragma once
// What "read" prints of one layout's widgets: each widget info in the body's
// text and on its pages, as {"type" (the "data-widget-type" it was read from),
// "class" (the info's class), "items" (gallery items, callouts past the home
// view, review answers; null for the other kinds), "bundle" (the package path of
// its data bundle or starting file, or null)}.

#include "platform/core/OBValue.h"

#include <string>

class HXModelContentNodeBody;

OBValue foliansTextbookWidgetsJSON(HXModelContentNodeBody* body, const std::string& packageFolder);
