/*
 * Watches for touches landing outside a given view and sends an action to a list of targets. The
 * decision is made entirely when touches begin: the new touches are tested against the watched
 * view and against other touches of the event, and the state is set at once. Targets and the
 * watched view are held weakly, so the recognizer keeps neither alive.
 */
#include "app/reader/annotations/views/DXTouchOutsideViewGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(DXTouchOutsideViewGestureRecognizer);

Ref<DXTouchOutsideViewGestureRecognizer> DXTouchOutsideViewGestureRecognizer::initWithTarget_action_watchView(
    OBObject* target, OBSel action, UXView* watchView) {
    Ref<DXTouchOutsideViewGestureRecognizer> r = adopt(new DXTouchOutsideViewGestureRecognizer());
    r->_mWatchView = Weak<UXView>(watchView);
    // The recognizer is its own delegate, so its refusal to recognize together with others applies
    // to itself.
    r->setDelegate(r.get());
    r->addTarget_action(target, action);
    return r;
}

DXTouchOutsideViewGestureRecognizer::~DXTouchOutsideViewGestureRecognizer() = default;

void DXTouchOutsideViewGestureRecognizer::addTarget_action(OBObject* target, OBSel action) {
    Ref<DXTouchOutsideViewGestureRecognizerTarget> record = DXTouchOutsideViewGestureRecognizerTarget::make(target, action);
    for (const auto& t : _mTargets)
        if (t->isEqual(record.get())) return;
    _mTargets.push_back(record);
}

void DXTouchOutsideViewGestureRecognizer::removeTarget_action(OBObject* target, OBSel action) {
    std::erase_if(_mTargets, [&](const Ref<DXTouchOutsideViewGestureRecognizerTarget>& t) {
        return (!target || t->target() == target) && (!action || t->action() == action);
    });
}

void DXTouchOutsideViewGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    Ref<UXView> watch = _mWatchView.lock();
    // One new touch inside is enough to count as inside. If the watched view is gone, nothing is
    // inside and a touch counts as outside.
    const bool inside = watch && std::any_of(touches.begin(), touches.end(), [&](const Ref<UXTouch>& t) {
        return GFRectContainsPoint(watch->bounds(), t->locationInView(watch.get()));
    });
    // True if the event has a touch that is not among the new ones, such as a finger already held
    // down. Two fingers landing together are both new and do not count.
    const bool others = event && std::any_of(event->allTouches().begin(), event->allTouches().end(), [&](const Ref<UXTouch>& t) {
        return std::find(touches.begin(), touches.end(), t) == touches.end();
    });
    if (!inside && !others) {
        Ref<DXTouchOutsideViewGestureRecognizer> keep(this);
        // An action may add or remove targets or release the recognizer, so the loop runs over a
        // copy and the recognizer is kept alive.
        std::vector<Ref<DXTouchOutsideViewGestureRecognizerTarget>> targets = _mTargets;
        for (const auto& t : targets)
            if (Ref<OBObject> target = t->heldTarget()) obPerformSelector(target.get(), t->action(), OBValue(Ref<OBObject>(this)));
    }
    // Began needs an earlier touch and no new touch inside; the other combinations fail, including
    // the one that has just sent the actions.
    setState(others && !inside ? UXGestureRecognizerStateBegan : UXGestureRecognizerStateFailed);
}

void DXTouchOutsideViewGestureRecognizer::obRegister(OBRegistry& r) {
    using C = DXTouchOutsideViewGestureRecognizer;
    r.def<C, UXGestureRecognizer>("DXTouchOutsideViewGestureRecognizer")
        .adopts("UXGestureRecognizerDelegate")
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .exposed("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                 &C::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer);
}
