// A widget's text label reads its layer's words.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

// Speaks the string held by the label's layer. The value under _labelLayer has to be an
// HXWLabelLayer, otherwise the description is empty. accessibilityLabel sends rvaxDescription
// rather than calling this function, so an override of rvaxDescription changes the label too. The
// rep stays an element even when the text comes out empty.
std::string description(OBObject* self, OBSel) {
    Ref<OBObject> layer = hxaxCastAsClass("HXWLabelLayer", rvaxValueForKey(self, "_labelLayer"));
    return layer ? hxaxCastAsSpokenText(rvaxValueForKey(layer.get(), "string")) : std::string();
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWLabelControlRepAccessibility);

void obRegisterHXWLabelControlRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWLabelControlRepAccessibility", "HXWLabelControlRep", hxaxEngineBase("RVDRepAccessibility"));
    d.method("rvaxDescription", &description)
        .method("accessibilityLabel", +[](OBObject* self, OBSel) { return obSend<std::string>(self, obSel("rvaxDescription")); })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; });
}
