#pragma once
// The book view's coordinator for resizing a child outside a toolkit
// transition when the change is meant to look animated: the child sees an
// animated transition, while the blocks still run at once when told.

#include "app/mediacore/controllers/VXViewControllerNullAnimationTransitionCoordinator.h"

class OBRegistry;

class HXBookViewControllerAnimatedTransitionCoordinator : public VXViewControllerNullAnimationTransitionCoordinator {
public:
    static Ref<HXBookViewControllerAnimatedTransitionCoordinator> make() {
        return adopt(new HXBookViewControllerAnimatedTransitionCoordinator());
    }

    bool isAnimated() override { return true; }

    static void obRegister(OBRegistry&);
};
