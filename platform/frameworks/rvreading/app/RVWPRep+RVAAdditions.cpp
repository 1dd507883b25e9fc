/*
 * Turns a character range of a text rep into a rectangle in the canvas view's bounds, going from
 * the rep's natural space through the unscaled canvas, with the last step done by the controller
 * found through the rep's canvas.
 */
#include "platform/frameworks/rvreading/app/RVWPRep+RVAAdditions.h"

#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"

#include <algorithm>
#include <cmath>

RVDInteractiveCanvasController* rva_interactiveCanvasControllerOfRep(const RVWPRep* rep) {
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    return canvas ? dynamic_cast<RVDInteractiveCanvasController*>(canvas->canvasController()) : nullptr;
}

GFRect rva_boundsRectForRange(const RVWPRep* rep, OBRange range) {
    RVDInteractiveCanvasController* icc = rva_interactiveCanvasControllerOfRep(rep);
    // A null rep ends here too, so the lines below can use it.
    if (!icc) return GFRectZero;
    GFRect natural = range.length ? rep->rectForSelection(RVWPSelection::makeWithRange(range).get())
                                  : rep->caretRectForCharIndex_caretAffinity(range.location, 0);
    GFPoint a = rep->convertNaturalPointToUnscaledCanvas(natural.origin);
    GFPoint b = rep->convertNaturalPointToUnscaledCanvas({natural.origin.x + natural.size.width, natural.origin.y + natural.size.height});
    // Corners may swap in conversion: (10, 5) and (4, 9) still give origin (4, 5), size 6 by 4.
    GFRect unscaled{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
    return icc->convertUnscaledToBoundsRect(unscaled);
}
