// vendord end to end (the launcher starts it on a client's connection, real
// client processes talk to it, and the launcher's manual clock decides when it
// has been idle long enough), and the daemon started in this process on the
// manual clock, where its queue's state and what it asks of other services show.
#include "vendord/frame/Daemon.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/net/OBURLCache.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSDeviceConditions.h"
#include "platform/system/PSInstallTransactionLog.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSMemoryPressureSource.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestServiceLauncher.h"
#include "vendord/frame/BackgroundTaskRequest.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class VendordEndToEnd : public VendordEndToEndFixture {};

// The words of the status line are used by position throughout: 1 tells whether the daemon is
// running, 2 is its process id, 3 counts what is keeping it up, and 4 counts its starts. All are 0
// here because no client has connected yet.
TEST_F(VendordEndToEnd, StartsOnDemandAndAnswersOnlyTheEntitledClient) {
    EXPECT_EQ(status(), (std::vector<std::string>{"OK", "0", "0", "0", "0", "0"}));

    // 137 answers "0" for an entitled client and refuses the others with a reply carrying 107.
    EXPECT_NE(send(good, {"137", "1=0"}).find("0 = 0;"), std::string::npos);
    EXPECT_EQ(status()[1], "1");
    EXPECT_EQ(status()[4], "1");
    // The refusal is checked from both sides: the error code is present and the value an entitled
    // client gets is absent.
    std::string copied = send(evil, {"137", "1=0"});
    EXPECT_NE(copied.find("Code=107"), std::string::npos) << copied;
    EXPECT_EQ(copied.find("0 = 0;"), std::string::npos);
    EXPECT_NE(send(Bin + "vendorctl", {"137", "1=0"}).find("Code=107"), std::string::npos);
    // 134 needs no right.
    EXPECT_NE(send(evil, {"134"}).find("0 = 0;"), std::string::npos);
    // A start count still at 1 means that neither a refusal nor a client's exit brought the daemon
    // down.
    EXPECT_EQ(status()[4], "1") << "one daemon served them all";
}

// Entitled and unentitled clients run the same command; the exit status and the output tell
// acceptance from silence.
TEST_F(VendordEndToEnd, TakesAnEventMonitorOnlyFromAnEntitledClient) {
    OBTestProcess::Result entitled = OBTestProcess::run({good, "--timeout", "10", "monitor"});
    EXPECT_EQ(entitled.status, 0);
    EXPECT_EQ(entitled.output, "monitoring\n");
    // Refused without an answer: the copy hears nothing before its (short) time-out.
    OBTestProcess::Result unentitled = OBTestProcess::run({evil, "--timeout", "1", "monitor"});
    EXPECT_EQ(unentitled.status, 1);
    EXPECT_EQ(unentitled.output, "");
}

TEST_F(VendordEndToEnd, TakesAnErrorHandlerOnlyFromAnEntitledClient) {
    // With a count of 0 the tool is expected to leave as soon as it is registered, so the entitled
    // run ends without any session.
    std::vector<std::string> words{"--timeout", "10", "error-handler", "--count", "0", "5042", "--answer", "1=https://store.example/fix"};
    words.insert(words.begin(), good);
    OBTestProcess::Result entitled = OBTestProcess::run(words);
    EXPECT_EQ(entitled.status, 0);
    EXPECT_EQ(entitled.output, "registered\n");
    // Refused without a session channel: the copy hears nothing before its (short) time-out.
    words[0] = evil;
    // Once the program name has been inserted, index 0 is the client and index 2 the value of
    // --timeout. The refused client runs with one second instead of ten because it has to wait the
    // time out.
    words[2] = "1";
    OBTestProcess::Result unentitled = OBTestProcess::run(words);
    EXPECT_EQ(unentitled.status, 1);
    EXPECT_EQ(unentitled.output, "");
    // A redirect to anything but a web address is refused by the tool itself.
    OBTestProcess::Result local = OBTestProcess::run({good, "error-handler", "5042", "--answer", "1=file:///etc/passwd"});
    // Status 2 sets the tool's own rejection of its arguments apart from the 1 of a client that
    // got no answer.
    EXPECT_EQ(local.status, 2);
}

TEST_F(VendordEndToEnd, RefusesTheBagToAnUnentitledClientWithoutFetchingIt) {
    // A bare listening socket stands in for the bag server. It is non-blocking so that the accept
    // at the end returns at once when nobody has connected.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at 0, so the system picks a free one; getsockname reads it back for the
    // URL.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    // Must be in place before the first message starts the daemon, so that a fetch would go to
    // this listener.
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))
        ->setObject(OBValue("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/bag"), "URLBagURL");

    // Log only: no answer comes, and the message the same client sends next is answered.
    std::string output = send(evil, {"25", "1={\"bagType\":0}", "--then", "134"});
    EXPECT_NE(output.find("reply: none"), std::string::npos) << output;
    EXPECT_NE(output.find("then: {"), std::string::npos) << output;
    // The kernel completes connections into the backlog without an accept, so even a fetch that
    // was never served would be found here. A negative result means that none arrived.
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "the bag was fetched for a refused client";
    ::close(listener);
}

// The counterpart of the refusal above: the same message from the entitled client does fetch the
// bag and returns its contents.
TEST_F(VendordEndToEnd, LoadsTheBagFromTheServerForAnEntitledClient) {
    OBTestHTTPServer server;
    OBDictionary bag{{"storeFront", "143441-1,29"}, {"search-url", "https://search.example.invalid/search"}};
    auto xml = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(bag),
                                                                                      OBPropertyListXMLFormat_v1_0, 0, nullptr);
    ASSERT_TRUE(xml);
    server.handle("/bag", OBTestHTTPResponse::text(xml->toString()).header("Content-Type", "text/xml"));
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");

    std::string output = send(good, {"25", "1={\"bagType\":0}"});
    EXPECT_NE(output.find("search.example.invalid"), std::string::npos) << output;
    // The client's load, then the daemon's own bag, which its push controller loads after a client's (the
    // push sounds' sync, loading it at the same moment, shares that load).
    EXPECT_TRUE(OBTestPump::runUntil([&] { return server.requestsForPath("/bag").size() == 2; }, 30))
        << server.requestsForPath("/bag").size();
}

// Runs the redirect across three processes: the requesting client, the daemon, and a second client
// that acts as the error handler for type 5042.
TEST_F(VendordEndToEnd, AStoreFailureGoesToTheErrorHandlerWhoseRedirectTheRequestFollows) {
    OBTestHTTPServer server;
    auto plist = [](const OBDictionary& answer) {
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(answer), OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
    };
    // The failure type is the one the handler registers for; the other path answers a plain
    // success, so a request that follows the redirect ends well.
    server.handle("/buy", OBTestHTTPResponse::text(plist({{"failureType", "5042"}, {"customerMessage", "Update your payment method."}})));
    server.handle("/fixed", OBTestHTTPResponse::text(plist({{"status", int64_t(0)}})));
    OBTestProcess handler({good, "--timeout", "10", "error-handler", "--count", "1", "5042", "--answer", "1=" + server.URLString("/fixed")});
    // Waits until the handler is registered. A request sent earlier could find no handler and keep
    // its failure.
    ASSERT_EQ(handler.readLine(), "registered");

    std::string request = "1={\"URLRequestProperties\":{\"URL\":\"" + server.URLString("/buy") + "\"}}";
    // 63 has no reply, only its response: the tool's wait for a reply is kept short.
    auto sendWithoutReply = [&](const std::string& client) {
        return OBTestProcess::run({client, "--timeout", "2", "send", "63", request, "--endpoint"}).output;
    };
    std::string output = sendWithoutReply(good);
    // The response names the redirect's target, not the URL that the client asked for.
    EXPECT_NE(output.find(server.URLString("/fixed")), std::string::npos) << output;
    EXPECT_NE(output.find("statusCode = 200"), std::string::npos) << output;
    // The handler prints the session it was given, which shows that the customer message from the
    // server travelled through the daemon.
    std::string session = handler.readLine();
    EXPECT_NE(session.find("Update your payment method."), std::string::npos) << session;
    // With a count of 1 the handler exits by itself after that single session.
    EXPECT_EQ(handler.wait(), 0);
    EXPECT_EQ(server.requestsForPath("/fixed").size(), 1u);

    // An unentitled client is refused with 107, and nothing is requested.
    EXPECT_NE(sendWithoutReply(evil).find("Code=107"), std::string::npos);
    // The one request is the entitled client's; the refused client added none.
    EXPECT_EQ(server.requestsForPath("/buy").size(), 1u);
}

// Two levels of bad input are told apart. Bytes that do not form a readable frame cost the sender
// its connection, while a readable frame with a bad message number gets an error reply and the
// channel stays open.
TEST_F(VendordEndToEnd, MalformedFramesAreAnsweredOrClosedWhileOthersAreServed) {
    std::string socket = VSWyreChannel::socketPathForService("com.orivane.vendord");
    auto closedAfter = [&](const std::string& bytes, bool halfClose) {
        int fd = PSUnixSocket::connectTo(socket);
        PSUnixSocket::writeAll(fd, bytes);
        // Closes only the sending side: the daemon sees the input end in the middle of a frame,
        // and this side can still read how it reacts.
        if (halfClose) ::shutdown(fd, SHUT_WR);
        char sink[64];
        ssize_t n = ::read(fd, sink, sizeof sink);  // the daemon closes: end of file
        ::close(fd);
        // Only 0, end of file, counts as closed. Bytes received would mean that the daemon
        // answered, and a negative value is a read error.
        return n == 0;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool halfClose;
    };
    // The first four bytes are the frame's length, lowest byte first. The second case announces
    // 100 bytes and sends 10. The third announces 20 and sends 19 zeros and one more byte, so the
    // frame is complete and only its content is bad. The first must be refused on its length
    // alone, since the sending side stays open.
    const Case cases[] = {
        {"oversized length", std::string("\xff\xff\xff\xff", 4), false},
        {"truncated frame", std::string("\x64\x00\x00\x00", 4) + std::string(10, '\x01'), true},
        {"value that does not decode", std::string("\x14\x00\x00\x00", 4) + std::string(19, '\0') + "\x63", false},
    };
    for (const auto& c : cases) EXPECT_TRUE(closedAfter(c.bytes, c.halfClose)) << c.what;

    // A frame that decodes but names no message, and a number nobody handles: error replies.
    auto channel = VSWyreChannel::connectToService("com.orivane.vendord", nullptr);
    ASSERT_TRUE(channel);
    channel->resume();
    // Sends one dictionary over the shared channel and returns the error found under key \"2\" of
    // the reply, or null if there is no reply or no error in it.
    auto ask = [&](OBValue dictionary) {
        auto reply = channel->sendMessageWithReplySync(VSWyreMessage::make(std::move(dictionary)).get(), nullptr);
        return reply ? VSWyreDictionaryCopyObjectWithClass(reply.get(), "2", "OBError").objectAs<OBError>() : nullptr;
    };
    // Code 1001 covers a message without a usable number, here because key \"0\" is absent.
    auto noNumber = ask(OBValue::dictionary({{"1", "x"}}));
    ASSERT_TRUE(noNumber);
    EXPECT_EQ(noNumber->code(), 1001);
    // 4242 is a proper number that has no handler, which gives 1000 instead of 1001.
    auto unknown = ask(OBValue::dictionary({{"0", int64_t(4242)}}));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->code(), 1000);
    // The text \"137\" is not converted to the number 137; a number of the wrong type counts as
    // none.
    auto wrongType = ask(OBValue::dictionary({{"0", "137"}}));
    ASSERT_TRUE(wrongType);
    EXPECT_EQ(wrongType->code(), 1001);

    // A wrong type under an argument is read as missing: 137 answers without "0".
    std::string missing = send(good, {"137", "1=\"zero\""});
    EXPECT_EQ(missing.find("0 ="), std::string::npos) << missing;
    EXPECT_NE(send(good, {"137", "1=0"}).find("0 = 0;"), std::string::npos);
    EXPECT_EQ(status()[4], "1") << "the daemon kept running through it all";
}

// Follows the idle exit on the launcher's clock, which moves only by the advance commands. Word 3
// of the status has to reach 0 before the idle time starts to count.
TEST_F(VendordEndToEnd, NoticesTheClientGoingAndExitsWhenIdle) {
    auto channel = VSWyreChannel::connectToService("com.orivane.vendord", nullptr);
    ASSERT_TRUE(channel);
    channel->resume();
    ASSERT_TRUE(channel->sendMessageWithReplySync(VSWyreMessage::make(OBValue::dictionary({{"0", int64_t(134)}})).get(), nullptr));
    // The launch assertion and the connected client; the launcher hears of them on a socket of
    // its own, which the answer may overtake.
    bool counted = false;
    // Asks repeatedly with a limit, since the count arrives on a different socket from the reply.
    // The expected 2 is the launch assertion plus this client.
    for (int i = 0; i < 2000 && !counted; ++i) counted = status()[3] == "2";
    EXPECT_TRUE(counted) << "the launcher did not hear of the launch assertion and the client";
    // Eleven seconds pass the ten of the launch assertion, leaving only the client.
    control({"advance", "11"});
    EXPECT_EQ(status()[3], "1") << "the launch assertion ends after ten seconds";
    // Longer than the idle time tested below, so the daemon survives here only because of the open
    // channel.
    control({"advance", "30"});
    EXPECT_EQ(status()[1], "1") << "a connected client keeps it up";

    channel->cancel();
    bool noticed = false;
    // Waits for the count to drop before moving the clock; otherwise the advance could pass while
    // the client still counted.
    for (int i = 0; i < 2000 && !noticed; ++i) noticed = status()[3] == "0";
    ASSERT_TRUE(noticed) << "the daemon did not notice the client going";
    EXPECT_EQ(status()[1], "1");
    // 19 seconds are not enough and 19 + 2 = 21 are, which places the idle limit between the two.
    control({"advance", "19"});
    EXPECT_EQ(status()[1], "1") << "not idle long enough yet";
    control({"advance", "2"});
    // 143 is 128 + 15, the usual status of a process ended by SIGTERM: the launcher stopped it, it
    // did not exit by itself.
    EXPECT_EQ(control({"wait-exit", Label}).output, "OK 143\n");
    EXPECT_EQ(status()[1], "0");

    // The next client starts it again.
    EXPECT_NE(send(good, {"134"}).find("0 = 0;"), std::string::npos);
    // The second start shows that an idle exit leaves the service ready for the next demand.
    EXPECT_EQ(status()[4], "2");
}

// Here the daemon must end by its own doing, so the test watches the process id directly instead
// of asking the launcher.
TEST_F(VendordEndToEnd, EndsItselfOnceItsDeviceRootHasGoneThoughNoLauncherEndsIt) {
    EXPECT_NE(send(good, {"134"}).find("0 = 0;"), std::string::npos);
    const std::vector<std::string> words = status();
    ASSERT_GE(words.size(), 3u);
    // Taken while the daemon runs, because the status cannot be relied on once the root is gone.
    const int pid = std::atoi(words[2].c_str());
    // The id is passed to kill below, where 0 would address the test's own process group.
    ASSERT_GT(pid, 0);
    // A connected client keeps it from going idle: only the root's going ends it.
    auto channel = VSWyreChannel::connectToService("com.orivane.vendord", nullptr);
    ASSERT_TRUE(channel);
    channel->resume();
    // The daemon may still be writing under the root while it goes: removed again until it is gone.
    EXPECT_TRUE(waitFor([&] {
        std::error_code ec;
        // The error_code form does not throw when files appear or vanish during the removal; the
        // loop simply tries again until the root no longer exists.
        std::filesystem::remove_all(root.path(), ec);
        return !std::filesystem::exists(root.path(), ec);
    }));
    EXPECT_TRUE(waitFor([&] { return ended(pid); })) << "the daemon outlived its device root";
    // Signal 0 only probes whether the process exists. The kill is a clean-up for a failed run, so
    // that no daemon is left behind.
    if (::kill(pid, 0) == 0) ::kill(pid, SIGKILL);  // none outlives the test
    channel->cancel();
}

TEST_F(VendordEndToEnd, ALanguageChangeEndsTheDaemonWithMinusThree) {
    EXPECT_NE(send(good, {"134"}).find("0 = 0;"), std::string::npos);
    ASSERT_EQ(control({"post", std::string(DaemonLanguageChangedNotification)}).status, 0);
    // An exit status keeps only eight bits, so -3 is seen as 256 - 3 = 253.
    EXPECT_EQ(control({"wait-exit", Label}).output, "OK 253\n") << "exit code -3";
    EXPECT_NE(send(good, {"134"}).find("0 = 0;"), std::string::npos) << "the next demand starts it again";
    EXPECT_EQ(status()[4], "2");
}

// --- the daemon in this process -----------------------------------------------------

// Stands for the account store and the device until they are built: answers as each test says.
class DaemonTestSeams : public DaemonServiceSeams {
public:
    // Recorded under the name the real call would have, so tests can search the record without
    // caring which seams are installed.
    OBValue accountStoreActiveAccount() override {
        record("-[DaemonAccountStore activeAccount]");
        return account;
    }
    void accountGetEligibilityForServiceType(const OBValue& account, int64_t serviceType,
                                             std::function<void(const OBValue&)> completion) override {
        record("-[VSAccount getEligibilityForServiceType:completionBlock:]", {account, serviceType});
        // Set before the completion runs, so a test can wait until the question has been put even
        // when no answer will follow.
        asked = true;
        if (eligibility) completion(*eligibility);
    }
    // Not recorded, unlike the other two; only the answer matters to these tests.
    OBValue deviceCarrierBundleStatusForServiceType(int64_t) override { return carrierStatus; }

    OBValue account;
    std::optional<OBValue> eligibility;  // none: never answers
    OBValue carrierStatus;
    // Atomic because the poll may run on another thread while the test waits for this flag.
    std::atomic<bool> asked = false;
};

// The tests share a daemon, a clock and a set of seams, so state carries over from one to the
// next. Each test should use names of its own or undo what it did; the seams' answers are reset in
// TearDown.
class DaemonStarted : public ::testing::Test {
protected:
    // One daemon per process, started once on the manual clock with the battery saver on. The daemon
    // is the process's and starts only once: a repeated run (--gtest_repeat) of the program skips these.
    static void SetUpTestSuite() {
        // Only the first run sets things up. Later runs return here, leaving the seams null, and
        // SetUp skips their tests.
        if (++suiteRuns > 1) return;
        // The runtime must know the subclass, with its parent, before the seams object is made and
        // sent messages. The static makes the registration happen once.
        static bool registered = [] {
            OBRegistry::shared().def<DaemonTestSeams, DaemonServiceSeams>("DaemonTestSeams");
            return true;
        }();
        (void)registered;
        // The device root comes first, so that what follows finds its files in a temporary place.
        root = new OBTemporaryDeviceRoot();
        OBClock::shared().useManualTime();
        // Time then moves only when a test asks for it; otherwise waiting for a condition could
        // run timers out.
        OBClock::shared().setAdvancesWhenIdle(false);
        PSNotifyCenter::setUsesInProcessHub(true);
        int token = 0;
        PSNotifyCenter::shared()->registerCheck(BatterySaverWatcherNotification, &token);
        // The state is set before the daemon starts, because a later test expects it to notice at
        // launch that the battery saver is on.
        PSNotifyCenter::shared()->setState(token, 1);
        seams = make<DaemonTestSeams>();
        // Installed before the start so that the calls made during start land in this object's
        // record.
        DaemonServiceSeams::setShared(seams);
        Daemon::daemon()->start();
    }
    static void TearDownTestSuite() {
        if (suiteRuns > 1) return;
        // The server stops first, so that no client message is taken while the seams, the hub and
        // the clock are put back.
        VSWyreServer::mainServer()->stop();
        DaemonServiceSeams::setShared(nullptr);
        seams = nullptr;
        PSNotifyCenter::setUsesInProcessHub(false);
        OBClock::shared().useRealTime();
        delete root;
    }
    void SetUp() override {
        if (suiteRuns > 1) GTEST_SKIP() << "the daemon was started by an earlier run of this program";
    }
    void TearDown() override {
        // The seams are null in a skipped run, where there is nothing to reset.
        if (!seams) return;
        seams->account = OBValue();
        seams->eligibility.reset();
        seams->carrierStatus = OBValue();
    }

    // Without arguments a call of that name is enough; with them one recorded call must match
    // exactly. A call expected to have no arguments can therefore not be told from one that has
    // some.
    static bool recorded(const std::string& call, const OBArray& arguments = {}) {
        for (const auto& c : seams->callsNamed(call))
            if (arguments.empty() || c.arguments == arguments) return true;
        return false;
    }
    static int64_t transactions() { return PSLaunchSession::shared()->openTransactions(); }
    // The launch assertion lets go ten seconds after start.
    static void pastLaunch() {
        // Every test that needs an idle daemon may call this: for later callers the assertion has
        // already gone and ten more seconds change nothing.
        OBTestPump::runFor(10);
        ASSERT_EQ(Daemon::daemon()->keepAliveAssertionCountForTesting(DaemonLaunchAssertion), 0);
    }

    static inline int suiteRuns = 0;
    static inline OBTemporaryDeviceRoot* root = nullptr;
    static inline Ref<DaemonTestSeams> seams;
    Daemon* daemon = Daemon::daemon();
};

// Assertions are counted for each name, but all names together hold a single transaction, opened
// by the first and closed by the last.
TEST_F(DaemonStarted, AssertionsHoldOneTransactionWhileAnyNameIsHeld) {
    pastLaunch();
    EXPECT_EQ(transactions(), 0) << "ten seconds after start, idle, no transaction is open";
    struct Step {
        bool take;
        const char* name;
        int64_t transactionsAfter;
    };
    // A is taken twice, so its first release leaves the count at 1 and the second closes the
    // transaction. Then A and EventMonitor overlap without opening another. Releasing a name that
    // was never taken changes nothing, and the extra release at the end must not push the total
    // below 0.
    const Step steps[] = {
        {true, "com.orivane.vendord.A", 1}, {true, "com.orivane.vendord.A", 1},  {false, "com.orivane.vendord.A", 1},
        {false, "com.orivane.vendord.A", 0}, {true, "com.orivane.vendord.A", 1}, {true, "EventMonitor", 1},
        {false, "EventMonitor", 1},          {false, "never.taken", 1},          {false, "com.orivane.vendord.A", 0},
        {false, "com.orivane.vendord.A", 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].take ? daemon->takeKeepAliveAssertion(steps[i].name) : daemon->releaseKeepAliveAssertion(steps[i].name);
        daemon->keepAliveAssertionCountForTesting(steps[i].name);  // the queue has applied the step
        EXPECT_EQ(transactions(), steps[i].transactionsAfter) << "step " << i;
    }

    // Atomic because the block may run on another thread than the one that waits for it.
    std::atomic<bool> ran = false;
    daemon->keepAliveWithAssertion_block("com.orivane.vendord.block", [&] {
        // Checked from inside the block: the assertion is already held when the block starts.
        EXPECT_EQ(daemon->keepAliveAssertionCountForTesting("com.orivane.vendord.block"), 1);
        ran = true;
    });
    // The release comes after the block, so both the flag and the count are waited for.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return ran && daemon->keepAliveAssertionCountForTesting("com.orivane.vendord.block") == 0; }));
    EXPECT_EQ(transactions(), 0);
}

// A registered queue holds one transaction for as long as it has operations, however many there
// are.
TEST_F(DaemonStarted, ABusyKeepAliveQueueOpensItsTransactionOnce) {
    pastLaunch();
    auto queue = VIOperationQueue::make("com.orivane.vendord.test");
    // One operation at a time makes each signal finish exactly one of the two.
    queue->setMaxConcurrentOperationCount(1);
    daemon->addKeepAliveOperationQueue(queue.get());
    daemon->addKeepAliveOperationQueue(queue.get());  // once only
    // Starts at 0, so both operations stay blocked until the test lets them go.
    auto go = OBDispatchSemaphore::make(0);
    for (int i = 0; i < 2; ++i)
        queue->addOperation(OBBlockOperation::blockOperationWithBlock([go] { go->wait(OBDispatchTimeForever); }).get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->isAliveForOperationQueuesForTesting(); }));
    EXPECT_EQ(transactions(), 1);
    go->signal();
    // One signal has let the first operation end; the second is now blocked in its place.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return queue->operationCount() == 1; }));
    // Called for its effect: asking makes the daemon's queue finish pending work before the
    // transactions are counted.
    daemon->isAliveForOperationQueuesForTesting();
    EXPECT_EQ(transactions(), 1) << "still busy: nothing more opens";
    go->signal();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !daemon->isAliveForOperationQueuesForTesting(); }));
    // The second registration of the same queue left nothing behind that would still hold a
    // transaction.
    EXPECT_EQ(transactions(), 0);

    daemon->removeKeepAliveOperationQueue(queue.get());
    daemon->removeKeepAliveOperationQueue(queue.get());  // no longer there: nothing
    // The queue is busy again, but the daemon no longer watches it.
    queue->addOperation(OBBlockOperation::blockOperationWithBlock([go] { go->wait(OBDispatchTimeForever); }).get());
    OBTestPump::drain();
    EXPECT_FALSE(daemon->isAliveForOperationQueuesForTesting()) << "a removed queue keeps nothing alive";
    go->signal();
    // The operation must finish before the test ends, or its queue would go away with work still
    // on it.
    queue->waitUntilAllOperationsAreFinished();
}

TEST_F(DaemonStarted, AWakeReachesEveryPrefixOfItsNameAndLaterObserversOfASatisfiedOne) {
    // Collects what the observers hear. Observers may be called on other threads, hence the lock.
    struct Heard {
        std::mutex lock;
        std::vector<std::string> names;
        void add(const std::string& who) {
            std::lock_guard guard(lock);
            names.push_back(who);
        }
        size_t count() {
            std::lock_guard guard(lock);
            return names.size();
        }
    };
    // Shared ownership lets an observer that stays registered after the test keep the record it
    // writes to.
    auto heard = std::make_shared<Heard>();
    auto observe = [&](std::string prefix) {
        return daemon->addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(
            prefix, [heard, prefix](const std::string& name, const OBValue& job) {
                heard->add(prefix + " <- " + name + " " + std::to_string(job[PSBackgroundTaskAgentJobStatusKey].longLongValue()));
            });
    };
    // The job's name begins with the timer's name, so two of the three observers match and the
    // third, \"other\", must stay silent.
    const std::string timer = "com.orivane.vendord.test-timer", job = timer + ".wifi";
    auto exact = observe(timer), wider = observe("com.orivane.vendord."), other = observe("com.orivane.vendord.other");
    // Delivers a wake as the launcher would. These tests treat status 2 as satisfied and 1 as not
    // satisfied.
    auto wake = [&](int64_t status) {
        PSBackgroundTaskAgent::shared()->deliverWake(job, OBValue::dictionary({{"service", std::string(DaemonBackgroundTaskServiceName)},
                                                                                {"status", status}}));
    };
    daemon->addBackgroundTaskWithIdentifier_job(job, OBValue::dictionary({{"Interval", 60.0}}));
    // Adding is asynchronous; the wake has to find the job registered.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->hasBackgroundTaskWithIdentifier(job); }));
    wake(2);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard->count() == 2; }));
    std::vector<std::string> got = heard->names;
    // Sorted because the order in which the two observers are called is not part of the test.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"com.orivane.vendord. <- " + job + " 2", timer + " <- " + job + " 2"}));
    daemon->dialogCountForTesting();  // the wake's work on the daemon's queue is over
    EXPECT_FALSE(daemon->hasBackgroundTaskWithIdentifier(job)) << "a job wakes the daemon once";

    // Registered after the wake and still called, because the last status under this name was
    // satisfied. Only the new observer is called, so the count goes from 2 to 3.
    auto late = observe(timer);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard->count() == 3; })) << "a satisfied wake is replayed";
    EXPECT_EQ(heard->names.back(), timer + " <- " + job + " 2");

    // Another status clears the satisfied wake; so does adding the job again.
    wake(1);
    // Three observers now match, exact, wider and late, so 3 + 3 = 6.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard->count() == 6; }));
    // Nothing may be replayed after status 1, so the count stays at 6. The returned token is
    // dropped, yet the observer remains registered.
    observe(timer);
    OBTestPump::drain();
    EXPECT_EQ(heard->count(), 6u);
    wake(2);
    // Four observers hear this one, including the one whose token was dropped: 6 + 4 = 10.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard->count() == 10; }));
    // Adding the job again forgets the satisfied wake, so the observer that follows hears nothing
    // and the count stays at 10.
    daemon->addBackgroundTaskWithIdentifier_job(job, OBValue());
    observe(timer);
    OBTestPump::drain();
    EXPECT_EQ(heard->count(), 10u);

    for (auto* token : {exact.get(), wider.get(), other.get(), late.get()}) daemon->removeBackgroundTaskObserver(token);
    // A null token is accepted and does nothing.
    daemon->removeBackgroundTaskObserver(nullptr);
}

TEST_F(DaemonStarted, ARequestWithAnIdentifierIsStoredForTheLauncherAndOneWithoutIsNot) {
    Ref<BackgroundTaskRequest> wifi = BackgroundTaskRequest::wifiAvailableRequest();
    // Built from the same job but without an identifier, so the two requests differ only in having
    // a name.
    Ref<BackgroundTaskRequest> unnamed = BackgroundTaskRequest::initWithBackgroundTaskAgentJob(wifi->copyBackgroundTaskAgentJob().dictionary());
    daemon->addBackgroundTaskWithRequest(unnamed.get());
    daemon->addBackgroundTaskWithRequest(wifi.get());
    // The unnamed request was added first, so once the named one is in place the other has had its
    // turn too.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->hasBackgroundTaskWithIdentifier(wifi->requestIdentifier()); }));
    // What the launcher reads: the service's stored jobs, each due only under its conditions.
    auto stored = PSBackgroundTaskAgent::storedJobs(DaemonBackgroundTaskServiceName, 1000);
    auto found = std::find_if(stored.begin(), stored.end(), [&](const auto& job) { return job.first == wifi->requestIdentifier(); });
    ASSERT_NE(found, stored.end());
    // Read back from the stored file, which is what the launcher sees, and not from the daemon's
    // memory.
    OBValue job = OBPropertyListSerialization::propertyListWithContentsOfFile(found->second, 0, nullptr, nullptr);
    PSDeviceConditions::Snapshot cellular{PSDeviceNetworkCellular, false, true, 0};
    PSDeviceConditions::Snapshot onWiFi{PSDeviceNetworkWiFi, false, true, 0};
    double now = OBClock::shared().now();
    // The two snapshots differ only in the kind of network, so the change from not due to due
    // comes from the Wi-Fi condition alone.
    EXPECT_FALSE(PSBackgroundTaskAgent::isDue(job, cellular, now).due);
    EXPECT_TRUE(PSBackgroundTaskAgent::isDue(job, onWiFi, now).due);
    // Looks for a trace of the unnamed request, which would be a stored job with an empty name.
    for (const auto& [name, path] : stored) EXPECT_FALSE(name.empty()) << path;
    // Takes the job out again, since the daemon is shared with the other tests.
    daemon->cancelBackgroundTaskWithIdentifier(wifi->requestIdentifier());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !daemon->hasBackgroundTaskWithIdentifier(wifi->requestIdentifier()); }));
}

// Follows the dialog count through begin and end calls and compares it with what a client is told.
TEST_F(DaemonStarted, DialogsAreCountedAndMessage134AnswersWhetherOneIsShown) {
    auto channel = VSWyreChannel::connectToService("com.orivane.vendord", nullptr);
    ASSERT_TRUE(channel);
    channel->resume();
    // Also requires the answer to be a real boolean, since a number 0 or 1 would read the same
    // through boolValue.
    auto showing = [&] {
        auto reply = channel->sendMessageWithReplySync(VSWyreMessage::make(OBValue::dictionary({{"0", int64_t(134)}})).get(), nullptr);
        EXPECT_TRUE(reply && reply->dictionary()["0"].isBool());
        return reply && reply->dictionary()["0"].boolValue();
    };
    int willDisplay = 0, didDismiss = 0;
    PSNotifyCenter::shared()->registerCheck(DaemonWillDisplayDialogNotification, &willDisplay);
    PSNotifyCenter::shared()->registerCheck(DaemonDidDismissDialogNotification, &didDismiss);
    bool changed = false;
    // Both tokens are checked once beforehand, so that a later change can only come from a post
    // made by this test.
    PSNotifyCenter::shared()->check(willDisplay, &changed);
    PSNotifyCenter::shared()->check(didDismiss, &changed);

    // An end without a begin: the count stays at 0, but the notification goes out all the same.
    daemon->endShowingDialog();
    EXPECT_EQ(daemon->dialogCountForTesting(), 0) << "never below 0";
    EXPECT_FALSE(showing());
    PSNotifyCenter::shared()->check(didDismiss, &changed);
    EXPECT_TRUE(changed) << "posted at once";
    // Two begins and one end leave one dialog, so the answer is still yes; only the second end
    // turns it to no.
    daemon->beginShowingDialog();
    daemon->beginShowingDialog();
    daemon->endShowingDialog();
    EXPECT_TRUE(showing());
    PSNotifyCenter::shared()->check(willDisplay, &changed);
    EXPECT_TRUE(changed);
    daemon->endShowingDialog();
    EXPECT_FALSE(showing());
    EXPECT_EQ(daemon->dialogCountForTesting(), 0);
    channel->cancel();
}

// An interval of 0 means no expiry. Infinity and 1e300 must act the same way, without being turned
// into a timer that fires at once.
TEST_F(DaemonStarted, CachedObjectsLastTheirIntervalOrUntilReplacedOrRemoved) {
    daemon->cacheObject_withKey_expirationInterval(OBValue("kept"), "kept", 0);
    daemon->cacheObject_withKey_expirationInterval(OBValue("five"), "five", 5);
    daemon->cacheObject_withKey_expirationInterval(OBValue("forever"), "infinite", INFINITY);
    daemon->cacheObject_withKey_expirationInterval(OBValue("forever"), "huge", 1e300);
    // The same key is stored twice, first for 5 seconds and then without a limit. If the first
    // timer survived, it would remove the second value.
    daemon->cacheObject_withKey_expirationInterval(OBValue("first"), "replaced", 5);
    daemon->cacheObject_withKey_expirationInterval(OBValue("second"), "replaced", 0);
    // 4.9 seconds fall just short of the 5 and 4.9 + 0.2 = 5.1 just past them.
    OBTestPump::runFor(4.9);
    EXPECT_EQ(daemon->cachedObjectForKey("five"), OBValue("five"));
    OBTestPump::runFor(0.2);
    EXPECT_TRUE(daemon->cachedObjectForKey("five").isNull()) << "expired";
    // A million seconds would bring out any timer left on the entries that should stay.
    OBTestPump::runFor(1e6);
    for (const char* key : {"kept", "infinite", "huge"}) EXPECT_FALSE(daemon->cachedObjectForKey(key).isNull()) << key;
    EXPECT_EQ(daemon->cachedObjectForKey("replaced"), OBValue("second")) << "the first entry's timer went with it";

    daemon->cacheObject_withKey_expirationInterval(OBValue(), "kept", 0);
    daemon->removeCachedObjectForKey("infinite");
    // Removing an unknown key is allowed and has no effect.
    daemon->removeCachedObjectForKey("never there");
    EXPECT_TRUE(daemon->cachedObjectForKey("kept").isNull()) << "caching nothing removes the key";
    EXPECT_TRUE(daemon->cachedObjectForKey("infinite").isNull());
}

TEST_F(DaemonStarted, TheBatterySaverAtLaunchAndItsChangesReachAutomaticDownloads) {
    EXPECT_TRUE(recorded("-[StoreDownloadQueue disableAutomaticDownloadsWithReason:]", {"battery saver mode started"}))
        << "on at launch: disabled during start";
    // The saver has been on since launch, so downloads cannot have been enabled yet; this makes
    // the call seen at the end attributable to the change.
    EXPECT_FALSE(recorded("-[StoreDownloadQueue enableAutomaticDownloadsWithReason:]"));
    int token = 0;
    PSNotifyCenter::shared()->registerCheck(BatterySaverWatcherNotification, &token);
    // The state is set before the post, because the watcher learns the new value by reading it
    // when notified.
    PSNotifyCenter::shared()->setState(token, 0);
    PSNotifyCenter::shared()->post(BatterySaverWatcherNotification);
    EXPECT_TRUE(OBTestPump::runUntil(
        [&] { return recorded("-[StoreDownloadQueue enableAutomaticDownloadsWithReason:]", {"battery saver mode ended"}); }));
}

// Each event is delivered through the channel the system would use, and the effect is read from
// the seams' record or from the cache itself.
TEST_F(DaemonStarted, SystemEventsReachTheCachesAndTheDevice) {
    auto request = OBURLRequest::requestWithURL(OBURL::URLWithString("https://store.example/bag"));
    // Fills the cache first; without something in it, a usage of 0 after the warning would prove
    // nothing.
    OBURLCache::sharedURLCache()->storeCachedResponse_forRequest({nullptr, OBData::fromString("bag")}, request.get());
    ASSERT_GT(OBURLCache::sharedURLCache()->currentMemoryUsage(), 0u);
    ASSERT_TRUE(PSMemoryPressureSource::post(PSMemoryPressureWarning));
    EXPECT_TRUE(OBTestPump::runUntil([] { return recorded("+[PurchaseManifest jetsam]"); }));
    EXPECT_TRUE(OBTestPump::runUntil([] { return OBURLCache::sharedURLCache()->currentMemoryUsage() == 0; }))
        << "a memory warning purges the URL cache's memory";

    // Two events on two different streams are sent before either effect is awaited, so neither
    // depends on the other.
    PSLaunchSession::shared()->deliverEvent(std::string(DaemonBeaconryStream), "com.orivane.Preferences.ResetPrivacyWarningsNotification", {});
    PSLaunchSession::shared()->deliverEvent(std::string(DaemonHeralddStream), "com.orivane.Appregistry.applicationUnregistered", {});
    EXPECT_TRUE(OBTestPump::runUntil([] { return recorded("-[VIDevice resetLocationAndPrivacy]"); }));
    EXPECT_TRUE(OBTestPump::runUntil([] { return recorded("-[SoftwareUpdatesStore verifyPendingUpdates]"); }));

    ASSERT_TRUE(PSInstallTransactionLog::shared()->log());
    EXPECT_EQ(PSInstallTransactionLog::shared()->log()->category(), "vendord");
}

// The carrier bundle is asked only when there is no account. An account decides alone: one that is
// not eligible gives false although its carrier status is 1.
TEST_F(DaemonStarted, TheSubscriptionPollAsksTheAccountForAMinuteOrElseTheCarrierBundle) {
    struct Case {
        const char* what;
        OBValue account;
        std::optional<OBValue> eligibility;
        OBValue carrierStatus;
        bool result;
    };
    // A carrier status counts when it reads as a number other than 0, so the text \"2\" is
    // accepted. Eligibility is stricter: an array holding true is not a boolean and gives false.
    const Case cases[] = {
        {"no account, no carrier bundle", OBValue(), std::nullopt, OBValue(), false},
        {"no account, a carrier bundle", OBValue(), std::nullopt, OBValue(int64_t(1)), true},
        {"no account, a carrier bundle as text", OBValue(), std::nullopt, OBValue("2"), true},
        {"an eligible account", OBValue("account"), OBValue(true), OBValue(int64_t(1)), true},
        {"an account that is not eligible", OBValue("account"), OBValue(false), OBValue(int64_t(1)), false},
        {"an answer that is no boolean", OBValue("account"), OBValue(OBArray{true}), OBValue(int64_t(1)), false},
    };
    for (const auto& c : cases) {
        seams->account = c.account;
        seams->eligibility = c.eligibility;
        seams->carrierStatus = c.carrierStatus;
        EXPECT_EQ(daemon->subscriptionRenewPreconditionsForTesting(), c.result) << c.what;
    }

    // An account that never answers: false once a minute has passed, not before.
    seams->account = OBValue("account");
    seams->eligibility.reset();
    seams->asked = false;
    // -1 marks a poll that has not returned; 0 and 1 are its two results.
    std::atomic<int> result = -1;
    // The poll blocks its thread for up to a minute of the manual clock, so it runs elsewhere
    // while this thread moves the clock.
    obDispatchAsync(obDispatchGetGlobalQueue(), [&] { result = daemon->subscriptionRenewPreconditionsForTesting() ? 1 : 0; });
    // Time may only move once the account has been asked, or part of the minute would pass before
    // the wait began.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return bool(seams->asked); }));
    // 59.5 seconds must leave the poll waiting; one more makes 60.5 and passes the minute.
    OBTestPump::runFor(59.5);
    EXPECT_EQ(result, -1);
    OBTestPump::runFor(1);
    // Also keeps the locals that the block refers to alive until it has finished with them.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 0);
}

}  // namespace
