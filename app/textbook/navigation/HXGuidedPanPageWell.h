#pragma once
// The well of the whole page, always the last: it takes the share the other
// wells leave (the free pan at the page's scale) and, when nothing claims
// more, zooms out to the page under the picture.

#include "app/textbook/navigation/HXGuidedPanWell.h"

class HXGuidedPanPageWell : public HXGuidedPanWell {
public:
    static Ref<HXGuidedPanPageWell> make() { return adopt(new HXGuidedPanPageWell()); }

    double weightWithMovement_proposedLocation_controller(GFPoint, RVDContentLocation*, HXGuidedPanController*) override { return 1; }
    Ref<RVDContentLocation> contentLocationWithMovement_controller(GFPoint, HXGuidedPanController*) override { return nullptr; }
    Ref<OBObject> contentAnimationToFocalPointFromLocation_withMovement_velocity_controller(RVDContentLocation* location,
                                                                                          GFPoint movement, GFPoint velocity,
                                                                                          HXGuidedPanController* controller) override;
    void guidedPanWillBeginAtPoint_controller(GFPoint, HXGuidedPanController*) override {}
    int32_t guidedPanWellRatingWithMovement_velocity_controller(GFPoint, GFPoint, HXGuidedPanController*) override;
    Ref<HXGuidedPanTarget> guidedPanTargetWithController_location(HXGuidedPanController* controller,
                                                                  RVDContentLocation* location) override;
    GFPoint unconsumedMovementWithMovement_controller(GFPoint movement, HXGuidedPanController*) override { return movement; }

    static void obRegister(OBRegistry& r);

private:
    HXGuidedPanPageWell() = default;
};
