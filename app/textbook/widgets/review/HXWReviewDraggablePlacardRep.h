#pragma once
// Draws one answer placard: a white bubble with a soft shadow behind its text
// (or its small picture), with a wedge on the edge that points at the target it
// sits on. The bubble's path is kept until the size or the wedge changes, and
// morphs from one wedge to another through a flat bubble. A press on it starts
// a drag through the question rep above it. The placard and its text show in a
// container layer of their own, which is what a drag lifts. Main thread only.

#include "app/textbook/widgets/reps/HXContainerRep.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

class GFPath;
class HXWRepContainerLayer;
class HXWReviewDragHosting;
class HXWReviewDraggablePlacardLayout;
class RVWPRep;
class UXKeyframeAnimation;
class UXShapeLayer;

class HXWReviewDraggablePlacardRep : public HXContainerRep, public RVDGestureTarget {
public:
    enum Arrow : int32_t { kNoArrow = 0, kArrowTop = 1, kArrowRight = 2, kArrowBottom = 3, kArrowLeft = 4 };
    static constexpr double kWedgeDepth = 13, kBumpWidth = 30, kCornerRadius = 3.5;

    // The bubble for a size and wedge, shifted half a point so its stroke falls on pixels. Every path has the
    // same elements (a flat bump on every edge but the wedge's), so any two can be interpolated.
    static Ref<GFPath> calloutPath(GFSize size, int32_t arrow, bool wedge);

    ~HXWReviewDraggablePlacardRep() override;

    HXWReviewDraggablePlacardLayout* placardLayout() const;
    int32_t arrowDirection() const noexcept { return _arrowDirection; }
    void setArrowDirection(int32_t arrow);
    bool isPressed() const noexcept { return _pressed; }
    void setPressed(bool pressed);
    bool shadowValid() const noexcept { return _shadowValid; }
    UXShapeLayer* calloutLayer() const noexcept { return _calloutLayer.get(); }
    UXLayer* imageLayer() const noexcept { return _imageLayer.get(); }
    OBObject* currentImageContents() const { return _currentImageContents.lock().get(); }
    // The layer a drag lifts: the container the placard and its text show in.
    UXLayer* containerLayer();
    // Where the container shows, in the canvas's bounds: the placard's layer with room round it for the wedge and
    // the shadow. Null off a canvas.
    GFRect containerFrame();
    static constexpr double kContainerOutset = kWedgeDepth + 10;
    OBObject* layerAndSubviewHost();  // "layerAndSubviewHost"
    RVWPRep* contentTextRep() const;
    GFPath* cachedPath() const noexcept { return _cachedPath.get(); }

    void updateLayerBoundsAndWPPosition();
    // Brings the bubble, the picture and the container up to date (what adding the child layers does).
    void updateLayers();
    // The bubble's morph to its current path, or none when the wedge did not move from one edge to another.
    Ref<UXKeyframeAnimation> calloutPathAnimationWithduration(double duration);
    // Lifted: the canvas leaves the container where the drag put it.
    void pauseLayerUpdates() { _paused = true; }
    void resumeLayerUpdatesAndLayoutImmediately();
    bool layerUpdatesPaused() const noexcept { return _paused; }

    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;

    static void obRegister(OBRegistry&);

private:
    HXWReviewDraggablePlacardRep() = default;
    HXWReviewDragHosting* dragHost() const;
    GFPath* pathFor(GFSize size, int32_t arrow);
    void updateCallout(GFSize size, double scale);
    void updateImage(GFSize size, double scale);
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);
    bool impl_allowSublayerUpdatesWhenPaused() { return true; }

    Ref<GFPath> _cachedPath;
    GFSize _cachedPathSize{0, 0};
    int32_t _cachedPathArrow = kNoArrow;
    GFSize _previousPathSize{0, 0};
    int32_t _previousPathArrow = kNoArrow;
    bool _pressed = false;
    bool _shadowValid = false;
    int32_t _arrowDirection = kNoArrow;
    Ref<UXShapeLayer> _calloutLayer;
    Ref<UXLayer> _imageLayer;
    Weak<OBObject> _currentImageContents;  // compared only: a freed picture's address may come back
    Ref<HXWRepContainerLayer> _container;
    bool _paused = false;
};
