#pragma once
// The layout of a 3-D scene widget: on the page it holds the poster's layout
// (its geometry relative to the stage); expanded it takes the bounds its
// delegate (the expanded view) gives and holds nothing, the live scene being
// moved there from the page.

#include "app/textbook/widgets/HXWWidgetLayout.h"

#include "platform/frameworks/rvreading/layout/RVDLayout.h"

#include <vector>

class HXWSceneInfo;
class OBRegistry;
class RVDLayoutGeometry;

class HXWSceneLayout : public RVDLayout, public HXWWidgetLayout {
public:
    static Ref<HXWSceneLayout> makeWithInfo(RVDInfo* info);

    HXWSceneInfo* sceneInfo() const;
    bool isExpanded() const override;
    bool isCompactFlowPresentation() const override;
    bool isReflowablePresentation() const override;
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override;  // the frame follows the new delegate
    // "layoutGeometryFromProvider": expanded, the delegate's bounds; else the info's geometry.
    Ref<RVDLayoutGeometry> layoutGeometryFromProvider();
    std::vector<Ref<RVDAbstractLayout>> dependentLayouts() const { return children(); }

    static void obRegister(OBRegistry&);

private:
    HXWSceneLayout() = default;
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry() { return layoutGeometryFromProvider(); }

    Weak<OBObject> _delegate;
};
