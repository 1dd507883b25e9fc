#pragma once
// The layout of a viewport widget: the box at the info's place (the
// presentation's bounds when expanded) holding the scrollable-canvas control
// and, on the page, the background shape, both over the whole box.

#include "app/textbook/widgets/HXWWidgetLayout.h"

#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class HXWScrollableCanvasControlLayout;
class HXWViewportInfo;
class OBRegistry;

class HXWViewportLayout : public RVDLayout, public HXWWidgetLayout, public RVDLayoutGeometryProvider {
public:
    static Ref<HXWViewportLayout> makeWithInfo(RVDInfo* info);  // "initWithInfo:"
    ~HXWViewportLayout() override;

    HXWViewportInfo* viewportInfo() const;
    HXWScrollableCanvasControlLayout* scrollableCanvasControlLayout() const noexcept { return _scrollableCanvasControlLayout.get(); }
    RVDLayout* backgroundShapeLayout() const noexcept { return _backgroundShapeLayout.get(); }

    // HXWWidgetLayout.
    bool isExpanded() const override;  // the delegate's mode 1; never without a delegate
    bool isCompactFlowPresentation() const override;
    bool isReflowablePresentation() const override;
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override;  // then frame and children invalid

    Ref<RVDLayoutGeometry> layoutGeometryFromProvider();  // "layoutGeometryFromProvider"
    std::vector<Ref<OBObject>> dependentLayouts() const;  // "dependentLayouts": its children
    // The control's and the background shape's: the whole box; none for any other.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* layout) override;

    static void obRegister(OBRegistry&);

private:
    HXWViewportLayout() = default;
    void invalidateFrameAndChildren();
    RVDLayout* shapeLayoutFor(RVDInfo* shape);
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry() { return layoutGeometryFromProvider(); }
    void impl_updateChildrenFromInfo();
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);
    bool impl_dependentsRelyOnSize() { return true; }

    Weak<OBObject> _delegate;
    Ref<HXWScrollableCanvasControlLayout> _scrollableCanvasControlLayout;
    Ref<RVDLayout> _backgroundShapeLayout;
};
