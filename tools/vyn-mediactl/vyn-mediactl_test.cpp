#include "platform/media/OBMediaTestFiles.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

OBTestProcess::Result ctl(int pid, std::vector<std::string> words) {
    words.insert(words.begin(), {VYN_MEDIACTL_TOOL, "--pid", std::to_string(pid)});
    return OBTestProcess::run(words);
}

// The next line the player prints that starts with the prefix.
std::string lineStarting(OBTestProcess& p, const std::string& prefix) {
    for (std::string l = p.readLine(); !l.empty(); l = p.readLine())
        if (l.rfind(prefix, 0) == 0) return l;
    return {};
}

TEST(VynMediactl, DrivesAPlayingProcess) {
    OBTemporaryDeviceRoot root;
    setenv("VYN_MEDIA_SINK", "fake", 1);
    const std::string file = root.path() + "/long.wav";
    ASSERT_TRUE(OBMediaTestFiles::sineWAV(file, 60));
    OBTestProcess player({VYN_MEDIA_TOOL, "play", file});
    ASSERT_EQ(lineStarting(player, "status"), "status 1");

    auto paused = ctl(player.pid(), {"command", "pause"});
    EXPECT_EQ(paused.status, 0);
    EXPECT_EQ(paused.output, "ok 0\n");
    EXPECT_EQ(lineStarting(player, "rate"), "rate 0");
    EXPECT_EQ(ctl(player.pid(), {"status"}).output.rfind("ok rate 0 ", 0), 0u);

    EXPECT_EQ(ctl(player.pid(), {"command", "play"}).status, 0);
    EXPECT_EQ(lineStarting(player, "rate"), "rate 1");
    EXPECT_EQ(ctl(player.pid(), {"session", "interruption-begin"}).status, 0);
    EXPECT_EQ(lineStarting(player, "rate"), "rate 0");

    auto unknown = ctl(player.pid(), {"rewind", "everything"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.output, "error unknown command rewind\n");
    EXPECT_EQ(ctl(player.pid(), {"command", "fly"}).status, 1);
    unsetenv("VYN_MEDIA_SINK");
}

}  // namespace
