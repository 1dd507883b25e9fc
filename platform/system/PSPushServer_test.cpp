// The real push service (vyn-pushd, started on demand in the test's root) against clients on raw
// sockets: what a client may cost it, which ports a user may use, and the state an earlier run left.
#include "platform/system/PSPushServer.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSPushConnection.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One client's socket, spoken to line by line.
class RawClient {
public:
    explicit RawClient(int fd) : _fd(fd) {}
    RawClient() : RawClient(PSUnixSocket::connectTo(PSPushServer::socketPath())) {}
    ~RawClient() {
        if (_fd >= 0) ::close(_fd);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool isOpen() const { return _fd >= 0; }
    bool write(const std::string& text) { return PSUnixSocket::writeAll(_fd, text); }
    // The next line, or none once the service has closed the connection.
    std::optional<std::string> readLine() {
        for (;;) {
            if (size_t nl = _buffer.find('\n'); nl != std::string::npos) {
                std::string line = _buffer.substr(0, nl);
                _buffer.erase(0, nl + 1);
                return line;
            }
            char chunk[65536];
            ssize_t n = ::read(_fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            _buffer.append(chunk, size_t(n));
        }
    }
    std::string ask(const std::string& line) {
        write(line + "\n");
        return readLine().value_or("(closed)");
    }

private:
    int _fd;
    std::string _buffer;
};

// A connection the user nobody made (only root can make one), handed back to this process: the service
// sees nobody's credentials on it.
int connectAsNobody(const std::string& socketPath) {
    // nobody needs a way through the test's folders to the socket (the root's own folder and those in it).
    const std::filesystem::path top = std::filesystem::path(OBDeviceRoot::path()).parent_path();
    for (auto path = std::filesystem::path(socketPath).parent_path(); path.string().size() >= top.string().size();
         path = path.parent_path())
        if (::chmod(path.c_str(), 0755) != 0) break;
    ::chmod(socketPath.c_str(), 0777);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        // Only system calls: the test process has threads.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
        ::_exit(PSUnixSocket::sendWithDescriptors(pair[1], "c", 1, &fd, 1) == 1 ? 0 : 1);
    }
    ::close(pair[1]);
    char byte;
    char control[CMSG_SPACE(sizeof(int))] = {};
    iovec io{&byte, 1};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    int fd = -1;
    if (::recvmsg(pair[0], &message, 0) == 1)
        if (cmsghdr* c = CMSG_FIRSTHDR(&message); c && c->cmsg_type == SCM_RIGHTS) std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    ::close(pair[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return fd;
}

// A SEND line of exactly `length` bytes.
std::string sendLine(const std::string& topic, size_t index, size_t length) {
    std::string head = "SEND production " + topic + " {\"i\":" + std::to_string(index) + ",\"pad\":\"";
    return head + std::string(length - head.size() - 2, 'x') + "\"}";
}

class PSPushServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("VYN_PUSHD", VYN_PUSHD_TOOL, 1);
        // The service starts on demand; the raw clients then find its socket.
        ASSERT_FALSE(PSPushConnection::askService("PORTS").empty());
    }
    void TearDown() override { ::unsetenv("VYN_PUSHD"); }
    static std::string ports() {
        std::string text;
        for (const std::string& line : PSPushConnection::askService("PORTS")) text += line + "\n";
        return text;
    }

    OBTemporaryDeviceRoot root;
};

}  // namespace

// A live port whose connection takes nothing it is sent: past the bound on its unsent output the
// connection is dropped, the messages after it are held, and they all come at the next connection.
TEST_F(PSPushServerTest, AConnectionThatDoesNotReadIsDroppedAndItsMessagesHeld) {
    RawClient stalled;
    ASSERT_TRUE(stalled.write("CONNECT production p\nTOPICS t\nPORTS\n"));
    ASSERT_EQ(stalled.readLine().value_or("").rfind("OK ", 0), 0u);
    ASSERT_EQ(stalled.readLine().value_or(""), "PORT p production live held 0 topics t");  // the topics are in place
    ASSERT_EQ(stalled.readLine().value_or(""), "END");

    const size_t count = 90, length = 60000;  // 5.4 MB, far past what the socket and the bound take
    size_t firstHeld = count;
    for (size_t i = 0; i < count; ++i) {
        std::vector<std::string> answer = PSPushConnection::askService(sendLine("t", i, length));
        ASSERT_FALSE(answer.empty());
        if (answer.back() == "RESULT held" && firstHeld == count) firstHeld = i;
        if (i > firstHeld) {
            EXPECT_EQ(answer.back(), "RESULT held") << i;
        }
    }
    ASSERT_LT(firstHeld, count) << "every message was queued for the connection that does not read";
    EXPECT_EQ(ports(), "PORT p production idle held " + std::to_string(count - firstHeld) + " topics t\nEND\n");
    // What the socket had taken, then the end: the service let the connection go.
    for (std::optional<std::string> line = stalled.readLine(); line; line = stalled.readLine()) continue;

    // The held messages come in order at the next connection, sent as it takes them.
    RawClient next;
    ASSERT_TRUE(next.write("CONNECT production p\n"));
    ASSERT_EQ(next.readLine().value_or("").rfind("OK ", 0), 0u);
    for (size_t i = firstHeld; i < count; ++i) {
        std::optional<std::string> line = next.readLine();
        ASSERT_TRUE(line) << i;
        EXPECT_EQ(line->rfind("M t {\"i\":" + std::to_string(i) + ",\"pad\"", 0), 0u) << i;
    }
    EXPECT_EQ(ports(), "PORT p production live held 0 topics t\nEND\n");
}

// The stated limit holds whatever the line's length is next to the service's reads.
TEST_F(PSPushServerTest, ALineLongerThanTheLimitDropsItsClient) {
    struct Case {
        size_t length;
        bool answered;
    };
    const Case cases[] = {{100, true},
                          {PSPushServer::MaximumLine, true},
                          {PSPushServer::MaximumLine + 1, false},
                          {70000, false},
                          {PSPushServer::MaximumLine + 16384, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        RawClient client;
        ASSERT_TRUE(client.write(sendLine("t", 0, c.length) + "\n"));
        std::optional<std::string> answer = client.readLine();
        EXPECT_EQ(answer.value_or("(closed)"), c.answered ? "RESULT dropped" : "(closed)");
    }
}

// A user makes only so many ports; those it made answer on. A port made by one user is refused to
// another: neither its token nor its claim (and so none of its messages) goes to anyone else.
TEST_F(PSPushServerTest, APortIsItsMakersAndAUserMakesOnlySoMany) {
    RawClient maker;
    std::vector<std::string> tokens;
    for (size_t i = 0; i < PSPushServer::MaximumPortsPerUser; ++i) {
        std::string answer = maker.ask("TOKEN production p" + std::to_string(i));
        ASSERT_EQ(answer.rfind("OK ", 0), 0u) << i << ": " << answer;
        tokens.push_back(answer);
    }
    EXPECT_EQ(maker.ask("TOKEN production one-too-many"), "NO too many ports for this user");
    EXPECT_EQ(maker.ask("ROTATE development one-too-many"), "NO too many ports for this user");
    EXPECT_EQ(maker.ask("CONNECT production one-too-many"), "NO too many ports for this user");
    EXPECT_EQ(maker.ask("TOKEN production p0"), tokens[0]);
    EXPECT_EQ(maker.ask("TOKEN development p1").rfind("OK ", 0), 0u) << "an environment's token of a port made";
    EXPECT_EQ(maker.ask("CONNECT production p2"), tokens[2]);

    if (::geteuid() != 0) return;  // only root can connect as another user
    RawClient nobody(connectAsNobody(PSPushServer::socketPath()));
    ASSERT_TRUE(nobody.isOpen());
    for (const char* request : {"TOKEN production p3", "ROTATE production p3", "CONNECT production p3"})
        EXPECT_EQ(nobody.ask(request), "NO the port belongs to another user") << request;
    std::string theirs = nobody.ask("CONNECT production theirs");
    ASSERT_EQ(theirs.rfind("OK ", 0), 0u) << theirs;
    ASSERT_TRUE(nobody.write("TOPICS t\n"));
    RawClient other;
    for (const char* request : {"TOKEN production theirs", "ROTATE development theirs"})
        EXPECT_EQ(other.ask(request), "NO the port belongs to another user") << request;
    EXPECT_EQ(other.ask("TOKEN production p3"), tokens[3]) << "root's own ports answer on";
    EXPECT_EQ(nobody.ask("TOKEN production theirs"), theirs) << "nothing was rotated";
}

// A root whose state an earlier run wrote whole keeps its tokens, topics and held messages; the store
// takes them over, and it too is readable by the user alone.
TEST_F(PSPushServerTest, TheStateOfAnEarlierRunIsTakenOver) {
    // A root of its own, whose service starts once the file is in place.
    OBTemporaryDeviceRoot old;
    const OBData token = OBData::fromHexadecimalString(std::string(64, 'a')).value();
    OBValue state(OBDictionary{
        {"Tokens", OBValue(OBDictionary{{"production kept", OBValue(token)}})},
        {"Ports", OBValue(OBDictionary{{"kept", OBValue(OBDictionary{
                                                    {"Environment", OBValue("production")},
                                                    {"Topics", OBValue(OBArray{OBValue("t")})},
                                                    {"Held", OBValue(OBArray{OBValue(OBDictionary{
                                                                 {"Topic", OBValue("t")}, {"Payload", OBValue("{\"n\":1}")}})})},
                                                })}})},
    });
    std::filesystem::create_directories(std::filesystem::path(PSPushServer::earlierStatePath()).parent_path());
    ASSERT_TRUE(OBPropertyListSerialization::dataWithPropertyList_format_options_error(state, OBPropertyListBinaryFormat_v1_0, 0,
                                                                                       nullptr)
                    ->writeToFile_atomically(PSPushServer::earlierStatePath(), true));

    EXPECT_EQ(ports(), "PORT kept production idle held 1 topics t\nEND\n");
    EXPECT_FALSE(std::filesystem::exists(PSPushServer::earlierStatePath())) << "the secrets are kept in one place";
    struct stat st {};
    ASSERT_EQ(::stat(PSPushServer::statePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    RawClient client;
    EXPECT_EQ(client.ask("CONNECT production kept"), "OK " + std::string(64, 'a'));
    EXPECT_EQ(client.readLine().value_or("(closed)"), "M t {\"n\":1}");
}

// A state file that does not read is never served from nor written over: it is kept aside, and the
// service starts afresh.
TEST_F(PSPushServerTest, AStateThatDoesNotReadIsKeptAsideAndTheServiceStartsAfresh) {
    OBTemporaryDeviceRoot broken;  // a root of its own, whose service starts once the file is in place
    std::filesystem::create_directories(std::filesystem::path(PSPushServer::statePath()).parent_path());
    const std::string garbage(8192, 'x');
    ASSERT_TRUE(OBData::fromString(garbage).writeToFile_atomically(PSPushServer::statePath(), true));
    std::vector<std::string> answer = PSPushConnection::askService("TOKEN production fresh");
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer.back().rfind("OK ", 0), 0u) << answer.back();
    std::optional<OBData> kept = OBData::dataWithContentsOfFile(PSPushServer::statePath() + ".unreadable");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->toString(), garbage);
}
