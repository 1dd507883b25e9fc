#include "RVDTapGestureRecognizer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDTapGestureRecognizer);

Ref<RVDTapGestureRecognizer> RVDTapGestureRecognizer::makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                                           std::string kind) {
    Ref<RVDTapGestureRecognizer> r = adopt(new RVDTapGestureRecognizer());
    r->initWithGestureDispatcher_gestureKind(dispatcher, std::move(kind));
    return r;
}

void RVDTapGestureRecognizer::obRegister(OBRegistry& r) {
    auto b = r.def<RVDTapGestureRecognizer, UXTapGestureRecognizer>("RVDTapGestureRecognizer");
    registerMembers<RVDTapGestureRecognizer>(b);
}
