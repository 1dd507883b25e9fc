/*
 * Creates edit menu items with their title and action already set, and registers both as runtime
 * properties that can be changed later.
 */
#include "platform/ui/UXMenuItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXMenuItem);

Ref<UXMenuItem> UXMenuItem::makeWithTitle_action(std::string title, OBSel action) {
    Ref<UXMenuItem> item = adopt(new UXMenuItem());
    // The constructor is private, so C++ callers outside the class get their items through this
    // method.
    item->_title = std::move(title);
    item->_action = action;
    return item;
}

void UXMenuItem::obRegister(OBRegistry& r) {
    r.def<UXMenuItem, OBObject>("UXMenuItem")
        .factory({})
        .classMethod("makeWithTitle:action:", &UXMenuItem::makeWithTitle_action)
        .property("title", &UXMenuItem::title, &UXMenuItem::setTitle)
        .property("action", &UXMenuItem::action, &UXMenuItem::setAction);
}
