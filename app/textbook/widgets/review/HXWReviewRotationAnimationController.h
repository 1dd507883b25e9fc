#pragma once
// Carries an expanded review widget through a rotation of the expanded view:
// the view neither scales nor centres the canvas (mode 4); the widget lays
// itself out again at the new size while the stage may overflow its clip, and
// the current page's re-flowed text cross-fades instead of jumping.

#include "app/textbook/widgets/drawables/HXWExpandedTransitionRotationAnimationController.h"

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class HXWReviewRep;
class OBRegistry;

class HXWReviewRotationAnimationController : public OBObject, public HXWExpandedTransitionRotationAnimationController {
public:
    static constexpr int32_t kWidgetRelaysOut = 4;
    static constexpr const char* kFadeAnimationKey = "fadeAnimation";

    static Ref<HXWReviewRotationAnimationController> makeWithRep(HXWReviewRep* rep);  // "initWithRep:"
    ~HXWReviewRotationAnimationController() override;

    HXWReviewRep* rep() const noexcept { return _rep.get(); }
    int32_t autoRotationMode() override { return kWidgetRelaysOut; }
    double scaleForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) override { return 1; }
    GFPoint translateForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) override { return {0, 0}; }
    void expandedWillRotateTransitionFromSize_toSize(GFSize from, GFSize to) override;
    void expandedDidRotateTransitionToSize(GFSize size) override;
    void expandedWillAnimateRotationFromSize_toSize_duration(GFSize from, GFSize to, double duration) override;
    void expandedDidAnimateRotationToSize(GFSize) override {}
    void expandedWillTransitionFromSize_toSize(GFSize from, GFSize to) override;
    void expandedDidTransitionToSize(GFSize) override {}

    static void obRegister(OBRegistry&);

private:
    HXWReviewRotationAnimationController() = default;

    Ref<HXWReviewRep> _rep;
};
