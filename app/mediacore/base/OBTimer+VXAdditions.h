#pragma once
// The timer class's "VXAdditions": a scheduled timer that runs a block without
// arguments. The block is the timer's user info; the timer's target is the
// timer class, whose action runs that block.

#include "platform/dispatch/OBTimer.h"

#include <functional>

// "scheduledTimerWithTimeInterval:repeats:block:" (class): the timer, already
// scheduled on the current run loop in the default mode; the block runs there.
Ref<OBTimer> vx_scheduledTimerWithTimeInterval_repeats_block(double interval, bool repeats, std::function<void()> block);
