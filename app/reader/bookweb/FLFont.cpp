#include "FLFont.h"

#include "ContentViewStyleManager.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFFont.h"

OB_REGISTERS(FLFont);

bool FLFont::isInstalled() const { return !_familyName.empty() && GFFont::isInstalled(_familyName); }

void FLFont::setState(int64_t state) {
    if (state == _state) return;
    // The font chooser observes "state".
    obWillChangeValueForKey(this, "state");
    _state = state;
    obDidChangeValueForKey(this, "state");
    Ref<FLFont> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(FLFontStateChangedNotification, self.get());
    });
}

void FLFont::checkStateSynchronously_completion(bool, std::function<void()> completion) {
    // Without the web view's own pagination the reader offers no preset fonts to check.
    if (!ContentViewStyleManager::useEnginePagination()) return;
    if (!_familyName.empty()) setState(isInstalled() ? StateAvailable : StateFailed);
    if (completion) completion();
}

void FLFont::obRegister(OBRegistry& r) {
    using C = FLFont;
    r.def<C, OBObject>("FLFont")
        .factory([] { return Ref<OBObject>(FLFont::make()); })
        .property("familyName", &C::familyName, &C::setFamilyName)
        .property("displayName", &C::displayName, &C::setDisplayName)
        .property("postscriptName", &C::postscriptName, &C::setPostscriptName)
        .property("postscriptBoldName", &C::postscriptBoldName, &C::setPostscriptBoldName)
        .exposed("state", &C::state)
        .exposed("isInstalled", &C::isInstalled)
        .exposed("checkStateSynchronously:", &C::checkStateSynchronously)
        .exposed("checkStateSynchronously:completion:", &C::checkStateSynchronously_completion);
}
