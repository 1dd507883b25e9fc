#pragma once
// What a standalone animator reads of the transition it runs (the context, its two controllers, its
// container and whether a gesture drives it), and its one end: the context holds the animator, so the
// animator lets go of the context as it completes.

#include "platform/core/OBObject.h"

class UXView;
class UXViewController;
class UXViewControllerContextTransitioning;

struct FLTransitionParticipants {
    UXViewControllerContextTransitioning* context = nullptr;
    Ref<OBObject> contextObject;  // keeps the context alive while the transition runs
    Ref<UXViewController> from, to;
    Ref<UXView> containerView;
    bool interactive = false;

    void load(UXViewControllerContextTransitioning* transition);
    // Completes the transition unless it was cancelled, once, and lets go of the context.
    void complete();
    void release();
};
