#pragma once
// A store dialog in the form the user notification centre shows. The response
// flags then name its buttons as the store's callers expect: 0 the last
// button of two, or the only one; non-zero (1) the first of two. A dialog of
// three buttons or more shows its first three as default, alternate and other.

#include "platform/core/OBObject.h"

#include <cstdint>

class VIDialog;
class VIUserNotification;

Ref<VIUserNotification> VIDialogCopyUserNotification(const VIDialog* dialog);
// The index of the dialog's button a response chose; -1 for a cancel or a time-out.
int64_t VIDialogButtonIndexForUserNotificationResponse(const VIDialog* dialog, uint64_t responseFlags);
