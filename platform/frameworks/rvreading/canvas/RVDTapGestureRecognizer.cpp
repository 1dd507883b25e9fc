/*
 * Builds a tap recognizer for a dispatcher and a kind string through makeKinded. Registration
 * names UXTapGestureRecognizer as the parent rather than the template base in between, whose place
 * registerMembers takes by adding members to the same definition.
 */
#include "RVDTapGestureRecognizer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDTapGestureRecognizer);

Ref<RVDTapGestureRecognizer> RVDTapGestureRecognizer::makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                                              std::string kind) {
    return makeKinded<RVDTapGestureRecognizer>(dispatcher, std::move(kind));
}

void RVDTapGestureRecognizer::obRegister(OBRegistry& r) {
    auto b = r.def<RVDTapGestureRecognizer, UXTapGestureRecognizer>("RVDTapGestureRecognizer");
    registerMembers<RVDTapGestureRecognizer>(b);
}
