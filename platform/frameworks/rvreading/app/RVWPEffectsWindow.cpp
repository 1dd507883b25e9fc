#include "RVWPEffectsWindow.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(RVWPEffectsWindow);

UXWindow* RVWPEffectsWindow::sharedEffectsWindowAboveStatusBar() {
    static UXWindow* shared = [] {
        Ref<UXWindow> w = UXWindow::make();  // the screen's size, following it
        w->setWindowLevel(UXWindowLevelStatusBar + 1);
        w->setBackgroundColor(UXColor::clearColor());
        w->setOpaque(false);
        w->setUserInteractionEnabled(false);
        w->setHidden(false);
        w->obRetain();  // lives for the process
        return w.get();
    }();
    if (shared->isHidden()) shared->setHidden(false);  // someone hid every window: it shows again when asked for
    return shared;
}

void RVWPEffectsWindow::obRegister(OBRegistry& r) {
    r.def<RVWPEffectsWindow, OBObject>("RVWPEffectsWindow")
        .factory({})
        .classMethod("sharedEffectsWindowAboveStatusBar", &RVWPEffectsWindow::sharedEffectsWindowAboveStatusBar);
}
