/*
 * Reads what the page shows of its widgets and hands it back as plain values for the drive's JSON.
 * One function walks the canvas's rep tree for expandable widgets and places each in the window;
 * the other names what the expanded view holds. Both take the page's view controller, change
 * nothing in it, and answer a null value when it is missing.
 */
#include "tools/folians-book/folians-book-drive-textbook-widgets.h"

#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXWindow.h"

namespace {

// A rep goes in before its children, and a match does not stop the descent, so a widget nested in
// another is listed too. The pointers are bare: the list must not outlive the canvas's reps.
void collectWidgetReps(RVDRep* rep, std::vector<RVDRep*>& out) {
    if (obConformsToProtocol(rep, "HXWExpandableRep")) out.push_back(rep);
    for (const Ref<RVDRep>& child : rep->childReps()) collectWidgetReps(child.get(), out);
}

OBValue rectValue(GFRect r) {
    return OBValue(OBArray{OBValue(r.origin.x), OBValue(r.origin.y), OBValue(r.size.width), OBValue(r.size.height)});
}

}  // namespace

OBValue foliansBookTextbookWidgets(HXDocumentViewController* pages, UXWindow* window) {
    RVDInteractiveCanvasController* icc = pages ? pages->interactiveCanvasController() : nullptr;
    RVDCanvas* canvas = icc ? icc->canvas() : nullptr;
    // No canvas gives null, while a canvas without widgets gives an empty array further down.
    if (!canvas || !icc->canvasView()) return OBValue();
    std::vector<RVDRep*> reps;
    for (const Ref<RVDRep>& rep : canvas->topLevelReps()) collectWidgetReps(rep.get(), reps);
    OBArray out;
    for (RVDRep* rep : reps) {
        const GFRect natural = obRespondsToSelector(rep, obSel("naturalBoundsForHitTesting"))
                                   ? obSend<GFRect>(rep, obSel("naturalBoundsForHitTesting"))
                                   : rep->naturalBounds();
        // The bounds pass through three spaces: the rep's own, the unscaled canvas by way of the
        // root, then the canvas view's, from which the window's follow.
        const GFRect unscaled = GFRectApplyAffineTransform(natural, rep->transformInRoot());
        OBDictionary widget;
        widget.set("kind", OBValue(obClassNameOf(rep)));
        widget.set("frame", rectValue(icc->canvasView()->convertRect_toView(icc->convertUnscaledToBoundsRect(unscaled), window)));
        out.push_back(OBValue(widget));
    }
    return OBValue(out);
}

OBValue foliansBookTextbookExpanded(HXDocumentViewController* pages) {
    Ref<OBObject> shown = pages ? pages->expandedViewController() : nullptr;
    auto* expanded = dynamic_cast<HXWExpandedViewController*>(shown.get());
    // A view on its way out counts as not shown, even while it still holds its info.
    OBObject* info = expanded && !expanded->isDismissing() ? expanded->expandedInfo() : nullptr;
    return info ? OBValue(obClassNameOf(info)) : OBValue();
}
