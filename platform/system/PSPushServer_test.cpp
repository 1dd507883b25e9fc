// The real push service (vyn-pushd, started on demand in the test's root) against clients on raw
// sockets: what a client may cost it, and the state an earlier run left.
#include "platform/system/PSPushServer.h"

#include "platform/core/OBData.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSPushConnection.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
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
