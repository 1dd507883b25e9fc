#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSPushConnection.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace {

constexpr const char* Port = "com.orivane.vendord.zpc";
constexpr const char* Topic = "com.orivane.vendord";

std::string hex(const OBData& data) { return data.hexadecimalString(); }

class Delegate : public OBObject, public PSPushConnectionDelegate {
public:
    std::mutex lock;
    std::vector<std::string> tokens;
    std::vector<std::pair<std::string, OBDictionary>> messages;
    void connection_didReceivePublicToken(PSPushConnection*, const OBData& token) override {
        std::lock_guard hold(lock);
        tokens.push_back(hex(token));
    }
    void connection_didReceiveMessageForTopic_userInfo(PSPushConnection*, const std::string& topic, const OBDictionary& u) override {
        std::lock_guard hold(lock);
        messages.emplace_back(topic, u);
    }
    size_t messageCount() {
        std::lock_guard hold(lock);
        return messages.size();
    }
    static void obRegister(OBRegistry& r) {
        r.def<Delegate, OBObject>("VynPushctlTestDelegate")
            .adopts("PSPushConnectionDelegate")
            .exposed("connection:didReceivePublicToken:", &Delegate::connection_didReceivePublicToken)
            .exposed("connection:didReceiveMessageForTopic:userInfo:", &Delegate::connection_didReceiveMessageForTopic_userInfo);
    }
};

struct PushConnection : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<Delegate> delegate = make<Delegate>();
    void SetUp() override {
        static bool registered = (Delegate::obRegister(OBRegistry::shared()), true);
        (void)registered;
        ::setenv("VYN_PUSHD", VYN_PUSHD_TOOL, 1);
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    OBTestProcess::Result tool(std::vector<std::string> args) {
        args.insert(args.begin(), VYN_PUSHCTL_TOOL);
        return OBTestProcess::run(args);
    }
    Ref<PSPushConnection> connect(std::vector<std::string> topics = {Topic}) {
        auto c = PSPushConnection::initWithEnvironmentName_namedDelegatePort(PSPushEnvironmentProduction, Port);
        if (!c) return c;
        c->setDelegate(delegate.get());
        c->setEnabledTopics(topics);
        c->scheduleInRunLoop(OBRunLoop::mainRunLoop());
        return c;
    }
    OBTestProcess::Result send(const std::string& topic, const std::string& json) {
        return tool({"send", "--env", "production", "--topic", topic, json});
    }
};

}  // namespace

TEST_F(PushConnection, TheTokenSurvivesARestartOfTheServiceAndOnlyTheUserReadsIt) {
    std::string first;
    {
        OBTestProcess server({VYN_PUSHD_TOOL, "--root", root.path(), "--idle", "3600"});
        auto c = connect();
        ASSERT_TRUE(c);
        first = hex(c->publicToken());
        EXPECT_EQ(first.size(), 64u);
        c->invalidate();
    }  // the service ends with its process
    auto again = connect();
    ASSERT_TRUE(again);
    EXPECT_EQ(hex(again->publicToken()), first);
    EXPECT_EQ(tool({"token", "--env", "production", "--port", Port}).output, first + "\n");
    auto other = PSPushConnection::initWithEnvironmentName_namedDelegatePort(PSPushEnvironmentDevelopment, "com.orivane.vendord.zpc.dev");
    ASSERT_TRUE(other);
    EXPECT_NE(hex(other->publicToken()), first);
    struct stat st{};
    ASSERT_EQ(::stat((root.path() + "/var/db/vyn/push/State.sqlite").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PushConnection, AMessageOnAnEnabledTopicReachesTheDelegateAndAnotherTopicIsDropped) {
    auto c = connect();
    ASSERT_TRUE(c);
    EXPECT_EQ(send(Topic, R"({"0":"a","1":2})").output, "delivered\n");
    EXPECT_EQ(send("com.example.other", "{}").output, "dropped\n");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->messageCount() == 1; }));
    EXPECT_EQ(delegate->messages[0].first, Topic);
    EXPECT_EQ(delegate->messages[0].second, (OBDictionary{{"0", "a"}, {"1", 2}}));
    EXPECT_EQ(send(Topic, "[1]").status, 2);  // a message is a JSON object
}

TEST_F(PushConnection, AMessageSentWhileTheConnectionIsGoneIsHeldAnnouncedAndComesAtReconnect) {
    int token = -1;
    std::atomic<int> waiting{0};
    PSNotifyCenter::shared()->registerDispatch(std::string(PSPushWaitingNotificationPrefix) + Port, &token, nullptr,
                                               [&](int) { ++waiting; });
    connect()->invalidate();
    EXPECT_EQ(send(Topic, R"({"n":1})").output, "held\n");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return waiting == 1; }));
    EXPECT_EQ(tool({"ports"}).output, std::string(Port) + " production idle held 1 topics " + Topic + "\n");
    auto c = connect();
    ASSERT_TRUE(c);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->messageCount() == 1; }));
    EXPECT_EQ(delegate->messages[0].second, (OBDictionary{{"n", 1}}));
    EXPECT_EQ(tool({"ports"}).output, std::string(Port) + " production live held 0 topics " + Topic + "\n");
    PSNotifyCenter::shared()->cancel(token);
}

TEST_F(PushConnection, HeldMessagesAreBoundedPerPortOldestFirstOut) {
    connect()->invalidate();
    for (int i = 0; i < 101; ++i)
        ASSERT_EQ(PSPushConnection::askService("SEND production " + std::string(Topic) + " {\"i\":" + std::to_string(i) + "}").back(),
                  "RESULT held");
    auto c = connect();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->messageCount() == 100; }));
    EXPECT_EQ(delegate->messages.front().second, (OBDictionary{{"i", 1}}));
    EXPECT_EQ(delegate->messages.back().second, (OBDictionary{{"i", 100}}));
}

TEST_F(PushConnection, RotatingTheTokenReachesTheTokenCallback) {
    auto c = connect();
    ASSERT_TRUE(c);
    std::string old = hex(c->publicToken());
    auto rotated = tool({"rotate-token", "--env", "production", "--port", Port});
    ASSERT_EQ(rotated.status, 0);
    std::string fresh = rotated.output.substr(0, 64);
    EXPECT_NE(fresh, old);
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        std::lock_guard hold(delegate->lock);
        return !delegate->tokens.empty();
    }));
    EXPECT_EQ(delegate->tokens[0], fresh);
    EXPECT_EQ(hex(c->publicToken()), fresh);
}

TEST_F(PushConnection, ATopiclessTemporaryConnectionWithdrawsThePortsTopics) {
    connect()->invalidate();
    // What the store daemon does at its start for an environment it does not use.
    auto temporary = PSPushConnection::initWithEnvironmentName_namedDelegatePort(PSPushEnvironmentProduction, Port);
    ASSERT_TRUE(temporary);
    temporary->setEnabledTopics({});
    temporary = nullptr;
    EXPECT_EQ(send(Topic, "{}").output, "dropped\n");
}

TEST_F(PushConnection, ASecondClaimOfALivePortFailsInAnyProcess) {
    auto c = connect();
    ASSERT_TRUE(c);
    EXPECT_FALSE(PSPushConnection::initWithEnvironmentName_namedDelegatePort(PSPushEnvironmentProduction, Port));
    EXPECT_EQ(tool({"listen", "--env", "production", "--port", Port, "--count", "1"}).status, 1);
    for (const char* bad : {"", "a b", "a,b"})
        EXPECT_FALSE(PSPushConnection::initWithEnvironmentName_namedDelegatePort(PSPushEnvironmentProduction, bad)) << bad;
    EXPECT_FALSE(PSPushConnection::initWithEnvironmentName_namedDelegatePort("staging", "x"));
    c->invalidate();
    EXPECT_TRUE(PSPushConnection::initWithEnvironmentName_namedDelegatePort(PSPushEnvironmentProduction, Port));
}

TEST_F(PushConnection, TheToolListensForTheGivenCountOfMessages) {
    OBTestProcess listener({VYN_PUSHCTL_TOOL, "listen", "--env", "development", "--port", "p", "--topics", "t", "--count", "1"});
    std::string token = listener.readLine();
    EXPECT_EQ(token.rfind("token: ", 0), 0u);
    EXPECT_EQ(tool({"send", "--env", "development", "--topic", "t", R"({"k":"v"})"}).output, "delivered\n");
    EXPECT_EQ(listener.readLine(), "message: t {\"k\":\"v\"}");
    EXPECT_EQ(listener.wait(), 0);
}
