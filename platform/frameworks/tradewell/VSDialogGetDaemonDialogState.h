#pragma once
// Whether the store daemon is showing a dialog now (message 134, answered to
// every client). The block runs once, on any thread: with the answer, or with
// false and the error when the daemon cannot be asked.

#include "platform/core/OBError.h"

#include <functional>

void VSDialogGetDaemonDialogState(std::function<void(bool showing, const Ref<OBError>& error)> block);
