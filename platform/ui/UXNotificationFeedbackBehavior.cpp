/*
 * Records a notification kind in the shared feedback log if it is in range, and tells the caller
 * whether it did.
 */
#include "platform/ui/UXNotificationFeedbackBehavior.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFeedbackLog.h"

OB_REGISTERS(UXNotificationFeedbackBehavior);

Ref<UXNotificationFeedbackBehavior> UXNotificationFeedbackBehavior::make() { return adopt(new UXNotificationFeedbackBehavior()); }

bool UXNotificationFeedbackBehavior::notificationOccurred(int64_t type) {
    // Both ends are included: 0 and 2 pass, -1 and 3 are refused. The check relies on the enum
    // values having no gaps, and a kind added after the error one needs a new upper bound here.
    if (type < UXNotificationFeedbackTypeSuccess || type > UXNotificationFeedbackTypeError) return false;
    UXFeedbackLog::shared()->record("notification", type);
    return true;
}

void UXNotificationFeedbackBehavior::obRegister(OBRegistry& r) {
    r.def<UXNotificationFeedbackBehavior, OBObject>("UXNotificationFeedbackBehavior")
        .exposed("prepare", &UXNotificationFeedbackBehavior::prepare)
        .exposed("notificationOccurred:", &UXNotificationFeedbackBehavior::notificationOccurred);
}
