#pragma once
// What the textbook canvas categories share: casts to the category of another
// textbook layer that may not be in this program yet (then the object of the
// category's target class stands for it), and the canvas owner's three answers.

#include "platform/core/OBObject.h"

#include <optional>
#include <string_view>

// The object when it is of the category's target (the category's cast, unreported); when the category is not
// registered, the object when it is of targetClassName. None otherwise.
OBObject* hxaxCastToCategoryOrTarget(std::string_view categoryName, std::string_view targetClassName, OBObject* object);

#include "platform/core/OBValue.h"
#include "platform/core/OBRange.h"

// The range cut to the storage's text; none when it starts at no place in it (a rep not laid out yet answers
// a range not found), so no storage is asked about text it does not hold.
std::optional<OBRange> hxaxRangeInStorage(OBObject* storage, OBRange range);
#include "platform/draw/geometry/GFGeometry.h"

// An answer of the canvas controller's textbook category (NO without one).
bool hxaxCanvasControllerSays(OBObject* icc, const char* selector);
bool hxaxCanvasControllerSaysForRep(OBObject* icc, const char* selector, OBObject* rep);
// A canvas's loaded children, the rep containers of reps not visible on the page left out when the
// controller filters them.
OBArray hxaxChildrenFilteredForPage(OBObject* icc, OBArray children);
// The accessibility frame of the enclosing scroll view of a rep's canvas view; none without one.
std::optional<GFRect> hxaxVisibleBoundsOfRep(OBObject* rep);

#include <string>

// The base of a category over an engine class: the engine's category named when it is registered (the
// engine's canvas categories registered first when the program links them, whatever the link order),
// else the plain base.
std::string hxaxEngineBase(std::string_view wanted);
