#include "platform/testing/OBTestProcess.h"

#include "platform/core/OBDeviceRoot.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <fcntl.h>
#include <utility>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> environmentWithRoot() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("VYN_ROOT=", 0) != 0) env.emplace_back(*e);
    env.push_back("VYN_ROOT=" + OBDeviceRoot::path());
    return env;
}

int spawn(const std::vector<std::string>& arguments, posix_spawn_file_actions_t* actions) {
    std::vector<std::string> env = environmentWithRoot();
    std::vector<char*> argv, envp;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // A program a test has just copied is busy while any process still holds it open for
    // writing: another thread's child between its start and its exec may, for a moment.
    for (int attempt = 0;; ++attempt) {
        pid_t pid = -1;
        int error = ::posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), envp.data());
        if (error == 0) return pid;
        if (error != ETXTBSY || attempt == 200) return -1;
        ::usleep(5000);
    }
}

int waitFor(int pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A child asked to end that has not within the time (a sanitizer's exit check can hang on a thread that
// was stopping) is killed, so a test never waits on it for ever.
constexpr double kExitPatienceSeconds = 60;

void endWithin(int pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    waitFor(pid);
}

// A read that a signal interrupts (a handler of another part of the program installed without
// SA_RESTART) is asked again, so the child's output is not cut at the signal.
ssize_t readOutput(int fd, char* bytes, size_t length) {
    ssize_t n;
    while ((n = ::read(fd, bytes, length)) < 0 && errno == EINTR) {
    }
    return n;
}

}  // namespace

OBTestProcess::Result OBTestProcess::run(const std::vector<std::string>& arguments) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    int pid = spawn(arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    Result result;
    char chunk[4096];
    for (ssize_t n; (n = readOutput(pipe[0], chunk, sizeof chunk)) > 0;) result.output.append(chunk, size_t(n));
    ::close(pipe[0]);
    if (pid > 0) result.status = waitFor(pid);
    return result;
}

OBTestProcess::OBTestProcess(const std::vector<std::string>& arguments, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipe[2] = {-1, -1};
    if (!outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else if (::pipe2(pipe, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    }
    _pid = spawn(arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pipe[1] >= 0) ::close(pipe[1]);
    _output = pipe[0];
}

std::string OBTestProcess::readLine() {
    for (;;) {
        size_t newline = _buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = _buffer.substr(0, newline);
            _buffer.erase(0, newline + 1);
            return line;
        }
        char chunk[1024];
        ssize_t n = _output >= 0 ? readOutput(_output, chunk, sizeof chunk) : 0;
        if (n <= 0) return std::exchange(_buffer, {});
        _buffer.append(chunk, size_t(n));
    }
}

OBTestProcess::~OBTestProcess() {
    if (_output >= 0) ::close(_output);
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        endWithin(_pid, kExitPatienceSeconds);
    }
}

int OBTestProcess::wait() {
    if (_pid <= 0) return -1;
    int status = waitFor(_pid);
    _pid = -1;
    return status;
}
