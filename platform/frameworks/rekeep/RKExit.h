#pragma once
// Ends the process with a status, after the logs are written. Tests put a
// handler in its place to see the status without ending.

#include <functional>

void RKExit(int status);
// The handler that RKExit calls instead of ending; none restores the exit.
void RKSetExitHandler(std::function<void(int)> handler);
