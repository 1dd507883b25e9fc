#include "RVDGesture.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

OB_REGISTERS(RVDGesture);
OB_REGISTERS_FN(obRegisterGestureTargetProtocol);

void obRegisterGestureTargetProtocol(OBRegistry& r) {
    r.protocol("RVDGestureTarget")
        .required<bool(RVDGesture*)>("canHandleGesture:")
        .required<bool(RVDGesture*)>("handleGesture:")
        .optional<void(RVDGesture*)>("willBeginHandlingGesture:");
}

Ref<RVDGesture> RVDGesture::makeWithKind(std::string kind) { return adopt(new RVDGesture(std::move(kind))); }

GFPoint RVDGesture::unscaledLocationForICC(RVDInteractiveCanvasController* icc) const {
    return icc ? icc->convertBoundsToUnscaledPoint(_location) : _location;
}

GFPoint RVDGesture::naturalLocationForRep(RVDRep* rep) const {
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(_icc.lock().get());
    const GFPoint unscaled = unscaledLocationForICC(icc);
    return rep ? rep->convertNaturalPointFromUnscaledCanvas(unscaled) : unscaled;
}

void RVDGesture::obRegister(OBRegistry& r) {
    r.def<RVDGesture, OBObject>("RVDGesture")
        .exposed("gestureKind", &RVDGesture::gestureKind)
        .exposed("gestureState", &RVDGesture::gestureState)
        .exposed("unscaledLocationForICC:", &RVDGesture::unscaledLocationForICC)
        .exposed("naturalLocationForRep:", &RVDGesture::naturalLocationForRep);
}
