/*
 * Builds preview actions and runs their handlers, with title and style exposed to the runtime.
 */
#include "platform/ui/UXPreviewAction.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXPreviewAction);

Ref<UXPreviewAction> UXPreviewAction::actionWithTitle_style_handler(std::string title, int64_t style, Handler handler) {
    Ref<UXPreviewAction> a = adopt(new UXPreviewAction());
    a->_title = std::move(title);
    a->_style = style;
    a->_handler = std::move(handler);
    return a;
}

void UXPreviewAction::perform(UXViewController* previewed) {
    // Keeps the action, and with it the running handler, alive if the handler drops the last other
    // reference.
    Ref<UXPreviewAction> keep(this);
    if (_handler) _handler(this, previewed);
}

void UXPreviewAction::obRegister(OBRegistry& r) {
    r.def<UXPreviewAction, OBObject>("UXPreviewAction")
        .exposed("title", &UXPreviewAction::title)
        .exposed("style", &UXPreviewAction::style);
}
