/*
 * Checks that a section's rep reports requests for a bitmap, and that reps find their performance
 * mode through the canvas controller's delegate. The second test goes from no canvas, to a canvas
 * without a delegate, to one with a coordinator, and expects mode 0 until the coordinator is
 * there.
 */
#include "HXSectionRep.h"
#include "RVDRep+HXPerformanceCoordinator.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

namespace {
// The document view while a book opens: it coordinates the reps' work.
class TCoordinator : public OBObject {
public:
    int32_t mode = 1;
    int32_t performanceMode() const { return mode; }
    // Answers with itself for one protocol and with null for others, so it is found only when a
    // coordinator is wanted.
    OBObject* delegateConformingToProtocol(OBObject*, std::string protocol, OBObject*) {
        return protocol == "HXPerformanceCoordinator" ? this : nullptr;
    }
};
// The registry outlives a single test, so the class is defined once.
void registerCoordinator() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TCoordinator, OBObject>("TSectionRepCoordinator")
            .adopts("HXPerformanceCoordinator")
            .exposed("performanceMode", &TCoordinator::performanceMode)
            .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:",
                     &TCoordinator::delegateConformingToProtocol);
        return true;
    }();
    (void)once;
}
}  // namespace

TEST(HXSectionRep, NeverDrawsAndReportsAskingForABitmap) {
    Ref<HXSectionRep> rep = HXSectionRep::make();
    EXPECT_TRUE(rep->directlyManagesLayerContent());
    EXPECT_TRUE(rep->masksToBounds());
    OBAssertionCapture capture;
    // A rect without area is no request to draw, so only the two calls further down are counted.
    rep->setNeedsDisplayInRect({{0, 0}, {0, 0}});
    EXPECT_TRUE(capture.reports().empty());
    rep->setNeedsDisplayInRect({{0, 0}, {10, 10}});
    rep->drawInLayerContext(nullptr);
    EXPECT_EQ(capture.reports().size(), 2u);
    EXPECT_TRUE(capture.contains("section reps should never get a bitmap allocated"));
}

TEST(HXSectionRep, RepsAskTheCoordinatorForThePerformanceMode) {
    registerCoordinator();
    EXPECT_EQ(hxPerformanceModeOfRep(HXSectionRep::make().get()), 0);  // no canvas
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDImageInfo> picture = RVDImageInfo::makeWithContext_geometry_imageData(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {10, 10}), nullptr);
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    icc->setInfosToDisplay({picture});
    // Layout makes the reps, so repForInfo has something to return only after this.
    icc->layoutIfNeeded();
    RVDRep* rep = icc->repForInfo(picture.get());
    ASSERT_TRUE(rep);
    EXPECT_EQ(obSend<int32_t>(rep, obSel("performanceMode")), 0);  // no coordinator
    Ref<TCoordinator> coordinator = adopt(new TCoordinator());
    icc->setDelegate(coordinator.get());
    EXPECT_EQ(obSend<int32_t>(rep, obSel("performanceMode")), 1);
    // The double tells nobody of the change, so the new answer shows that the mode is asked for
    // each time and not remembered.
    coordinator->mode = 0;
    EXPECT_EQ(hxPerformanceModeOfRep(rep), 0);
    // Nothing is checked afterwards; the rep only has to answer the selector.
    obSend<void>(rep, obSel("performanceModeChanged"));
    icc->teardown();
}
