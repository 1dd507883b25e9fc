#include "platform/system/PSHelperProgram.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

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
