#pragma once
// The loupe over text: one for the process ("sharedRangedMagnifier"). Begun
// for a target rep at a point of its canvas view, it shows that canvas region
// magnified in a round window above the finger and follows the point as it
// moves; a point off the canvas view is brought back onto it, and the loupe
// stays inside the window. It draws through an RVWPTextMagnifierRenderer.
// Stopping takes it away.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class RVDRep;
class RVWPTextMagnifierRenderer;
class UXView;

class RVWPTextMagnifierHorizontalRanged : public OBObject {
public:
    static constexpr GFFloat kDiameter = 120;
    static constexpr GFFloat kMagnification = 1.6;
    static constexpr double kAnimationDuration = 0.15;

    static RVWPTextMagnifierHorizontalRanged* sharedRangedMagnifier();  // "sharedRangedMagnifier"

    // The point is in the canvas view of the rep; the offset moves the loupe from above it.
    void beginMagnifyingTarget_magnificationPoint_offset_animated(RVDRep* target, GFPoint point, GFPoint offset, bool animated);
    void setMagnificationPoint(GFPoint point);         // "setMagnificationPoint:"
    GFPoint magnificationPoint() const noexcept { return _point; }  // "magnificationPoint": after clamping
    void stopMagnifying(bool animated);                // "stopMagnifying:"
    RVDRep* target() const;                            // "target"
    bool isMagnifying() const { return target() != nullptr; }  // "isMagnifying"
    // The loupe while it shows (in the canvas view's window); none otherwise.
    RVWPTextMagnifierRenderer* loupeView() const noexcept { return _loupe.get(); }

    static void obRegister(OBRegistry&);

private:
    RVWPTextMagnifierHorizontalRanged() = default;
    UXView* canvasView() const;
    void update();

    Weak<RVDRep> _target;
    GFPoint _point{}, _offset{};
    Ref<RVWPTextMagnifierRenderer> _loupe;
};
