/*
 * Checks when and by how much a group scales its children, and which host mode expands it. A fake
 * widget host and a flow body with a fixed child width stand in for the real surroundings, so the
 * expected factor is known exactly. Most cases call the layout directly on a hand-built tree,
 * while the last one goes through a layout controller to see which layout class the group's info
 * leads to.
 */
#include "HXGroupLayout.h"

#include "HXFlowBodyLayout.h"

#include "app/textbook/model/HXGroupInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

namespace {
// Answers the two questions by selector, so the class and its methods must be registered before a
// layout can ask them. The tests change the public fields between calls, and the layout sees the
// new values at once.
class THost : public OBObject {
public:
    int64_t mode = 0;
    bool compactFlow = false;
    int64_t widgetLayoutMode(OBObject*) { return mode; }
    bool widgetLayoutIsCompactFlow(OBObject*) { return compactFlow; }
    static Ref<THost> make() {
        // A function-local static runs the registration once, however many hosts the tests make.
        static bool registered = [] {
            OBRegistry::shared()
                .def<THost, OBObject>("TGroupLayoutWidgetHost")
                .exposed("widgetLayoutMode:", &THost::widgetLayoutMode)
                .exposed("widgetLayoutIsCompactFlow:", &THost::widgetLayoutIsCompactFlow);
            return true;
        }();
        (void)registered;
        return adopt(new THost());
    }
};

// A flow body that lets its children be 300 points wide.
class TFlowBody : public HXFlowBodyLayout {
public:
    static Ref<RVDLayout> make() {
        // Registered as dispatched, so that a call made through the base class for the maximum
        // child size reaches the fixed answer below.
        static bool registered = (OBRegistry::shared()
                                      .def<TFlowBody, HXFlowBodyLayout>("TGroupTestFlowBodyLayout")
                                      .dispatched("maximumFrameSizeForChild:", &TFlowBody::impl_maximumFrameSizeForChild),
                                  true);
        (void)registered;
        return adopt(new TFlowBody());
    }

private:
    // With the 600 wide group used here, a width of 300 gives a factor of 0.5. The height plays no
    // part in the scale.
    GFSize impl_maximumFrameSizeForChild(RVDLayout*) { return {300, 1000}; }
};

// A 600 by 200 group holding one 200 by 100 picture at (100, 20), not yet placed in the flow body.
// Info and layout trees are linked separately because no controller builds the layouts here. The
// fixture must hold the host, since the layout keeps only a weak reference to it.
struct Group {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXGroupInfo> info =
        HXGroupInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {600, 200}));
    Ref<RVDImageInfo> picture = RVDImageInfo::makeWithContext_geometry_imageData(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({100, 20}, {200, 100}), nullptr);
    Ref<RVDLayout> body = TFlowBody::make();
    Ref<HXGroupLayout> layout = HXGroupLayout::makeWithInfo(info.get());
    Ref<RVDLayout> child = RVDLayout::newLayoutForInfo(picture.get());
    Ref<THost> host = THost::make();
    Group() {
        info->addChildInfo(picture);
        layout->addChild(child);
        layout->setDelegate(host.get());
    }
};
}  // namespace

TEST(HXGroupLayout, InCompactFlowAGroupInAFlowBodyIsScaledToTheBodysWidth) {
    struct Row {
        bool compactFlow, inFlowBody;
        double scale;
    };
    // Either condition missing leaves the factor at 1, so both compact flow and the flow body
    // parent are needed.
    const Row rows[] = {{true, true, 0.5}, {false, true, 1}, {true, false, 1}};
    for (const Row& row : rows) {
        Group group;
        group.host->compactFlow = row.compactFlow;
        if (row.inFlowBody) group.body->addChild(group.layout);
        Ref<RVDLayoutGeometry> own = group.child->layoutGeometryFromInfo();
        Ref<RVDLayoutGeometry> adjusted = group.layout->adjustLayoutGeometry_forLayout(own.get(), group.child.get());
        // The size must not change even when scaled; the difference shows only in the frame, which
        // takes in the transform.
        EXPECT_TRUE(GFSizeEqualToSize(adjusted->size(), own->size()));
        // For the first row this comes to origin (50, 10) and size 100 by 50.
        const GFRect expected{{own->frame().origin.x * row.scale, own->frame().origin.y * row.scale},
                              {200 * row.scale, 100 * row.scale}};
        EXPECT_TRUE(GFRectEqualToRect(adjusted->frame(), expected)) << row.compactFlow << row.inFlowBody;
        // The image geometry is adjusted the same way, and the child takes the adjusted place.
        Ref<RVDLayoutGeometry> image =
            group.layout->adjustImageGeometry_withLayoutGeometry_forLayout(own.get(), nullptr, group.child.get());
        EXPECT_TRUE(GFRectEqualToRect(image->frame(), expected));
        // Goes through the child's own computation, which proves that the child asks its parent
        // and not just that the helper returns the right numbers.
        EXPECT_TRUE(GFRectEqualToRect(group.child->computeLayoutGeometry()->frame(), expected));
        // An unscaled group has to answer null here, so that the child falls back to its own
        // geometry.
        EXPECT_EQ(group.layout->layoutGeometryForLayout(group.child.get()) != nullptr, row.scale != 1);
    }
}

TEST(HXGroupLayout, AMissingGeometryInAScaledGroupIsNothing) {
    Group group;
    group.host->compactFlow = true;
    group.body->addChild(group.layout);
    Ref<RVDLayoutGeometry> none = group.layout->adjustLayoutGeometry_forLayout(nullptr, group.child.get());
    ASSERT_TRUE(none);
    // The result must be an object that is empty, not null, and its zero scale component tells it
    // from an identity transform.
    EXPECT_TRUE(none->isEmpty());
    EXPECT_EQ(none->transform().a, 0);
}

TEST(HXGroupLayout, OnlyTheExpandedModeExpandsAGroup) {
    Group group;
    // Mode 2 is the row that matters: an image layout counts more than one mode as expanded, a
    // group only mode 1.
    const std::pair<int64_t, bool> rows[] = {{0, false}, {1, true}, {2, false}};
    for (auto [mode, expanded] : rows) {
        group.host->mode = mode;
        EXPECT_EQ(group.layout->isExpanded(), expanded) << mode;
    }
    // Without a host the layout must still answer, and both answers are no.
    group.layout->setDelegate(nullptr);
    EXPECT_FALSE(group.layout->isExpanded());
    EXPECT_FALSE(group.layout->isReflowablePresentation());
}

TEST(HXGroupLayout, TheGroupInfoIsLaidOutByIt) {
    Group group;
    Ref<RVDLayoutController> controller = RVDLayoutController::makeWithCanvas(nullptr);
    controller->setInfos({group.info});
    controller->validateLayouts();
    // The group's info alone must lead the controller to this class, as no layout is made by hand
    // for it.
    EXPECT_TRUE(dynamic_cast<HXGroupLayout*>(controller->layoutForInfo(group.info.get())));
    controller->setInfos({});
    controller->validateLayouts();
}
