// A real scene widget presented in the real expanded view with a title and a caption: its one element takes
// direct touches and, while presented, keeps clear of the panels; back on the page it is the whole view.
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetTesting.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/RVWOverlayPanelView.h"
#include "app/textbook/widgets/drawables/HXWAdornmentController.h"
#include "app/textbook/widgets/drawables/HXWAdornmentPanel.h"
#include "app/textbook/widgets/drawables/HXWExpandedHostTesting.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/scene/HXWSceneController.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "app/textbook/widgets/scene/HXWSceneRep.h"
#include "app/textbook/widgets/scene/HXWSceneTesting.h"
#include "app/textbook/widgets/scene/HXWSceneView.h"

#include "app/accessibility/engine/RVAccessibility.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/persistence/RVKLowPriorityThreadDispatcher.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace hxwtest;

namespace {

// Adds a scene with panels to the expanded-view fixture, and holds the infos so that they outlive
// the reps made from them.
class HXWSceneRepAccessibility : public ExpandedHostCanvasTest {
protected:
    void SetUp() override {
        // The accessibility support is loaded before the base fixture builds its canvas, so the
        // widgets made there already have it.
        hxaxLoadWidgetSupportForTesting();
        ExpandedHostCanvasTest::SetUp();
    }
    void TearDown() override {
        // The order matters: emptying the canvas and laying it out lets the reps go, and draining
        // runs the work they left queued while the fixture they use still stands.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        ExpandedHostCanvasTest::TearDown();
    }
    // Puts a 200 by 150 scene on a 400 by 300 page, with a title and a caption, and returns its
    // inline rep once loading has settled.
    HXWSceneRep* showScene() {
        const std::string folder = root.path() + "/book";
        std::filesystem::create_directories(folder);
        const GFSize stage{200, 150};
        // The scene is read from a file, so a small box with a camera is written to the test's own
        // folder first.
        info = HXWSceneInfo::makeWithContext_geometry_sourceURL_stageColor(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({20, 20}, stage, 0),
            OBURL::fileURLWithPath(hxwscenetest::writeBoxWithCamera(folder, "box")).get(), nullptr);
        info->setIdleAnimationBehavior(1);
        info->setPlaceholderImage(
            RVDImageInfo::makeWithContext_geometry_imageData(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, stage, 0), nullptr));
        panels = HXWWidgetAdornmentInfo::make();
        panels->setTitle(hxwTestTextBox(context.get(), "A cube"));
        panels->setCaption(hxwTestTextBox(context.get(), "Turn it with a finger"));
        // The title and caption supply the top and bottom panels of the expanded view, whose
        // heights the insets are checked against.
        info->setPanelContentProvider(panels.get());
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({info});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        // Loading goes on away from the main queue. Waiting for it and then settling lets the
        // results arrive before the rep is used.
        RVKLowPriorityThreadDispatcher::sharedDispatcher()->waitUntilIdle();
        settle();
        auto* rep = dynamic_cast<HXWSceneRep*>(icc->repForInfo(info.get()));
        // The host has to know the inline rep, as that is where the scene goes back to on
        // dismissal.
        host->pageRep = rep;
        return rep;
    }
    // Null means that the view did not reach state 2, presented, so a test can stop there and not
    // measure a half-finished transition.
    HXWSceneRep* present(HXWSceneRep* page) {
        expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, page, host.get());
        expanded->presentExpandedAnimatedWithCompletionBlock([] {});
        settle();
        if (expanded->expandedRepControllerState32() != 2) return nullptr;
        return dynamic_cast<HXWSceneRep*>(expanded->expandedRep());
    }
    // Time is run forward for a second to let transitions end, then what they queued is drained.
    void settle() {
        OBTestPump::runFor(1.0);
        OBTestPump::drain();
    }
    // The side is part of the selector's name: "Top" asks for hxaxAccessibilityFrameTopInset.
    static double inset(OBObject* view, const char* side) {
        return obSend<double>(view, obSel(std::string("hxaxAccessibilityFrame") + side + "Inset"));
    }
    // Position and width stay as laid out, since the height is the one part the insets are taken
    // from.
    static void setHeight(HXWAdornmentPanel* panel, double height) {
        GFRect frame = panel->view()->frame();
        frame.size.height = height;
        panel->view()->setFrame(frame);
    }
    Ref<HXWSceneInfo> info;
    Ref<HXWWidgetAdornmentInfo> panels;
};

}  // namespace

TEST_F(HXWSceneRepAccessibility, PresentedItKeepsClearOfPanels44And60HighAndInlineItIsTheWholeView) {
    HXAXAssistiveScope scope(true, false);
    HXWSceneRep* page = showScene();
    ASSERT_TRUE(page && page->sceneController() && page->sceneController()->sceneView());
    // Held by a Ref because the view moves between reps during the test, and the checks at the end
    // must concern this same object.
    Ref<HXWSceneView> view(page->sceneController()->sceneView());
    EXPECT_TRUE(UXAccessibility::isElement(view.get()));
    EXPECT_EQ(UXAccessibility::label(view.get()), "3D model");
    EXPECT_TRUE(UXAccessibility::traits(view.get()) & RVAccessibilityTraitAllowsDirectInteraction);
    // Not yet presented, so there are no panels to keep clear of.
    for (const char* side : {"Top", "Left", "Bottom", "Right"}) EXPECT_EQ(inset(view.get(), side), 0) << side;

    HXWSceneRep* shown = present(page);
    ASSERT_TRUE(shown);
    // The expanded rep shows the very view the page had and not a copy, which is why insets left
    // on it would follow it back to the page.
    ASSERT_EQ(shown->sceneController()->sceneView(), view.get());
    HXWAdornmentController* adornments = expanded->adornmentController();
    ASSERT_TRUE(adornments && adornments->topPanel() && adornments->bottomPanel());
    // Fixed heights replace whatever the text would have given, so the expected insets are known
    // numbers.
    setHeight(adornments->topPanel(), 44);
    setHeight(adornments->bottomPanel(), 60);
    // Presenting may already have set insets; they are cleared so that the frame measured next is
    // the full one.
    obSend<void>(shown, obSel("hxaxRemoveInsets"));
    const GFRect whole = UXAccessibility::frame(view.get());
    adornments->updateVisibility();  // every visibility update follows the panels
    EXPECT_EQ(inset(view.get(), "Top"), 44);
    EXPECT_EQ(inset(view.get(), "Bottom"), 60);
    const GFRect clear = UXAccessibility::frame(view.get());
    // The top moves down by 44 and the height shrinks by 44 + 60 = 104, while the left edge and
    // the width stay the same.
    EXPECT_EQ(clear, (GFRect{{whole.origin.x, whole.origin.y + 44}, {whole.size.width, whole.size.height - 104}}));

    // Back on the page, the inline rep takes the scene and the insets go.
    expanded->dismissExpandedAnimatedWithCompletionBlock([] {});
    settle();
    ASSERT_TRUE(page->sceneController());
    // The panels keep their heights of 44 and 60, so zeros here come from the insets being removed
    // and not from the panels shrinking.
    for (const char* side : {"Top", "Left", "Bottom", "Right"}) EXPECT_EQ(inset(view.get(), side), 0) << side;
}
