/*
 * Makes an action from its parts and, when it is performed, passes it to its own handler; without
 * a handler nothing happens.
 */
#include "platform/ui/UXAlertAction.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXAlertAction);

Ref<UXAlertAction> UXAlertAction::actionWithTitle_style_handler(std::string title, UXAlertActionStyle style, Handler handler) {
    Ref<UXAlertAction> a = adopt(new UXAlertAction());
    a->_title = std::move(title);
    a->_style = style;
    a->_handler = std::move(handler);
    return a;
}

void UXAlertAction::perform() {
    // The handler may drop the last other reference to this action, so one is held until it
    // returns.
    Ref<UXAlertAction> keep(this);
    if (Handler h = std::move(_handler)) h(this);
}

void UXAlertAction::obRegister(OBRegistry& r) {
    r.def<UXAlertAction, OBObject>("UXAlertAction")
        .exposed("title", &UXAlertAction::title)
        .exposed("style", &UXAlertAction::style)
        .property("enabled", &UXAlertAction::isEnabled, &UXAlertAction::setEnabled);
}
