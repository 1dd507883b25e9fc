#pragma once
// The base of elements that stand for a part of the canvas (a table's cells and
// headers): a subclass names its canvas and its frame in unscaled canvas units,
// and the element is placed on screen from those.
#include "app/accessibility/engine/RVAccessibilityElement.h"
#include "platform/draw/geometry/GFGeometry.h"

class RVDCanvasHostedAccessibilityElement : public RVAccessibilityElement {
public:
    // Abstract: reported, and none.
    Ref<OBObject> parentCanvas();          // "parentCanvas", dispatched
    GFRect frameInUnscaledCanvas();        // "frameInUnscaledCanvas", dispatched
    // The parent canvas's screen frame of frameInUnscaledCanvas.
    GFRect frame();                        // "frame"

    static void obRegister(OBRegistry&);

protected:
    RVDCanvasHostedAccessibilityElement() = default;

private:
    Ref<OBObject> impl_parentCanvas();
    GFRect impl_frameInUnscaledCanvas();
};
