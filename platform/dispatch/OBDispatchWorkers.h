#pragma once
// The end of a program's background work. A program waits here before it
// returns from main: the libraries' exit handlers (the text shaper's tables,
// caches) must not run while a worker is still using them.

// Waits, up to `seconds` of real time, until no work runs on the worker pool
// (work blocked in one of this layer's waits, such as one waiting for the main
// thread, does not count). Answers whether the pool went quiet.
bool obDispatchWaitForWorkers(double seconds);

// Whether a program is in the wait above, on its way out: a long pass that can be taken up again later
// (a launch's look at every book) ends early rather than hold the exit back.
bool obDispatchIsWindingDown();
