// Layers speak their text when they are text layers, and a layer on the engine's
// canvas reports its frame on the screen through the canvas view.
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

namespace {

OBClass* category = nullptr;

std::string accessibilityLabel(OBObject* self, OBSel sel) {
    const OBClass* textLayer = OBRegistry::shared().classNamed("UXTextLayer");
    // Layers of other kinds, and all layers when no UXTextLayer class is registered, keep the
    // label they had.
    if (!textLayer || !obIsKindOfClass(self, textLayer)) return RVAccessibilitySuper<std::string>(category, self, sel);
    OBValue text = rvaxValueForKey(self, "string");
    // The text may be a plain string or an object; for an object, its own "string" value gives the
    // plain words.
    if (Ref<OBObject> attributed = text.object()) return rvaxValueForKey(attributed.get(), "string").stringValue();
    return text.stringValue();
}

GFRect accessibilityFrame(OBObject* self, OBSel sel) {
    const OBClass* canvasViewClass = OBRegistry::shared().classNamed("RVDCanvasView");
    Ref<OBObject> canvas = canvasViewClass ? rvaxAncestorOfType(self, canvasViewClass) : nullptr;
    auto* canvasView = dynamic_cast<UXView*>(canvas.get());
    // A layer with no canvas view above it, or whose canvas ancestor is not a view, keeps its
    // original frame.
    if (!canvasView) return RVAccessibilitySuper<GFRect>(category, self, sel);
    // Unchecked cast: it relies on this category being registered on UXLayer.
    auto* layer = static_cast<UXLayer*>(self);
    // For example, an untransformed 20 by 10 layer whose corner stands at (100, 50) in the canvas
    // gives (100, 50, 20, 10), which the canvas view then turns into a screen frame.
    GFRect inCanvas = layer->convertRect_toLayer(layer->bounds(), canvasView->layer());
    return obSend<GFRect>(canvasView, obSel("rvaxFrameFromBounds:"), inCanvas);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVCALayerAccessibility);

void obRegisterRVCALayerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVCALayerAccessibility", "UXLayer");
    d.method("accessibilityLabel", &accessibilityLabel).method("accessibilityFrame", &accessibilityFrame);
    category = d.categoryClass();
}
