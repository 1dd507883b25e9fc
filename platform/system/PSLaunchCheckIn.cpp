#include "platform/system/PSLaunchCheckIn.h"

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace {

std::mutex gLock;
bool gTaken = false;
std::vector<PSLaunchCheckIn::Socket> gSockets;

std::vector<std::string> splitNames(const char* text) {
    std::vector<std::string> names;
    if (!text) return names;
    std::string all = text;
    size_t start = 0;
    for (size_t colon; (colon = all.find(':', start)) != std::string::npos; start = colon + 1)
        names.push_back(all.substr(start, colon - start));
    names.push_back(all.substr(start));
    return names;
}

void takeOnce() {
    if (gTaken) return;
    gTaken = true;
    const char* pid = std::getenv("LISTEN_PID");
    const char* count = std::getenv("LISTEN_FDS");
    if (!pid || !count || std::strtol(pid, nullptr, 10) != long(::getpid())) return;
    long n = std::strtol(count, nullptr, 10);
    std::vector<std::string> names = splitNames(std::getenv("LISTEN_FDNAMES"));
    for (long i = 0; i < n && i < 256; ++i) {
        int fd = 3 + int(i);
        if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) continue;
        gSockets.push_back({fd, size_t(i) < names.size() ? names[size_t(i)] : std::string()});
    }
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
}

}  // namespace

std::vector<PSLaunchCheckIn::Socket> PSLaunchCheckIn::takeListeningSockets() {
    std::lock_guard lock(gLock);
    takeOnce();
    return std::exchange(gSockets, {});
}

int PSLaunchCheckIn::takeListeningSocket(std::string_view name) {
    std::lock_guard lock(gLock);
    takeOnce();
    for (auto it = gSockets.begin(); it != gSockets.end(); ++it) {
        if (name.empty() ? gSockets.size() == 1 : it->name == name) {
            int fd = it->descriptor;
            gSockets.erase(it);
            return fd;
        }
    }
    return -1;
}
