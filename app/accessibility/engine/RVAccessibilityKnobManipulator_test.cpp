#include "app/accessibility/engine/RVAccessibilityKeyboardResizingManipulator.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// The canvas controller's two collaborators as the engine offers them, logging each call.
class TAXKnobEngine : public OBObject {
public:
    std::vector<std::string>* log = nullptr;
    Ref<OBObject> coordinator, operations;
    Ref<OBObject> tmCoordinator() { return coordinator; }
    Ref<OBObject> dynamicOperationController() { return operations; }
    void registerManipulator(Ref<OBObject> m) { log->push_back(std::string("register ") + (m ? "manipulator" : "none")); }
    void takeControl(Ref<OBObject> m) {
        Ref<OBObject> tracker = obSend<Ref<OBObject>>(m.get(), obSel("tracker"));
        log->push_back(std::string("take control, tracker held: ") + (tracker ? "yes" : "no"));
    }
    void setCurrentPosition(GFPoint p) { log->push_back("position " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y))); }
    void beginOperation() { log->push_back("begin"); }
    void startTransformingReps(std::vector<Ref<OBObject>> reps) { log->push_back("transform " + std::to_string(reps.size())); }
    void handle(Ref<OBObject>) { log->push_back("handle"); }

    static Ref<TAXKnobEngine> make(std::vector<std::string>* log) {
        static bool once = [] {
            OBRegistry::shared()
                .def<TAXKnobEngine, OBObject>("TAXKnobEngine")
                .exposed("tmCoordinator", &TAXKnobEngine::tmCoordinator)
                .exposed("dynamicOperationController", &TAXKnobEngine::dynamicOperationController)
                .exposed("registerTrackerManipulator:", &TAXKnobEngine::registerManipulator)
                .exposed("takeControlWithTrackerManipulator:", &TAXKnobEngine::takeControl)
                .exposed("setCurrentPosition:", &TAXKnobEngine::setCurrentPosition)
                .exposed("beginOperation", &TAXKnobEngine::beginOperation)
                .exposed("startTransformingReps:", &TAXKnobEngine::startTransformingReps)
                .exposed("handleTrackerManipulator:", &TAXKnobEngine::handle);
            return true;
        }();
        (void)once;
        Ref<TAXKnobEngine> e = adopt(new TAXKnobEngine());
        e->log = log;
        return e;
    }
};

}  // namespace

TEST(RVAccessibilityKnobManipulator, MovesTheKnobAsADragWouldHoldingTheTrackerForTheMoveOnly) {
    std::vector<std::string> log;
    Ref<TAXKnobEngine> icc = TAXKnobEngine::make(&log), tracker = TAXKnobEngine::make(&log);
    icc->coordinator = icc;
    icc->operations = icc;
    Ref<OBObject> rep = adopt(new OBObject());
    const std::vector<std::string> expected{"register manipulator", "take control, tracker held: yes", "position 40,60",
                                            "begin", "transform 1", "handle"};

    Ref<RVAccessibilityKnobManipulator> knob = RVAccessibilityKnobManipulator::make();
    knob->performMoveOfKnob(nullptr, {40, 60}, tracker.get(), rep.get(), icc.get());
    EXPECT_EQ(log, expected);
    EXPECT_EQ(knob->tracker(), nullptr);

    log.clear();
    Ref<OBObject> resizer = obClassNamed("RVAccessibilityKeyboardResizingManipulator")->makeInstance();
    obSend<void>(resizer.get(),
                 obSel("resizeRep:byMovingResizingKnob:toUnscaledPosition:usingResizeKnobTracker:"
                       "interactiveCanvasController:"),
                 rep.get(), static_cast<OBObject*>(nullptr), GFPoint{40, 60}, static_cast<OBObject*>(tracker.get()),
                 static_cast<OBObject*>(icc.get()));
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(obSend<bool>(resizer.get(), obSel("allowTrackerManipulatorToTakeControl:"), static_cast<OBObject*>(nullptr)));
    EXPECT_TRUE(obSend<bool>(resizer.get(), obSel("readyToEndOperation")));
    // icc->coordinator refers to icc itself: break the cycle.
    icc->coordinator = nullptr;
    icc->operations = nullptr;
}

TEST(RVAccessibilityKnobManipulator, AControllerWithoutTheEngineMembersIsReportedAndNothingMoves) {
    RVAccessibilityValidationCapture capture;
    std::vector<std::string> log;
    Ref<TAXKnobEngine> tracker = TAXKnobEngine::make(&log);
    Ref<OBObject> bare = adopt(new OBObject());
    RVAccessibilityKnobManipulator::make()->performMoveOfKnob(nullptr, {1, 1}, tracker.get(), bare.get(), bare.get());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(capture.logged("does not answer registerTrackerManipulator:"));
}
