/*
 * Drives a real autosized canvas with an owner that pads the measured rectangle and logs what it
 * hears. The tests hand infos to the interactive canvas controller, pump until the resize notice
 * arrives, then compare the size the controller keeps with the size the canvas got. A last test
 * covers the gesture recognizers and what happens when the controller is released without a
 * teardown. The fixture holds the owner, because the controller refers to its delegate only
 * weakly.
 */
#include "HXWAutosizedCanvasController.h"

#include "app/textbook/widgets/canvas/HXWAutosizedCanvasControllerDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The owner of the canvas: it grows what the canvas measured by its margin and writes down the notices.
class TOwner : public OBObject, public HXWAutosizedCanvasControllerDelegate {
public:
    OBObject* autosizedCanvasController_geometryProviderForLayout(OBObject*, OBObject*) override { return nullptr; }
    Ref<OBObject> autosizedCanvasController_primaryTargetForGesture(OBObject*, OBObject*) override { return nullptr; }
    // Keeps the rectangle as it came in, before the margin, so a test can check the measurement
    // and the adjustment apart. A negative margin shrinks the size below zero, which the
    // empty-content test relies on.
    GFRect autosizedCanvasController_adjustedBoundsRectForTopLevelBoundsRect(OBObject*, GFRect rect) override {
        measured.push_back(rect);
        return {rect.origin, {rect.size.width + margin, rect.size.height + margin}};
    }
    void autosizedCanvasControllerDidResize(OBObject*) override { notices.push_back("resize"); }
    OBObject* autosizedCanvasController_delegateConformingToProtocol_forRep(OBObject*, const std::string&, OBObject*) override {
        return nullptr;
    }
    bool autosizedCanvasController_allowsEditMenuForRep(OBObject*, OBObject*) override { return false; }
    bool allowSelectionPopoverForAutosizedCanvasController(OBObject*) override { return false; }
    bool autosizedCanvasController_allowsSelectionForRep(OBObject*, OBObject*) override { return false; }
    void autosizedCanvasControllerWillLayout(OBObject*) override {}
    void autosizedCanvasControllerDidLayout(OBObject*) override { notices.push_back("layout"); }
    GFFloat margin = 0;
    std::vector<GFRect> measured;
    std::vector<std::string> notices;
    static void obRegister(OBRegistry& r) {
        // Only the protocol is adopted and no selector is exposed by name; the answers are the C++
        // overrides above.
        r.def<TOwner, OBObject>("THXWAutosizedOwner").adopts(HXWAutosizedCanvasControllerDelegateProtocol);
    }
};

class HXWAutosizedCanvasControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process while SetUp runs before each test, so a
        // function static limits the registration to the first one.
        static const bool once = (TOwner::obRegister(OBRegistry::shared()), true);
        (void)once;
        owner = adopt(new TOwner());
    }
    Ref<RVDShapeInfo> shape(GFRect frame) {
        return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size),
            RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Fill", nullptr, false),
            RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size));
    }
    // Shows the infos and waits for the canvas to take its size.
    void show(HXWAutosizedCanvasController* c, std::vector<Ref<RVDInfo>> infos) {
        // Old notices go first: a "resize" left from an earlier call would end the wait below
        // before the new layout has run.
        owner->notices.clear();
        c->interactiveCanvasController()->setInfosToDisplay(std::move(infos));
        // Layout and resize arrive while the pump runs, not inside the call that sets the infos.
        // The resize must be the last notice, so the size is settled when this returns.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return !owner->notices.empty() && owner->notices.back() == "resize"; }));
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<TOwner> owner;
};

TEST_F(HXWAutosizedCanvasControllerTest, TheCanvasTakesTheSizeOfItsContentAsTheOwnerAdjustsIt) {
    Ref<HXWAutosizedCanvasController> c = HXWAutosizedCanvasController::makeWithDelegate_documentRoot(owner.get(), nullptr);
    Ref<UXWindow> window = makeVisibleWindow({400, 300});
    window->addSubview(c->canvasView());
    owner->margin = 10;
    // The shapes overlap: the first spans y 0 to 50, the second y 40 to 70 and x 20 to 50. Their
    // union is 200 × 70, and the margin of 10 makes it 210 × 80.
    show(c.get(), {shape({{0, 0}, {200, 50}}), shape({{20, 40}, {30, 30}})});
    // The layout notice has to come before the resize, and one change of content gives one of
    // each.
    EXPECT_EQ(owner->notices, (std::vector<std::string>{"layout", "resize"}));
    EXPECT_EQ(owner->measured.back(), (GFRect{{0, 0}, {200, 70}}));
    EXPECT_EQ(c->canvasLayoutSize(), (GFSize{210, 80}));
    EXPECT_EQ(c->interactiveCanvasController()->canvas()->unscaledSize(), (GFSize{210, 80}));
    EXPECT_TRUE(c->interactiveCanvasController()->allowLayoutAndRenderOnThread());
    EXPECT_EQ(c->canvasView(), c->canvasViewController()->canvasView());
    c->teardown();
}

TEST_F(HXWAutosizedCanvasControllerTest, EmptyContentGetsAOnePointCanvasAndKeepsTheSizeItWasGiven) {
    Ref<HXWAutosizedCanvasController> c = HXWAutosizedCanvasController::makeWithDelegate_documentRoot(owner.get(), nullptr);
    struct Case { GFFloat margin; GFSize kept; };
    // Nothing to show measures 0 × 0, so the adjusted size is the margin itself: 0 × 0, then -5 ×
    // -5. The controller keeps that value unclamped while the canvas stays at 1 × 1. The second
    // round also needs its own resize notice, though the canvas is 1 × 1 both times.
    for (const Case& k : {Case{0, {0, 0}}, Case{-5, {-5, -5}}}) {
        owner->margin = k.margin;
        show(c.get(), {});
        EXPECT_EQ(c->canvasLayoutSize(), k.kept) << k.margin;
        EXPECT_EQ(c->interactiveCanvasController()->canvas()->unscaledSize(), (GFSize{1, 1})) << k.margin;
    }
    c->teardown();
}

TEST_F(HXWAutosizedCanvasControllerTest, ItsGesturesAreOffButTheImmediatePressOnceAsked) {
    Ref<HXWAutosizedCanvasController> c = HXWAutosizedCanvasController::makeWithDelegate_documentRoot(owner.get(), nullptr);
    RVDGestureDispatcher* dispatcher = c->interactiveCanvasController()->gestureDispatcher();
    for (UXGestureRecognizer* r : dispatcher->gestureRecognizers()) EXPECT_FALSE(r->isEnabled());
    EXPECT_FALSE(c->immediatePressGesture());
    c->setupImmediatePressGesture();
    // The second call must change nothing; the count on the view below would otherwise be 2.
    c->setupImmediatePressGesture();
    auto* press = dynamic_cast<UXLongPressGestureRecognizer*>(c->immediatePressGesture());
    ASSERT_TRUE(press);
    EXPECT_EQ(dispatcher->gestureKindOfRecognizer(press), RVWPImmediatePress);
    // With no minimum duration the recognizer begins at touch down, which lets a control highlight
    // at once.
    EXPECT_EQ(press->minimumPressDuration(), 0);
    EXPECT_EQ(press->numberOfTouchesRequired(), 1);
    const auto onView = c->canvasView()->gestureRecognizers();
    EXPECT_EQ(std::count(onView.begin(), onView.end(), Ref<UXGestureRecognizer>(press)), 1) << "installed once";
    // Setting up the press must leave the other recognizers disabled.
    for (UXGestureRecognizer* r : dispatcher->gestureRecognizers()) EXPECT_EQ(r->isEnabled(), r == press);
    // Released without a teardown: the canvas is torn down on the way and its delegate let go.
    Ref<RVDInteractiveCanvasController> icc(c->interactiveCanvasController());
    // The extra reference keeps the canvas controller alive past its owner, so its cleared
    // delegate can still be observed.
    c = nullptr;
    EXPECT_FALSE(icc->delegate());
}

}  // namespace
