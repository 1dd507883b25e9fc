#pragma once
// A tap's action in two parts: the start runs at once, then either the finish
// (when nothing else happened in time) or the cancel (when another gesture began).
// Each part runs at most once, and only one of the finish and the cancel.

#include "platform/core/OBObject.h"

#include <functional>

class OBRegistry;

class RVWPTwoPartAction : public OBObject {
public:
    using Block = std::function<void()>;
    // "actionWithStartAction:cancelAction:finishAction:"; any part may be empty.
    static Ref<RVWPTwoPartAction> actionWithStartAction_cancelAction_finishAction(Block start, Block cancel, Block finish);

    void performStartAction();   // "performStartAction"
    void performCancelAction();  // "performCancelAction"
    void performFinishAction();  // "performFinishAction"
    bool isDone() const noexcept { return _done; }

    static void obRegister(OBRegistry&);

private:
    RVWPTwoPartAction() = default;
    Block _start, _cancel, _finish;
    bool _started = false, _done = false;
};
