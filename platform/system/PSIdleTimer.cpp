#include "platform/system/PSIdleTimer.h"

#include "platform/system/PSNotifyCenter.h"

bool PSIdleTimer::reset() { return PSNotifyCenter::shared()->post(PSIdleTimerResetNotification, true) == PSNotifyStatusOK; }
