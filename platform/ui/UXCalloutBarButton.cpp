/*
 * Makes a titled button that carries a selector and can send it up a chain of views. The search
 * starts at the view given at creation and climbs through superviews until one responds.
 */
#include "platform/ui/UXCalloutBarButton.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXCalloutBarButton);

Ref<UXCalloutBarButton> UXCalloutBarButton::buttonWithTitle_action_type_inView(const std::string& title, OBSel action,
                                                                               int32_t type, UXView* view) {
    Ref<UXCalloutBarButton> b = UXView::makeWithFrame<UXCalloutBarButton>(GFRectZero);
    b->setTitle_forState(title, UXControlStateNormal);
    b->_action = action;
    b->_calloutType = type;
    b->_view = view;
    return b;
}

bool UXCalloutBarButton::sendAction() {
    // Holding a strong reference keeps the candidate alive while it is tested and called. If the
    // view is already gone, the loop is skipped and the result is false.
    Ref<OBObject> target = _view.lock();
    while (target && !obRespondsToSelector(target.get(), _action)) {
        auto* v = dynamic_cast<UXView*>(target.get());
        // Only a view has a superview to try next, so any other object ends the search.
        target = v ? Ref<OBObject>(v->superview()) : nullptr;
    }
    if (!target) return false;
    // The button passes itself as the argument, so the receiver can tell who sent the action.
    obPerformSelector(target.get(), _action, OBValue(Ref<OBObject>(this)));
    return true;
}

void UXCalloutBarButton::obRegister(OBRegistry& r) {
    r.def<UXCalloutBarButton, UXButton>("UXCalloutBarButton")
        .classMethod("buttonWithTitle:action:type:inView:", &UXCalloutBarButton::buttonWithTitle_action_type_inView)
        .exposed("action", &UXCalloutBarButton::action)
        .exposed("sendAction", &UXCalloutBarButton::sendAction);
}
