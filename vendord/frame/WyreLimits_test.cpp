// vendord against clients that try to stall or exhaust it, each a raw socket
// speaking the frame format: afterwards a well-formed 134 is answered at once
// and the daemon's descriptors and memory are back near where they started.
// What the messaging did to a client (refused it, closed it with output waiting)
// is read from its own report in the daemon's log.
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/sockios.h>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";
const std::string Service = "com.orivane.vendord";
// What the daemon may hold more after an attack than before it: files it opens on its own
// (its databases, a client still going), and memory its threads keep.
constexpr size_t SpareDescriptors = 8;
constexpr size_t SpareKiB = 16 << 10;
// Under the address sanitizer freed memory waits in quarantine, so the daemon's resident size
// says nothing of what it holds there: only the descriptors are checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ResidentSizeCounts = false;
#else
constexpr bool ResidentSizeCounts = true;
#endif

// The daemon's log, as it writes it on this device root.
std::string daemonLog() {
    bool internal = PSDevice::currentDevice()->propertyForKey("InternalBuild").boolValue();
    auto log = OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/mobile/Library/Logs/") + (internal ? "" : "CrashReporter/") +
                                              "com.orivane.vendord/vendord.log");
    return log ? log->toString() : std::string();
}

// The output the messaging had waiting for each connection of this process it closed as stalled.
std::vector<size_t> outputWaitingWhenStalled() {
    std::string text = daemonLog();
    std::string marker = "closing a connection that stalled (pid " + std::to_string(::getpid()) + ", ";
    std::vector<size_t> waiting;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
        waiting.push_back(std::stoul(text.substr(at + marker.size())));
    return waiting;
}

std::string frame(int64_t number, bool wantsReply) {
    std::vector<int> none;
    return *VSWyreCoding::encode(VSWyreFrame{1, 0, wantsReply, VSWyreCreateMessageDictionary(number)}, none);
}

// Sends the bytes with `copies` copies of the descriptor, at most 250 a send, each send
// carrying one of the bytes; false once the daemon has closed.
bool sendWithCopies(int fd, const std::string& bytes, int descriptor, size_t copies) {
    const std::vector<int> batch(250, descriptor);
    size_t at = 0;
    for (; copies > 0 && at < bytes.size(); ++at) {
        size_t count = std::min(copies, batch.size());
        if (PSUnixSocket::sendWithDescriptors(fd, bytes.data() + at, 1, batch.data(), count) != 1) return false;
        copies -= count;
    }
    return PSUnixSocket::writeAll(fd, bytes.data() + at, bytes.size() - at);
}

class WyreLimits : public ::testing::Test {
protected:
    void SetUp() override {
        launcher = std::make_unique<OBTestServiceLauncher>(Bin, Service, "vendord", Service, 20);
        ASSERT_TRUE(launcher->isReady());
        ASSERT_TRUE(answers134());
        // A client that stays keeps the daemon from its idle exit while the clock moves on.
        keeper = VSWyreChannel::connectToService(Service, nullptr);
        ASSERT_TRUE(keeper);
        keeper->resume();
        ASSERT_TRUE(keeper->sendMessageWithReplySync(VSWyreMessage::make(VSWyreCreateMessageDictionary(134)).get(), nullptr));
        std::istringstream status(launcher->control({"status", Service}).output);
        std::string ok, running;
        status >> ok >> running >> pid;
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(answers134());
        startDescriptors = descriptors();
        startKiB = residentKiB();
    }

    // As `vendorctl send 134` sends it, waiting for the answer no longer than a few seconds.
    bool answers134() {
        auto result = OBTestProcess::run({Bin + "vendorctl", "--timeout", "5", "send", "134"});
        return result.output.find("0 = 0;") != std::string::npos;
    }
    size_t descriptors() const {
        size_t count = 0;
        std::error_code error;
        for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end; !error && it != end;
             it.increment(error))
            ++count;
        return count;
    }
    size_t residentKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
        return 0;
    }
    // `resident`: the daemon's resident size counts too, where the test holds nothing better.
    bool backNearStart(bool resident = true) const {
        bool back = OBTestPump::runUntil([&] { return descriptors() <= startDescriptors + SpareDescriptors; }, 30);
        if (resident && ResidentSizeCounts) { EXPECT_LE(residentKiB(), startKiB + SpareKiB); }
        return back;
    }
    // 1 when the client's request is answered, -1 when the daemon closes it instead.
    static int answeredOrClosed(int fd) {
        int outcome = 0;
        OBTestPump::runUntil([&] {
            char bytes[256];
            ssize_t n = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
            outcome = n > 0 ? 1 : n == 0 ? -1 : 0;
            return outcome != 0;
        });
        return outcome;
    }
    void advance(double seconds) { launcher->control({"advance", std::to_string(int(seconds))}); }
    // Lets the daemon finish what it has in hand (moving its clock settles its queues), then
    // moves the clock past the stall time-out: every client must be closed by then.
    bool closedAfterTheTimeOut(const std::vector<int>& clients) {
        advance(0);
        advance(VSWyreStallTimeout + 1);
        return OBTestPump::runUntil([&] {
            for (int fd : clients) {
                pollfd hangUp{fd, POLLRDHUP, 0};
                if (::poll(&hangUp, 1, 0) != 1 || !(hangUp.revents & (POLLHUP | POLLRDHUP))) return false;
            }
            return true;
        });
    }
    int connectRaw() const { return PSUnixSocket::connectTo(VSWyreChannel::socketPathForService(Service)); }

    OBTemporaryDeviceRoot root;
    std::unique_ptr<OBTestServiceLauncher> launcher;
    Ref<VSWyreChannel> keeper;
    int pid = 0;
    size_t startDescriptors = 0;
    size_t startKiB = 0;
};

TEST_F(WyreLimits, ClientsThatNeverReadTheirRepliesStallNobody) {
    std::vector<int> clients;
    for (int i = 0; i < 64; ++i) clients.push_back(connectRaw());
    // Twice the replies the daemon's end of a socket holds (its send buffer is the system's
    // default, as this end's is), however few sends carry them.
    int buffer = 0;
    socklen_t size = sizeof buffer;
    ASSERT_EQ(::getsockopt(clients.front(), SOL_SOCKET, SO_SNDBUF, &buffer, &size), 0);
    std::vector<int> none;
    size_t replyLength = VSWyreCoding::encode(VSWyreFrame{0, 1, false, OBValue::dictionary({{"0", false}})}, none)->size();
    std::string requests;
    const size_t count = 2 * size_t(buffer) / replyLength;
    for (size_t i = 0; i < count; ++i) requests += frame(134, true);
    for (int fd : clients) ASSERT_TRUE(PSUnixSocket::writeAll(fd, requests));
    // The daemon has read every request; their replies fill what the sockets hold and wait.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        for (int fd : clients) {
            int unread = 0;
            if (::ioctl(fd, SIOCOUTQ, &unread) != 0 || unread != 0) return false;
        }
        return true;
    }, 60));
    EXPECT_TRUE(answers134());
    EXPECT_TRUE(closedAfterTheTimeOut(clients)) << "replies nobody takes end their connections";
    // What the daemon held for them, by the messaging's own count as it let each go: replies
    // waited for every one until its time-out, never more than it asked nor than the bound.
    auto waiting = outputWaitingWhenStalled();
    EXPECT_EQ(waiting.size(), clients.size());
    for (size_t bytes : waiting) {
        EXPECT_GT(bytes, 0u);
        EXPECT_LE(bytes, std::min(count * replyLength, VSWyreMaximumOutputBytes));
    }
    EXPECT_TRUE(answers134());
    EXPECT_TRUE(backNearStart(false));
    for (int fd : clients) ::close(fd);
}

TEST_F(WyreLimits, ClientsPastTheConnectionCapAreRefusedAndTheDaemonAnswersOn) {
    // Every client here is this user's, the keeper among them.
    std::vector<int> clients;
    size_t answered = 0;
    bool refused = false;
    while (!refused && clients.size() < VSWyreMaximumConnectionsPerUser + 8) {
        clients.push_back(connectRaw());
        // A refused client may find itself closed before it has written.
        int outcome = PSUnixSocket::writeAll(clients.back(), frame(134, true)) ? answeredOrClosed(clients.back()) : -1;
        ASSERT_NE(outcome, 0) << "neither answered nor refused";
        if (outcome > 0) ++answered;
        else refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(answered + 1, VSWyreMaximumConnectionsPerUser) << "the keeper and the answered fill the cap";
    EXPECT_TRUE(keeper->sendMessageWithReplySync(VSWyreMessage::make(VSWyreCreateMessageDictionary(134)).get(), nullptr))
        << "a connected client is answered at the cap";
    EXPECT_NE(daemonLog().find("refused a connection of user " + std::to_string(::geteuid())), std::string::npos);
    for (int fd : clients) ::close(fd);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return answers134(); }, 30)) << "a new client is answered once the others went";
    EXPECT_TRUE(backNearStart());
}

// As many connections as the cap allows that never send a byte lock no other client of the same
// user out: each new client closes the oldest of them.
TEST_F(WyreLimits, ConnectionsThatNeverSpeakLockNoClientOut) {
    std::vector<int> silent;
    for (size_t i = 0; i < VSWyreMaximumConnectionsPerUser; ++i) {
        silent.push_back(connectRaw());
        ASSERT_GE(silent.back(), 0);
    }
    EXPECT_TRUE(answers134()) << "a client of the same user was locked out";
    EXPECT_TRUE(keeper->sendMessageWithReplySync(VSWyreMessage::make(VSWyreCreateMessageDictionary(134)).get(), nullptr))
        << "a client that spoke was closed to make room";
    EXPECT_NE(daemonLog().find("closed the oldest connection that had sent nothing"), std::string::npos);
    for (int fd : silent) ::close(fd);
    EXPECT_TRUE(backNearStart());
}

TEST_F(WyreLimits, DescriptorsPassedInFramesNeverFinishedAreGivenBack) {
    struct Case {
        const char* what;
        uint16_t announced;
        size_t copies;
    };
    const Case cases[] = {
        {"a thousand copies", 1000, 1000},
        {"as many as a frame may carry", uint16_t(VSWyreMaximumFrameDescriptors), VSWyreMaximumFrameDescriptors},
    };
    int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    for (const auto& c : cases) {
        std::string start = VSWyreCoding::header(100000, 1, 0, false, c.announced) + std::string(100, '\0');
        std::vector<int> clients;
        for (int i = 0; i < 22; ++i) {
            clients.push_back(connectRaw());
            sendWithCopies(clients.back(), start, descriptor, c.copies);  // the daemon may close it first
        }
        EXPECT_TRUE(answers134()) << c.what;
        // Each connection: its socket, its peer's executable and what its frame carries.
        EXPECT_LE(descriptors(), startDescriptors + SpareDescriptors + 22 * (2 + VSWyreMaximumFrameDescriptors)) << c.what;
        EXPECT_TRUE(closedAfterTheTimeOut(clients)) << c.what;
        EXPECT_TRUE(answers134()) << c.what;
        EXPECT_TRUE(backNearStart()) << c.what;
        for (int fd : clients) ::close(fd);
    }
    ::close(descriptor);
}

TEST_F(WyreLimits, AStreamOfMessagesNobodyAnswersHoldsBoundedMemory) {
    std::string chunk;
    for (int i = 0; i < 10000; ++i) chunk += frame(4242, false);
    int client = connectRaw();
    std::atomic<size_t> written{0};
    std::atomic<bool> streaming{true};
    std::thread streamer([&] {
        while (written < 1000000 && PSUnixSocket::writeAll(client, chunk)) written += 10000;
        streaming = false;
    });
    size_t most = 0;
    while (streaming) {
        EXPECT_TRUE(answers134()) << "while " << written << " messages came";
        most = std::max(most, residentKiB());
    }
    streamer.join();
    EXPECT_EQ(written, 1000000u) << "the daemon closed the stream";
    if (ResidentSizeCounts) { EXPECT_LE(most, startKiB + SpareKiB) << "the daemon's memory grew with the stream"; }
    ::close(client);
    EXPECT_TRUE(answers134());
    EXPECT_TRUE(backNearStart());
}

TEST_F(WyreLimits, FramesLeftOneByteShortHoldBoundedMemoryUntilTheyTimeOut) {
    const size_t count = 2 * VSWyreMaximumUnfinishedFrameBytes / VSWyreMaximumFrameLength;
    const std::string almost = VSWyreCoding::header(VSWyreMaximumFrameLength, 1, 0, false, 0) +
                               std::string(VSWyreMaximumFrameLength - 19 - 1, '\x01');
    std::vector<int> clients;
    std::vector<std::thread> senders;
    for (size_t i = 0; i < count; ++i) {
        clients.push_back(connectRaw());
        senders.emplace_back([fd = clients.back(), &almost] { PSUnixSocket::writeAll(fd, almost); });
    }
    for (auto& sender : senders) sender.join();
    EXPECT_TRUE(answers134());
    if (ResidentSizeCounts) { EXPECT_LE(residentKiB(), startKiB + VSWyreMaximumUnfinishedFrameBytes / 1024 + SpareKiB); }
    EXPECT_TRUE(closedAfterTheTimeOut(clients));
    EXPECT_TRUE(answers134());
    EXPECT_TRUE(backNearStart());
    for (int fd : clients) ::close(fd);
}

}  // namespace
