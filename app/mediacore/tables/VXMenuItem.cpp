/*
 * Builds menu entries through two factories, one for a target with an action and one for a block,
 * and runs whichever applies when the entry is chosen.
 */
#include "app/mediacore/tables/VXMenuItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXMenuItem);

Ref<VXMenuItem> VXMenuItem::menuItemWithTitle_target_action(std::string title, OBObject* target, OBSel action) {
    Ref<VXMenuItem> item = adopt(new VXMenuItem());
    item->_title = std::move(title);
    item->_target = Weak<OBObject>(target);
    item->_action = action;
    return item;
}

Ref<VXMenuItem> VXMenuItem::menuItemWithTitle_actionBlock(std::string title, std::function<void()> block) {
    Ref<VXMenuItem> item = adopt(new VXMenuItem());
    item->_title = std::move(title);
    item->_actionBlock = std::move(block);
    return item;
}

VXMenuItem::~VXMenuItem() { _actionBlock = nullptr; }

void VXMenuItem::performActionBlock(OBObject*) {
    // Calls a copy, so the block stays alive even if running it releases the item. An empty block
    // does nothing.
    if (std::function<void()> block = _actionBlock) block();
}

void VXMenuItem::perform() {
    // The strong reference keeps the target alive until its action returns. A target without an
    // action also falls through to the block.
    Ref<OBObject> target = heldTarget();
    if (target && _action) obPerformSelector(target.get(), _action, OBValue());
    else if (_actionBlock) performActionBlock(nullptr);
}

void VXMenuItem::obRegister(OBRegistry& r) {
    r.def<VXMenuItem, OBObject>("VXMenuItem")
        .exposed("title", &VXMenuItem::title)
        .exposed("performActionBlock:", &VXMenuItem::performActionBlock);
}
