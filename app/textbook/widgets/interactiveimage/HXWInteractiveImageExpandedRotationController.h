#pragma once
// Carries an expanded interactive image through one rotation of the expanded
// view. The view is neither scaled nor moved (mode 4): the rep lays its stage
// out at the new size and re-zooms it to the current viewport in step with
// the rotation, so the reader keeps the viewport they were on.

#include "app/textbook/widgets/drawables/HXWExpandedTransitionRotationAnimationController.h"

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class HXWInteractiveImageWidgetRep;
class HXWOverlayableZoomableCanvasController;
class OBRegistry;

class HXWInteractiveImageExpandedRotationController : public OBObject, public HXWExpandedTransitionRotationAnimationController {
public:
    static constexpr int32_t kKeepCanvasAutoRotation = 4;
    static constexpr double kInitialDuration = 5;

    // "initWithRep:stageCanvasController:"
    static Ref<HXWInteractiveImageExpandedRotationController> makeWithRep_stageCanvasController(HXWInteractiveImageWidgetRep* rep,
                                                                                              HXWOverlayableZoomableCanvasController* stage);
    ~HXWInteractiveImageExpandedRotationController() override;

    int32_t autoRotationMode() override { return kKeepCanvasAutoRotation; }
    double scaleForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) override { return 1; }
    GFPoint translateForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) override { return {0, 0}; }
    void expandedWillRotateTransitionFromSize_toSize(GFSize, GFSize) override {}
    void expandedDidRotateTransitionToSize(GFSize) override;  // the rotation's last notice
    void expandedWillAnimateRotationFromSize_toSize_duration(GFSize from, GFSize to, double duration) override;
    void expandedDidAnimateRotationToSize(GFSize) override {}
    void expandedWillTransitionFromSize_toSize(GFSize, GFSize) override {}
    void expandedDidTransitionToSize(GFSize size) override;

    HXWInteractiveImageWidgetRep* rep() const noexcept { return _rep.get(); }
    double duration() const noexcept { return _duration; }
    HXWOverlayableZoomableCanvasController* stageCanvasController() const noexcept { return _stageCanvasController.get(); }

    static void obRegister(OBRegistry&);

private:
    HXWInteractiveImageExpandedRotationController() = default;

    // Held for the rotation: the expanded view may drop the rep before the rotation's last notice.
    Ref<HXWInteractiveImageWidgetRep> _rep;
    double _duration = kInitialDuration;
    Ref<HXWOverlayableZoomableCanvasController> _stageCanvasController;
};
