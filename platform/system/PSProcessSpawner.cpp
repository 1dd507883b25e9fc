/*
 * Builds a child's environment, spawns the program and leaves a detached thread to reap it. The
 * environment is this program's own, less the names being replaced, followed by the given
 * variables and the device root.
 */
#include "platform/system/PSProcessSpawner.h"

#include "platform/core/OBDeviceRoot.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

pid_t PSProcessSpawner::start(const std::string& program,
                              const std::vector<std::pair<std::string, std::string>>& variables,
                              std::function<void(pid_t)> exited) {
    std::vector<std::pair<std::string, std::string>> given = variables;
    given.emplace_back("VYN_ROOT", OBDeviceRoot::path());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        bool replaced = false;
        // The "=" is part of the comparison, so a given HOME replaces "HOME=/root" but leaves
        // "HOMEDIR=/x" alone.
        for (const auto& [name, value] : given) replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced) env.push_back(std::move(entry));
    }
    for (const auto& [name, value] : given) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    // A separate pass once env is complete: growing env could move its strings and leave these
    // pointers dangling.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return 0;
    std::thread([pid, exited = std::move(exited)] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Runs after the process has been reaped, so its number may already belong to another
        // process.
        if (exited) exited(pid);
    }).detach();
    return pid;
}
