#pragma once
// The incoming view slides in from one side (by `type`: 0 left, 1 right, 2 above,
// 3 below; the other way when reversed) while the outgoing one slides out and fades.

#include "app/mediacore/controllers/VXViewControllerTransition.h"

class VXSlideTransition : public VXViewControllerTransition {
public:
    VXSlideTransition();
    static Ref<VXSlideTransition> make() { return adopt(new VXSlideTransition()); }

    int32_t type() const noexcept { return _type; }
    void setType(int32_t type) { _type = type; }

    static void obRegister(OBRegistry&);

private:
    Ref<VXTransition> impl_copy() const;
    void impl_prepareTransition();
    void impl_performTransition();
    void impl_cleanupTransition();
    // The offset one width or height away on the type's axis, times the sign given.
    GFPoint offsetFor(GFRect frame, GFFloat sign) const;

    int32_t _type = 0;
};
