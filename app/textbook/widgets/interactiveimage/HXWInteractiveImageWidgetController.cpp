/*
 * Holds the index of the selected viewport and carries each new selection to the layout, the
 * delegate and the transport strip. Selections made in code and those from the strip end in the
 * same four-argument method, which changes the index and passes it on. The delegate's interaction
 * flag is the gate: a selection turns it off and nothing here turns it on again, so unforced
 * selections are refused until it is set elsewhere.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetController.h"

#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageRadioPanelRep.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetLayout.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"

OB_REGISTERS(HXWInteractiveImageWidgetController);

Ref<HXWInteractiveImageWidgetController> HXWInteractiveImageWidgetController::makeWithLayout(HXWInteractiveImageWidgetLayout* layout) {
    Ref<HXWInteractiveImageWidgetController> c = adopt(new HXWInteractiveImageWidgetController());
    c->_layout = Weak<OBObject>(layout);
    return c;
}

// Null once the layout is gone, so callers check it. The strong reference from the lock ends with
// the return: the pointer does not keep the layout alive.
HXWInteractiveImageWidgetLayout* HXWInteractiveImageWidgetController::layout() const {
    return static_cast<HXWInteractiveImageWidgetLayout*>(_layout.lock().get());
}

void HXWInteractiveImageWidgetController::setTransportControlsRep(HXWInteractiveImageRadioPanelRep* rep) {
    _transportControlsRep = Ref<HXWInteractiveImageRadioPanelRep>(rep);
}

// With no layout or info the count is 0, so any index fails the range checks below and becomes 0.
uint64_t HXWInteractiveImageWidgetController::viewportCount() const {
    HXWInteractiveImageWidgetLayout* l = layout();
    HXWInteractiveImageWidgetInfo* info = l ? l->interactiveImageInfo() : nullptr;
    return info ? info->calloutCount() : 0;
}

void HXWInteractiveImageWidgetController::selectOption(uint64_t index) { selectOption_force_animated(index, false, true); }

// The current viewport chosen again goes back to the whole picture.
void HXWInteractiveImageWidgetController::selectOption_force_animated(uint64_t index, bool force, bool animated) {
    // With viewport 2 current, choosing 2 gives 0 and choosing 3 gives 3; a forced choice of 2
    // stays at 2.
    uint64_t target = index != _calloutIndex || force ? index : 0;
    if (target >= viewportCount()) target = 0;
    HXWInteractiveImageWidgetLayout* l = layout();
    // The offset is looked up for the target, not the index passed in, so going back to viewport 0
    // uses that viewport's own offset.
    HXWInteractiveImageCalloutInfo* viewport = l && l->interactiveImageInfo() ? l->interactiveImageInfo()->calloutAtIndex(target) : nullptr;
    selectOption_contentOffset_force_animated(target, viewport ? viewport->contentOffset() : GFPointZero, force, animated);
}

// Does not toggle: the current index given again stays selected and the move runs to the given
// offset.
void HXWInteractiveImageWidgetController::selectOption_contentOffset_force_animated(uint64_t index, GFPoint offset, bool force,
                                                                                     bool animated) {
    if (!OBThread::isMainThread())
        OBAssertionHandler::reportFormat("-[HXWInteractiveImageWidgetController selectOption:contentOffset:force:animated:]",
                                         "Classes/Widgets/InteractiveImage/HXWInteractiveImageWidgetRep", 2467,
                                         "This operation must only be performed on the main thread.");
    if (!_delegate) return;
    if (!force && !_delegate->userInteractionEnabled()) return;  // a move is running
    if (index >= viewportCount()) index = 0;
    // Comes before the calls below, so an unforced selection made from inside them meets a closed
    // gate.
    _delegate->setUserInteractionEnabled(false);
    // Saved before the overwrite, as the viewport change needs both ends of the move.
    const uint64_t previous = _calloutIndex;
    _calloutIndex = index;
    // The layout has the new index before the delegate hears of it.
    if (HXWInteractiveImageWidgetLayout* l = layout()) l->setSelectedCalloutIndex(index);
    _delegate->selectedCalloutIndexUpdatedAnimated(animated);
    _delegate->changeToViewport_previousCalloutIndex_contentOffset_animated(index, previous, offset, animated);
    // Gets the resolved index, so the strip shows 0 after a toggle or an index out of range.
    if (_transportControlsRep) _transportControlsRep->setSelectedCallout(index);
}

void HXWInteractiveImageWidgetController::transportControl_calloutOptionSelected(OBObject*, uint64_t index) { selectOption(index); }

// Reads the flag that gates unforced selections; false without a delegate.
bool HXWInteractiveImageWidgetController::transportControl_isInteractionEnabledForRep(OBObject*, OBObject*) {
    return _delegate && _delegate->userInteractionEnabled();
}

void HXWInteractiveImageWidgetController::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageWidgetController;
    r.def<C, OBObject>("HXWInteractiveImageWidgetController")
        .adopts("HXWInteractiveImageTransportControlDelegate")
        .exposed("calloutIndex", &C::calloutIndex)
        .exposed("selectOption:", &C::selectOption)
        .exposed("selectOption:force:animated:", &C::selectOption_force_animated)
        .exposed("selectOption:contentOffset:force:animated:", &C::selectOption_contentOffset_force_animated)
        .exposed("transportControl:calloutOptionSelected:", &C::transportControl_calloutOptionSelected)
        .exposed("transportControl:isInteractionEnabledForRep:", &C::transportControl_isInteractionEnabledForRep);
}
