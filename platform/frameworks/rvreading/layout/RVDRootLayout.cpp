#include "RVDRootLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(RVDRootLayout);

Ref<RVDRootLayout> RVDRootLayout::make() { return adopt(new RVDRootLayout()); }

std::vector<Ref<RVDInfo>> RVDRootLayout::impl_childInfosForLayout() {
    RVDLayoutController* c = layoutController();
    return c ? c->infos() : std::vector<Ref<RVDInfo>>{};
}

Ref<RVDLayoutGeometry> RVDRootLayout::impl_computeLayoutGeometry() { return RVDLayoutGeometry::empty(); }

void RVDRootLayout::obRegister(OBRegistry& r) {
    r.def<RVDRootLayout, RVDLayout>("RVDRootLayout")
        .dispatched("childInfosForLayout", &RVDRootLayout::impl_childInfosForLayout)
        .dispatched("computeLayoutGeometry", &RVDRootLayout::impl_computeLayoutGeometry);
}
