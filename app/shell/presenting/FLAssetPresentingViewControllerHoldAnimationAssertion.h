#pragma once
// Holds back an open-book container's swap from cover to book until the book flow has finished its own
// presenter changes: its future is set when it is invalidated or let go, whichever comes first.

#include "platform/frameworks/vxcommoncore/VXAssertion.h"

#include "platform/core/OBObject.h"

class BCMutableFutureValue;

class FLAssetPresentingViewControllerHoldAnimationAssertion : public OBObject, public VXAssertion {
public:
    static Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> make();
    ~FLAssetPresentingViewControllerHoldAnimationAssertion() override;

    BCMutableFutureValue* future() const noexcept { return _future.get(); }
    // Sets the future to YES; later calls change nothing.
    void invalidate() override;

    static void obRegister(OBRegistry&);

private:
    FLAssetPresentingViewControllerHoldAnimationAssertion();
    Ref<BCMutableFutureValue> _future;
};
