/*
 * Drives a private download handler manager against applications played at the far end of real
 * socket pairs, and checks what it reports to an observer, what it sends to the application and
 * which sessions stay open. Each test registers an application's client, opens sessions with
 * properties naming a handler or a client, then ends or answers them by session id. Manager work
 * runs on queues, so tests call `idle()` before reading results and pump until a condition holds
 * where a message must cross a socket. Tests of time limits stop the shared clock, move it by hand
 * and let it run again at the end.
 */
#include "vendord/downloads/controller/DownloadHandlerManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/controller/DownloadHandlerAuthenticationOperation.h"
#include "vendord/downloads/controller/DownloadHandlerClient.h"
#include "vendord/downloads/controller/DownloadHandlerSession.h"
#include "vendord/downloads/controller/DownloadSessionProperties.h"
#include "vendord/frame/WyreClient.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <thread>

namespace {

// What the manager told its observers: each changed session's id and state, in order.
class TObserver : public OBObject {
public:
    // Called on the manager's observer queue while the test reads from its own thread, hence the
    // lock. The state is read when the news arrives, so an entry keeps that value even if the
    // session changes later.
    void downloadHandlerManager_sessionsDidChange(OBObject*, const OBValue& sessions) {
        std::lock_guard guard(lock);
        // A value that is not a session is skipped, not recorded.
        for (const OBValue& value : sessions.array())
            if (auto session = value.objectAs<DownloadHandlerSession>()) changes.push_back({session->sessionID(), session->sessionState()});
    }
    void downloadHandlerManagerHandlersDidChange(OBObject*) {
        std::lock_guard guard(lock);
        ++handlerChanges;
    }
    // Hands out a copy made under the lock, so the caller can walk it while further reports come
    // in.
    std::vector<std::pair<int64_t, int64_t>> seen() {
        std::lock_guard guard(lock);
        return changes;
    }
    std::mutex lock;
    std::vector<std::pair<int64_t, int64_t>> changes;
    int handlerChanges = 0;
    // The manager tells observers by selector, so without these two registrations the observer
    // would hear nothing. The static initializer runs once per process, which lets the fixture
    // call this before every test.
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TObserver, OBObject>("TDownloadHandlerObserver")
                .exposed("downloadHandlerManager:sessionsDidChange:", &TObserver::downloadHandlerManager_sessionsDidChange)
                .exposed("downloadHandlerManagerHandlersDidChange:", &TObserver::downloadHandlerManagerHandlersDidChange);
            return true;
        }();
        (void)once;
    }
};

// A handler application at the far end of real socket pairs: its request connection (the client's
// input) and the endpoint the daemon writes to, answering a session's start as told.
struct THandlerApp {
    // `Unreadable` still sends a reply, but one without the key "0" that would say yes or no.
    enum class Answer { Take, Decline, Unreadable };
    // `reads` false: the application does not read what the daemon sends until `app` is resumed.
    explicit THandlerApp(int64_t handlerID, Answer answer = Answer::Take, bool reads = true) : state(std::make_shared<State>()) {
        state->answer = answer;
        // Two socket pairs, one for each direction. The application keeps one end of a pair as a
        // channel, and the other end becomes the daemon's side: `input` for requests, `output` for
        // what the daemon sends.
        auto requestEnd = VSWyreChannel::makeEndpointPair(&requests);
        input = VSWyreChannel::makeWithEndpoint(requestEnd.get());
        auto outputEnd = VSWyreChannel::makeEndpointPair(&app);
        output = VSWyreChannel::makeWithEndpoint(outputEnd.get());
        // The handler captures the shared state and not `this`, so a message that is still being
        // handled while the struct goes away finds its lock and vectors alive.
        auto shared = state;
        app->setMessageHandler([shared](VSWyreChannel* channel, const Ref<VSWyreMessage>& message) {
            // Key "0" of a message holds its number. In the two session starts, 1000 for a
            // download and 1005 for an authentication challenge, key "1" holds the session id.
            int64_t number = message->dictionary()["0"].longLongValue();
            {
                std::lock_guard guard(shared->lock);
                shared->numbers.push_back(number);
                if (number == 1000 || number == 1005) shared->started.push_back(message->dictionary()["1"].longLongValue());
            }
            // The chosen answer goes to whatever message yields a reply, not just to a start; the
            // others are merely recorded.
            if (Ref<VSWyreMessage> reply = message->createReply()) {
                if (shared->answer == Answer::Take) reply->setValue("0", true);
                if (shared->answer == Answer::Decline) reply->setValue("0", false);
                channel->sendMessage(reply.get());
            }
        });
        // Left suspended, the application takes nothing off the socket, so the daemon's output
        // backs up. The message handler is set before this point so that no early message is
        // missed.
        if (reads) app->resume();
        requests->resume();
        input->resume();
        output->resume();
        // The client is put together by hand from the daemon's two ends: requests identify it by
        // `input`, and session messages leave through `output`.
        client = DownloadHandlerClient::initWithInputConnection(input.get());
        client->setHandlerIdentifier(handlerID);
        client->setOutputConnectionWithConnection(output.get());
    }
    // Ends both directions. A test may have cancelled `app` already to play a vanished
    // application, in which case it is cancelled a second time here.
    ~THandlerApp() {
        for (auto* channel : {app.get(), requests.get(), input.get(), output.get()})
            if (channel) channel->cancel();
    }
    std::vector<int64_t> numbers() {
        std::lock_guard guard(state->lock);
        return state->numbers;
    }
    // The sessions it was told to start, in order.
    std::vector<int64_t> sessions() {
        std::lock_guard guard(state->lock);
        return state->started;
    }
    struct State {
        std::mutex lock;
        Answer answer = Answer::Take;
        std::vector<int64_t> numbers, started;
    };
    std::shared_ptr<State> state;
    Ref<VSWyreChannel> requests, input, app, output;
    Ref<DownloadHandlerClient> client;
};

// Handler id 0 names no handler, so the manager has to look one up through the client id. The
// asset id is derived from the download id: download 5 gets asset 50. Leaving out the phase gives
// a session that stands for no phase.
Ref<DownloadSessionProperties> properties(int64_t handlerID, int64_t downloadID, std::optional<std::string> phase = std::nullopt,
                                          std::string clientID = "com.orivane.reader") {
    Ref<DownloadSessionProperties> p = DownloadSessionProperties::initWithClientIdentifier_handlerIdentifier(std::move(clientID), handlerID);
    p->setDownloadIdentifier(downloadID);
    p->setAssetIdentifier(downloadID * 10);
    p->setDownloadPhase(std::move(phase));
    return p;
}

// Gives every test a manager of its own, so handlers, sessions and counters do not carry over from
// one test to the next. The manager holds observers weakly; the reference kept here is what keeps
// the observer alive.
class DownloadHandlerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TObserver::registerOnce();
        manager = DownloadHandlerManager::make();
        observer = make<TObserver>();
        manager->addHandlerObserver(observer.get());
    }
    void idle() { manager->waitUntilIdleForTesting(); }
    // Gives the first state reported for the session, or -1 when none was. A second report for the
    // same session stays hidden here, so a test that cares about duplicates must count the entries
    // of `seen()`.
    int64_t stateSeen(int64_t sessionID) {
        for (auto [id, state] : observer->seen())
            if (id == sessionID) return state;
        return -1;
    }
    OBTemporaryDeviceRoot root;
    Ref<DownloadHandlerManager> manager;
    Ref<TObserver> observer;
};

}  // namespace

TEST_F(DownloadHandlerManagerTest, RegisteringTwiceOnOneConnectionKeepsOneHandlerWithTheLaterSettings) {
    THandlerApp first(7);
    manager->addDownloadHandler(first.client);
    // A second client object on the same input connection: the manager recognises the connection,
    // keeps the first client and carries the new settings over to it.
    Ref<DownloadHandlerClient> again = DownloadHandlerClient::initWithInputConnection(first.input.get());
    again->setHandlerIdentifier(7);
    again->setDownloadPhasesToIgnore(DownloadHandlerClient::PhaseSet{"VSDownloadPhaseInstalling"});
    again->setSessionsShouldBlockOtherDownloads(false);
    manager->addDownloadHandler(again);
    idle();
    EXPECT_EQ(manager->copyClientWithHandlerID(7).get(), first.client.get()) << "the registration stays";
    EXPECT_FALSE(first.client->sessionsShouldBlockOtherDownloads());
    EXPECT_FALSE(manager->openSessionWithProperties(properties(7, 1, "VSDownloadPhaseInstalling").get())) << "an ignored phase";
    Ref<DownloadHandlerSession> noPhase = manager->openSessionWithProperties(properties(7, 1).get());
    ASSERT_TRUE(noPhase) << "a session without a phase ignores the phases to ignore";
    EXPECT_FALSE(noPhase->blocksOtherDownloads());
    EXPECT_TRUE(noPhase->canBePaused());

    // Same handler id but a different connection, so this time the registered client itself is
    // exchanged.
    THandlerApp other(7);
    manager->addDownloadHandler(other.client);
    idle();
    EXPECT_EQ(manager->copyClientWithHandlerID(7).get(), other.client.get()) << "another connection replaces it";
    // Three registrations, the repeated one included, each count as a change.
    EXPECT_GE(observer->handlerChanges, 3);
}

TEST_F(DownloadHandlerManagerTest, TheStartIsAnsweredTakenDeclinedOrUnreadableAndARetryIsADisconnect) {
    struct Case {
        THandlerApp::Answer answer;
        int64_t state;
    };
    // A yes keeps the session active, a no releases it, and a reply that says neither fails it.
    const Case cases[] = {{THandlerApp::Answer::Take, DownloadHandlerSessionStateActive},
                          {THandlerApp::Answer::Decline, DownloadHandlerSessionStateReleased},
                          {THandlerApp::Answer::Unreadable, DownloadHandlerSessionStateFailed}};
    int64_t handlerID = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // The id is raised first, so the cases use handlers 21, 22 and 23. The same number serves
        // as download id, which keeps the cases apart within the one manager.
        THandlerApp app(++handlerID, c.answer);
        manager->addDownloadHandler(app.client);
        Ref<DownloadHandlerSession> session = manager->openSessionWithProperties(properties(handlerID, handlerID, "VSDownloadPhaseDownloading").get());
        ASSERT_TRUE(session);
        manager->beginSessionWithID(session->sessionID());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !app.numbers().empty(); }, 10));
        EXPECT_EQ(app.numbers()[0], 1000);
        if (c.state == DownloadHandlerSessionStateActive) {
            // Lets the application's answer travel back and be handled first; otherwise the
            // session would be found open simply because nothing had been decided yet.
            OBTestPump::drain();
            idle();
            ASSERT_TRUE(manager->sessionForSessionID(session->sessionID())) << "a taken session runs on";
            // A retry closes the session as disconnected and sends the application message 1001,
            // so it counts as its second message after the start.
            manager->retrySessionWithID(session->sessionID());
            idle();
            EXPECT_EQ(stateSeen(session->sessionID()), DownloadHandlerSessionStateDisconnected);
            ASSERT_TRUE(OBTestPump::runUntil([&] { return app.numbers().size() == 2; }, 10));
            EXPECT_EQ(app.numbers()[1], 1001);
        } else {
            // The answer comes over the socket at an unknown moment, so the state queue is emptied
            // again on every round before the reported state is compared.
            ASSERT_TRUE(OBTestPump::runUntil([&] {
                idle();
                return stateSeen(session->sessionID()) == c.state;
            }, 10));
        }
        // Holds for the three cases alike: retried, released or failed, the session is no longer
        // open.
        EXPECT_FALSE(manager->sessionForSessionID(session->sessionID()));
    }
}

TEST_F(DownloadHandlerManagerTest, AGoneHandlersSessionsAreDisconnectedAfterTwentySecondsOrAtOnceWhenItComesBack) {
    OBManualClockScope clock(1000);
    // From here the clock moves only through `advance()`, so the grace period cannot run out while
    // the test waits for sockets. The clock is shared by the process, which is why the setting is
    // put back at the end.
    OBClock::shared().setAdvancesWhenIdle(false);
    for (bool comesBack : {false, true}) {
        SCOPED_TRACE(comesBack);
        auto app = std::make_unique<THandlerApp>(comesBack ? 41 : 40);
        int64_t handlerID = app->client->handlerIdentifier();
        manager->addDownloadHandler(app->client);
        Ref<DownloadHandlerSession> session = manager->openSessionWithProperties(properties(handlerID, handlerID, "VSDownloadPhaseDownloading").get());
        ASSERT_TRUE(session);
        app->app->cancel();  // the application's end of the daemon's connection closes
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            idle();
            return !manager->copyClientWithHandlerID(handlerID);
        }, 10));
        // Losing the connection takes the session out of the open ones immediately, although
        // observers are not told until the grace period ends.
        EXPECT_FALSE(manager->sessionForSessionID(session->sessionID()));
        EXPECT_EQ(stateSeen(session->sessionID()), -1) << "not yet reported";
        if (comesBack) {
            // A fresh connection under the same handler id, registered while the old session is
            // still set aside.
            THandlerApp back(handlerID);
            manager->addDownloadHandler(back.client);
            idle();
            EXPECT_EQ(stateSeen(session->sessionID()), DownloadHandlerSessionStateDisconnected) << "at once";
            // No time was advanced in this round, which shows that the return of the application
            // caused the report and not the timer.
            continue;
        }
        // 19 seconds are inside the 20 second grace period; the further 1.5 below make 20.5 and
        // pass it.
        OBClock::shared().advance(19);
        OBTestPump::drain();
        idle();
        EXPECT_EQ(stateSeen(session->sessionID()), -1);
        OBClock::shared().advance(1.5);
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            idle();
            return stateSeen(session->sessionID()) == DownloadHandlerSessionStateDisconnected;
        }, 10));
    }
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(DownloadHandlerManagerTest, AGoneHandlersOutputStillDeliversWhatWasSentAndIsLetGoOnceDrainedOrAfterFiveSeconds) {
    OBManualClockScope clock(1000);
    OBClock::shared().setAdvancesWhenIdle(false);
    for (bool reads : {true, false}) {
        SCOPED_TRACE(reads);
        // Both rounds start with an application that does not read. The first resumes it later,
        // the second never does.
        THandlerApp app(reads ? 42 : 43, THandlerApp::Answer::Take, false);
        int64_t handlerID = app.client->handlerIdentifier();
        manager->addDownloadHandler(app.client);
        Ref<DownloadHandlerSession> session = manager->openSessionWithProperties(properties(handlerID, handlerID, "VSDownloadPhaseDownloading").get());
        ASSERT_TRUE(session);
        // More than the socket takes: the rest waits in the daemon's output queue.
        constexpr size_t kPauses = 4000;
        // Every pause sends the application one message, so 4000 calls should later show up as
        // exactly 4000 received numbers.
        for (size_t i = 0; i < kPauses; ++i) manager->pauseSessionWithID(session->sessionID());
        idle();
        // The test depends on this: with nothing queued the connection would count as drained at
        // once, and neither round would show anything about waiting.
        ASSERT_GT(app.output->queuedOutputBytes(), 0u);
        // The count runs on across both rounds, so each round compares against its own starting
        // value.
        size_t released = manager->releasedOutputConnectionCountForTesting();
        // The handler's client says it is gone, as it does when its connection ends.
        OBNotificationCenter::defaultCenter()->postNotificationName_object(WyreClientDisconnectNotification, app.client.get());
        idle();
        EXPECT_FALSE(manager->copyClientWithHandlerID(handlerID));
        EXPECT_TRUE(app.output->isValid()) << "kept while what was sent waits";
        if (reads) {
            app.app->resume();
            // The handler is already unregistered, yet everything sent before must still arrive.
            ASSERT_TRUE(OBTestPump::runUntil([&] { return app.numbers().size() == kPauses; }, 20)) << app.numbers().size();
            // At most four steps of 0.25 seconds make one second, well short of the five second
            // limit, so a release seen here comes from the drained queue and not from the
            // deadline.
            for (int step = 0; step < 4 && manager->releasedOutputConnectionCountForTesting() == released; ++step) {
                OBClock::shared().advance(DownloadHandlerManager::kOutputConnectionDrainInterval);
                OBTestPump::drain();
                idle();
            }
        } else {
            // 5 - 0.5 gives 4.5 seconds, still within the linger period. The one second added
            // afterwards reaches 5.5, and the connection is dropped with its output undelivered.
            OBClock::shared().advance(DownloadHandlerManager::kOutputConnectionLingerPeriod - 0.5);
            OBTestPump::drain();
            idle();
            EXPECT_EQ(manager->releasedOutputConnectionCountForTesting(), released) << "not drained, not yet five seconds";
            OBClock::shared().advance(1);
            OBTestPump::drain();
            idle();
        }
        EXPECT_EQ(manager->releasedOutputConnectionCountForTesting(), released + 1);
        // Letting go also closes the connection; the test's own reference to the channel does not
        // keep it valid.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return !app.output->isValid(); }, 10)) << "never kept longer";
    }
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(DownloadHandlerManagerTest, AnAnswerInTheDisconnectGracePeriodEndsTheSession) {
    OBManualClockScope clock(1000);
    OBClock::shared().setAdvancesWhenIdle(false);
    THandlerApp app(44);
    manager->addDownloadHandler(app.client);
    // Two sessions of one handler go into the grace period together, so one can be answered and
    // the other left waiting.
    Ref<DownloadHandlerSession> finished = manager->openSessionWithProperties(properties(44, 1, "VSDownloadPhaseDownloading").get());
    Ref<DownloadHandlerSession> waiting = manager->openSessionWithProperties(properties(44, 2, "VSDownloadPhaseDownloading").get());
    ASSERT_TRUE(finished && waiting);
    app.app->cancel();
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        idle();
        return !manager->copyClientWithHandlerID(44);
    }, 10));
    // The session is no longer among the open ones, so the manager has to find it among those set
    // aside by the disconnect.
    manager->finishDownloadSessionWithID(finished->sessionID());
    manager->disconnectDownloadSessionWithID(waiting->sessionID());
    idle();
    EXPECT_EQ(stateSeen(finished->sessionID()), DownloadHandlerSessionStateFinished) << "at once, as answered";
    EXPECT_EQ(stateSeen(waiting->sessionID()), -1) << "a disconnect waits for the grace period like the others";
    // 20 + 1 seconds, past the end of the grace period.
    OBClock::shared().advance(DownloadHandlerManager::kDisconnectGracePeriod + 1);
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        idle();
        return stateSeen(waiting->sessionID()) == DownloadHandlerSessionStateDisconnected;
    }, 10));
    size_t reports = 0;
    // Adds one for each entry with this id, since `stateSeen` would not reveal a repeated report.
    for (auto [id, state] : observer->seen()) reports += id == finished->sessionID();
    EXPECT_EQ(reports, 1u) << "the answered session is not reported again when the grace period ends";
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(DownloadHandlerManagerTest, SwitchingAClientsGlobalHandlerDisconnectsTheOldOnesSessionsAtOnce) {
    THandlerApp a(50), b(51);
    manager->addDownloadHandler(a.client);
    manager->addDownloadHandler(b.client);
    manager->setGlobalDownloadHandlerID_forClientID(50, "com.orivane.reader");
    // Handler id 0 sends the lookup through the client id, which currently maps to handler 50.
    Ref<DownloadHandlerSession> session = manager->openSessionWithProperties(properties(0, 5, "VSDownloadPhaseDownloading").get());
    ASSERT_TRUE(session) << "found through the client's global handler";
    EXPECT_EQ(session->activeHandlerIdentifier(), 50);
    manager->setGlobalDownloadHandlerID_forClientID(50, "com.orivane.reader");
    idle();
    EXPECT_EQ(stateSeen(session->sessionID()), -1) << "the same handler: nothing";
    // Handler 50 is still registered and connected, so there is no grace period to wait for: the
    // change of mapping alone ends its session.
    manager->setGlobalDownloadHandlerID_forClientID(51, "com.orivane.reader");
    idle();
    EXPECT_EQ(stateSeen(session->sessionID()), DownloadHandlerSessionStateDisconnected);
    EXPECT_EQ(manager->openSessionWithProperties(properties(0, 6).get())->activeHandlerIdentifier(), 51);
    // Id 0 removes the mapping. Both handlers are still registered, but properties without a
    // handler id no longer lead to either of them.
    manager->setGlobalDownloadHandlerID_forClientID(0, "com.orivane.reader");
    EXPECT_FALSE(manager->openSessionWithProperties(properties(0, 7).get()));
}

TEST_F(DownloadHandlerManagerTest, OpenSessionsAndDisavowedPropertiesAreBoundedPerHandler) {
    THandlerApp app(60);
    manager->addDownloadHandler(app.client);
    std::vector<int64_t> opened;
    // Download ids 1 to 256 are all different, so the refusal that follows comes from the number
    // of open sessions and not from a repeated download.
    for (size_t i = 0; i < DownloadHandlerManager::kMaximumSessionsPerHandler; ++i) {
        Ref<DownloadHandlerSession> session = manager->openSessionWithProperties(properties(60, int64_t(i) + 1).get());
        ASSERT_TRUE(session);
        opened.push_back(session->sessionID());
    }
    EXPECT_FALSE(manager->openSessionWithProperties(properties(60, 999).get())) << "one past the bound";
    // Disavowing closes the sessions and records their properties on the client: this frees the
    // places for open sessions and fills the list of disavowed properties to its own bound.
    for (int64_t id : opened) manager->disavowDownloadSessionWithID_error(id, nullptr);
    idle();
    EXPECT_EQ(app.client->disavowedSessionProperties()->size(), DownloadHandlerManager::kMaximumDisavowedProperties);
    // Download 1000 is not among the disavowed ones, and places are free again, so it can be
    // opened.
    Ref<DownloadHandlerSession> more = manager->openSessionWithProperties(properties(60, 1000).get());
    ASSERT_TRUE(more);
    manager->disavowDownloadSessionWithID_error(more->sessionID(), nullptr);
    idle();
    // The list stays at 256. The full list stops only the recording; the session itself still ends
    // as disavowed.
    EXPECT_EQ(app.client->disavowedSessionProperties()->size(), DownloadHandlerManager::kMaximumDisavowedProperties) << "refused past the bound";
    EXPECT_EQ(stateSeen(more->sessionID()), DownloadHandlerSessionStateDisavowed);
    manager->resetDisavowedSessionsForHandlerWithID(60);
    idle();
    // After the reset, a missing list and an empty one are equally acceptable.
    EXPECT_FALSE(app.client->disavowedSessionProperties() && !app.client->disavowedSessionProperties()->empty());
}

namespace {
// Written by the operation's output block, possibly on another thread, and shared with the test.
// An empty `state` means the block has not run.
struct TAuthenticationResult {
    std::mutex lock;
    std::optional<int64_t> state;
    Ref<OBObject> credential;
};

// A plain object is enough as a challenge: its presence makes the manager start the session with
// message 1005 instead of 1000.
Ref<DownloadSessionProperties> challengeProperties(int64_t handlerID, std::string clientID = "com.orivane.reader") {
    Ref<DownloadSessionProperties> p = properties(handlerID, 3, std::nullopt, std::move(clientID));
    p->setAuthenticationChallenge(make<OBObject>());
    return p;
}
}  // namespace

TEST_F(DownloadHandlerManagerTest, AnAuthenticationIsAnsweredByTheHandlerAndReopenedTenSecondsAfterADisconnect) {
    OBManualClockScope clock(1000);
    OBClock::shared().setAdvancesWhenIdle(false);
    THandlerApp app(70);
    manager->addDownloadHandler(app.client);
    auto result = std::make_shared<TAuthenticationResult>();
    Ref<DownloadHandlerAuthenticationOperation> operation =
        DownloadHandlerAuthenticationOperation::initWithSessionProperties_manager(challengeProperties(70).get(), manager.get());
    operation->setOutputBlock([result](int64_t state, OBObject* credential) {
        std::lock_guard guard(result->lock);
        result->state = state;
        result->credential = credential;
    });
    // `start()` does not return until the authentication is decided, so it gets a thread of its
    // own while the test pumps messages and plays the application.
    std::thread runner([operation] { operation->start(); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return app.sessions().size() == 1; }, 10));
    EXPECT_EQ(app.numbers()[0], 1005) << "a challenge's start";
    // The session is disconnected: 10 seconds later (not before) a new one is begun.
    manager->disconnectDownloadSessionWithID(app.sessions()[0]);
    idle();
    // The operation's thread takes the news in its own time: the clock moves a second at a time.
    int seconds = 0;
    // Each round waits briefly for the second start and then adds one second, so the number of
    // rounds equals the seconds passed on the clock. The bound of 40 ends the loop if no new
    // session is begun.
    while (app.sessions().size() < 2 && seconds < 40) {
        OBTestPump::runUntil([&] { return app.sessions().size() == 2; }, 0.05);
        OBClock::shared().advance(1);
        ++seconds;
    }
    ASSERT_TRUE(OBTestPump::runUntil([&] { return app.sessions().size() == 2; }, 10));
    // More than ten is allowed, because the operation may take note of the disconnect after some
    // seconds have already been counted.
    EXPECT_GE(seconds, 10) << "not before ten seconds";
    Ref<OBObject> credential = make<OBObject>();
    // The answer goes to the second session; the first one ended with the disconnect and has an id
    // of its own.
    manager->useCredential_forAuthenticationSessionWithID(credential, app.sessions()[1]);
    // Joining first guarantees that the operation has finished before its result is read.
    runner.join();
    std::lock_guard guard(result->lock);
    EXPECT_EQ(result->state, std::optional<int64_t>(DownloadHandlerSessionStateCredentialSupplied));
    EXPECT_EQ(result->credential.get(), credential.get());
    EXPECT_EQ(operation->downloadSessionState(), DownloadHandlerSessionStateCredentialSupplied);
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(DownloadHandlerManagerTest, AnAuthenticationWithNoHandlerEndsReleasedWithoutACredential) {
    auto result = std::make_shared<TAuthenticationResult>();
    Ref<DownloadHandlerAuthenticationOperation> operation = DownloadHandlerAuthenticationOperation::initWithSessionProperties_manager(
        challengeProperties(0, "com.example.not-installed").get(), manager.get());
    operation->setOutputBlock([result](int64_t state, OBObject* credential) {
        std::lock_guard guard(result->lock);
        result->state = state;
        result->credential = credential;
    });
    // Can run on the test's own thread: the client has no global handler and the id is 0, so no
    // session opens and there is no answer to wait for. The output block has run by the time this
    // returns.
    operation->start();
    std::lock_guard guard(result->lock);
    EXPECT_EQ(result->state, std::optional<int64_t>(DownloadHandlerSessionStateReleased));
    EXPECT_FALSE(result->credential);
}
