/*
 * Answers for short taps and, when one ends, runs the stored block and drops it. After that the
 * target still accepts taps but does nothing until setAction or initWithAction gives it another
 * block.
 */
#include "app/textbook/widgets/reps/HXWTapGestureAction.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWTapGestureAction);

Ref<HXWTapGestureAction> HXWTapGestureAction::makeWithAction(std::function<void()> action) {
    Ref<HXWTapGestureAction> made = adopt(new HXWTapGestureAction());
    made->initWithAction(std::move(action));
    return made;
}

bool HXWTapGestureAction::canHandleGesture(RVDGesture* gesture) { return gesture && gesture->gestureKind() == RVDShortTap; }

bool HXWTapGestureAction::handleGesture(RVDGesture* gesture) {
    // The check for a block is needed because calling an empty std::function throws.
    if (gesture && gesture->gestureState() == RVDGestureStateEnded && _action) {
        // Forgotten before it runs: the block may hand the target a new one, or end its owner.
        std::function<void()> action = std::exchange(_action, nullptr);
        action();
    }
    // The gesture counts as handled even when nothing ran, as with a null gesture or a spent
    // block.
    return true;
}

void HXWTapGestureAction::obRegister(OBRegistry& r) {
    using C = HXWTapGestureAction;
    // An instance made by name starts without a block, so "initWithAction:" or "setAction:" has to
    // follow.
    r.def<C, OBObject>("HXWTapGestureAction")
        .factory([] { return Ref<OBObject>(adopt(new HXWTapGestureAction())); })
        .adopts("RVDGestureTarget")
        .exposed("initWithAction:", &C::initWithAction)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("action", &C::action)
        .exposed("setAction:", &C::setAction);
}
