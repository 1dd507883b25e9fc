/*
 * Drives sessions through the in-process notification hub, posting names as the other end would
 * and recording what handlers and watchers receive. The first test covers name matching, replies
 * and the length limit; the second steps a manual clock through waits, keep-alives and time-outs.
 * Deliveries go through the main queue, so the pump has to be drained before a result is checked.
 */
#include "PRDNCSession.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Everything inside the process; the names a test posts and the ones it saw posted.
struct DNCTest : ::testing::Test {
    // Switches the centre to the in-process hub before the first test makes a session.
    static void SetUpTestSuite() { PRDNCSession::enableHackForUnitTests(); }
    std::vector<int> tokens;
    std::vector<std::string> seen;
    // The callback captures the fixture itself, so each token is kept and cancelled in TearDown,
    // before the fixture goes away.
    void watch(const std::string& name) {
        int token = -1;
        PSNotifyCenter::shared()->registerDispatch(name, &token, obDispatchGetMainQueue(), [this, name](int) { seen.push_back(name); });
        tokens.push_back(token);
    }
    void TearDown() override {
        for (int t : tokens) PSNotifyCenter::shared()->cancel(t);
        // The time-out is shared by all sessions, so a test that changes it would otherwise affect
        // the next one.
        PRDNCSession::setReplyTimeout(3.0);
    }
    static void post(const std::string& name) {
        PSNotifyCenter::shared()->post(name);
        OBTestPump::drain();
    }
};

TEST_F(DNCTest, NamesReachTheHandlerOfTheirBaseNameAndAcceptedParameter) {
    Ref<PRDNCSession> session = PRDNCSession::make();
    std::vector<std::pair<std::string, std::string>> got;
    auto record = [&](PRDNCMessage* m) { got.emplace_back(m->name(), m->param().value_or("(none)")); };
    session->setHandlerForMessageName_acceptedParams_handler("com.orivane.Proofing.syncDidStop", {"CANCELLED"}, record);
    session->setHandlerForMessageName_handler("a.__param__.b.__param__.c", record);
    post("com.orivane.Proofing.syncDidStop.__param__.CANCELLED");
    // Nothing is recorded for this one: only the CANCELLED name was registered, and matching is on
    // the full name.
    post("com.orivane.Proofing.syncDidStop.__param__.ELSE");
    post("a.__param__.b.__param__.c");
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"com.orivane.Proofing.syncDidStop", "CANCELLED"}, {"a.__param__.b.__param__.c", "(none)"}}));
    EXPECT_EQ(PRDNCMessage::componentsForFullNotificationName("x.__param__.y"), (std::vector<std::string>{"x", "y"}));

    // A reply to a plain message carries the reply value as its parameter.
    watch("com.orivane.Proofing.ping.__param__.PONG");
    session->setHandlerForMessageName_handler("com.orivane.Proofing.ping", [](PRDNCMessage* m) { m->sendReply("PONG"); });
    post("com.orivane.Proofing.ping");
    // The reply is itself posted from inside a handler, so the pump runs once more to deliver it
    // to the watcher.
    OBTestPump::drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"com.orivane.Proofing.ping.__param__.PONG"}));

    // Names from outside are bounded.
    session->setHandlerForMessageName_handler(std::string(2000, 'n'), record);
    // The four are the CANCELLED name, the three-part name, the ping and the 2000-byte name, which
    // is stored although it is not observed.
    EXPECT_EQ(session->handledNames().size(), 4u);
    got.clear();
    // Calls the receiver directly, past the centre, to reach its own length check; a handler for
    // this name exists, so only that check keeps the list empty.
    session->_handleNotification(std::string(2000, 'n'));
    EXPECT_TRUE(got.empty());
    session->clearAllHandlers();
    EXPECT_TRUE(session->handledNames().empty());
}

TEST_F(DNCTest, AWaitEndsWithTheFirstReplyOrAfterTheTimeOutPushedBackByKeepAlives) {
    OBManualClockScope clock;
    // Time now moves only through advance, which makes the deadlines below exact.
    OBClock::shared().setAdvancesWhenIdle(false);
    Ref<PRDNCSession> session = PRDNCSession::make();
    std::vector<std::string> replies;
    auto handler = [&](PRDNCMessage* m) { replies.push_back(m ? m->param().value_or("?") : "timeout"); };
    watch("host.ready");
    session->sendMessage_withBoolReply(PRDNCMessage::initWithName("host.ready").get(), handler);
    OBTestPump::drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"host.ready"}));
    OBClock::shared().advance(2.0);
    post("host.ready.__param__.STILLALIVE");
    // The keep-alive at 2.0 s moved the deadline from 3.0 to 5.0. This step reaches 4.9, and the
    // next one, 5.1, passes it.
    OBClock::shared().advance(2.9);
    EXPECT_TRUE(replies.empty()) << "the keep-alive gave a fresh 3 s";
    OBClock::shared().advance(0.2);
    EXPECT_EQ(replies, (std::vector<std::string>{"timeout"}));
    post("host.ready.__param__.YES");
    EXPECT_EQ(replies.size(), 1u) << "a late reply finds nobody";
    EXPECT_FALSE(session->isWaitingForReply("host.ready"));

    session->sendMessage_withBoolReply(PRDNCMessage::initWithName("host.ready").get(), handler);
    post("host.ready.__param__.NO");
    // Well past the 3 s limit, yet no second "timeout" appears, because the reply made the pending
    // timer stale.
    OBClock::shared().advance(10);
    EXPECT_EQ(replies, (std::vector<std::string>{"timeout", "NO"}));

    PRDNCSession::setReplyTimeout(0);
    session->sendMessage_withAckReply(PRDNCMessage::initWithName("host.other").get(), handler);
    OBClock::shared().advance(100);
    EXPECT_EQ(replies.size(), 2u) << "no time-out at 0";
    EXPECT_TRUE(session->isWaitingForReply("host.other"));
    OBClock::shared().setAdvancesWhenIdle(true);
}

}  // namespace
