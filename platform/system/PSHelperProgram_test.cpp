#include "platform/system/PSHelperProgram.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <filesystem>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A process's command line; empty once it has gone (a read of a process ending meanwhile fails,
// which the standard streams report by throwing).
std::string commandLine(const fs::path& process) {
    std::string line;
    const int fd = ::open((process / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return line;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) line.append(buffer, size_t(n));
    ::close(fd);
    return line;
}

// The processes whose command line holds both words.
std::vector<fs::path> processesNaming(const std::string& a, const std::string& b) {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string line = commandLine(entry.path());
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) found.push_back(entry.path());
    }
    return found;
}

bool holds(const fs::path& process, const std::string& file) {
    std::error_code ignored;
    for (const auto& fd : fs::directory_iterator(process / "fd", ignored))
        if (fs::read_symlink(fd.path(), ignored) == file) return true;
    return false;
}

}  // namespace

TEST(PSHelperProgram, ADetachedServerHoldsNoDescriptorItsStarterLeftOpen) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    // A file open for writing without close-on-exec, as a copy under way leaves it: a program copied
    // so could not be run while a server started meanwhile held it.
    std::string file = root.path() + "/being-written";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0755);
    ASSERT_GE(fd, 0);
    int token = 0;
    ASSERT_EQ(PSNotifyCenter::shared()->registerDispatch("com.orivane.test.descriptors", &token, obDispatchGetMainQueue(), [](int) {}),
              PSNotifyStatusOK);
    ::close(fd);
    auto hubs = processesNaming("vyn-notifyd", root.path());
    ASSERT_FALSE(hubs.empty()) << "the registration started the hub";
    for (const auto& hub : hubs) EXPECT_FALSE(holds(hub, file)) << hub;
    PSNotifyCenter::shared()->cancel(token);
}

// A starter that blocks SIGTERM (as daemons' signal threads do) and ignores SIGINT (as a shell's background job
// does) passes both to what it spawns; the hub it starts still ends on SIGTERM, so a run's end can end it.
TEST(PSHelperProgram, ADetachedServerEndsOnSIGTERMWhateverItsStarterBlockedOrIgnored) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    sigset_t term, before;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &term, &before), 0);
    auto oldInterrupt = std::signal(SIGINT, SIG_IGN);
    int token = 0;
    const int status = PSNotifyCenter::shared()->registerDispatch("com.orivane.test.signals", &token, obDispatchGetMainQueue(), [](int) {});
    std::signal(SIGINT, oldInterrupt);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_EQ(status, PSNotifyStatusOK);
    // Let go first, so nothing starts the hub again once it has ended; it would end by itself only when idle.
    PSNotifyCenter::shared()->cancel(token);
    auto hubs = processesNaming("vyn-notifyd", root.path());
    ASSERT_EQ(hubs.size(), 1u) << "the registration started the hub";
    const pid_t hub = pid_t(std::stol(hubs.front().filename().string()));
    ASSERT_EQ(::kill(hub, SIGTERM), 0);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !processesNaming("vyn-notifyd", root.path()).empty() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(processesNaming("vyn-notifyd", root.path()).empty()) << "the hub outlived SIGTERM";
}
