/*
 * Implements the rotor item for a highlight, which reuses the link item's set-up, label and frame
 * but replaces activation. The item holds no highlight: highlight() looks up whatever lies at its
 * activation point, and accessibilityActivate passes that to the controller to open the editor.
 */
#include "app/accessibility/textbook/canvas/HXWPRepHighlightItemAccessibilityElement.h"

#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

OB_REGISTERS(HXWPRepHighlightItemAccessibilityElement);

Ref<HXWPRepHighlightItemAccessibilityElement> HXWPRepHighlightItemAccessibilityElement::makeWithParentRep_rangeInRep_label_hint(
    OBObject* rep, OBRange range, const std::string& label, const std::string& hint) {
    // The subclass needs its own factory, since the inherited one would create a link item whose
    // activation looks for a hyperlink.
    Ref<HXWPRepHighlightItemAccessibilityElement> item = adopt(new HXWPRepHighlightItemAccessibilityElement());
    item->setUp(rep, range, label, hint);
    return item;
}

Ref<OBObject> HXWPRepHighlightItemAccessibilityElement::highlight() const {
    Ref<OBObject> rep(parentRep());
    if (!rep) return nullptr;
    Ref<OBObject> controller = obSend<Ref<OBObject>>(rep.get(), obSel("hxaxHighlightController"));
    Ref<OBObject> canvasView = obSend<Ref<OBObject>>(rep.get(), obSel("rvaxCanvasView"));
    Ref<OBObject> icc = obSend<Ref<OBObject>>(rep.get(), obSel("rvaxInteractiveCanvasController"));
    auto* view = dynamic_cast<UXView*>(canvasView.get());
    // The controller answers the lookup, while the view and the canvas controller are needed to
    // convert the point, so lacking one of them means no highlight.
    if (!controller || !view || !icc) return nullptr;
    // The point is converted twice, first into the canvas view and then into unscaled canvas
    // coordinates, which the lookup expects. Skipping the second step would miss highlights on a
    // zoomed page.
    const GFPoint screen = UXAccessibility::activationPoint(const_cast<HXWPRepHighlightItemAccessibilityElement*>(this));
    const GFPoint bounds = view->convertPoint_fromView(screen, nullptr);
    const GFPoint unscaled = obSend<GFPoint>(icc.get(), obSel("rvaxConvertBoundsToUnscaledPoint:"), bounds);
    return obSend<Ref<OBObject>>(controller.get(), obSel("hxaxHighlightAtCanvasPoint:"), unscaled);
}

// Gives false when no highlight is found at the point, for instance before the page has drawn its
// highlights.
bool HXWPRepHighlightItemAccessibilityElement::accessibilityActivate() {
    Ref<OBObject> found = highlight();
    Ref<OBObject> rep(parentRep());
    Ref<OBObject> controller = rep ? obSend<Ref<OBObject>>(rep.get(), obSel("hxaxHighlightController")) : nullptr;
    if (!found || !controller) {
        if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("Could not perform AX activate on highlight item, falling back to tap");
        return false;
    }
    obSend<void>(controller.get(), obSel("hxaxShowEditorForHighlight:"), found.get());
    return true;
}

void HXWPRepHighlightItemAccessibilityElement::obRegister(OBRegistry& r) {
    using C = HXWPRepHighlightItemAccessibilityElement;
    // Registering with the rotor item as base keeps linkField, the frame and the range available,
    // while accessibilityActivate here takes the place of the inherited one.
    r.def<C, HXWPRepCustomRotorItemAccessibilityElement>("HXWPRepHighlightItemAccessibilityElement")
        .exposed("highlight", &C::highlight)
        .exposed("accessibilityActivate", &C::accessibilityActivate);
}
