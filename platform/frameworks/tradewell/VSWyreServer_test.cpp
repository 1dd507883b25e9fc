/*
 * These tests run a real server under a temporary root and drive it over real sockets, with
 * channels that exchange whole messages or with bare descriptors that stay silent. The fixture's
 * observers answer message 1 and record message 2 and closes. They run on the connections' queues,
 * so the test thread polls for their effects with OBTestPump::runUntil before it checks them.
 * Where places at a cap matter, a client first asks message 1, which proves it was accepted and
 * marks it as having spoken.
 */
#include "platform/frameworks/tradewell/VSWyreServer.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Answers message 1 with {"0": 1}.
class TWAnsweringObserver : public OBObject {
public:
    void answer(VSWyreMessage* message, VSWyreChannel* connection) {
        auto reply = message->createReply();
        reply->setValue("0", int64_t(1));
        connection->sendMessage(reply.get());
    }
};

// Records the numbers of the messages it is sent and, as 0, each close, in the order they came.
class TWOrderObserver : public OBObject {
public:
    // The sender's own sequence number travels under "1". Senders count from 1, because 0 stands
    // for a close in the same list.
    void message(VSWyreMessage* message, VSWyreChannel*) { add(message->valueForKey("1").longLongValue()); }
    void closed(VSWyreChannel*) { add(0); }
    // Returns a copy taken under the lock, so a test can compare it while further events arrive.
    std::vector<int64_t> heard() {
        std::lock_guard guard(lock);
        return events;
    }

private:
    void add(int64_t event) {
        std::lock_guard guard(lock);
        events.push_back(event);
    }
    // Guards `events`, which connection queues append to while the test thread reads.
    std::mutex lock;
    std::vector<int64_t> events;
};

class VSWyreServerTest : public ::testing::Test {
protected:
    // The classes go into the process-wide registry once, however many tests run. That has to come
    // before the observers are added, since the server turns down an observer that does not answer
    // its selector, and the observers have to be in place before start.
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared().def<TWAnsweringObserver, OBObject>("TWAnsweringObserver").exposed("answer:connection:", &TWAnsweringObserver::answer);
            OBRegistry::shared()
                .def<TWOrderObserver, OBObject>("TWOrderObserver")
                .exposed("message:connection:", &TWOrderObserver::message)
                .exposed("closed:", &TWOrderObserver::closed);
            return true;
        }();
        (void)once;
        server->addObserver_selector_forMessage(observer.get(), obSel("answer:connection:"), 1);
        server->addObserver_selector_forMessage(order.get(), obSel("message:connection:"), 2);
        server->addObserver_selectorForConnectionClose(order.get(), obSel("closed:"));
        ASSERT_TRUE(server->start(nullptr));
    }
    // Stops the server while the root and the observers still exist; the fixture's members are
    // destroyed only after this.
    void TearDown() override { server->stop(); }

    // Blocks the test thread until the exchange ends. The tests take a null result as no answer.
    Ref<VSWyreMessage> ask(VSWyreChannel* channel, int64_t number) {
        return channel->sendMessageWithReplySync(VSWyreMessage::make(VSWyreCreateMessageDictionary(number)).get(), nullptr);
    }
    Ref<VSWyreChannel> connect() {
        auto channel = VSWyreChannel::connectToService("tw-limits", nullptr);
        if (channel) channel->resume();
        return channel;
    }

    // Declared first, so it is built before the server and destroyed after it.
    OBTemporaryDeviceRoot root;
    Ref<VSWyreServer> server = VSWyreServer::makeWithServiceName("tw-limits");
    Ref<TWAnsweringObserver> observer = make<TWAnsweringObserver>();
    Ref<TWOrderObserver> order = make<TWOrderObserver>();
};

TEST_F(VSWyreServerTest, AClosedConnectionIsReportedAfterEveryMessageItSent) {
    for (int round = 0; round < 10; ++round) {
        // The recorder keeps its list across rounds, so each round looks only at its own tail.
        // Round 0 starts at 0 and waits for 4 entries (three messages and one close), round 1
        // starts at 4 and waits for 8.
        size_t before = order->heard().size();
        Ref<VSWyreChannel> client = connect();
        ASSERT_TRUE(client);
        for (int64_t n = 1; n <= 3; ++n)
            ASSERT_TRUE(client->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", int64_t(2)}, {"1", n}})).get()));
        client->cancel();  // at once, with the messages perhaps still unread
        ASSERT_TRUE(OBTestPump::runUntil([&] { return order->heard().size() == before + 4; }));
        std::vector<int64_t> heard = order->heard();
        EXPECT_EQ(std::vector<int64_t>(heard.begin() + long(before), heard.end()), (std::vector<int64_t>{1, 2, 3, 0}));
    }
}

TEST_F(VSWyreServerTest, AConnectionKeepsTheProcessAliveUntilItsClientGoesThoughItsServerGoesFirst) {
    // Transactions are counted for the whole process, so the test compares with this baseline and
    // not with zero.
    const int64_t before = PSLaunchSession::shared()->openTransactions();
    // Both orders of teardown: with false the client leaves a running server; with true the server
    // is stopped and released first, and the count must still return to the baseline once the
    // client has gone.
    for (bool serverFreedFirst : {false, true}) {
        Ref<VSWyreServer> own = VSWyreServer::makeWithServiceName("tw-held");
        ASSERT_TRUE(own->start(nullptr));
        Ref<VSWyreChannel> client = VSWyreChannel::connectToService("tw-held", nullptr);
        ASSERT_TRUE(client);
        client->resume();
        // A connect can succeed before the server has accepted it, so the transaction count is
        // read only after the server lists the connection.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return own->connectionCount() == 1; }));
        EXPECT_EQ(PSLaunchSession::shared()->openTransactions(), before + 1) << serverFreedFirst;
        if (serverFreedFirst) {
            own->stop();
            own = nullptr;
        }
        client->cancel();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return PSLaunchSession::shared()->openTransactions() == before; })) << serverFreedFirst;
        if (own) own->stop();
    }
}

// Finds the highest descriptor number in use, not how many are open, because the limit set from it
// bounds numbers. The descriptor that reads the folder may be counted too, which only raises the
// result.
int highestOpenDescriptor() {
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    return highest;
}

TEST_F(VSWyreServerTest, AFullDescriptorTableTurnsTheWaitingClientAwayAndServesTheNextOne) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers open descriptors of their own to check memory, and find none left here.
    GTEST_SKIP() << "needs descriptors the sanitizers take";
#endif
    // The descriptors earlier tests let go of are closed by their queues' cancel handlers: once those ran,
    // none comes free while the table is full.
    OBTestPump::drain();
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    // The soft limit is one above the highest number a new descriptor may get: with 40 as the
    // highest in use it becomes 56, and numbers up to 55 can be opened. A low limit keeps the
    // filling loop below short.
    low.rlim_cur = rlim_t(highestOpenDescriptor() + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // Every descriptor taken but the one the client's socket takes: the server has none left.
    std::vector<int> taken;
    // open takes the lowest free number, so this fills the gaps as well as the top, and ends when
    // the table is full.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    ::close(taken.back());
    taken.pop_back();
    // The kernel completes a connect to a listening socket without waiting for accept, so this
    // works although the server has no descriptor for the other end.
    int waiting = PSUnixSocket::connectTo(VSWyreChannel::socketPathForService("tw-limits"));
    ASSERT_GE(waiting, 0);
    // recv gives 0 once the server has closed its end and -1 while the connection is merely idle.
    // MSG_DONTWAIT keeps each poll from blocking.
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        char byte;
        return ::recv(waiting, &byte, 1, MSG_DONTWAIT) == 0;
    })) << "the client was left waiting";
    ::close(waiting);
    // The descriptors and the old limit come back before the next client connects, since both that
    // client and the server's end of it need a descriptor.
    for (int fd : taken) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    auto channel = connect();
    ASSERT_TRUE(channel);
    auto reply = ask(channel.get(), 1);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->valueForKey("0"), OBValue(int64_t(1)));
}

TEST_F(VSWyreServerTest, MessagesNobodyHandlesAreAnsweredAndLoggedOncePerConnection) {
    // Starts before the client connects, so the line for the first refused message is captured.
    OBLogCapture log;
    auto channel = connect();
    ASSERT_TRUE(channel);
    for (int i = 0; i < 5; ++i) {
        auto reply = ask(channel.get(), 4242);
        ASSERT_TRUE(reply);
        auto error = VSWyreDictionaryCopyObjectWithClass(reply.get(), "2", "OBError").objectAs<OBError>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 1000);
    }
    channel->cancel();
    // The total is logged when the connection ends, so its arrival means all five messages were
    // dealt with and the count below is final.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return log.contains("sent 5 messages that were refused"); }));
    size_t told = 0;
    // Each comparison adds 0 or 1: five refused messages must leave one such line, not five.
    for (const auto& record : log.records()) told += record.message.find("no handler for message 4242") != std::string::npos;
    EXPECT_EQ(told, 1u);
}

// A connection the server refused: it is closed at once, before anything is read or answered.
bool isRefused(int fd) {
    // End of stream shows as 0; an open, silent connection gives -1 and the polling goes on until
    // the pump gives up, which makes the result false.
    return OBTestPump::runUntil([&] {
        char byte;
        return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
    });
}

// Clients of another user (nobody), each connected as that user; only root can make them.
class OtherUserClients {
public:
    // Forks a child that opens the connections and reports each with one byte, then holds them
    // until the destructor lets it go. The constructor returns once all `count` are reported or
    // the child has failed, so callers check `connected()`.
    OtherUserClients(const std::string& socketPath, int count) {
        // nobody needs a way through the root's folders to the socket.
        for (auto path = std::filesystem::path(socketPath).parent_path(); path.string().size() > 1; path = path.parent_path())
            if (::chmod(path.c_str(), 0755) != 0) break;
        ::chmod(socketPath.c_str(), 0777);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field, and the address starts zeroed, so the path
        // stays terminated.
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        // `connected` carries the child's reports to the parent; `release` is never written to,
        // and its closing is the signal to exit.
        int connected[2], release[2];
        if (::pipe(connected) != 0 || ::pipe(release) != 0) return;
        _pid = ::fork();
        // The child first closes its copy of the release pipe's write end; while it held that
        // open, its read below could never see end of file.
        if (_pid == 0) {
            // Only system calls: the test process has threads.
            ::close(release[1]);
            // The group goes first: after setuid the child no longer has the privilege to change
            // it.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
            for (int i = 0; i < count; ++i) {
                int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
                if (::write(connected[1], "c", 1) != 1) ::_exit(1);
            }
            char byte;
            // Blocks until the parent closes its end, by the destructor or by ending. The exit
            // then closes all the child's connections at once.
            [[maybe_unused]] ssize_t n = ::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(connected[1]);
        ::close(release[0]);
        _release = release[1];
        // The parent's own write end is closed by now, so a child that exits early ends the loop
        // with a short count instead of leaving the parent blocked.
        char byte;
        while (_connected < count && ::read(connected[0], &byte, 1) == 1) ++_connected;
        ::close(connected[0]);
    }
    // Closing the pipe wakes the child, and waitpid reaps it, so its sockets are closed when this
    // returns. Both members stay at -1 when no pipe or child was made.
    ~OtherUserClients() {
        if (_release >= 0) ::close(_release);
        if (_pid > 0) ::waitpid(_pid, nullptr, 0);
    }
    int connected() const { return _connected; }

private:
    pid_t _pid = -1;
    int _release = -1;
    int _connected = 0;
};

// Past a cap a new client is closed as it is accepted, with a log line; the clients already
// connected are served on, and once one goes a new one is served again. Caps lowered for the test.
TEST_F(VSWyreServerTest, ClientsPastTheConnectionCapsAreRefusedWhileTheConnectedAreServed) {
    struct Case {
        const char* what;
        size_t perUser, total;
        int otherUsersClients;  // connected first, as nobody: counted in all, never against this user
    };
    const Case cases[] = {
        {"the cap per user", 3, 50, 0},
        {"the cap in all", 50, 3, 0},
        {"another user's clients count against the cap in all only", 3, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherUsersClients > 0 && ::geteuid() != 0) continue;  // only root can connect as another user
        server->setConnectionLimitsForTesting(c.perUser, c.total);
        OBLogCapture log;
        std::unique_ptr<OtherUserClients> others;
        if (c.otherUsersClients > 0) {
            others = std::make_unique<OtherUserClients>(VSWyreChannel::socketPathForService("tw-limits"), c.otherUsersClients);
            ASSERT_EQ(others->connected(), c.otherUsersClients);
            ASSERT_TRUE(OBTestPump::runUntil([&] { return server->connectionCount() == size_t(c.otherUsersClients); }));
        }
        // Each case leaves room for three: min(3, 50), min(50, 3) and min(3, 5 - 2). In the last,
        // counting nobody's two clients against this user would leave room for only one.
        size_t room = std::min(c.perUser, c.total - size_t(c.otherUsersClients));
        std::vector<Ref<VSWyreChannel>> clients;
        for (size_t i = 0; i < room; ++i) {
            clients.push_back(connect());
            // The answered message matters as much as the connection: a client that had not spoken
            // could be closed to make room, and the newcomer below would then be let in.
            ASSERT_TRUE(clients.back() && ask(clients.back().get(), 1)) << "client " << i;
        }
        int refused = PSUnixSocket::connectTo(VSWyreChannel::socketPathForService("tw-limits"));
        ASSERT_GE(refused, 0);
        EXPECT_TRUE(isRefused(refused));
        ::close(refused);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return log.contains("refused a connection of user " + std::to_string(::geteuid())); }));
        for (auto& client : clients) EXPECT_TRUE(ask(client.get(), 1)) << "a connected client is served on";
        clients.front()->cancel();
        clients.erase(clients.begin());
        // The server gives up the place only when it handles the close, so a client connecting
        // before that could still meet the cap.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return server->connectionCount() == clients.size() + size_t(c.otherUsersClients); }));
        clients.push_back(connect());
        EXPECT_TRUE(clients.back() && ask(clients.back().get(), 1)) << "a client is served once there is room";
        for (auto& client : clients) client->cancel();
        others.reset();
        // One server serves every case, so each must start with no connections left from the one
        // before.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return server->connectionCount() == 0; }));
    }
}

// Connections that never send a whole message hold no place at a cap: a new client closes the
// oldest of them and is served, while those that have spoken are never closed for it. Once every
// place is held by a client that spoke, a new one is refused as before.
TEST_F(VSWyreServerTest, ConnectionsThatSayNothingMakeRoomAtTheCapsOldestFirst) {
    struct Case {
        const char* what;
        size_t perUser, total;
    };
    for (const Case& c : {Case{"the cap per user", 3, 50}, Case{"the cap in all", 50, 3}}) {
        SCOPED_TRACE(c.what);
        server->setConnectionLimitsForTesting(c.perUser, c.total);
        OBLogCapture log;
        const std::string path = VSWyreChannel::socketPathForService("tw-limits");
        // This client and the two silent ones below fill all three places.
        std::vector<Ref<VSWyreChannel>> spoken{connect()};
        ASSERT_TRUE(ask(spoken.back().get(), 1));
        // One never writes; the other leaves its first frame unfinished.
        int silent[2] = {PSUnixSocket::connectTo(path), PSUnixSocket::connectTo(path)};
        ASSERT_GE(silent[0], 0);
        ASSERT_GE(silent[1], 0);
        // A single byte reaches the server but completes no message, so this connection still
        // counts as silent.
        ASSERT_TRUE(PSUnixSocket::writeAll(silent[1], "\x01"));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return server->connectionCount() == 3; }));
        // Newcomer 0 takes the place of silent[0], the older one, and newcomer 1 that of
        // silent[1]. Each asks at once, so it has spoken before the next arrives.
        for (int i = 0; i < 2; ++i) {
            spoken.push_back(connect());
            EXPECT_TRUE(ask(spoken.back().get(), 1)) << "newcomer " << i << " locked out";
            EXPECT_TRUE(isRefused(silent[i])) << "the oldest silent connection kept";
            if (i == 0) {
                char byte;
                // -1 means still open with nothing to read; a closed connection would give 0.
                EXPECT_EQ(::recv(silent[1], &byte, 1, MSG_DONTWAIT), -1) << "a newer silent connection closed too";
            }
        }
        EXPECT_TRUE(log.contains("closed the oldest connection that had sent nothing"));
        // All three places now belong to clients that spoke, so nothing can be closed for this
        // one.
        int refused = PSUnixSocket::connectTo(path);
        ASSERT_GE(refused, 0);
        EXPECT_TRUE(isRefused(refused)) << "a client that spoke was closed to make room";
        for (auto& client : spoken) EXPECT_TRUE(ask(client.get(), 1)) << "a client that spoke is served on";
        for (int fd : {silent[0], silent[1], refused}) ::close(fd);
        for (auto& client : spoken) client->cancel();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return server->connectionCount() == 0; }));
    }
}

}  // namespace
