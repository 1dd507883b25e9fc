#pragma once
// Performs: a selector sent to a target later on the calling thread's run loop
// (and cancelled by target, selector and argument), on the main thread, on any
// thread that has a run loop, or on a new thread. The target and the argument
// are held until the perform runs or is cancelled.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBThread;

// Sends `selector` (with `argument` when it takes one) after `delay` seconds on
// the dispatch clock, when the current thread's run loop runs in one of `modes`
// (the default mode when none are given).
void obPerformSelectorAfterDelay(OBObject* target, OBSel selector, OBValue argument, double delay,
                                 std::vector<std::string> modes = {});
// Cancels the current thread's delayed performs of the selector to the target
// whose argument is equal to `argument`.
void obCancelPreviousPerformRequests(OBObject* target, OBSel selector, const OBValue& argument);
// Cancels every delayed perform to the target on the current thread.
void obCancelPreviousPerformRequests(OBObject* target);
// The number of delayed performs waiting on the current thread (for tests and diagnostics).
size_t obPendingPerformRequestCount();

// Sends the selector on the thread's run loop in `modes` (the common modes when
// none are given). With `wait`, returns after it ran; on that very thread it
// runs at once.
void obPerformSelectorOnThread(OBObject* target, OBSel selector, OBThread* thread, OBValue argument, bool wait,
                               std::vector<std::string> modes = {});
void obPerformSelectorOnMainThread(OBObject* target, OBSel selector, OBValue argument, bool wait,
                                   std::vector<std::string> modes = {});
void obPerformSelectorInBackground(OBObject* target, OBSel selector, OBValue argument = {});
