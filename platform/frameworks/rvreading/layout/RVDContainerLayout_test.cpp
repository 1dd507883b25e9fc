#include "RVDContainerLayout.h"

#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

// Text outside a group keeps clear of what wraps inside it: a group without a wrap of its own gives the
// wrapped drawables below it, through groups like itself, and a group that wraps stands for its own.
TEST(RVDContainerLayout, DescendentWrappablesGoThroughGroupsThatDoNotWrapAsOne) {
    auto context = RVPObjectContext::make();
    auto group = [&](bool wraps) {
        Ref<RVDGroupInfo> g = RVDGroupInfo::makeWithContext_geometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {50, 50}));
        if (wraps) g->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(1, 2, 0, 0));
        return g;
    };
    Ref<RVDGroupInfo> outer = group(false), a = group(true), plain = group(false), inner = group(false), b = group(true),
                      c = group(true), d = group(true);
    outer->addChildInfo(a);
    outer->addChildInfo(plain);  // neither wraps nor holds a wrap
    inner->addChildInfo(b);
    outer->addChildInfo(inner);
    c->addChildInfo(d);
    outer->addChildInfo(c);

    auto controller = RVDLayoutController::makeWithCanvas(nullptr);
    controller->setInfos({outer});
    controller->validateLayouts();
    auto* layout = dynamic_cast<RVDContainerLayout*>(controller->layoutForInfo(outer.get()));
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->wrapContainerMode());
    std::vector<RVDInfo*> found;
    for (const Ref<RVDLayout>& w : layout->descendentWrappables()) found.push_back(w->info());
    EXPECT_EQ(found, (std::vector<RVDInfo*>{a.get(), b.get(), c.get()}));
    EXPECT_TRUE(dynamic_cast<RVDContainerLayout*>(controller->layoutForInfo(c.get()))->wrapContainerMode());
}
