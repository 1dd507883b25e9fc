// The agent as a program: started the ways it is started, talking to a real host.
#include "arkivo/device/RKAgentTestHarness.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBTestValues.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/tetherix/TXFrameChannel.h"
#include "platform/frameworks/tetherix/TXHostConnection.h"
#include "platform/frameworks/tetherix/TXSocket.h"
#include "platform/system/PSPairgateService.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

struct AgentTest : RKAgentTestHarness {};

// A second copy of the agent's usage text: a change to one must be made in the other, or the help
// test fails.
const char kUsageFormat[] =
    "Usage: %s [options]\n\n  -k, --pairgate   check-in with pairgate\n  -l, --procmind    check-in with procmind\n"
    "  -h, --help       print this message and exit\n";

// The agent prints argv[0] as it was started, so the expected text holds the full path and not
// just the program's name.
std::string usageFor(const std::string& program) {
    char text[512];
    std::snprintf(text, sizeof text, kUsageFormat, program.c_str());
    return text;
}

}  // namespace

TEST_F(AgentTest, HelpPrintsTheUsageAndEndsBeforeAnyCheckIn) {
    // Help comes first, last, between two check-in options and after an unknown one. Options are
    // handled in order and help returns from the middle of the parse, so what follows it has no
    // effect.
    const std::vector<std::vector<std::string>> cases = {
        {"-h"}, {"--help"}, {"-k", "-h"}, {"-h", "-k"}, {"-l", "--help", "-k"}, {"--bogus", "-h"}};
    for (const auto& args : cases) {
        Child agent;
        std::vector<std::string> all = {kAgent};
        all.insert(all.end(), args.begin(), args.end());
        start(agent, all);
        EXPECT_EQ(agent.wait(), 0) << args[0];
        EXPECT_EQ(agent.stdoutText(), usageFor(kAgent)) << args[0];
    }
    // readFile gives an empty string for a missing file, so this also holds when the log was never
    // created.
    EXPECT_EQ(agentLog(), "") << "nothing started";
}

TEST_F(AgentTest, ExchangesMessagesWithTheHostOverTheLaunchersSocket) {
    Child agent;
    // When start returns, the launcher has already told the port of a listening socket, so the
    // host can connect even before the agent gets round to accepting.
    start(agent, {kAgent, "-l"}, true);
    std::string out;
    EXPECT_EQ(host(agent, {"hello", "erase"}, &out), 0) << out;
    // A disconnect without a reason makes the agent exit with 0; one with a reason gives 1.
    EXPECT_EQ(agent.wait(), 0) << "the host left without a reason";
    EXPECT_NE(out.find("<- Response ErrorCode=0 ProtocolVersion=2.1 UniqueDeviceID=" + RKDeviceUDID_Legacy() + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("-> EraseDevice\n<- Response ErrorCode=0"), std::string::npos) << out;
    std::string log = agentLog();
    EXPECT_NE(log.find("Checking in with procmind"), std::string::npos);
    // Descriptor 3 is the first one after standard input, output and error.
    EXPECT_NE(log.find("Listening on procmind socket: 3"), std::string::npos);
    EXPECT_NE(log.find("RKDeviceMain:"), std::string::npos);
    EXPECT_NE(log.find(" main: Device UDID: "), std::string::npos);
    EXPECT_NE(log.find("Computer disconnected"), std::string::npos);
}

TEST_F(AgentTest, AnUnknownOptionIsReportedAndTheAgentStartsAllTheSame) {
    Child agent;
    // The parser returns '?' for "--bogus" and "-z", which matches no branch in the agent, and
    // goes on to "-l". "stray" is not an option and is left unread.
    start(agent, {kAgent, "--bogus", "-z", "-l", "stray"}, true);
    std::string out;
    EXPECT_EQ(host(agent, {"hello"}, &out), 0) << out;
    EXPECT_EQ(agent.wait(), 0);
    EXPECT_NE(agent.stderrText().find("unrecognized option '--bogus'"), std::string::npos) << agent.stderrText();
    EXPECT_NE(agent.stderrText().find("invalid option -- 'z'"), std::string::npos) << agent.stderrText();
}

TEST_F(AgentTest, TheLastCheckInOptionWins) {
    {
        Child agent;  // -k then -l: the launcher's socket
        start(agent, {kAgent, "-k", "--procmind"}, true);
        EXPECT_EQ(host(agent, {"hello"}), 0);
        EXPECT_EQ(agent.wait(), 0);
    }
    {
        Child agent;  // -l then -k: the pairing service, which is not running
        start(agent, {kAgent, "-l", "--pairgate"}, true);
        // No host is run here: the check-in fails before the agent would accept anyone, so the
        // agent ends by itself.
        EXPECT_EQ(agent.wait(), 1);
        EXPECT_NE(agentLog().find("Error opening connection: "), std::string::npos);
        EXPECT_NE(agentLog().find("Could not check-in with pairgate"), std::string::npos);
    }
    // With the pairing service there, -k takes the host's connection from it.
    std::string error;
    // Made only now, because the block above needs the pairing service to be absent.
    Ref<PSPairgateService> service = PSPairgateService::make(&error);
    ASSERT_TRUE(service) << error;
    int pair[2];
    // pair[0] goes to the agent through the service and pair[1] stays here as the host's end.
    // Close-on-exec keeps the agent from inheriting both ends at its start; with a copy of pair[1]
    // in its own process it would not see the host's end close.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    Child agent;
    start(agent, {kAgent, "-k"});
    ASSERT_TRUE(service->serveOneCheckIn("com.orivane.arkivo", pair[0], &error)) << error;
    ::close(pair[0]);
    Ref<TXHostConnection> c = TXHostConnection::makeWithSocket(pair[1], &error);
    ASSERT_TRUE(c) << error;
    // This host offers 2.0 alone, so the answer must be 2.0 although the agent picks 2.1 with a
    // host that offers it.
    c->sendMessage(OBDictionary{{"MessageName", OBValue("Hello")},
                                {"SupportedProtocolVersions", OBValue::array({OBValue(2.0)})}},
                   nullptr);
    TXHostConnection::Event e = c->waitForMessage(nullptr);
    EXPECT_EQ(e.message["ProtocolVersion"].doubleValue(), 2.0);
    c->disconnect(std::nullopt, nullptr);
    EXPECT_EQ(agent.wait(), 0);
    EXPECT_NE(agentLog().find("Checking in with pairgate"), std::string::npos);
}

namespace {

// The local addresses ("0100007F:19C7") of the listening TCP sockets the process holds.
std::vector<std::string> listeningAddressesOf(pid_t pid) {
    // Works in two passes: the links under the process's fd folder give the inode numbers of its
    // sockets, then the kernel's TCP tables are searched for listening entries with one of those
    // inodes. The tables list other processes' sockets too, so the inode is what ties an entry to
    // this process.
    std::set<std::string> inodes;
    std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    for (const std::string& name : OBFileManager::defaultManager()->contentsOfDirectoryAtPath(folder)) {
        char target[128] = {};
        // A socket's link reads like "socket:[12345]". The prefix is 8 characters and the closing
        // bracket 1, so a link of 14 characters leaves 14 - 9 = 5 digits for the inode.
        if (::readlink((folder + "/" + name).c_str(), target, sizeof target - 1) > 0 &&
            std::strncmp(target, "socket:[", 8) == 0)
            inodes.insert(std::string(target + 8, std::strlen(target) - 9));
    }
    std::vector<std::string> found;
    // Both tables are read so that a listener on an IPv6 address would show up as an extra entry.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::istringstream lines(readFile(table));
        std::string line;
        // The first line holds the column headings.
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            // The send and receive queues are joined by a colon and so are the timer's two parts,
            // so each pair reads as one word and the inode is the tenth.
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            // "0A" is the kernel's code for a socket in the listening state.
            if (state == "0A" && inodes.count(inode)) found.push_back(local);
        }
    }
    return found;
}

}  // namespace

TEST_F(AgentTest, WithoutAnOptionItListensOnItsPortOfTheLoopbackOnly) {
    Child agent;
    start(agent, {kAgent});
    // This line is logged during check-in, before the socket exists, so it does not yet prove that
    // the port was obtained.
    EXPECT_TRUE(logShows("Listening on port 6599"));
    // Another program may hold the port here; then the agent ends and there is nothing more to see.
    std::vector<std::string> addresses;
    // Up to 500 rounds with a 10 ms pause, at least five seconds in all if nothing turns up. It
    // stops early once a listener is found or the agent has logged that the open failed.
    for (int i = 0; i < 500 && addresses.empty() && agentLog().find("Error opening connection") == std::string::npos;
         ++i) {
        addresses = listeningAddressesOf(agent.pid);
        if (addresses.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (agentLog().find("Error opening connection") != std::string::npos) GTEST_SKIP() << "port 6599 is taken here";
    EXPECT_EQ(addresses, std::vector<std::string>{"0100007F:19C7"});
}

TEST_F(AgentTest, TheExitStatusSaysHowTheSessionEnded) {
    struct Case {
        const char* name;
        std::vector<std::string> hostArgs;
        int agentStatus;
        const char* logged;
    };
    // All the cases write to one log under the same root, so each needs a text that the cases
    // before it do not log.
    const Case cases[] = {
        {"host leaves with a reason", {"--disconnect-reason", "user cancelled", "hello"}, 1,
         "Computer disconnected: user cancelled"},
        {"an unknown message", {"hello", "send", "Bogus"}, 1, "Error running connection: "},
        {"a name in the wrong case", {"send", "hello"}, 1, "Unknown message name received: hello"},
    };
    for (const Case& c : cases) {
        Child agent;
        start(agent, {kAgent, "-l"}, true);
        std::string out;
        // The host's own status is left unchecked; the agent's status and log are what count here.
        host(agent, c.hostArgs, &out);
        EXPECT_EQ(agent.wait(), c.agentStatus) << c.name;
        EXPECT_NE(agentLog().find(c.logged), std::string::npos) << c.name;
        // An unknown message stops the run loop with an error and the agent exits without calling
        // close. The host therefore gets neither a response nor a disconnect and sees the link
        // break.
        if (c.agentStatus == 1 && std::string(c.name) != "host leaves with a reason") {
            EXPECT_NE(out.find("link failed"), std::string::npos) << c.name << ": no answer, no disconnect\n" << out;
        }
    }
}

TEST_F(AgentTest, ABrokenStreamEndsTheSessionAndNeverCrashesTheAgent) {
    // The bytes go out raw, so each stream brings its own four-byte length, highest byte first: 0,
    // 0, 0, 5 announces the five bytes of "junk!".
    const std::vector<std::vector<uint8_t>> streams = {
        {0, 0, 0, 5, 'j', 'u', 'n', 'k', '!'},  // not a property list
        {0x7f, 0xff, 0xff, 0xff},               // a length past every limit
        {0, 0, 0, 0},                            // an empty frame
        // A Connect frame of a couple of hundred bytes whose link version shares its objects
        // forty levels deep: walked whole, it never ends.
        TXFrameChannel::encode(OBDictionary{{"TXKind", OBValue("Connect")}, {"TXLinkVersion", obSharedTreeForTesting(40)}},
                               nullptr)
            .vector(),
    };
    // Each stream is tried twice, as the first bytes on the connection and after the link is open.
    for (bool afterLink : {false, true}) {
        for (const auto& bytes : streams) {
            Child agent;
            start(agent, {kAgent, "-l"}, true);
            int fd = TXSocket::connectTCP("127.0.0.1", agent.port, nullptr);
            ASSERT_GE(fd, 0);
            Ref<TXFrameChannel> channel = TXFrameChannel::make(fd);
            if (afterLink) {
                channel->send(OBDictionary{{"TXKind", OBValue("Connect")}, {"TXLinkVersion", OBValue(1)}}, nullptr);
                OBDictionary connected;
                // Waiting for the reply makes sure the link is open before the bad bytes follow.
                ASSERT_EQ(channel->receive(&connected, nullptr), TXFrameChannel::Result::Frame);
            }
            channel->sendBytes(bytes.data(), bytes.size(), nullptr);
            EXPECT_EQ(agent.wait(), 1) << "after link " << afterLink;
            ::close(fd);
        }
    }
    // One log covers all eight runs, so these texts must each appear at least once, not once per
    // run.
    std::string log = agentLog();
    EXPECT_NE(log.find("Malformed frame"), std::string::npos);
    EXPECT_NE(log.find("Malformed frame: its value expands past"), std::string::npos);
    EXPECT_NE(log.find("Accepting connection failed: "), std::string::npos);
}

TEST_F(AgentTest, ACheckInWithNoSocketFailsTheOpen) {
    Child agent;
    // The harness also strips LISTEN_ variables from the environment, so a socket handed to the
    // test runner itself cannot leak in.
    start(agent, {kAgent, "-l"});  // no launcher: nothing handed over
    EXPECT_EQ(agent.wait(), 1);
    EXPECT_NE(agentLog().find("Could not check-in with procmind"), std::string::npos);
}

TEST_F(AgentTest, WaitingForADebuggerComesAfterTheHostConnectedAndAnswersNothing) {
    // Must be set before the start: the agent reads it once, from the root it is given in
    // VYN_ROOT.
    OBUserDefaults::makeWithSuiteName("com.orivane.Rekeep")->setBool(true, "WaitForDebugger");
    Child agent;
    start(agent, {kAgent, "-l"}, true);
    int fd = TXSocket::connectTCP("127.0.0.1", agent.port, nullptr);
    ASSERT_GE(fd, 0);
    Ref<TXFrameChannel> channel = TXFrameChannel::make(fd);
    channel->send(OBDictionary{{"TXKind", OBValue("Connect")}, {"TXLinkVersion", OBValue(1)}}, nullptr);
    // Sent without waiting for a reply to the Connect frame, as none will come. Both frames lie
    // unread while the agent sleeps.
    channel->send(OBDictionary{{"TXKind", OBValue("Message")},
                               {"TXMessage", OBValue(OBDictionary{{"MessageName", OBValue("Hello")}})}},
                  nullptr);
    EXPECT_TRUE(logShows("Waiting for debugger ..."));
    char byte;
    // -1 means that nothing is waiting on an open connection; 0 would mean that the agent had
    // closed it, and 1 that it had answered.
    EXPECT_EQ(::recv(fd, &byte, 1, MSG_DONTWAIT), -1) << "not even the link was opened";
    EXPECT_EQ(agentLog().find("Received message"), std::string::npos);
    ::close(fd);
}

// The shipped job: every host gets a process, also after sessions that ended with status 1.
TEST_F(AgentTest, TheServiceLauncherStartsItForEachHostAndHandsItTheConnection) {
    OBValue job = OBPropertyListSerialization::propertyListWithContentsOfFile(
        VYN_SOURCE_DIR "/arkivo/launch/com.orivane.arkivo.plist", 0, nullptr, nullptr);
    ASSERT_EQ(job["ProgramArguments"][0].string(), "/usr/local/bin/arkivo");
    // Only the program's path is replaced. The second argument stays as the shipped job has it, so
    // its check-in option is tested too.
    job.set("ProgramArguments", OBValue::array({OBValue(kAgent), job["ProgramArguments"][1]}));
    std::string jobPath = root.makeFolder("/etc/vyn/launcher") + "/com.orivane.arkivo.plist";
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(job, jobPath, OBPropertyListXMLFormat_v1_0,
                                                                                    nullptr));
    OBTestProcess launcher({VYN_BINARY_DIR "/bin/vyn-launcher", "--manual-clock", jobPath});
    ASSERT_EQ(launcher.readLine(), "ready");
    auto control = [](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), VYN_BINARY_DIR "/bin/vyn-launcherctl");
        return OBTestProcess::run(arguments).output;
    };
    // Three sessions in a row end with status 1 before the fourth ends with 0, so a launcher that
    // gave up on a failing job would be caught at the next connect.
    for (int session = 1; session <= 4; ++session) {
        SCOPED_TRACE(session);
        int fd = PSUnixSocket::connectTo(OBDeviceRoot::runFolder() + "/com.orivane.arkivo.sock");
        ASSERT_GE(fd, 0);
        std::string error;
        Ref<TXHostConnection> c = TXHostConnection::makeWithSocket(fd, &error);
        ASSERT_TRUE(c) << error;
        c->sendMessage(OBDictionary{{"MessageName", OBValue("Hello")},
                                    {"SupportedProtocolVersions", OBValue::array({OBValue(2.1)})}},
                       nullptr);
        TXHostConnection::Event e = c->waitForMessage(nullptr);
        EXPECT_EQ(e.message["ErrorCode"].intValue(), 0);
        EXPECT_EQ(e.message["ProtocolVersion"].doubleValue(), 2.1);
        // A whole session, on the launcher's clock, that the host ends with a reason: status 1.
        ASSERT_EQ(control({"advance", "60"}), "OK\n");
        // Giving a reason makes the agent exit with 1 and giving none with 0, which wait-exit then
        // reports.
        c->disconnect(session < 4 ? std::optional<std::string>("the host went away") : std::nullopt, nullptr);
        EXPECT_EQ(control({"wait-exit", "com.orivane.arkivo"}), session < 4 ? "OK 1\n" : "OK 0\n");
    }
    EXPECT_EQ(OBTestProcess::run({VYN_BINARY_DIR "/bin/vyn-launcherctl", "stop"}).status, 0);
    launcher.wait();
}
