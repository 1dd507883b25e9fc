#pragma once
// The widget base's animation controller as a rep makes it, also from a library below the
// widget base: by class name, with the rep as its source and observer and, when given, the
// scales of its shadow's durations. None while the class is absent.

#include "app/textbook/widgets/HXWAsk.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"

#include <optional>

struct HXWShadowDurationScales {
    double fadeOut, transform;
};

inline Ref<OBObject> hxwMakeAnimationController(OBObject* rep, std::optional<HXWShadowDurationScales> scales = {}) {
    OBClass* cls = obClassNamed("HXAnimationController");
    Ref<OBObject> controller = cls ? cls->makeInstance() : nullptr;
    hxwTell(controller.get(), "addObserver:", rep);
    hxwTell(controller.get(), "setSource:", rep);
    if (scales) {
        hxwTell(controller.get(), "setShadowFadeOutDurationScale:", scales->fadeOut);
        hxwTell(controller.get(), "setShadowTransformDurationScale:", scales->transform);
    }
    return controller;
}
