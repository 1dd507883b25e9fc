/*
 * Keeps a list of manipulators and at most one in control, holding them all weakly so that the
 * coordinator never keeps one alive. A manipulator has to register before it can take control, and
 * unregistering also gives control up. One that goes away without unregistering simply stops
 * counting: its weak reference no longer locks, and its entry is dropped at the next register or
 * unregister call.
 */
#include "RVDTrackerManipulatorCoordinator.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(RVDTrackerManipulatorCoordinator);

Ref<RVDTrackerManipulatorCoordinator> RVDTrackerManipulatorCoordinator::make() {
    return adopt(new RVDTrackerManipulatorCoordinator());
}

void RVDTrackerManipulatorCoordinator::registerTrackerManipulator(OBObject* manipulator) {
    // Dead entries go first, even when the argument is null. Registering the same manipulator
    // twice leaves a single entry.
    std::erase_if(_registered, [](const Weak<OBObject>& w) { return !w.lock(); });
    if (!manipulator) return;
    for (const Weak<OBObject>& w : _registered)
        if (w.lock().get() == manipulator) return;
    _registered.emplace_back(manipulator);
}

void RVDTrackerManipulatorCoordinator::unregisterTrackerManipulator(OBObject* manipulator) {
    std::erase_if(_registered, [manipulator](const Weak<OBObject>& w) {
        Ref<OBObject> m = w.lock();
        return !m || m.get() == manipulator;
    });
    // Without this a manipulator could stay in control after leaving the list.
    relinquishControlWithTrackerManipulator(manipulator);
}

bool RVDTrackerManipulatorCoordinator::takeControlWithTrackerManipulator(OBObject* manipulator) {
    // The null test matters: a dead entry locks to null and would otherwise match a null argument.
    const bool registered = std::any_of(_registered.begin(), _registered.end(),
                                        [manipulator](const Weak<OBObject>& w) { return manipulator && w.lock().get() == manipulator; });
    if (!registered) return false;
    // The strong reference keeps the one in control alive while it is being asked. It is not asked
    // when it is itself the caller, and one that does not answer the selector gives way.
    Ref<OBObject> current = _controlling.lock();
    if (current && current.get() != manipulator) {
        static const OBSel allows = obSel("allowTrackerManipulatorToTakeControl:");
        if (obRespondsToSelector(current.get(), allows) && !obSend<bool>(current.get(), allows, manipulator)) return false;
    }
    _controlling = Weak<OBObject>(manipulator);
    return true;
}

void RVDTrackerManipulatorCoordinator::relinquishControlWithTrackerManipulator(OBObject* manipulator) {
    // Only the holder can let go, so a late call from a manipulator that has already lost control
    // does not disturb its successor.
    if (_controlling.lock().get() == manipulator) _controlling = Weak<OBObject>();
}

void RVDTrackerManipulatorCoordinator::obRegister(OBRegistry& r) {
    r.def<RVDTrackerManipulatorCoordinator, OBObject>("RVDTrackerManipulatorCoordinator")
        .exposed("registerTrackerManipulator:", &RVDTrackerManipulatorCoordinator::registerTrackerManipulator)
        .exposed("unregisterTrackerManipulator:", &RVDTrackerManipulatorCoordinator::unregisterTrackerManipulator)
        .exposed("takeControlWithTrackerManipulator:", &RVDTrackerManipulatorCoordinator::takeControlWithTrackerManipulator)
        .exposed("relinquishControlWithTrackerManipulator:", &RVDTrackerManipulatorCoordinator::relinquishControlWithTrackerManipulator)
        .exposed("controllingTM", &RVDTrackerManipulatorCoordinator::controllingTM);
}
