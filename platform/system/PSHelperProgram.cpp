#include "platform/system/PSHelperProgram.h"

#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
bool isExecutable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }
}  // namespace

std::string PSHelperProgram::path(std::string_view name, const char* environmentVariable) {
    if (const char* env = std::getenv(environmentVariable); env && *env) return env;
    std::string program(name);
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string();
    dir = dir.substr(0, dir.find_last_of('/'));
    if (isExecutable(dir + "/" + program)) return dir + "/" + program;
    for (int up = 0; up < 6 && !dir.empty(); ++up) {
        if (isExecutable(dir + "/bin/" + program)) return dir + "/bin/" + program;
        dir = dir.substr(0, dir.find_last_of('/'));
    }
    return program;
}

bool PSHelperProgram::startDetached(const std::string& program, const std::string& root) {
    std::vector<std::string> args{program, "--daemonize", "--root", root};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The server forks itself away and this child exits at once, so nothing is left to reap.
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    ::waitpid(pid, nullptr, 0);
    return true;
}

bool PSHelperProgram::detachFromStarter() {
    pid_t child = ::fork();
    if (child < 0) std::exit(1);
    if (child > 0) return true;
    ::setsid();
    // The server ends on the signals that end a session, whatever its starter blocked (a daemon's
    // signal-waiting threads) or ignored (a shell's background job); it would otherwise outlive its root's run.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) ::signal(signal, SIG_DFL);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (null > 2) ::close(null);
    }
    // The starter's other descriptors are not the server's: one it left without close-on-exec
    // (a file it was writing, a socket) would stay held as long as the server lives.
    ::close_range(3, ~0U, 0);
    return false;
}
