/*
 * Turns the system's lock state into the 1 or 0 answers of two plain functions.
 */
#include "platform/frameworks/coffrel/CFRDevice.h"

#include "platform/system/PSLockState.h"

int CFRDeviceUnlockedSinceBoot() { return PSLockState::hasBeenUnlockedSinceBoot() ? 1 : 0; }

int CFRGetDeviceLockState(const OBDictionary*) { return PSLockState::current() == PSDeviceLockStateLocked ? 1 : 0; }
