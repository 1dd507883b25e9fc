#include "RVDFreeTransformGestureRecognizer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDFreeTransformGestureRecognizer);

Ref<RVDFreeTransformGestureRecognizer> RVDFreeTransformGestureRecognizer::makeWithGestureDispatcher_gestureKind(
    RVDGestureDispatcher* dispatcher, std::string kind) {
    Ref<RVDFreeTransformGestureRecognizer> r = adopt(new RVDFreeTransformGestureRecognizer());
    r->initWithGestureDispatcher_gestureKind(dispatcher, std::move(kind));
    return r;
}

void RVDFreeTransformGestureRecognizer::obRegister(OBRegistry& r) {
    auto b = r.def<RVDFreeTransformGestureRecognizer, UXPinchGestureRecognizer>("RVDFreeTransformGestureRecognizer");
    registerMembers<RVDFreeTransformGestureRecognizer>(b);
}
