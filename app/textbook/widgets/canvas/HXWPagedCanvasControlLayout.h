#pragma once
// A control that shows a paged sub-canvas (HXWPagedCanvasControlRep). Its
// delegate (HXWPagedCanvasControlLayoutDelegate, not held) hears the end of
// every validation, so the widget can re-read its pages once they are placed.

#include "app/textbook/widgets/canvas/HXWControlLayout.h"

inline constexpr const char* HXWPagedCanvasControlLayoutDelegateProtocol = "HXWPagedCanvasControlLayoutDelegate";
inline constexpr const char* HXWPagedCanvasControlLayoutDidValidate = "pagedCanvasControlLayoutDidValidate:";

class HXWPagedCanvasControlLayout : public HXWControlLayout {
public:
    static Ref<HXWPagedCanvasControlLayout> makeWithTag_index(uint64_t tag, uint64_t index);  // "initWithTag:index:"

    OBObject* delegate() const { return _delegate.lock().get(); }                  // "delegate"
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }  // "setDelegate:"

    static void obRegister(OBRegistry&);

protected:
    HXWPagedCanvasControlLayout() = default;

private:
    OBClass* impl_repClassOverride();
    void impl_validate();

    Weak<OBObject> _delegate;
};
