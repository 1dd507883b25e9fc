#include "HXGroupInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {
class THXGroupLayout : public OBObject {};
}  // namespace

TEST(HXGroupInfo, NamesItsLayoutOnceItRegisters) {
    auto group = HXGroupInfo::makeWithContext_geometry(nullptr, RVDInfoGeometry::make());
    if (!obClassNamed("HXGroupLayout")) {  // a repeated run registered it already
        EXPECT_EQ(group->layoutClass(), nullptr);
        OBRegistry::shared().def<THXGroupLayout, OBObject>("HXGroupLayout");
    }
    EXPECT_EQ(group->layoutClass(), obClassNamed("HXGroupLayout"));
    // Its rep is the engine's group rep, when the canvas is linked.
    EXPECT_EQ(group->repClass(), obClassNamed("RVDGroupRep"));
}
