#pragma once
// The layout of a gutter item. In the page margin it stands where its info
// says; in a compact flow presentation (narrow screens, flowing text) it is an
// inline box centred in the widget bounds, its stage fitted into the left
// third and its title text laid out directly in the right two thirds.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWWidgetLayout.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class HXWGutterInfo;
class RVWPLayout;
class RVWPStorage;

class HXWGutterLayout : public HXWContainerLayout, public HXWWidgetLayout, public RVDLayoutGeometryProvider {
public:
    static constexpr GFFloat kMaxCompactWidth = 414;
    static constexpr GFFloat kCompactSideRoom = 40;
    static constexpr GFFloat kStageRoom = 20;
    static constexpr GFFloat kMinCompactHeight = 120;
    static constexpr GFFloat kTitleInset = 10;

    static Ref<HXWGutterLayout> makeWithInfo(RVDInfo* info);
    ~HXWGutterLayout() override;

    HXWGutterInfo* gutterInfo() const;

    // HXWWidgetLayout: as the delegate answers.
    bool isExpanded() const override;
    bool isCompactFlowPresentation() const override;
    bool isReflowablePresentation() const override;
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override;  // invalidates the frame and the children

    // "layoutGeometryFromProvider": the engine's; in compact flow the centred box.
    Ref<RVDLayoutGeometry> layoutGeometryFromProvider();
    std::vector<Ref<RVDLayout>> dependentLayouts() const;  // "dependentLayouts": the child layouts
    GFRect p_leftThirdBounds() const;                      // "p_leftThirdBounds"
    GFRect p_rightTwoThirdBounds() const;                  // "p_rightTwoThirdBounds"
    GFFloat p_scaleToFitStage() const;                     // "p_scaleToFitStage": the background into the left third

    // RVDLayoutGeometryProvider: none outside compact flow; in it the stage, background and title places.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;
    Ref<RVDLayoutGeometry> adjustLayoutGeometry_forLayout(RVDLayoutGeometry* geometry, RVDLayout*) {
        return Ref<RVDLayoutGeometry>(geometry);
    }
    Ref<RVDLayoutGeometry> adjustImageGeometry_withLayoutGeometry_forLayout(RVDLayoutGeometry* image,
                                                                           RVDLayoutGeometry* layoutGeometry,
                                                                           RVDLayout* child);
    std::vector<Ref<RVDLayout>> descendentWrappablesOfLayout() { return descendentWrappables(); }  // "descendentWrappables"
    int64_t gutterWrapContainerMode() const { return 0; }                                       // "wrapContainerMode"

    // The compact title's storage, laid out directly.
    RVWPStorage* compactStorage() const noexcept { return _compactStorage.get(); }
    void setCompactStorage(RVWPStorage* storage);
    RVWPLayout* compactTitleLayout() const noexcept { return _compactTitleLayout.get(); }

    static void obRegister(OBRegistry&);

private:
    HXWGutterLayout() = default;
    RVDLayout* childLayoutForInfo(const RVDInfo* info) const;
    GFRect stageFrame() const;
    void p_invalidateExternal();
    std::vector<Ref<OBObject>> impl_childrenForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    bool impl_dependentsRelyOnSize() { return true; }
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout* child);
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);

    Weak<OBObject> _delegate;
    Ref<RVWPStorage> _compactStorage;
    Ref<RVWPLayout> _compactTitleLayout;
};
