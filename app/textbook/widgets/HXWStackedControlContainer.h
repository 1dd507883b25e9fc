#pragma once
// The info of a vertical stack of controls: its delegate (not held) says what
// the stack holds and how it is spaced; its layout places the children top to
// bottom. This is the stack's least form, for anchored widgets.

#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

#include <cstdint>

class HXWStackedControlContainer : public RVDDrawableInfo {
public:
    // "initWithDelegate:"; made in the delegate's context.
    static Ref<HXWStackedControlContainer> makeWithContext_delegate(RVPObjectContext* context, OBObject* delegate);
    OBObject* delegate() const { return _delegate.lock().get(); }  // "delegate"
    int64_t tag() const noexcept { return _tag; }                  // "tag"
    void setTag(int64_t tag) { _tag = tag; }                        // "setTag:"
    static void obRegister(OBRegistry&);

private:
    HXWStackedControlContainer(RVPObjectContext* context, OBObject* delegate);
    OBClass* impl_layoutClass() { return classNamed("HXWStackedControlContainerLayout"); }
    OBClass* impl_repClass() { return classNamed("RVDContainerRep"); }
    Weak<OBObject> _delegate;
    int64_t _tag = 0;
};
