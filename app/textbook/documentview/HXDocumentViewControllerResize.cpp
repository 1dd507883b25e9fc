// HXDocumentViewController: what a resize does beside re-laying the canvas —
// pop-overs and editing closed first, the selection kept in sight when the view
// shrinks (the keyboard came up), and the reader returned to the page they
// were on.

#include "HXDocumentViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"

OB_REGISTERS_FN(obRegisterHXDocumentViewControllerResize);

void HXDocumentViewController::p_dismissActiveAnimated(bool animated) {
    p_dismissWidgetPopoverAnimated(animated);
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) return;
    static const OBSel dismiss = obSel("dismissActivePopovers");
    if (OBObject* editor = icc->textInputEditor(); editor && obRespondsToSelector(editor, dismiss)) obSend<void>(editor, dismiss);
    icc->endEditing();
}

void HXDocumentViewController::p_autoscrollToSelectionAfterShrinkingFrom(double oldHeight, double newHeight) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || !(newHeight < oldHeight) || !shouldAutoscrollToSelectionOnContentViewSizeChange()) return;
    Weak<RVAInteractiveCanvasController> weak(icc);
    icc->performBlockAfterNextLayout([weak] {
        if (Ref<RVAInteractiveCanvasController> c = weak.lock()) c->scrollToPrimarySelection();
    });
}

// Back from a widget shown expanded, its page; otherwise the page noted before, else the current one.
void HXDocumentViewController::p_ensureVisibleAbsolutePhysicalPageIndexFromFullscreen() {
    if (showingExpandedWidgetView()) return p_showPageOfExpandedWidget();
    const uint64_t index = _lastAbsolutePageIndex != OBNotFound ? _lastAbsolutePageIndex : currentAbsolutePageIndex();
    _lastAbsolutePageIndex = OBNotFound;
    static const OBSel show = obSel("setVisibleAbsolutePhysicalPageIndex:");
    if (OBObject* n = _documentNavigator.get(); index != OBNotFound && n && obRespondsToSelector(n, show))
        obSend<void>(n, show, index);
}

void obRegisterHXDocumentViewControllerResize(OBRegistry& r) {
    using C = HXDocumentViewController;
    r.extend<C>()
        .exposed("p_dismissActiveAnimated:", &C::p_dismissActiveAnimated)
        .exposed("shouldAutoscrollToSelectionOnContentViewSizeChange", &C::shouldAutoscrollToSelectionOnContentViewSizeChange)
        .exposed("p_ensureVisibleAbsolutePhysicalPageIndexFromFullscreen", &C::p_ensureVisibleAbsolutePhysicalPageIndexFromFullscreen);
}
