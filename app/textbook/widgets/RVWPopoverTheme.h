#pragma once
// The look of the engine's pop-over: background (optionally a soft gradient),
// stroke, corner radius, shadow, the insets around the content and the soft
// fades at its top and bottom, and whether it shows as an arrow pop-over (0) or
// centred over a scrim with a close box (1, the phone's). A pop-over takes a
// copy scaled by the canvas view scale it shows at.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class RVDStroke;
class RVUColor;

class RVWPopoverTheme : public OBObject {
public:
    static Ref<RVWPopoverTheme> make();  // "init": the defaults
    Ref<RVWPopoverTheme> copy() const;
    Ref<RVWPopoverTheme> copyWithZone(void*) const { return copy(); }  // "copyWithZone:"
    // Lengths times the factor; opacity and colours stay.
    void scaleWithFactor(double factor);  // "scaleWithFactor:"

    bool popoverHasGradientBackground() const noexcept { return _popoverHasGradientBackground; }
    void setPopoverHasGradientBackground(bool on) { _popoverHasGradientBackground = on; }
    int64_t presentationMode() const noexcept { return _presentationMode; }
    void setPresentationMode(int64_t mode) { _presentationMode = mode; }
    RVUColor* popoverBackgroundColor() const noexcept { return _popoverBackgroundColor.get(); }
    void setPopoverBackgroundColor(RVUColor* color);
    RVDStroke* popoverStroke() const noexcept { return _popoverStroke.get(); }
    void setPopoverStroke(RVDStroke* stroke);
    double popoverCornerRadius() const noexcept { return _popoverCornerRadius; }
    void setPopoverCornerRadius(double radius) { _popoverCornerRadius = radius; }
    RVUColor* popoverShadowColor() const noexcept { return _popoverShadowColor.get(); }
    void setPopoverShadowColor(RVUColor* color);
    double popoverShadowRadius() const noexcept { return _popoverShadowRadius; }
    void setPopoverShadowRadius(double radius) { _popoverShadowRadius = radius; }
    double popoverShadowOpacity() const noexcept { return _popoverShadowOpacity; }
    void setPopoverShadowOpacity(double opacity) { _popoverShadowOpacity = opacity; }
    GFSize popoverShadowOffset() const noexcept { return _popoverShadowOffset; }
    void setPopoverShadowOffset(GFSize offset) { _popoverShadowOffset = offset; }
    GFEdgeInsets popoverContentInsets() const noexcept { return _popoverContentInsets; }
    void setPopoverContentInsets(GFEdgeInsets insets) { _popoverContentInsets = insets; }
    GFEdgeInsets popoverFadeInsets() const noexcept { return _popoverFadeInsets; }
    void setPopoverFadeInsets(GFEdgeInsets insets) { _popoverFadeInsets = insets; }
    GFEdgeInsets popoverFadeSizes() const noexcept { return _popoverFadeSizes; }
    void setPopoverFadeSizes(GFEdgeInsets sizes) { _popoverFadeSizes = sizes; }

    // The stroke draws something.
    bool strokeRenders() const;

    static void obRegister(OBRegistry&);

private:
    RVWPopoverTheme();

    bool _popoverHasGradientBackground = false;
    int64_t _presentationMode = 0;
    Ref<RVUColor> _popoverBackgroundColor;
    Ref<RVDStroke> _popoverStroke;
    double _popoverCornerRadius = 8;
    Ref<RVUColor> _popoverShadowColor;
    double _popoverShadowRadius = 25;
    double _popoverShadowOpacity = 0.5;
    GFSize _popoverShadowOffset{0, 10};
    GFEdgeInsets _popoverContentInsets{8, 12, 8, 12};
    GFEdgeInsets _popoverFadeInsets{0, 0, 0, 0};
    GFEdgeInsets _popoverFadeSizes{4, 0, 4, 0};
};
