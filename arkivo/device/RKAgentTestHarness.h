#pragma once
// For the tests that run the agent as a program: its process and the host's, each with its
// output in files under a temporary device root, the agent started through the launcher
// stand-in that hands it a listening loopback socket.
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string kAgent = VYN_BINARY_DIR "/bin/arkivo";
const std::string kHost = VYN_BINARY_DIR "/bin/arkivo-host";
const std::string kLaunch = VYN_HELPERS_DIR "/arkivo-launch";
const std::string kHomeScreen = VYN_BINARY_DIR "/bin/vyn-homescreen";

std::string readFile(const std::string& path) {
    std::optional<OBData> d = OBData::dataWithContentsOfFile(path);
    return d ? d->toString() : std::string();
}

// A process of ours with its output in files.
struct Child {
    pid_t pid = -1;
    std::string out, err;
    int port = 0;

    int wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string stdoutText() const { return readFile(out); }
    std::string stderrText() const { return readFile(err); }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            wait();
        }
    }
};

struct RKAgentTestHarness : ::testing::Test {
    OBTemporaryDeviceRoot root;
    int serial = 0;
    Child homeScreen;

    // A restore waits for the home screen to say it is ready: the home screen's tool answers every
    // restore of the test.
    void answerRestores() {
        if (homeScreen.pid > 0) return;
        start(homeScreen, {kHomeScreen, "restore-responder"});
        ASSERT_TRUE(fileShows(homeScreen.out, "ready"));
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "VYN_ROOT=", 9) != 0 && std::strncmp(*e, "LISTEN_", 7) != 0) env.emplace_back(*e);
        // The current root: a test may make a second phone's root current over the first.
        env.push_back("VYN_ROOT=" + OBDeviceRoot::path());
        return env;
    }

    // Starts the program; with `withSocket` through the launcher stand-in, which hands it a
    // listening loopback socket and tells us the port.
    void start(Child& child, std::vector<std::string> args, bool withSocket = false) {
        child.out = root.path() + "/out" + std::to_string(++serial);
        child.err = root.path() + "/err" + std::to_string(serial);
        int pipeFDs[2] = {-1, -1};
        if (withSocket) {
            ASSERT_EQ(::pipe(pipeFDs), 0);
            args.insert(args.begin(), {kLaunch, std::to_string(pipeFDs[1])});
        }
        std::vector<std::string> env = environment();
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, child.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, child.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (withSocket) posix_spawn_file_actions_addclose(&actions, pipeFDs[0]);
        ASSERT_EQ(posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        if (withSocket) {
            ::close(pipeFDs[1]);
            char text[16] = {};
            ASSERT_GT(::read(pipeFDs[0], text, sizeof text - 1), 0);
            ::close(pipeFDs[0]);
            child.port = std::atoi(text);
        }
    }

    int host(Child& agent, std::vector<std::string> args, std::string* output = nullptr) {
        Child h;
        std::vector<std::string> all = {kHost, "--connect", "127.0.0.1:" + std::to_string(agent.port), "--drive",
                                        root.path()};
        all.insert(all.end(), args.begin(), args.end());
        start(h, all);
        int status = h.wait();
        if (output) *output = h.stdoutText();
        return status;
    }

    std::string agentLog() const {
        return readFile(OBDeviceRoot::hostPath("/var/mobile/Library/Logs/Rekeep/Rekeep.log"));
    }
    // Waits (with a bound against a hang) until the agent has logged the text.
    bool logShows(const std::string& text) const {
        return eventually([&] { return agentLog().find(text) != std::string::npos; });
    }
    // Waits (with the same bound) until the file holds the text.
    static bool fileShows(const std::string& path, const std::string& text) {
        return eventually([&] { return readFile(path).find(text) != std::string::npos; });
    }
    static bool eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

}  // namespace
