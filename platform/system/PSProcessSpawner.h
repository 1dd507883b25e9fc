#pragma once
// Starts a program of the device for the home screen's services: only the
// program itself on the command line, the current device root and the given
// variables in its environment, so what it is asked travels as data.

#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class PSProcessSpawner {
public:
    // The process identifier, 0 when it could not start. Variables given replace ours. The
    // process is waited for (never left a zombie) and `exited` runs, on a thread of its own, once it ends.
    static pid_t start(const std::string& program, const std::vector<std::pair<std::string, std::string>>& variables,
                       std::function<void(pid_t)> exited = {});
};
