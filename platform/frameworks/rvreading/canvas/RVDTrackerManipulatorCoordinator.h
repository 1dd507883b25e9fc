#pragma once
// Which tracker manipulator drives the canvas's knob trackers: one at a time
// takes control (when the one in control lets it), the others wait registered.
// A manipulator answers "allowTrackerManipulatorToTakeControl:" and "tracker".

#include "platform/core/OBObject.h"

#include <vector>

class OBRegistry;

class RVDTrackerManipulatorCoordinator : public OBObject {
public:
    static Ref<RVDTrackerManipulatorCoordinator> make();

    void registerTrackerManipulator(OBObject* manipulator);    // "registerTrackerManipulator:"
    void unregisterTrackerManipulator(OBObject* manipulator);  // "unregisterTrackerManipulator:"
    // "takeControlWithTrackerManipulator:": a registered manipulator takes control when none has it or the
    // one in control allows it; answers whether it has control.
    bool takeControlWithTrackerManipulator(OBObject* manipulator);
    void relinquishControlWithTrackerManipulator(OBObject* manipulator);  // "relinquishControlWithTrackerManipulator:"
    OBObject* controllingTM() const { return _controlling.lock().get(); }  // "controllingTM"

    static void obRegister(OBRegistry&);

private:
    RVDTrackerManipulatorCoordinator() = default;
    std::vector<Weak<OBObject>> _registered;
    Weak<OBObject> _controlling;
};
