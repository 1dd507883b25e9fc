/*
 * Passes a caller's progress on to a running transition and ends it once. The context is held from
 * startInteractiveTransition until a finish or cancel, and its presence is what tells a running
 * transition from none. An end that arrives with no context is kept in _pendingEnd and applied at
 * the next start.
 */
#include "platform/ui/UXPercentDrivenInteractiveTransition.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTransitionContext.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(UXPercentDrivenInteractiveTransition);

void UXPercentDrivenInteractiveTransition::startInteractiveTransition(UXViewControllerContextTransitioning* context) {
    // Only a UXTransitionContext can be driven; with any other context _context stays null and the
    // start stops here.
    auto* ours = dynamic_cast<UXTransitionContext*>(context);
    _context = ours;
    // Progress reported before the start is discarded.
    _percent = 0;
    if (!ours) return;
    _duration = ours->duration();
    // The animations must be running before a kept finish or cancel is applied to them.
    ours->runAnimations();
    if (_pendingEnd == End::Finish) finishInteractiveTransition();
    else if (_pendingEnd == End::Cancel) cancelInteractiveTransition();
    _pendingEnd = End::None;
}

UXViewControllerContextTransitioning* UXPercentDrivenInteractiveTransition::context() const {
    return dynamic_cast<UXTransitionContext*>(_context.get());
}

void UXPercentDrivenInteractiveTransition::updateInteractiveTransition(double percentComplete) {
    // std::clamp would let a NaN through, since its comparisons are all false.
    if (std::isnan(percentComplete)) return;
    _percent = std::clamp(percentComplete, 0.0, 1.0);
    if (auto* c = context()) c->updateInteractiveTransition(_percent);
}

void UXPercentDrivenInteractiveTransition::finishInteractiveTransition() {
    if (!_context) _pendingEnd = End::Finish;
    // Emptying _context first makes isDriving() false while the context finishes, and held keeps
    // the context alive until the call returns.
    Ref<OBObject> held = std::move(_context);
    if (auto* c = dynamic_cast<UXTransitionContext*>(held.get())) c->finishInteractiveTransition();
}

void UXPercentDrivenInteractiveTransition::cancelInteractiveTransition() {
    if (!_context) _pendingEnd = End::Cancel;
    Ref<OBObject> held = std::move(_context);
    if (auto* c = dynamic_cast<UXTransitionContext*>(held.get())) c->cancelInteractiveTransition();
}

void UXPercentDrivenInteractiveTransition::obRegister(OBRegistry& r) {
    r.def<UXPercentDrivenInteractiveTransition, OBObject>("UXPercentDrivenInteractiveTransition")
        .adopts("UXViewControllerInteractiveTransitioning")
        .exposed("startInteractiveTransition:", &UXPercentDrivenInteractiveTransition::startInteractiveTransition)
        .exposed("updateInteractiveTransition:", &UXPercentDrivenInteractiveTransition::updateInteractiveTransition)
        .exposed("finishInteractiveTransition", &UXPercentDrivenInteractiveTransition::finishInteractiveTransition)
        .exposed("cancelInteractiveTransition", &UXPercentDrivenInteractiveTransition::cancelInteractiveTransition)
        .exposed("percentComplete", &UXPercentDrivenInteractiveTransition::percentComplete);
}
