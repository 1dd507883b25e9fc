#pragma once
// The top of a layout tree: no info and no geometry of its own; its children are
// the layouts of the controller's infos. A canvas whose controller's delegate
// names a geometry provider for a top-level layout
// ("interactiveCanvasController:layoutGeometryProviderForLayout:", as a
// widget's sub-canvas does) has its top-level layouts placed by that provider.

#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class RVDRootLayout : public RVDLayout, public RVDLayoutGeometryProvider {
public:
    static Ref<RVDRootLayout> make();
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;
    static void obRegister(OBRegistry&);

private:
    RVDRootLayout() = default;
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
};
