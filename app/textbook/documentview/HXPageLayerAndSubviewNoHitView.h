#pragma once
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXView.h"

class OBRegistry;
class UXEvent;

// A view that touches pass through where they would land on the view itself; its subviews still take them.
class HXPageLayerAndSubviewNoHitView : public UXView {
public:
    static Ref<HXPageLayerAndSubviewNoHitView> make() { return makeWithFrame<HXPageLayerAndSubviewNoHitView>(GFRectZero); }
    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXPageLayerAndSubviewNoHitView() = default;
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
};
