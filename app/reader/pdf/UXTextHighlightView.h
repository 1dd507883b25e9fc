#pragma once
// A rounded highlight drawn over text. The simple mode fills the whole bounds
// (the link highlight of a PDF page); the shape modes draw a set of rounded
// rectangles or of quadrilaterals, optionally inverted (everything darkened
// but the shapes). It never takes touches.

#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXView.h"

#include <vector>


class UXTextHighlightView : public UXView {
public:
    // The darkening of the inverted mode.
    static Ref<UXColor> invertedDimColor();

    void cleanUp();
    UXColor* color() const noexcept { return _color.get(); }
    void setColor(Ref<UXColor> color);
    UXColor* borderColor() const noexcept { return _borderColor.get(); }
    void setBorderColor(Ref<UXColor> color);
    float cornerRadius() const noexcept { return _cornerRadius; }
    void setCornerRadius(float radius);
    const std::vector<GFSize>& cornerRadii() const noexcept { return _cornerRadii; }
    void setCornerRadii(std::vector<GFSize> radii);
    // Rectangles in the superview's space; the view becomes their union (grown by the corner radius)
    // within the boundary, or the boundary itself when inverted.
    void setFrames_boundaryRect(const std::vector<GFRect>& frames, GFRect boundary);
    // Four points a quadrilateral, in the superview's space.
    void setQuads_boundaryRect(const std::vector<GFPoint>& points, GFRect boundary);
    void setInvertHighlight_clipRect(bool invert, GFRect clip);
    bool invertHighlight() const noexcept { return _invertHighlight; }
    GFRect invertedHighlightClipRect() const noexcept { return _invertedHighlightClipRect; }
    const std::vector<GFRect>& innerBounds() const noexcept { return _innerBounds; }
    const std::vector<GFPoint>& innerQuads() const noexcept { return _innerQuads; }

    // The window's bounds less the status bar, as the platform's orientation value cuts them.
    static GFRect windowBoundsLessStatusBar(GFRect window, GFFloat statusBarHeight, int64_t orientation);

    static void obRegister(OBRegistry&);

protected:
    UXTextHighlightView() = default;
    friend class UXView;

private:
    void impl_setFrame(GFRect frame);
    void impl_drawRect(GFRect rect);
    UXView* impl_hitTest(GFPoint, UXEvent*) { return nullptr; }
    void drawShapes(GFContext* context);
    void addShapesPath(GFContext* context) const;
    GFRect invertedClip() const;

    Ref<UXColor> _color;
    Ref<UXColor> _borderColor;
    float _cornerRadius = 0;
    std::vector<GFSize> _cornerRadii;
    std::vector<GFRect> _innerBounds;
    std::vector<GFPoint> _innerQuads;
    bool _invertHighlight = false;
    GFRect _invertedHighlightClipRect = GFRectZero;
};
