#include "platform/system/PSNotifyHub.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Every program of the root is the user's own: under any umask nobody else may post or observe.
TEST(PSNotifyHub, ItsSocketIsTheOwnersWhateverTheUmask) {
    OBTemporaryDeviceRoot root;
    // A root of the hub's own, whose removal ends it.
    const std::string hubRoot = root.path() + "/hub";
    ASSERT_TRUE(std::filesystem::create_directory(hubRoot));
    const std::string socket = PSNotifyHub::socketPath(hubRoot);
    const mode_t saved = ::umask(0);
    std::thread hub([&] { PSNotifyHub::serve(hubRoot, 3600); });
    const bool listening = OBTestPump::runUntil([&] {
        int fd = PSUnixSocket::connectTo(socket);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    });
    ::umask(saved);
    EXPECT_TRUE(listening);
    struct stat status {};
    EXPECT_EQ(::stat(socket.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    std::filesystem::remove_all(hubRoot);
    hub.join();
}

}  // namespace
