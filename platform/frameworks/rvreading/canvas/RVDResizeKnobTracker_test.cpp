/*
 * Tests resizing by knobs at two levels: trackers driven directly against the rep of a selected
 * shape, and the same resize passed through a canvas controller's coordinator and operation
 * controller. A tracker is given positions in unscaled canvas points but reports bounds in the
 * rep's own space, so the shape's origin comes off in between. Moving a tracker leaves the info
 * alone; a commit writes the geometry, and the rep's frame follows at the next layout. Knobs exist
 * only while the rep is selected, so the tests select first, invalidate the knobs and then look
 * them up by tag.
 */
#include "RVDResizeKnobTracker.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUndoManager.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDDynamicOperationController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDKnob.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/canvas/RVDTrackerManipulatorCoordinator.h"
#include "platform/ui/UXTesting.h"

#include <cmath>
#include <limits>

namespace {

class RVDResizeKnobTrackerTest : public RVDCanvasTest {
protected:
    // Selection has to come before the invalidation, because a shape rep makes knobs only while it
    // is selected. The returned pointer is borrowed from the canvas, which has to go on showing
    // the info.
    RVDRep* selectedShape() {
        info = shape({{100, 50}, {200, 100}}, 0xFF0000);
        show({info});
        RVDRep* rep = canvas->topLevelReps().front().get();
        rep->becameSelected();
        rep->invalidateKnobs();
        return rep;
    }
    Ref<RVDShapeInfo> info;
};

TEST_F(RVDResizeKnobTrackerTest, ASelectedDrawableShowsNineKnobsOnItsBoundsAndAnUnselectedOneNone) {
    RVDRep* rep = selectedShape();
    ASSERT_EQ(rep->knobs().size(), 9u);
    // These are natural coordinates, so the shape's canvas origin (100, 50) does not appear in
    // them. Tag 6, for example, is index 5: the right edge's midpoint at (200, 50).
    const GFPoint expected[] = {{0, 0}, {100, 0}, {200, 0}, {0, 50}, {100, 50}, {200, 50}, {0, 100}, {100, 100}, {200, 100}};
    for (uint64_t tag = 1; tag <= 9; ++tag) {
        auto* knob = dynamic_cast<RVDKnob*>(rep->knobForTag(tag));
        ASSERT_NE(knob, nullptr) << tag;
        EXPECT_EQ(knob->position(), expected[tag - 1]) << tag;
    }
    // The knobs are asked for again after the invalidation, and the rep, no longer selected, then
    // declines to make any.
    rep->becameNotSelected();
    rep->invalidateKnobs();
    EXPECT_TRUE(rep->knobs().empty());
}

TEST_F(RVDResizeKnobTrackerTest, PositionsInUnscaledCanvasPointsMoveTheKnobsEdgesNeverPastTheOppositeOne) {
    RVDRep* rep = selectedShape();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Taking off the origin (100, 50) gives the expected bounds. Tag 9 at (310, 155) becomes (210,
    // 105), the new lower right corner. Tag 2 at (200, 55) becomes (100, 5), of which only the y
    // counts, so the height falls from 100 to 95. Tag 1 at (400, 400) would pass the opposite
    // corner and stops one point short of it, at (199, 99).
    struct Case {
        uint64_t tag;
        GFPoint to;
        GFRect bounds;
    } cases[] = {
        {9, {310, 155}, {{0, 0}, {210, 105}}},   // lower right outwards
        {2, {200, 55}, {{0, 5}, {200, 95}}},     // upper middle: only the top edge
        {1, {400, 400}, {{199, 99}, {1, 1}}},    // past the lower right: the minimum size stays
        {6, {nan, 10}, {{0, 0}, {200, 100}}},    // not finite: ignored
    };
    // No case commits, so each new tracker starts again from the 200 by 100 shape and the cases do
    // not build on one another.
    for (const Case& c : cases) {
        Ref<RVDResizeKnobTracker> tracker = RVDResizeKnobTracker::makeWithRep_knob(rep, dynamic_cast<RVDKnob*>(rep->knobForTag(c.tag)));
        ASSERT_TRUE(tracker) << c.tag;
        // Sent by selector, so that the registered name and its point argument are tested along
        // with the method.
        obSend<void>(tracker.get(), obSel("setCurrentPosition:"), c.to);
        EXPECT_EQ(tracker->currentBoundsForStandardKnobs(), c.bounds) << c.tag;
    }
    EXPECT_FALSE(RVDResizeKnobTracker::makeWithRep_knob(rep, nullptr));

    // A locked drawable keeps its knobs (they say so) but does not resize.
    obSend<void>(info.get(), obSel("setLocked:"), true);
    EXPECT_TRUE(rep->isLocked());
    rep->invalidateKnobs();
    ASSERT_EQ(rep->knobs().size(), 9u);
    Ref<RVDResizeKnobTracker> locked = RVDResizeKnobTracker::makeWithRep_knob(rep, dynamic_cast<RVDKnob*>(rep->knobForTag(9)));
    // The same move gave tag 9 new bounds above; here a tracker is still made, but the lock keeps
    // it from taking the position.
    locked->setCurrentPosition({310, 155});
    EXPECT_FALSE(locked->hasChanges());
}

TEST_F(RVDResizeKnobTrackerTest, ACommittedResizeIsOneUndoStepAndRedoes) {
    RVDRep* rep = selectedShape();
    Ref<RVDResizeKnobTracker> tracker = RVDResizeKnobTracker::makeWithRep_knob(rep, dynamic_cast<RVDKnob*>(rep->knobForTag(7)));
    tracker->setCurrentPosition({90, 160});  // lower left: 10 to the left, 10 lower
    // Positions are absolute, so this one replaces the last instead of adding to it. Less the
    // origin it is (-20, 120): the left edge goes 20 out and the bottom 20 down, while the top
    // stays. The result is position (80, 50) and size 220 by 120.
    tracker->setCurrentPosition({80, 170});
    Ref<OBUndoManager> undo = OBUndoManager::make();
    // Without grouping by event, the commit has to form its own undo group, and the test can undo
    // it at once.
    undo->setGroupsByEvent(false);
    ASSERT_TRUE(tracker->commitChangesWithUndoManager(undo.get()));
    EXPECT_EQ(info->geometry()->position(), (GFPoint{80, 50}));
    EXPECT_EQ(info->geometry()->size(), (GFSize{220, 120}));
    // The commit changes the info; the rep's frame is brought up to date by layout.
    canvas->layoutIfNeeded();
    EXPECT_EQ(canvas->topLevelReps().front()->frameInUnscaledCanvas(), (GFRect{{80, 50}, {220, 120}}));
    EXPECT_FALSE(tracker->commitChangesWithUndoManager(undo.get()));  // nothing more to give
    undo->undo();
    EXPECT_EQ(info->geometry()->size(), (GFSize{200, 100}));
    // Nothing is left after a single undo, which shows that position and size went in as one step.
    EXPECT_FALSE(undo->canUndo());
    undo->redo();
    EXPECT_EQ(info->geometry()->size(), (GFSize{220, 120}));
}

// A manipulator as a screen reader's would be: it holds the tracker while it moves it.
class TManipulator : public OBObject {
public:
    Ref<OBObject> tracker() const { return held; }
    // The coordinator's question when another manipulator wants control; the test switches the
    // answer through the field below.
    bool allow(OBObject*) { return allows; }
    void ended() { ++endings; }
    Ref<OBObject> held;
    bool allows = true;
    int endings = 0;
};

class RVDDynamicOperationControllerTest : public UXToolkitTest {};

TEST_F(RVDDynamicOperationControllerTest, TheControllersCoordinatorAndOperationsResizeASelectedShape) {
    // The static makes the registration run once per process, and the comma expression drops the
    // builder's result and keeps true. It has to come before a manipulator is sent one of these
    // selectors.
    static bool once = (OBRegistry::shared().def<TManipulator, OBObject>("TManipulator")
                            .exposed("tracker", &TManipulator::tracker)
                            .exposed("allowTrackerManipulatorToTakeControl:", &TManipulator::allow)
                            .exposed("operationDidEnd", &TManipulator::ended), true);
    (void)once;
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "S", nullptr, false);
    // With the shape at (0, 0), unscaled canvas points and the rep's natural points are the same
    // numbers, so (210, 105) below is also the new corner.
    Ref<RVDShapeInfo> info = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {200, 100}), style,
        RVDPathSource::pathSourceForShapeType_naturalSize(0, {200, 100}));
    icc->setInfosToDisplay({info});
    // Layout makes the reps, so the lookup by info has to follow it.
    icc->layoutIfNeeded();
    RVDRep* rep = icc->repForInfo(info.get());
    rep->becameSelected();
    rep->invalidateKnobs();

    Ref<OBObject> coordinator = obSend<Ref<OBObject>>(icc.get(), obSel("tmCoordinator"));
    Ref<OBObject> operations = obSend<Ref<OBObject>>(icc.get(), obSel("dynamicOperationController"));
    ASSERT_TRUE(dynamic_cast<RVDTrackerManipulatorCoordinator*>(coordinator.get()));
    ASSERT_TRUE(dynamic_cast<RVDDynamicOperationController*>(operations.get()));
    EXPECT_EQ(obSend<Ref<OBObject>>(icc.get(), obSel("tmCoordinator")), coordinator);  // kept

    // The assertions above have already checked both dynamic types, which the static casts depend
    // on.
    auto* tm = static_cast<RVDTrackerManipulatorCoordinator*>(coordinator.get());
    auto* ops = static_cast<RVDDynamicOperationController*>(operations.get());
    Ref<TManipulator> first = adopt(new TManipulator()), second = adopt(new TManipulator());
    EXPECT_FALSE(tm->takeControlWithTrackerManipulator(first.get()));  // not registered
    tm->registerTrackerManipulator(first.get());
    tm->registerTrackerManipulator(second.get());
    ASSERT_TRUE(tm->takeControlWithTrackerManipulator(first.get()));
    // The second manipulator is registered, so the refusal of the one in control is what turns it
    // away.
    first->allows = false;
    EXPECT_FALSE(tm->takeControlWithTrackerManipulator(second.get()));
    EXPECT_EQ(tm->controllingTM(), first.get());

    first->held = RVDResizeKnobTracker::makeWithRep_knob(rep, dynamic_cast<RVDKnob*>(rep->knobForTag(9)));
    // Only the tracker moves here; the info keeps its size until the operation handles the
    // manipulator.
    obSend<void>(first->held.get(), obSel("setCurrentPosition:"), GFPoint{210, 105});
    ops->beginOperation();
    ops->startTransformingReps(OBArray{OBValue(Ref<OBObject>(rep))});
    // Handling the manipulator commits its tracker's change, ends the operation and tells the
    // manipulator once.
    ops->handleTrackerManipulator(first.get());
    EXPECT_FALSE(ops->isInOperation());
    EXPECT_EQ(first->endings, 1);
    EXPECT_EQ(rep->frameInUnscaledCanvas(), (GFRect{{0, 0}, {210, 105}}));
    auto* lowerRight = dynamic_cast<RVDKnob*>(rep->knobForTag(9));
    ASSERT_NE(lowerRight, nullptr);
    EXPECT_EQ(lowerRight->position(), (GFPoint{210, 105}));  // the knobs follow
    ops->undoManager()->undo();
    icc->layoutIfNeeded();
    EXPECT_EQ(rep->frameInUnscaledCanvas(), (GFRect{{0, 0}, {200, 100}}));
    icc->teardown();
}

}  // namespace

// A plain tracker made by name takes its rep and knob on the instance side; a knob of another rep gives none,
// and a tracker never set up moves nothing.
TEST_F(RVDResizeKnobTrackerTest, APlainTrackerMadeByNameTakesOnlyItsRepsKnob) {
    RVDRep* rep = selectedShape();
    auto* knob = dynamic_cast<RVDKnob*>(rep->knobForTag(9));
    ASSERT_NE(knob, nullptr);
    // An instance made by name has neither rep nor knob until the init message sets them.
    auto make = [] { return obClassNamed("RVDKnobTracker")->makeInstance(); };
    Ref<OBObject> tracker = make();
    ASSERT_TRUE(tracker);
    Ref<OBObject> ready = obSend<Ref<OBObject>>(tracker.get(), obSel("initWithRep:knob:"), static_cast<OBObject*>(rep),
                                                static_cast<OBObject*>(knob));
    EXPECT_EQ(ready.get(), tracker.get());
    EXPECT_EQ(obSend<RVDKnob*>(tracker.get(), obSel("knob")), knob);
    Ref<OBObject> other = make();
    EXPECT_FALSE(obSend<Ref<OBObject>>(other.get(), obSel("initWithRep:knob:"), static_cast<OBObject*>(rep),
                                       static_cast<OBObject*>(nullptr)));
    // The refused init leaves the object alive in its reference, so it can still be sent messages;
    // its bounds have to stay zero.
    obSend<void>(other.get(), obSel("beginMovingKnob"));
    obSend<void>(other.get(), obSel("moveKnobToRepPosition:"), GFPoint{1, 1});
    obSend<void>(other.get(), obSel("endMovingKnob"));
    EXPECT_EQ(obSend<GFRect>(other.get(), obSel("currentBoundsForStandardKnobs")), GFRect{});
}
