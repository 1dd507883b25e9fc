#include "platform/system/PSProcessSpawner.h"

#include "platform/core/OBDeviceRoot.h"

#include <spawn.h>

extern char** environ;

pid_t PSProcessSpawner::start(const std::string& program,
                              const std::vector<std::pair<std::string, std::string>>& variables) {
    std::vector<std::pair<std::string, std::string>> given = variables;
    given.emplace_back("VYN_ROOT", OBDeviceRoot::path());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        bool replaced = false;
        for (const auto& [name, value] : given) replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced) env.push_back(std::move(entry));
    }
    for (const auto& [name, value] : given) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : 0;
}
