/*
 * These tests show a widget with one child on a real canvas in a visible window and probe it with
 * points, both through the rep and through the canvas. Small rep classes that differ in their
 * option bits separate hits on the widget from hits on its child. The later tests use the same
 * canvas for neighbouring helpers: children of a rep that is no container, the canvas controller's
 * questions to its delegate, and the search for a control host from an anchored widget. Classes
 * are registered once and then chosen by name when a widget is shown.
 */
#include "app/textbook/widgets/reps/HXContainerRep.h"

#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/HXWAnchoredWidgetLayout.h"
#include "app/textbook/widgets/HXWWidgetTesting.h"
#include "app/textbook/widgets/reps/HXWAnchoredWidgetRep.h"
#include "app/textbook/widgets/reps/RVDContainerRep+RVWAdditions.h"
#include "app/textbook/widgets/reps/RVDInteractiveCanvasController+HXWAdditions.h"

#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <cmath>

// The widget canvases' folder comes after this one: the anchored widget's stack registers by hand.
void obRegisterLibrary_app_textbook_widgets_canvas(OBRegistry&);

namespace {

// Widget reps hit only through their children, or only by themselves.
class TChildrenOnlyRep : public HXContainerRep {
public:
    // Leaves out the self bit, so the widget's own background cannot be hit.
    uint32_t options() { return RVDHitTestChildren; }
};
class TSelfOnlyRep : public HXContainerRep {
public:
    // Leaves out the children bit, so the child is neither asked nor listed for hit testing.
    uint32_t options() { return RVDHitTestSelf; }
};
// A rep that is no container rep but shows its layout's children (a movie poster's).
class TPosterRep : public RVDRep {};
// A host of widgets, as the document view is.
class THXWWidgetHostDouble : public OBObject {};
// A widget's rep that hosts controls.
class TControlHostRep : public HXContainerRep {};

// Runs its body once for the process, because the registry outlives each fixture.
void registerDoubles() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // Each double overrides its selector in the registry as well as in C++: the hit test reads
        // the options by dispatch, so a plain method would not be seen.
        r.def<TChildrenOnlyRep, HXContainerRep>("TChildrenOnlyRep")
            .factory([] { return Ref<OBObject>(adopt(new TChildrenOnlyRep())); })
            .dispatched("hitTestOptions", &TChildrenOnlyRep::options);
        r.def<TSelfOnlyRep, HXContainerRep>("TSelfOnlyRep")
            .factory([] { return Ref<OBObject>(adopt(new TSelfOnlyRep())); })
            .dispatched("hitTestOptions", &TSelfOnlyRep::options);
        r.def<TPosterRep, RVDRep>("TPosterRep").factory([] { return Ref<OBObject>(adopt(new TPosterRep())); });
        // The two protocols are defined only when no one else has done so, since other code in the
        // same process may have registered them already.
        if (!obProtocolNamed("HXWControlHosting")) r.protocol("HXWControlHosting");
        if (!obProtocolNamed("HXWScrollableCanvasHosting")) r.protocol("HXWScrollableCanvasHosting");
        r.def<THXWWidgetHostDouble, OBObject>("THXWWidgetHostDouble").adopts("HXWWidgetHost");
        THXWWidgetLayout::ensureRegistered();
        obRegisterLibrary_app_textbook_widgets_canvas(r);
        r.def<TControlHostRep, HXContainerRep>("TControlHostRep")
            .factory([] { return Ref<OBObject>(adopt(new TControlHostRep())); })
            .adopts("HXWControlHosting");
        return true;
    }();
    (void)once;
}

// Each test gets its own window, controller and context; the widget and child fields hold whatever
// show built last.
class HXContainerRepTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerDoubles();
        // The window and scroll view are both 400 by 400, so the points the tests use, up to x =
        // 350, fall inside the visible area.
        window = makeVisibleWindow({400, 400});
        icc->scrollView()->setFrame({{0, 0}, {400, 400}});
        window->addSubview(icc->scrollView());
    }
    // The controller goes first, while the window and toolkit beneath it still exist.
    void TearDown() override {
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // The path is given the same size as the frame, so the shape fills the frame it is placed in.
    Ref<RVDShapeInfo> shape(GFRect frame) {
        return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr,
            RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size));
    }
    // A 200 by 100 widget at (100, 100) with a 50 point square child at (10, 10) inside it.
    RVDRep* show(const char* repClass) {
        // The rep class travels by name inside the info, which is how one helper can show the same
        // widget with different hit rules.
        widget = THXWWidgetInfo::make(context.get(), {{100, 100}, {200, 100}}, "HXWContainerLayout", repClass);
        child = shape({{10, 10}, {50, 50}});
        widget->addChild(child);
        // Replaces what an earlier call displayed, so a rep pointer returned by that call should
        // not be used after this one.
        icc->setInfosToDisplay({widget});
        // The rep is looked up right after this, so layout has to happen now and not on a later
        // pass.
        icc->layoutIfNeeded();
        return icc->repForInfo(widget.get());
    }
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<THXWWidgetInfo> widget;
    Ref<RVDShapeInfo> child;
};

}  // namespace

// Points in the widget's own coordinates: its bounds, a child, the slop, and which option bits ask what.
TEST_F(HXContainerRepTest, ContainsPointFollowsTheOptionBitsAndTheSlop) {
    // A row gives a point in the widget's coordinates and two expected answers: one without slop
    // and one with it.
    struct Case { const char* rep; GFPoint point; GFSize slop; bool exact, withSlop; };
    const Case cases[] = {
        {"HXContainerRep", {150, 50}, {5, 5}, true, true},    // its own background
        {"HXContainerRep", {-4, 50}, {5, 5}, false, true},    // 4 points outside, within the slop
        {"HXContainerRep", {-6, 50}, {5, 5}, false, false},
        {"HXContainerRep", {-4, -4}, {5, 5}, false, true},    // the slop's square reaches the corner
        {"TChildrenOnlyRep", {150, 50}, {5, 5}, false, false}, // no child there: no hit on its background
        {"TChildrenOnlyRep", {20, 20}, {0, 0}, true, true},    // on the child
        {"TChildrenOnlyRep", {8, 30}, {5, 5}, false, true},    // beside the child, within the slop
        {"TSelfOnlyRep", {20, 20}, {0, 0}, true, true},
        {"HXContainerRep", {NAN, 20}, {5, 5}, false, false},
        {"HXContainerRep", {-4, 50}, {NAN, INFINITY}, false, false},  // a slop that is no number is none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rep << " " << c.point.x << "," << c.point.y);
        // The widget is rebuilt for each row, so no row depends on the one before it. The cast
        // fails, and the next line stops the test, if the named class did not produce a container
        // rep.
        auto* rep = dynamic_cast<HXContainerRep*>(show(c.rep));
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(rep->containsPoint(c.point), c.exact);
        EXPECT_EQ(rep->containsPoint_withSlopSize(c.point, c.slop), c.withSlop);
    }
}

TEST_F(HXContainerRepTest, TheCanvasHitsTheChildFirstAndTheBackgroundOnlyWithOptionOne) {
    RVDRep* rep = show("HXContainerRep");
    ASSERT_NE(rep, nullptr);
    // 5 is the self bit 1 together with the children bit 4.
    EXPECT_EQ(rep->hitTestOptions(), 5u);
    EXPECT_TRUE(rep->directlyManagesLayerContent());
    RVDRep* childRep = icc->repForInfo(child.get());
    // (120, 120) on the canvas is (20, 20) in the widget, which starts at (100, 100), and (10, 10)
    // in the child. Both reps contain it and the child wins.
    EXPECT_EQ(icc->canvas()->hitRep({120, 120}), childRep);
    // In the widget this is (150, 50), well past the child, which ends at 60, so the background
    // answers.
    EXPECT_EQ(icc->canvas()->hitRep({250, 150}), rep);
    // In the widget this is (250, 50), beyond its width of 200.
    EXPECT_EQ(icc->canvas()->hitRep({350, 150}), nullptr);
    EXPECT_EQ(rep->childRepsForHitTesting().size(), 1u);

    show("TChildrenOnlyRep");
    // The same point hit the background above; without the self bit nothing is found there.
    EXPECT_EQ(icc->canvas()->hitRep({250, 150}), nullptr);
    EXPECT_EQ(icc->canvas()->hitRep({120, 120}), icc->repForInfo(child.get()));
    EXPECT_TRUE(show("TSelfOnlyRep")->childRepsForHitTesting().empty());
}

TEST_F(HXContainerRepTest, ARepThatIsNoContainerHoldsAndHitsItsLayoutsChildren) {
    RVDRep* poster = show("TPosterRep");
    ASSERT_NE(poster, nullptr);
    // The children are built from the layout, since this rep class keeps none of its own accord.
    // They come back already tied to the poster as their parent.
    std::vector<Ref<RVDRep>> kids = rvw_childrenFromLayoutInContainerRep(poster);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->layout()->info(), child.get());
    EXPECT_EQ(kids[0]->parentRep(), poster);
    // Stored on the poster so that the next call can find them and hand back the same rep instead
    // of making another.
    poster->setChildReps(kids);
    EXPECT_EQ(rvw_childrenFromLayoutInContainerRep(poster)[0], kids[0]);  // kept while they match

    // The point is in the poster's own coordinates and lies on the child. With no test given, the
    // child is accepted.
    EXPECT_EQ(rvw_containerRep_hitRep_withGesture_passingTest(poster, {20, 20}, nullptr, nullptr), kids[0].get());
    // When the test turns the child down the answer is none: the poster is not offered in its
    // place.
    EXPECT_EQ(rvw_containerRep_hitRep_withGesture_passingTest(poster, {20, 20}, nullptr,
                                                              [&](RVDRep* r) { return r != kids[0].get(); }),
              nullptr);
    EXPECT_FALSE(rvw_shouldHitTestChildImageRep(kids[0].get(), kids[0].get()));
}

TEST_F(HXContainerRepTest, TheCanvasControllerAnswersItsDelegateOnlyWhenItConforms) {
    // No delegate has been set yet, so there is nothing to answer with.
    EXPECT_EQ(hxw_widgetHost(icc.get()), nullptr);
    Ref<THXWWidgetHostDouble> host = adopt(new THXWWidgetHostDouble());
    icc->setDelegate(host.get());
    EXPECT_EQ(hxw_widgetHost(icc.get()), host.get());
    // Asking by selector must give the same host as the C++ helper.
    EXPECT_EQ(obSend<OBObject*>(icc.get(), obSel("widgetHost")), host.get());
    // The double adopts the widget host protocol alone, so the two other questions find no answer
    // although a delegate is set.
    EXPECT_EQ(hxw_scrollableCanvasHost(icc.get()), nullptr);
    EXPECT_EQ(hxw_avTransportDelegate(icc.get()), nullptr);
    // A bare object conforms to none of the protocols, which shows that being the delegate is not
    // enough.
    Ref<OBObject> plain = adopt(new OBObject());
    icc->setDelegate(plain.get());
    EXPECT_EQ(hxw_widgetHost(icc.get()), nullptr);
}

TEST_F(HXContainerRepTest, AnAnchoredWidgetsControlsFindTheWrappedWidgetsRep) {
    // The wrapped widget's rep is the one that adopts the control hosting protocol; the anchored
    // rep around it does not.
    Ref<THXWWidgetInfo> inner = THXWWidgetInfo::make(context.get(), {{0, 0}, {120, 60}}, THXWWidgetLayout::kClassName, "TControlHostRep");
    Ref<HXWAnchoredWidgetInfo> info = HXWAnchoredWidgetInfo::makeWithContext_widgetInfo(context.get(), inner);
    icc->setInfosToDisplay({info});
    icc->layoutIfNeeded();
    auto* rep = dynamic_cast<HXWAnchoredWidgetRep*>(icc->repForInfo(info.get()));
    ASSERT_NE(rep, nullptr);
    // Follows the same path as the code under test: from the anchored rep to its layout, to the
    // wrapped widget's layout, to the canvas's rep for that.
    RVDRep* innerRep = icc->canvas()->repForLayout(dynamic_cast<HXWAnchoredWidgetLayout*>(rep->layout())->widgetLayout());
    ASSERT_NE(innerRep, nullptr);
    // The rep argument can be null because the answer does not depend on it.
    EXPECT_EQ(rep->delegateConformingToProtocol_forRep("HXWControlHosting", nullptr), innerRep);
    EXPECT_EQ(rep->delegateConformingToProtocol_forRep("HXWWidgetHost", nullptr), nullptr);
}
