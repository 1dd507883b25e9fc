#pragma once
// vendord started for a benchmark on a device root of its own (this process
// uses the same root). `prepare` runs on the root before the daemon starts, to
// lay down the files it will find; `connect` waits for its service to answer.
// The daemon is stopped and the root removed when this ends.

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBObject.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class VynBenchDaemon {
public:
    VynBenchDaemon(const std::string& binDir, const std::function<void()>& prepare = {}) {
        char pattern[] = "/tmp/vyn-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        OBDeviceRoot::setPath(root);
        if (prepare) prepare();
        spawn(std::filesystem::path(binDir) / "vendord");
    }
    // A resumed channel to the daemon's service, or none after five seconds.
    template <class Channel>
    Ref<Channel> connect() {
        Ref<Channel> channel;
        for (int i = 0; i < 500 && !channel; ++i) {
            channel = Channel::connectToService("com.orivane.vendord", nullptr);
            if (!channel) ::usleep(10000);
        }
        if (channel) channel->resume();
        return channel;
    }
    ~VynBenchDaemon() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(root);
    }
    VynBenchDaemon(const VynBenchDaemon&) = delete;
    VynBenchDaemon& operator=(const VynBenchDaemon&) = delete;

    pid_t pid = -1;
    std::string root;

private:
    void spawn(std::string program) {
        std::string rootVariable = "VYN_ROOT=" + root;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(rootVariable.data());
        env.push_back(nullptr);
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&quiet, 1, 2);
        ::posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, env.data());
        posix_spawn_file_actions_destroy(&quiet);
    }
};
