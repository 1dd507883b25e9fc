#pragma once
// The top of a layout tree: no info and no geometry of its own; its children are
// the layouts of the controller's infos.

#include "platform/frameworks/rvreading/layout/RVDLayout.h"

class RVDRootLayout : public RVDLayout {
public:
    static Ref<RVDRootLayout> make();
    static void obRegister(OBRegistry&);

private:
    RVDRootLayout() = default;
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
};
