#pragma once
// One button of the callout bar: a title and the action it sends up the
// responder chain from the view it was made for.

#include "platform/ui/UXButton.h"

class UXCalloutBarButton : public UXButton {
public:
    static Ref<UXCalloutBarButton> buttonWithTitle_action_type_inView(const std::string& title, OBSel action,
                                                                      int32_t type, UXView* view);
    UXCalloutBarButton() = default;

    OBSel action() const noexcept { return _action; }
    int32_t calloutType() const noexcept { return _calloutType; }
    // Sends the action to the first responder of the view's window, else up from the view.
    bool sendAction();

    static void obRegister(OBRegistry&);

private:
    OBSel _action;
    int32_t _calloutType = 0;
    Weak<UXView> _view;
};
