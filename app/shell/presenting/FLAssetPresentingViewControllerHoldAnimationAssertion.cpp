/*
 * Implements the hold as a future that is answered with YES exactly once, by invalidate or by the
 * destructor.
 */
#include "app/shell/presenting/FLAssetPresentingViewControllerHoldAnimationAssertion.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"

OB_REGISTERS(FLAssetPresentingViewControllerHoldAnimationAssertion);

Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> FLAssetPresentingViewControllerHoldAnimationAssertion::make() {
    return adopt(new FLAssetPresentingViewControllerHoldAnimationAssertion());
}

FLAssetPresentingViewControllerHoldAnimationAssertion::FLAssetPresentingViewControllerHoldAnimationAssertion()
    : _future(BCMutableFutureValue::make()) {}

// A container waiting on the future is released even when the owner just drops the hold. The call
// is sound in a destructor: it runs this class's own invalidate, and _future is destroyed only
// after the body ends.
FLAssetPresentingViewControllerHoldAnimationAssertion::~FLAssetPresentingViewControllerHoldAnimationAssertion() { invalidate(); }

// The future keeps its first answer, so invalidating and then letting go delivers once.
void FLAssetPresentingViewControllerHoldAnimationAssertion::invalidate() { _future->set_error(OBValue(true), nullptr); }

void FLAssetPresentingViewControllerHoldAnimationAssertion::obRegister(OBRegistry& r) {
    using C = FLAssetPresentingViewControllerHoldAnimationAssertion;
    // Registration makes the class, its protocol and both members reachable by name at run time.
    r.def<C, OBObject>("FLAssetPresentingViewControllerHoldAnimationAssertion")
        .adopts("VXAssertion")
        .exposed("future", &C::future)
        .exposed("invalidate", &C::invalidate);
}
