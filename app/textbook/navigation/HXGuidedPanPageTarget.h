#pragma once
// A page as the guided pan's focus, shown whole. Targeted, it is a stop of
// the guided pan (a page without text columns) with wells to the stops before
// and after it; untargeted, it is where a zoom-out landed and ends the
// guiding until the next zoom to a column.

#include "app/textbook/navigation/HXGuidedPanTarget.h"

class HXPageLayout;
class RVDAbstractLayout;

class HXGuidedPanPageTarget : public HXGuidedPanTarget {
public:
    ~HXGuidedPanPageTarget() override;
    static Ref<HXGuidedPanPageTarget> make() { return adopt(new HXGuidedPanPageTarget()); }
    static Ref<HXGuidedPanPageTarget> makeWithLayout_targeted(HXPageLayout* layout, bool targeted);
    // "initWithLayout:targeted:": the frame is the layout's frame in the root, taken now.
    void initWithLayout_targeted(OBObject* layout, bool targeted);

    bool targeted() const noexcept { return _targeted; }
    HXPageLayout* layout() const noexcept { return _layout.get(); }
    GFRect unscaledFrame() const noexcept { return _unscaledFrame; }

    GFRect guidedPanTargetUnscaledRect() override { return _unscaledFrame; }
    GFRect guidedPanTargetUnscaledPageRect() override { return _unscaledFrame; }
    double viewScaleWithController(HXGuidedPanController* controller) override;
    int32_t guidedPanTargetKind() override { return kPage; }
    Ref<HXGuidedPanTarget> guidedPanTargetUpdatedTargetForLocation_withController(RVDContentLocation* location,
                                                                                   HXGuidedPanController* controller) override;
    void guidedPanTargetAddWellsToArray_withController(std::vector<Ref<HXGuidedPanWell>>* wells,
                                                       HXGuidedPanController* controller) override;
    bool guidedPanTargetIsTargeted() override { return _targeted; }
    int64_t guidedPanRelativePageIndexWithController(HXGuidedPanController* controller) override;

    // An untargeted target for the page whose middle is nearest across to the location; none without a page.
    static Ref<HXGuidedPanTarget> guidedPanTargetForPageAtLocation_controller(RVDContentLocation* location,
                                                                             HXGuidedPanController* controller);
    // The page search, depth first in the tree's order; the first of equally near pages wins.
    static HXPageLayout* p_childPageLayoutAtCenterFromLayout_visibleUnscaledCenter(RVDAbstractLayout* layout, GFPoint center);

    static void obRegister(OBRegistry& r);

private:
    HXGuidedPanPageTarget();
    bool _targeted = false;
    Ref<HXPageLayout> _layout;
    GFRect _unscaledFrame{};
};
