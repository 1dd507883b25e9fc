/*
 * Calls off a gesture recognizer in the way its present state allows. hx_cancelGestureRecognizer
 * does the work directly, while hx_sendCancel goes through the runtime, where the registered
 * function leads back to that same step unless a subclass answers for itself.
 */
#include "UXGestureRecognizer+HXAdditions.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXGestureRecognizer.h"

OB_REGISTERS_FN(obRegisterUXGestureRecognizerHXAdditions);

void hx_cancelGestureRecognizer(UXGestureRecognizer* recognizer) {
    if (!recognizer) return;
    switch (recognizer->state()) {
    case UXGestureRecognizerStatePossible: recognizer->setState(UXGestureRecognizerStateFailed); break;
    case UXGestureRecognizerStateBegan:
    case UXGestureRecognizerStateChanged: recognizer->setState(UXGestureRecognizerStateCancelled); break;
    default: break;
    }
}

void hx_sendCancel(UXGestureRecognizer* recognizer) {
    static const OBSel sel = obSel("cancel");
    if (recognizer) obSend<void>(recognizer, sel);
}

namespace {

// An object that is not a recognizer casts to null, which the step ignores.
void cancelByName(OBObject* self, OBSel) { hx_cancelGestureRecognizer(dynamic_cast<UXGestureRecognizer*>(self)); }

}  // namespace

void obRegisterUXGestureRecognizerHXAdditions(OBRegistry& r) {
    r.extend<UXGestureRecognizer>().function("cancel", &cancelByName);
}
