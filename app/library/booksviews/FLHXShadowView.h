#pragma once
// A soft drop shadow around a rectangular item, built from eight pieces (four corners, four edges,
// no centre): as a view whose bounds are the item's rectangle, or drawn into a context. The shadow
// reaches 19 points beyond the left and right edges, 16 above and 30 below.

#include "platform/ui/UXView.h"

class GFContext;

class FLHXShadowView : public UXView {
public:
    static Ref<FLHXShadowView> make(GFRect frame) { return makeWithFrame<FLHXShadowView>(frame); }
    // The frame around rect in a y-up space, the outer rectangle widened by 38·scale and
    // heightened by 46·scale; the pieces at their pixel sizes.
    static void drawInFrame_scale_context(GFRect rect, double scale, GFContext* context);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
};
