/*
 * Places an interactive canvas controller's scroll view in this controller's view and keeps the
 * two tied together until teardown. The canvas controller may arrive before or after the view
 * loads: its setter and impl_loadView both lead to installCanvas, and whichever comes second does
 * the placing. The public setUpGestureRecognizers and teardown only send a selector, which reaches
 * the impl_ methods through the table in obRegister. The owner, the extra menu items and the
 * context menu flag are kept as associated objects and are reached by name. Once _tornDown is set
 * it stays set, and no further canvas controller is taken on.
 */
#include "RVDVynCanvasViewController.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBWeakAssociation.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDTextInputResponder.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"
#include "platform/core/OBUndoManager.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXResponder+OBUndoManager.h"

#include <algorithm>

OB_REGISTERS(RVDVynCanvasViewController);

void RVDVynCanvasViewController::setInteractiveCanvasController(RVDInteractiveCanvasController* icc) {
    // Setting the same controller again does nothing. After teardown none is accepted, since
    // impl_teardown runs only once and would not release it.
    if (_icc.get() == icc || _tornDown) return;
    // Another host may have taken the old controller over in the meantime, so its host is cleared
    // only while it is still this one.
    if (_icc && _icc->layerHost() == this) _icc->setLayerHost(nullptr);
    _icc = Ref<RVDInteractiveCanvasController>(icc);
    if (!_icc) return;
    _icc->setLayerHost(this);
    // A responder that is already there is kept, so it survives a change of host with its state
    // and its next responder untouched.
    if (!_icc->textInputResponder()) {
        Ref<RVDTextInputResponder> responder = RVDTextInputResponder::makeWithInteractiveCanvasController(_icc.get());
        responder->setNextResponder(_icc->canvasView());
        _icc->setTextInputResponder(responder.get());
    }
    // With no view loaded yet, the placing is left to impl_loadView.
    if (isViewLoaded()) installCanvas();
}

RVDCanvasView* RVDVynCanvasViewController::canvasView() const { return _icc ? _icc->canvasView() : nullptr; }

UXLayer* RVDVynCanvasViewController::canvasLayer() const {
    RVDCanvasView* view = canvasView();
    return view ? view->canvasLayer() : nullptr;
}

UXView* RVDVynCanvasViewController::viewForGestureRecognizer(UXGestureRecognizer*) const { return canvasView(); }

void RVDVynCanvasViewController::impl_loadView() {
    // The superclass goes first because installCanvas puts the scroll view into view().
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("loadView"));
    if (_icc) installCanvas();
}

// The scroll view fills the view and follows its size.
void RVDVynCanvasViewController::installCanvas() {
    UXView* scroll = _icc->scrollView();
    // Both paths may call this, so a scroll view already in place is left alone, with its frame
    // and mask as they are.
    if (!scroll || scroll->superview() == view()) return;
    scroll->setFrame(view()->bounds());
    scroll->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view()->addSubview(scroll);
}

void RVDVynCanvasViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    view()->setExclusiveTouch(true);
    setUpGestureRecognizers();
}

void RVDVynCanvasViewController::setUpGestureRecognizers() {
    // The selector is looked up once and kept. Sending it, rather than calling
    // impl_setUpGestureRecognizers directly, lets a subclass that registers its own method under
    // this name be run.
    static const OBSel sel = obSel("setUpGestureRecognizers");
    obSend<void>(this, sel);
}

void RVDVynCanvasViewController::addCanvasGestureRecognizer(UXGestureRecognizer* recognizer) {
    UXView* canvas = canvasView();
    // Without a canvas the recognizer is neither attached nor remembered, so the canvas controller
    // has to be set before this is called.
    if (!recognizer || !canvas) return;
    canvas->addGestureRecognizer(recognizer);
    // Remembered so that impl_teardown can take off exactly the recognizers added here and leave
    // the canvas view's others in place.
    _added.emplace_back(recognizer);
}

void RVDVynCanvasViewController::startDelayedTapAction(RVWPTwoPartAction* action) {
    // Without a canvas controller, or after teardown, the action is dropped and not kept for
    // later.
    if (_icc && !_tornDown) _icc->startDelayedTapAction(action);
}

void RVDVynCanvasViewController::layoutInvalidated() {
    if (_icc) _icc->layoutInvalidated();
}

void RVDVynCanvasViewController::teardown() {
    static const OBSel sel = obSel("teardown");
    obSend<void>(this, sel);
}

// The order matters: canvasView(), the undo clean-up and the host check all read _icc, so it is
// let go last.
void RVDVynCanvasViewController::impl_teardown() {
    if (_tornDown) return;
    // Set before the rest, so a teardown call arriving from one of the steps below returns at
    // once, and impl_canBecomeFirstResponder already answers false while first responder status is
    // given up.
    _tornDown = true;
    if (UXView* canvas = canvasView())
        for (const Ref<UXGestureRecognizer>& r : _added) canvas->removeGestureRecognizer(r.get());
    _added.clear();
    if (isFirstResponder()) resignFirstResponder();
    // Steps registered on this controller or its canvas controller would call into what is going.
    if (OBUndoManager* um = UXResponderUndoManager(this)) {
        um->removeAllActionsWithTarget(this);
        if (_icc) um->removeAllActionsWithTarget(_icc.get());
    }
    if (_icc && _icc->layerHost() == this) _icc->setLayerHost(nullptr);
    _icc = nullptr;
}

namespace {

// The addresses serve as association keys, not the values. Three separate objects have three
// different addresses although each holds 0.
const char kDelegate = 0, kExtraMenuItems = 0, kContextMenu = 0;

// Builds a new list on each call. It is empty when no array is stored, and entries that hold no
// object are skipped.
std::vector<Ref<OBObject>> extraMenuItems(OBObject* self, OBSel) {
    std::vector<Ref<OBObject>> items;
    const OBValue kept = obGetAssociatedObject(self, &kExtraMenuItems);
    if (kept.isArray())
        for (const OBValue& item : kept.array())
            if (Ref<OBObject> o = item.object()) items.push_back(std::move(o));
    return items;
}

// The edit menu over the canvas: the items the controller's owner added, at the canvas view.
void showEditMenuForSelection(OBObject* self, OBSel, OBObject*) {
    auto* controller = static_cast<RVDVynCanvasViewController*>(self);
    std::vector<Ref<UXMenuItem>> items;
    // The setter takes objects of other classes too; only real menu items get past this cast.
    for (const Ref<OBObject>& o : extraMenuItems(self, {}))
        if (auto* item = dynamic_cast<UXMenuItem*>(o.get())) items.emplace_back(item);
    UXView* canvas = controller->canvasView();
    // Leaves before touching the shared menu, so with nothing to offer, whatever it holds or shows
    // stays as it was.
    if (items.empty() || !canvas) return;
    UXMenuController* menu = UXMenuController::sharedMenuController();
    menu->setMenuItems(std::move(items));
    menu->setTargetRect_inView(canvas->bounds(), canvas);
    menu->setMenuVisible(true);
}

}  // namespace

void RVDVynCanvasViewController::obRegister(OBRegistry& r) {
    r.def<RVDVynCanvasViewController, UXViewController>("RVDVynCanvasViewController")
        // Its owner, held weakly (it answers "allowEditMenuToAppear" when it decides about the edit menu).
        .function("delegate", +[](OBObject* self, OBSel) { return obGetAssociatedWeakObject(self, &kDelegate); })
        .function("setDelegate:", +[](OBObject* self, OBSel, OBObject* d) { obSetAssociatedWeakObject(self, &kDelegate, d); })
        .function("extraMenuItems", &extraMenuItems)
        .function("setExtraMenuItems:", +[](OBObject* self, OBSel, std::vector<Ref<OBObject>> items) {
            OBArray kept;
            for (const Ref<OBObject>& item : items) kept.emplace_back(item);
            // An empty list is stored as an empty value and not as an empty array; extraMenuItems
            // answers an empty list for both.
            obSetAssociatedObject(self, &kExtraMenuItems, kept.empty() ? OBValue() : OBValue(std::move(kept)));
        })
        .function("contextMenuMightBeDisplayed", +[](OBObject* self, OBSel) { return obGetAssociatedObject(self, &kContextMenu).boolValue(); })
        .function("setContextMenuMightBeDisplayed:", +[](OBObject* self, OBSel, bool might) {
            obSetAssociatedObject(self, &kContextMenu, might ? OBValue(true) : OBValue());
        })
        .function("showEditMenuForSelection:", &showEditMenuForSelection)
        .factory([] { return Ref<OBObject>(RVDVynCanvasViewController::make()); })
        .exposed("interactiveCanvasController", &RVDVynCanvasViewController::interactiveCanvasController)
        .exposed("setInteractiveCanvasController:", &RVDVynCanvasViewController::setInteractiveCanvasController)
        .exposed("canvasLayer", &RVDVynCanvasViewController::canvasLayer)
        // Asked by name with any object (a recognizer of another's class).
        .function("viewForGestureRecognizer:", +[](OBObject* self, OBSel, OBObject* recognizer) -> OBObject* {
            // An object that is not a UXGestureRecognizer becomes null in the cast. That does not
            // change the answer, because viewForGestureRecognizer does not look at its argument.
            return static_cast<RVDVynCanvasViewController*>(self)->viewForGestureRecognizer(dynamic_cast<UXGestureRecognizer*>(recognizer));
        })
        .exposed("canvasView", &RVDVynCanvasViewController::canvasView)
        .exposed("asVynCVC", &RVDVynCanvasViewController::asVynCVC)
        // The canvas zooms with its scroll view's pinch; none before the canvas has a scroll view.
        .function("zoomGestureRecognizer", +[](OBObject* self, OBSel) -> OBObject* {
            RVDInteractiveCanvasController* icc = static_cast<RVDVynCanvasViewController*>(self)->interactiveCanvasController();
            RVDScrollView* scroll = icc ? icc->scrollView() : nullptr;
            return scroll ? scroll->pinchGestureRecognizer() : nullptr;
        })
        .exposed("startDelayedTapAction:", &RVDVynCanvasViewController::startDelayedTapAction)
        .exposed("layoutInvalidated", &RVDVynCanvasViewController::layoutInvalidated)
        .exposed("takeFirstResponderOnTap", &RVDVynCanvasViewController::takeFirstResponderOnTap)
        .exposed("setTakeFirstResponderOnTap:", &RVDVynCanvasViewController::setTakeFirstResponderOnTap)
        .dispatched("loadView", &RVDVynCanvasViewController::impl_loadView)
        .dispatched("viewDidLoad", &RVDVynCanvasViewController::impl_viewDidLoad)
        .dispatched("setUpGestureRecognizers", &RVDVynCanvasViewController::impl_setUpGestureRecognizers)
        .dispatched("teardown", &RVDVynCanvasViewController::impl_teardown)
        .dispatched("canBecomeFirstResponder", &RVDVynCanvasViewController::impl_canBecomeFirstResponder);
}
