#pragma once
// One entry of a menu: a title and either a target and action (the target held
// weakly) or a block. An item whose target is gone falls back to its block.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <functional>
#include <string>

class VXMenuItem : public OBObject {
public:
    static Ref<VXMenuItem> menuItemWithTitle_target_action(std::string title, OBObject* target, OBSel action);
    static Ref<VXMenuItem> menuItemWithTitle_actionBlock(std::string title, std::function<void()> block);
    ~VXMenuItem() override;

    const std::string& title() const noexcept { return _title; }
    OBObject* target() const { return _target.lock().get(); }
    Ref<OBObject> heldTarget() const { return _target.lock(); }
    OBSel action() const noexcept { return _action; }
    const std::function<void()>& actionBlock() const noexcept { return _actionBlock; }
    void performActionBlock(OBObject* sender);
    // The target's action when both are there, else the block.
    void perform();

    static void obRegister(OBRegistry&);

private:
    VXMenuItem() = default;

    std::string _title;
    Weak<OBObject> _target;
    OBSel _action;
    std::function<void()> _actionBlock;
};
