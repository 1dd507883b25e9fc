#pragma once
// A view drawn by a gradient layer; its colours, locations and end points are the layer's.

#include "platform/core/OBValue.h"
#include "platform/ui/UXView.h"

class UXGradientLayer;

class FLGradientView : public UXView {
public:
    static Ref<FLGradientView> make(GFRect frame = GFRectZero) { return makeWithFrame<FLGradientView>(frame); }
    FLGradientView() = default;
    static OBClass* layerClass();

    OBValue colors() const;
    OBValue color() const { return colors(); }
    void setColors(OBValue colors);
    OBValue locations() const;
    void setLocations(OBValue locations);
    GFPoint startPoint() const;
    void setStartPoint(GFPoint point);
    GFPoint endPoint() const;
    void setEndPoint(GFPoint point);

    static void obRegister(OBRegistry&);

private:
    UXGradientLayer* gradient() const;
};
