#pragma once
// Draws one placard of an interactive image on the stage's overlay canvas: a
// rounded, bordered background with a drop shadow behind the title and
// description, the leader line from the placard to its spot, a small circle
// there and soft shadows under both; line and circle scale with the overlay.
// A press highlights the placard while the finger is on it and, released on
// it, selects its viewport. The five layers lie under the text (children of
// the rep's own layer, which the canvas draws below its tiles); the rep and its
// text show in a container layer of their own, so hiding the callouts fades
// the text too. Main thread only.

#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <string>
#include <vector>

class HXWInteractiveImageCalloutLayout;
class GFPath;
class HXWRepContainerLayer;
class UXGradientLayer;
class UXShapeLayer;

class HXWInteractiveImageCalloutRep : public RVDContainerRep, public RVDGestureTarget {
public:
    static constexpr double kOpacityDuration = 0.25, kGrowthWindow = 0.225;
    static constexpr double kCornerRadius = 4, kBorderWidth = 2, kCircleRadius = 4, kLineWidth = 2;
    static constexpr double kLineShadowWidth = 10, kLineShadowHeight = 6;

    // The placard's fill for its state (both gradient stops get it, so the fill is flat).
    static Ref<GFColor> placardColor(bool highlighted, bool titleOnly, bool selected);
    // The delayed opening of a placard during a move of d seconds: only a selected placard with a description,
    // in the last kGrowthWindow. Duration 0: no animation of its own.
    struct Window {
        double begin = 0, duration = 0;
        bool operator==(const Window&) const = default;
    };
    static Window delayedGrowth(bool titleOnly, bool selected, bool animating, double d);
    // The leader line in the rep's layer: from the source s to the circle's edge round the target t (radius r), the
    // unit direction taken from the picture's points; coinciding points give no direction and a line of no length.
    struct LineGeometry {
        GFPoint start, end, target;
        double angle = 0, length = 0;
    };
    static LineGeometry lineGeometry(GFPoint s, GFPoint t, GFPoint contentSource, GFPoint contentTarget, double r);

    ~HXWInteractiveImageCalloutRep() override;

    HXWInteractiveImageCalloutLayout* calloutLayout() const;
    UXShapeLayer* line() const noexcept { return _line.get(); }
    UXLayer* targetShadow() const noexcept { return _targetShadow.get(); }
    UXLayer* lineShadow() const noexcept { return _lineShadow.get(); }
    UXGradientLayer* gradientLayer() const noexcept { return _gradientLayer.get(); }
    UXGradientLayer* shadowLayer() const noexcept { return _shadowLayer.get(); }
    bool hovering() const noexcept { return false; }  // "hovering": nothing here sets it
    // The layer the placard shows in on the overlay canvas, with its text: its opacity shows or hides it.
    UXLayer* containerLayer();
    OBObject* layerAndSubviewHost();  // "layerAndSubviewHost"
    // "containerLayerForRep:": the placard's own container, or for its text's stack one that clips the text to it.
    UXLayer* containerLayerForRep(OBObject* rep);

    void setVisible_animated(bool visible, bool animated);  // "setVisible:animated:"
    void didUpdateLayer(UXLayer* layer);                     // "didUpdateLayer:"
    void screenScaleDidChange();                             // "screenScaleDidChange"
    void control_repWasAdded(OBObject* control, OBObject* rep);       // "control:repWasAdded:"
    void control_repWillBeRemoved(OBObject* control, OBObject* rep);  // "control:repWillBeRemoved:"
    bool controlContainerMasksToBounds(OBObject*) const { return true; }  // "controlContainerMasksToBounds:"
    // "animationForRepLayer:withEvent:" and "animationForChildRep:layer:withEvent:": the delayed opening.
    Ref<OBObject> animationForRepLayer_withEvent(UXLayer* layer, const std::string& key);
    Ref<OBObject> animationForChildRep_layer_withEvent(OBObject* rep, UXLayer* layer, const std::string& key);

    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;

    static void obRegister(OBRegistry&);

protected:
    HXWInteractiveImageCalloutRep() = default;

private:
    struct Snapshot {
        GFRect placardBounds;
        GFPoint placardPosition, shadowPosition;
        GFAffineTransform shadowTransform;
    };
    OBObject* host();
    bool hostIsAnimating();
    double hostZoomDuration();
    double overlayScale() const;
    double contentsScale() const;
    GFPoint layerPointForContentPoint(GFPoint contentPoint);
    GFRect layerRectForNaturalRect(GFRect rect) const;
    Window currentGrowth();
    void ensureLayers();
    void p_updateGradient();
    void p_updateGradientColors();
    void p_updateShadow();
    void p_updateLineAndShadows();
    void p_layoutLine();
    static Ref<GFPath> lineShadowPath(double length);
    static Ref<GFPath> ringPath(GFRect circle, double width);
    Snapshot snapshot();
    void animateGrowth(const Snapshot& before);
    void setHighlighted(bool highlighted);
    GFPoint pressLocation(RVDGesture* gesture) const;
    void impl_updateFromLayout();
    bool impl_directlyManagesLayerContent() { return true; }
    // The whole placard takes presses, not only its text.
    uint32_t impl_hitTestOptions() { return RVDHitTestSelf | RVDHitTestChildren; }

    Ref<UXShapeLayer> _line;
    Ref<UXLayer> _targetShadow, _lineShadow;
    Ref<UXGradientLayer> _gradientLayer, _shadowLayer;
    Ref<HXWRepContainerLayer> _container, _textContainer;
    Window _pendingGrowth;  // the text's opening, once the canvas places its stack
    GFSize _shadowBoundsSize{-1, -1};
    double _styledContentsScale = 0;  // the scale the line's styles were set for
};
