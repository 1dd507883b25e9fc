/*
 * Drives a canvas through its interactive controller and scroll view in a real window. One test
 * follows which layouts have reps as the content scrolls, with offscreen reps off and on; the
 * other follows the scroll view's content size as the canvas's given size and the view scale
 * change. Both lay out through the controller before reading a result, because scrolling and
 * setters need a layout to show their effect.
 */
#include "RVDCanvas.h"

#include "platform/core/OBRuntime.h"

#include <cmath>
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

namespace {

// Three screen-high groups down a canvas (at 0, 1000 and 1500) shown in a window one screen high.
class RVDCanvasInWindowTest : public UXToolkitTest {
protected:
    void SetUp() override {
        context = RVPObjectContext::make();
        window = makeVisibleWindow({300, 400});
        icc = RVAInteractiveCanvasController::make();
        icc->scrollView()->setFrame({{0, 0}, {300, 400}});
        window->addSubview(icc->scrollView());
        // Each group is 400 high, so they cover 0 to 400, 1000 to 1400 and 1500 to 1900, with gaps
        // between them.
        for (double y : {0.0, 1000.0, 1500.0}) 
            infos.push_back(RVDGroupInfo::makeWithContext_geometry(
                context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, y}, {300, 400})));
        icc->setInfosToDisplay(infos);
        // Runs the work queued by the set-up before a test starts to measure.
        OBTestPump::drain();
    }
    void TearDown() override {
        // The controller is torn down before the toolkit fixture, while the window and scroll view
        // still exist.
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    std::vector<const RVDInfo*> infosWithTopLevelReps() {
        icc->layoutIfNeeded();
        std::vector<const RVDInfo*> out;
        for (const Ref<RVDRep>& rep : icc->canvas()->topLevelReps()) out.push_back(rep->info());
        return out;
    }
    Ref<RVPObjectContext> context;
    Ref<UXWindow> window;
    Ref<RVAInteractiveCanvasController> icc;
    std::vector<Ref<RVDInfo>> infos;
};

}  // namespace

TEST_F(RVDCanvasInWindowTest, WithoutOffscreenRepsOnlyTheLayoutsInSightHaveRepsAndScrollingBringsTheirs) {
    RVDCanvas* canvas = icc->canvas();
    ASSERT_TRUE(canvas->createRepsForOffscreenLayouts());
    EXPECT_EQ(infosWithTopLevelReps().size(), 3u);
    canvas->setCreateRepsForOffscreenLayouts(false);
    EXPECT_EQ(infosWithTopLevelReps(), std::vector<const RVDInfo*>{infos[0].get()});
    // The window now shows 1000 to 1400: exactly the second group, and short of the third at 1500.
    icc->setContentOffset({0, 1000});
    EXPECT_EQ(infosWithTopLevelReps(), std::vector<const RVDInfo*>{infos[1].get()});
    // Shows 1200 to 1600, which meets the second group up to 1400 and the third from 1500.
    icc->setContentOffset({0, 1200});  // the foot of the second and the head of the third
    EXPECT_EQ(infosWithTopLevelReps(), (std::vector<const RVDInfo*>{infos[1].get(), infos[2].get()}));
    obSend<void>(canvas, OB_SEL("setCreateRepsForOffscreenLayouts:"), true);
    EXPECT_EQ(infosWithTopLevelReps().size(), 3u);
    // With offscreen reps on again, moving back to the top must not drop the two groups out of
    // sight.
    icc->setContentOffset({0, 0});  // no longer followed
    EXPECT_EQ(infosWithTopLevelReps().size(), 3u);
}

TEST_F(RVDCanvasInWindowTest, TheScrollContentCoversTheGivenSizeAndNeverLessThanTheContent) {
    RVDCanvas* canvas = icc->canvas();
    const auto contentSize = [this] {
        icc->layoutIfNeeded();
        return icc->scrollView()->contentSize();
    };
    EXPECT_EQ(contentSize().height, 1900) << "the content's extent";
    canvas->setUnscaledSize({300, 5000});
    EXPECT_EQ(contentSize().height, 5000);
    // The furthest offset for a height of 5000 in a 400-high window: 4600 + 400 = 5000.
    icc->setContentOffset({0, 4600});
    EXPECT_EQ(icc->contentOffset().y, 4600) << "past the last layout, within the given size";
    const struct {
        GFSize given;
        GFSize read;
    } cases[] = {{{10, 10}, {10, 10}}, {{NAN, -5}, {0, 0}}, {{INFINITY, 2000}, {0, 2000}}};
    // Each side is cleaned separately: NaN, a negative and infinity read back as 0, while the
    // valid 2000 beside the infinity stays. The content size then takes the larger height, so 10
    // gives 1900 and 2000 gives 2000.
    for (const auto& c : cases) {
        canvas->setUnscaledSize(c.given);
        EXPECT_TRUE(GFSizeEqualToSize(canvas->unscaledSize(), c.read));
        EXPECT_EQ(contentSize().height, std::max<GFFloat>(1900, c.read.height));
        EXPECT_EQ(contentSize().width, 300);
    }
    // An empty size leaves the content's own 1900 in charge, which doubles to 3800 at view scale
    // 2.
    canvas->setUnscaledSize({});
    icc->setViewScale(2);
    EXPECT_EQ(contentSize().height, 3800);
}
