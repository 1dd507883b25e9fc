// Our options for the engine, spliced into its configuration header.
#pragma once

// Errors travel as C++ exceptions, so a native callback's own exception unwinds cleanly.
#define DUK_USE_CPP_EXCEPTIONS
// Every evaluation and call has a time budget; the engine asks us at each interrupt, and
// asks us too how many instructions to run before the next one.
#define DUK_USE_INTERRUPT_COUNTER
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) vynScriptExecutionTimedOut(udata)
// Dates come from the dispatch clock, so tests on manual time see the time they set.
#define DUK_USE_DATE_GET_NOW(ctx) vynScriptDateNow()

#if defined(__cplusplus)
extern "C++" {
#endif
int vynScriptExecutionTimedOut(void* udata);
long vynScriptInterruptInterval(void* udata);
double vynScriptDateNow(void);
struct duk_hthread;
// Makes the engine's next instruction run its interrupt (and so the time check).
void vynScriptCheckTimeSoon(struct duk_hthread* ctx);
#if defined(__cplusplus)
}
#endif
