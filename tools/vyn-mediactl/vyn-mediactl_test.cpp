#include "platform/media/OBMediaTestFiles.h"
#include "platform/media/OBMediaControlServer.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A device root and a minute of sound playing in vyn-media, on the fake sink.
struct VynMediactl : ::testing::Test {
    OBTemporaryDeviceRoot root;
    std::unique_ptr<OBTestProcess> playing;
    void SetUp() override { setenv("VYN_MEDIA_SINK", "fake", 1); }
    void TearDown() override {
        playing.reset();
        unsetenv("VYN_MEDIA_SINK");
    }
    OBTestProcess& play() {
        const std::string file = root.path() + "/long.wav";
        EXPECT_TRUE(OBMediaTestFiles::sineWAV(file, 60));
        playing = std::make_unique<OBTestProcess>(std::vector<std::string>{VYN_MEDIA_TOOL, "play", file});
        EXPECT_EQ(lineStarting(*playing, "status"), "status 1");
        return *playing;
    }
};

TEST_F(VynMediactl, DrivesAPlayingProcess) {
    OBTestProcess& player = play();

    auto paused = ctl(player.pid(), {"command", "pause"});
    EXPECT_EQ(paused.status, 0);
    EXPECT_EQ(paused.output, "ok 0\n");
    EXPECT_EQ(lineStarting(player, "rate"), "rate 0");
    EXPECT_EQ(ctl(player.pid(), {"status"}).output.rfind("ok rate 0 ", 0), 0u);

    EXPECT_EQ(ctl(player.pid(), {"command", "play"}).status, 0);
    EXPECT_EQ(lineStarting(player, "rate"), "rate 1");
    EXPECT_EQ(ctl(player.pid(), {"session", "interruption-begin"}).status, 0);
    EXPECT_EQ(lineStarting(player, "rate"), "rate 0");

    // Nobody in vyn-media takes the queue command: it says so.
    EXPECT_EQ(ctl(player.pid(), {"command", "setPlaybackQueue", "pid-1", "pid-2"}).output, "ok 200\n");

    auto unknown = ctl(player.pid(), {"rewind", "everything"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.output, "error unknown command rewind\n");
    EXPECT_EQ(ctl(player.pid(), {"command", "fly"}).status, 1);
}

TEST_F(VynMediactl, TheCarBrowsesTheLibraryAndPlaysAPart) {
    const std::string part = root.path() + "/part.m4b";
    // Long enough to play on through every command below, however slow the machine.
    ASSERT_TRUE(OBMediaTestFiles::chapteredAudio(part, 30, 2));
    ASSERT_EQ(OBTestProcess::run({VYN_MEDIA_TOOL, "library", "add", "--album", "Road Book", part}).status, 0);
    OBTestProcess& player = play();

    auto root0 = ctl(player.pid(), {"car", "browse"});
    EXPECT_EQ(root0.status, 0);
    EXPECT_NE(root0.output.find("\"title\":\"Road Book\""), std::string::npos) << root0.output;
    EXPECT_NE(root0.output.find("\"container\":true"), std::string::npos);
    auto parts = ctl(player.pid(), {"car", "browse", "0"});
    EXPECT_NE(parts.output.find("\"playable\":true"), std::string::npos) << parts.output;
    EXPECT_EQ(ctl(player.pid(), {"car", "browse", "7.7.7"}).output, "ok []\n");

    EXPECT_EQ(ctl(player.pid(), {"car", "play", "0.0"}).output, "ok\n");
    EXPECT_EQ(lineStarting(player, "playing"), "playing Test Book");
    EXPECT_EQ(ctl(player.pid(), {"car", "play", "3.1"}).status, 1);

    EXPECT_EQ(ctl(player.pid(), {"screen", "connect", "1920", "1080"}).status, 0);
    EXPECT_EQ(ctl(player.pid(), {"screen", "connect", "0", "1080"}).status, 1);
    EXPECT_EQ(ctl(player.pid(), {"screen", "disconnect"}).status, 0);
    EXPECT_EQ(ctl(player.pid(), {"session", "route", "Castway", "Lounge"}).status, 0);
    EXPECT_NE(ctl(player.pid(), {"status"}).output.find(" castway Lounge"), std::string::npos);
    EXPECT_EQ(ctl(player.pid(), {"session", "route", "Speaker"}).status, 0);
    EXPECT_EQ(ctl(player.pid(), {"status"}).output.find("castway"), std::string::npos);
}

TEST_F(VynMediactl, TheSocketIsTheOwnersAndBoundsItsLines) {
    OBTestProcess& player = play();
    const std::string path = OBMediaControlServer::socketPathForProcess(player.pid());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const int fd = PSUnixSocket::connectTo(path);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(PSUnixSocket::writeAll(fd, std::string(OBMediaControlServer::MaximumLineLength + 10, 'a')));
    std::string answer;
    char c = 0;
    while (::recv(fd, &c, 1, 0) == 1 && c != '\n') answer += c;
    ::close(fd);
    EXPECT_EQ(answer, "error line too long");
    EXPECT_EQ(ctl(player.pid(), {"status"}).status, 0);  // the server goes on
}

}  // namespace
