#pragma once
// Highlights over ranges of a text rep's storage, one layer a reference (the
// caller passes one reference a line), in the rep's canvas coordinates (its
// transform in root at the view scale). Started, each highlight pulses once
// (grows by a quarter and back); a controller that auto-hides takes its layers
// away when the pulse ends, and its delegate hears "pulseAnimationDidStop:".

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXLayer.h"

#include <vector>

class OBRegistry;
class UXAnimation;

class RVKHighlightArrayController : public OBObject {
public:
    static constexpr double kPulseDuration = 0.15;  // each way
    static constexpr GFFloat kPulseScale = 1.25;
    static constexpr GFFloat kOutset = 2;

    // "initWithZOrder:delegate:": the delegate (a text rep) is held weakly.
    static Ref<RVKHighlightArrayController> makeWithZOrder_delegate(int64_t zOrder, OBObject* delegate);

    int64_t zOrder() const noexcept { return _zOrder; }
    OBObject* delegate() const { return _delegate.lock().get(); }
    bool shouldPulsate() const noexcept { return _shouldPulsate; }   // "shouldPulsate": again after each pulse
    void setShouldPulsate(bool on) { _shouldPulsate = on; }          // "setShouldPulsate:"
    bool autohide() const noexcept { return _autohide; }             // "autohide"
    void setAutohide(bool on) { _autohide = on; }                    // "setAutohide:"
    GFAffineTransform transform() const noexcept { return _transform; }  // "transform"
    void setTransform(GFAffineTransform t) { _transform = t; }            // "setTransform:"
    GFFloat viewScale() const noexcept { return _viewScale; }        // "viewScale"
    void setViewScale(GFFloat scale) { _viewScale = scale; }         // "setViewScale:"

    // "buildHighlightsForSearchReferences:contentsScaleForLayers:": references to the delegate rep's
    // storage with a range; others are passed over.
    void buildHighlightsForSearchReferences_contentsScaleForLayers(const std::vector<Ref<OBObject>>& references, GFFloat scale);
    const std::vector<Ref<UXLayer>>& layers() const noexcept { return _layers; }  // "layers"
    void startAnimating();                                  // "startAnimating"
    bool pulsating() const noexcept { return _pulsating; }  // "pulsating"
    void disconnect();                                      // "disconnect": the delegate goes, the layers leave their superlayers
    void reset();                                           // "reset": the layers go

    void animationDidStop_finished(UXAnimation* animation, bool finished);  // "animationDidStop:finished:"

    static void obRegister(OBRegistry&);

private:
    RVKHighlightArrayController() = default;

    int64_t _zOrder = 0;
    Weak<OBObject> _delegate;
    bool _shouldPulsate = false, _autohide = false, _pulsating = false;
    GFAffineTransform _transform = GFAffineTransformIdentity;
    GFFloat _viewScale = 1;
    std::vector<Ref<UXLayer>> _layers;
};
