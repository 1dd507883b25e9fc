#pragma once
// The scroll view a fixed-layout page zooms in: the zooming view is the one
// its delegate gives. A zooming view smaller than the bounds stays centred
// (content insets of half the difference); a new image size fits it whole at
// the minimum zoom; across a rotation the owner keeps the centre point and the
// scale (0 when it was at the minimum, so it fits whole again).

#include "platform/ui/UXScrollView.h"

class FLZoomingScrollView : public UXScrollView {
public:
    // Zoom scales this close to the minimum count as the minimum (single-precision noise).
    static constexpr GFFloat minimumZoomTolerance = 1.0 / (1 << 23);

    FLZoomingScrollView() = default;
    static Ref<FLZoomingScrollView> make(GFRect frame = GFRectZero) { return makeWithFrame<FLZoomingScrollView>(frame); }

    // The maths, by themselves.
    // Each side's inset is the truncated half of how much smaller the content is, at least 0.
    static GFEdgeInsets centeringInsets(GFSize bounds, GFSize content);
    // min(bounds width ÷ width, bounds height ÷ height); 0 when a side is 0 (or not a number).
    static GFFloat minimumZoomScaleForImageSize(GFSize bounds, GFSize image);
    // The zoom scale to keep across a rotation: the scale, or 0 when within the tolerance of the minimum.
    static GFFloat scaleToRestore(GFFloat zoomScale, GFFloat minimumZoomScale);

    UXView* zoomingView() const;
    void centerContent();
    void configureForImageSize(GFSize size);
    // The bounds' centre in the zooming view's coordinates.
    GFPoint pointToCenterAfterRotation() const;
    GFFloat scaleToRestoreAfterRotation() const { return scaleToRestore(zoomScale(), minimumZoomScale()); }
    void configureForNewBoundsAndRestoreCenterPoint_andScale(GFPoint point, GFFloat scale);
    // What shows, in the zooming view's coordinates (the bounds without one).
    GFRect visibleBounds() const;

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
};
