/*
 * Registers the coordinator under its class name with its null-animation base as parent, a factory
 * that builds it through make(), and isAnimated exposed as a selector.
 */
#include "HXBookViewControllerAnimatedTransitionCoordinator.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXBookViewControllerAnimatedTransitionCoordinator);

void HXBookViewControllerAnimatedTransitionCoordinator::obRegister(OBRegistry& r) {
    using C = HXBookViewControllerAnimatedTransitionCoordinator;
    r.def<C, VXViewControllerNullAnimationTransitionCoordinator>("HXBookViewControllerAnimatedTransitionCoordinator")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("isAnimated", &C::isAnimated);
}
