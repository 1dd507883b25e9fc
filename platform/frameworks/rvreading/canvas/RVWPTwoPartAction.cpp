/*
 * Holds three blocks and two flags that decide which may still run. A cancel before the start
 * drops the start as well, since each part checks _done first.
 */
#include "RVWPTwoPartAction.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPTwoPartAction);

Ref<RVWPTwoPartAction> RVWPTwoPartAction::actionWithStartAction_cancelAction_finishAction(Block start, Block cancel,
                                                                                         Block finish) {
    Ref<RVWPTwoPartAction> action = adopt(new RVWPTwoPartAction());
    action->_start = std::move(start);
    action->_cancel = std::move(cancel);
    action->_finish = std::move(finish);
    return action;
}

void RVWPTwoPartAction::performStartAction() {
    if (_started || _done) return;
    // Set before the block runs, so a block that calls back here does not start twice.
    _started = true;
    if (_start) _start();
}

void RVWPTwoPartAction::performCancelAction() {
    if (_done) return;
    // Marked done first, so a repeated call from within the block returns at once.
    _done = true;
    if (_cancel) _cancel();
}

void RVWPTwoPartAction::performFinishAction() {
    if (_done) return;
    // Runs a start still outstanding; it must come before _done is set, or it would return early.
    performStartAction();
    _done = true;
    if (_finish) _finish();
}

void RVWPTwoPartAction::obRegister(OBRegistry& r) {
    r.def<RVWPTwoPartAction, OBObject>("RVWPTwoPartAction")
        .classMethod("actionWithStartAction:cancelAction:finishAction:",
                     &RVWPTwoPartAction::actionWithStartAction_cancelAction_finishAction)
        .exposed("performStartAction", &RVWPTwoPartAction::performStartAction)
        .exposed("performCancelAction", &RVWPTwoPartAction::performCancelAction)
        .exposed("performFinishAction", &RVWPTwoPartAction::performFinishAction);
}
