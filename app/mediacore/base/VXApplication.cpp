/*
 * Overrides two messages of the application class, event delivery and the status bar query, and
 * passes both on to the parent class. The query is answered here instead while the override count
 * is above zero, which withToolbarHidden_performBlock arranges for the length of its block.
 */
#include "app/mediacore/base/VXApplication.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(VXApplication);

Ref<VXApplication> VXApplication::make() { return adopt(new VXApplication()); }

void VXApplication::impl_sendEvent(UXEvent* event) {
    static const OBSel sel = obSel("sendEvent:");
    // Stamped before the event is passed on, so code that handles the event already reads the new
    // time.
    _lastEventDate = OBClock::shared().now();
    obSendSuper<void>(this, obClassOf<UXApplication>(), sel, event);
}

void VXApplication::withToolbarHidden_performBlock(bool, const std::function<void()>& block) {
    // A count rather than a flag lets calls nest: an inner block takes it from 1 to 2 and back to
    // 1, and the override ends only at 0.
    ++_statusBarHeightOverrideCount;
    if (block) block();
    --_statusBarHeightOverrideCount;
}

bool VXApplication::impl_isStatusBarHidden() {
    static const OBSel sel = obSel("isStatusBarHidden");
    if (_statusBarHeightOverrideCount != 0) return false;
    return obSendSuper<bool>(this, obClassOf<UXApplication>(), sel);
}

void VXApplication::obRegister(OBRegistry& r) {
    r.def<VXApplication, UXApplication>("VXApplication")
        .ivar("_lastEventDate", &VXApplication::_lastEventDate)
        .ivar("_statusBarHeightOverrideCount", &VXApplication::_statusBarHeightOverrideCount)
        .property("lastEventDate", &VXApplication::lastEventDate, &VXApplication::setLastEventDate)
        .exposed("statusBarHeightOverrideCount", &VXApplication::statusBarHeightOverrideCount)
        .exposed("withToolbarHidden:performBlock:", &VXApplication::withToolbarHidden_performBlock)
        .dispatched("sendEvent:", &VXApplication::impl_sendEvent)
        .dispatched("isStatusBarHidden", &VXApplication::impl_isStatusBarHidden);
}
