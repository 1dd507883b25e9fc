#pragma once
// The layout of a drawables widget. On a page its children are the stage
// drawable among the adornment's background, title and caption; expanded it
// fills the expanded view's bounds and shows the actual stage drawable (the
// expanded one when there is one) fitted 64 points inside them; inline in body
// text it centres the drawable at its ideal size.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWWidgetStackLayout.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class HXWDrawablesWidgetInfo;

class HXWDrawablesWidgetLayout : public HXWContainerLayout, public HXWWidgetStackLayout, public RVDLayoutGeometryProvider {
public:
    static constexpr GFFloat kMinIdealDimension = 100;
    static constexpr GFFloat kExpandedInset = 64;
    static constexpr GFFloat kAutoRotateRoom = 128;
    static constexpr int64_t kAudioOnlyMaxLines = 3;

    static Ref<HXWDrawablesWidgetLayout> makeWithInfo(RVDInfo* info);
    ~HXWDrawablesWidgetLayout() override;

    HXWDrawablesWidgetInfo* widgetInfo() const;
    int64_t mode() const;  // the delegate's widget layout mode; 0 without one

    // HXWWidgetLayout.
    bool isExpanded() const override;
    bool isCompactFlowPresentation() const override;
    bool isReflowablePresentation() const override;
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override;  // invalidates the frame and the children

    // The stack of an inline widget.
    GFSize p_idealForMaxSize(GFSize maxSize);  // "p_idealForMaxSize:"
    GFFloat widgetStack_idealHeightForMaxSize(OBObject*, GFSize maxSize) override { return p_idealForMaxSize(maxSize).height; }
    int64_t widgetStack_maxLinesForWPLayout_withDefault(OBObject*, RVDLayout*, int64_t lines) override;

    RVDInfo* actualStageDrawable() const;              // "actualStageDrawable"
    RVDLayout* stageLayout() const;                    // the child layout of the actual stage drawable
    Ref<RVDLayoutGeometry> layoutGeometryFromProvider();  // "layoutGeometryFromProvider"
    std::vector<Ref<RVDLayout>> dependentLayouts() const;  // "dependentLayouts"
    GFRect stageFrame();                                // "stageFrame", cached once known
    void setStageFrame(GFRect frame) { _stageFrame = frame; }
    Ref<RVDLayoutGeometry> p_layoutGeometryForStageDrawable() const;  // "p_layoutGeometryForStageDrawable"
    // "scaleForCenteredAutoRotateFromSize:toSize:scale:" (the scale is not used).
    double scaleForCenteredAutoRotateFromSize_toSize_scale(GFSize from, GFSize to, double scale) const;

    // RVDLayoutGeometryProvider: the stage centred at its ideal size inline, fitted into the bounds expanded.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;
    Ref<RVDLayoutGeometry> adjustLayoutGeometry_forLayout(RVDLayoutGeometry* geometry, RVDLayout* child);
    Ref<RVDLayoutGeometry> adjustImageGeometry_withLayoutGeometry_forLayout(RVDLayoutGeometry* image,
                                                                           RVDLayoutGeometry* layoutGeometry,
                                                                           RVDLayout* child);
    std::vector<Ref<RVDLayout>> descendentWrappablesOfLayout() { return descendentWrappables(); }  // "descendentWrappables"
    int64_t widgetWrapContainerMode() const;                                                     // "wrapContainerMode"

    static void obRegister(OBRegistry&);

private:
    HXWDrawablesWidgetLayout() = default;
    bool isExpandedStageLayout(const RVDLayout* child) const;
    GFRect expandedStageRect() const;
    void p_invalidateExternal();
    std::vector<Ref<OBObject>> impl_childrenForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry() { return layoutGeometryFromProvider(); }
    bool impl_dependentsRelyOnSize() { return true; }
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout* child);
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);

    Weak<OBObject> _delegate;
    GFRect _stageFrame = GFRectZero;
};
