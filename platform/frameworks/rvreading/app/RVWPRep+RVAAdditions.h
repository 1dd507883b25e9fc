#pragma once
// Where a text rep's characters show in its canvas view: the rectangle of a
// range (its selection rectangle, a caret for an empty range) in the canvas
// view's bounds, and the canvas controller the rep is shown by.

#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

class RVDInteractiveCanvasController;
class RVWPRep;

RVDInteractiveCanvasController* rva_interactiveCanvasControllerOfRep(const RVWPRep* rep);
GFRect rva_boundsRectForRange(const RVWPRep* rep, OBRange range);
