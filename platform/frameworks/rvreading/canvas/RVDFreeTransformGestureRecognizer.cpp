/*
 * Makes the recognizer through the shared template's maker and registers it with the runtime as a
 * direct subclass of the pinch recognizer.
 */
#include "RVDFreeTransformGestureRecognizer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDFreeTransformGestureRecognizer);

Ref<RVDFreeTransformGestureRecognizer> RVDFreeTransformGestureRecognizer::makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                                                                  std::string kind) {
    return makeKinded<RVDFreeTransformGestureRecognizer>(dispatcher, std::move(kind));
}

void RVDFreeTransformGestureRecognizer::obRegister(OBRegistry& r) {
    auto b = r.def<RVDFreeTransformGestureRecognizer, UXPinchGestureRecognizer>("RVDFreeTransformGestureRecognizer");
    // Adds the members that come from the template, which is not itself named as the parent class.
    registerMembers<RVDFreeTransformGestureRecognizer>(b);
}
