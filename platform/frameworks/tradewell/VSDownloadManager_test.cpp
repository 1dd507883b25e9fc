// The download manager against the scripted daemon: what it sends for each call
// and what it makes of each answer, the daemon's news included.
#include "platform/frameworks/tradewell/VSDownloadManager.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace {

const std::string Phase(VSDownloadPropertyDownloadPhase);
const std::string Title(VSDownloadPropertyTitle);
const std::string Percent(VSDownloadExternalPropertyPercentComplete);

// Counts what the manager tells it. List changes count calls, while state changes count downloads,
// so one call naming two downloads adds 2.
class Recorder : public OBObject, public VSDownloadManagerObserver {
public:
    void downloadManagerDownloadsDidChange(VSDownloadManager*) override { ++listChanges; }
    void downloadManager_downloadStatesDidChange(VSDownloadManager*, const std::vector<Ref<VSDownload>>& downloads) override {
        stateChanges += int(downloads.size());
    }
    // Atomic because the callbacks run on the manager's queue while the test thread polls the
    // counts.
    std::atomic<int> listChanges{0};
    std::atomic<int> stateChanges{0};
};

// A download as the daemon lists it: the identifier under "0", properties under "1" and external
// properties under "2". Progress is 0.25 in each record, so a test that sees another value knows
// it came from news.
OBDictionary record(int64_t id, const char* title, const char* phase) {
    return OBDictionary{{"0", id}, {"1", OBDictionary{{Title, title}, {Phase, phase}}}, {"2", OBDictionary{{Percent, 0.25}}}};
}

class VSDownloadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The daemon and its listing answer are ready before the manager is made, since
        // registration starts on the manager's queue at once.
        daemon = VSScriptedDaemon::makeServingMessages({1, 6, 7, 13, 14, 15, 16, 17, 18, 19, 20, 27, 28});
        ASSERT_TRUE(daemon);
        daemon->answer(14, {{"0", OBArray{OBValue(record(11, "Emma", "VSDownloadPhaseDownloading")), OBValue(record(12, "Persuasion", "VSDownloadPhaseWaiting"))}}});
        auto options = VSDownloadManagerOptions::make();
        options->setDownloadKinds({std::string(VSDownloadKindEBook)});
        options->setPrefetchedDownloadProperties({Title, Phase});
        options->setPrefetchedDownloadExternalProperties({Percent});
        options->setPersistenceIdentifier("VSDownloadQueue");
        manager = VSDownloadManager::initWithManagerOptions(options.get());
        // The manager holds observers weakly; the fixture's own reference keeps the recorder
        // alive. Adding it here misses no list change, because listing waits for the message that
        // registerAndList pushes.
        manager->addObserver(recorder.get());
    }
    // The manager goes before the daemon: one still alive when the daemon stops would register
    // again, with the next test's daemon.
    void TearDown() override {
        manager = nullptr;
        OBTestPump::drain();
        daemon->stop();
    }

    // The daemon takes the registration and the manager lists its downloads.
    void registerAndList() {
        // An endpoint shows that the registration has arrived; news cannot be pushed before that.
        // The empty message then stands for the daemon taking it, and the manager follows with
        // request 14, which brings downloads 11 and 12.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->endpointCount() == 1; }));
        ASSERT_TRUE(daemon->push(0, {}));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->downloads().size() == 2; }));
        // Observers are told after the list changes.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->listChanges == 1; }));
    }
    // Runs a call and waits for its completion; answers its error (null for success).
    Ref<OBError> complete(const std::function<void(VSDownloadManager::Completion)>& call) {
        std::atomic<int> calls{0};
        Ref<OBError> result;
        call([&](const Ref<OBError>& error) {
            result = error;
            ++calls;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return calls > 0; }));
        OBTestPump::drain();
        EXPECT_EQ(calls, 1) << "a completion runs once";
        return result;
    }

    OBTemporaryDeviceRoot root;
    Ref<VSScriptedDaemon> daemon;
    Ref<VSDownloadManager> manager;
    Ref<Recorder> recorder = adopt(new Recorder());
};

}  // namespace

TEST_F(VSDownloadManagerTest, RegistersWithItsOptionsAndListsOnceTheDaemonTakesIt) {
    registerAndList();
    // Kinds travel under "1" and the encoded options under "3", whose inner keys are those of
    // copyWyreEncoding.
    auto registration = daemon->requests(18).at(0);
    EXPECT_EQ(registration["1"], OBValue(OBArray{std::string(VSDownloadKindEBook)}));
    EXPECT_EQ(registration["3"]["0"].string(), "VSDownloadQueue");
    EXPECT_EQ(registration["3"]["2"], OBValue(OBArray{Title, Phase}));
    EXPECT_EQ(registration["3"]["3"], OBValue(OBArray{Percent}));
    EXPECT_TRUE(manager->isRegistered());
    EXPECT_EQ(daemon->requests(14).at(0)["1"], OBValue(false));

    auto downloads = manager->downloads();
    EXPECT_EQ(downloads[0]->persistentIdentifier(), 11);
    EXPECT_EQ(downloads[0]->valueForProperty(Title).string(), "Emma");
    EXPECT_EQ(downloads[0]->phase(), VSDownloadPhaseDownloading);
    EXPECT_DOUBLE_EQ(downloads[1]->percentComplete(), 0.25);
    EXPECT_EQ(recorder->listChanges, 1);
}

// The steps build on each other: the recorder's counts add up over the test, and each push starts
// from the list the last one left.
TEST_F(VSDownloadManagerTest, KeepsItsDownloadsInStepWithTheDaemonsNews) {
    registerAndList();
    // Kept to the end to prove that updates change this object instead of replacing it.
    Ref<VSDownload> emma = manager->downloads()[0];

    // One download's state with its values: merged into the same object.
    ASSERT_TRUE(daemon->push(0, {{"0", int64_t(1004)}, {"1", OBArray{int64_t(11)}}, {"2", OBDictionary{{Percent, 0.75}}},
                                  {"3", OBDictionary{{Phase, "VSDownloadPhasePaused"}}}}));
    // This news has external values under "2" and properties under "3", unlike a record, where
    // they are under "2" and "1".
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->stateChanges == 1; }));
    EXPECT_DOUBLE_EQ(emma->percentComplete(), 0.75);
    EXPECT_EQ(emma->phase(), VSDownloadPhasePaused);

    // Several states without values: listed again by id.
    daemon->answer(14, {{"0", OBArray{OBValue(record(11, "Emma", "VSDownloadPhaseFailed")), OBValue(record(12, "Persuasion", "VSDownloadPhaseFinished"))}}});
    // The new answer has to be in place first, because this news makes the manager send request 14
    // again.
    ASSERT_TRUE(daemon->push(0, {{"0", int64_t(1004)}, {"1", OBArray{int64_t(11), int64_t(12)}}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->stateChanges == 3; }));
    EXPECT_EQ(daemon->requests(14).back()["2"], OBValue(OBArray{int64_t(11), int64_t(12)}));
    EXPECT_EQ(emma->phase(), VSDownloadPhaseFailed);

    // Removed: gone from the list, the observer told.
    ASSERT_TRUE(daemon->push(0, {{"0", int64_t(1008)}, {"1", OBArray{int64_t(12)}}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->downloads().size() == 1; }));
    // Observers are told after the list changes.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return recorder->listChanges == 2; }));

    // Updated: the whole list again, the kept download the same object.
    daemon->answer(14, {{"0", OBArray{OBValue(record(13, "Sanditon", "VSDownloadPhaseWaiting")), OBValue(record(11, "Emma", "VSDownloadPhaseWaiting"))}}});
    // The news names 13 alone, yet the answer holds 13 and 11 in that order, and the manager's
    // list must follow it.
    ASSERT_TRUE(daemon->push(0, {{"0", int64_t(1003)}, {"1", OBArray{int64_t(13)}}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->downloads().size() == 2; }));
    EXPECT_EQ(manager->downloads()[0]->persistentIdentifier(), 13);
    EXPECT_EQ(manager->downloads()[1].get(), emma.get());

    // Kinds using the network are kept.
    ASSERT_TRUE(daemon->push(0, {{"0", int64_t(1006)}, {"1", OBArray{std::string(VSDownloadKindEBook)}}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->downloadKindsUsingNetwork().size() == 1; }));
}

// Runs eight calls against five answers, 40 turns in all. Each turn checks the request's keys, the
// error code and that the completion runs once.
TEST_F(VSDownloadManagerTest, EachCallSendsItsKeysAndReadsItsAnswer) {
    registerAndList();
    Ref<VSDownload> emma = manager->downloads()[0];
    struct Case {
        const char* what;
        int64_t number;
        std::function<void(VSDownloadManager::Completion)> call;
        OBDictionary sent;  // keys the request must carry
    };
    const OBArray emmaOnly{int64_t(11)};
    // Only the keys listed here are compared. The insert, for one, checks the neighbours, 0 before
    // and 12 after, and not the downloads it sends.
    const std::vector<Case> cases = {
        {"pause", 17, [&](auto done) { manager->controlDownloads(VSDownloadManagerPauseMessage, {11}, done); }, {{"1", emmaOnly}, {"2", false}}},
        {"resume", 19, [&](auto done) { manager->controlDownloads(VSDownloadManagerResumeMessage, {11}, done); }, {{"1", emmaOnly}}},
        {"restart", 20, [&](auto done) { manager->controlDownloads(VSDownloadManagerRestartMessage, {11}, done); }, {{"1", emmaOnly}}},
        {"cancel", 1, [&](auto done) { manager->cancelDownloads_completionBlock({emma}, done); }, {{"1", emmaOnly}}},
        {"move", 16, [&](auto done) { manager->moveDownload_beforeDownload_afterDownload_completionBlock(emma.get(), 12, 0, done); },
         {{"1", int64_t(11)}, {"2", int64_t(12)}, {"3", int64_t(0)}}},
        {"prioritise", 28, [&](auto done) { manager->prioritizeDownload_aboveDownload_completionBlock(emma.get(), 12, done); },
         {{"1", int64_t(11)}, {"2", int64_t(12)}}},
        {"acknowledge", 7, [&](auto done) { manager->finishDownloads_completionBlock({11}, done); }, {{"1", emmaOnly}}},
        {"insert", 15, [&](auto done) { manager->addDownloads_beforeDownload_afterDownload_completionBlock(OBArray{OBValue(OBDictionary{{"0", int64_t(0)}})}, 0, 12, done); },
         {{"1", int64_t(0)}, {"2", int64_t(12)}}},
    };
    struct Answer {
        const char* what;
        std::optional<OBDictionary> reply;  // none: the daemon never answers
        int64_t code;                       // 0: success
    };
    // Success hangs on "0" being true: the code 100 beside it is not reported, whereas 112 beside
    // false is. A refusal comes under "2". A string where a boolean belongs gives the same error
    // as silence.
    const Answer answers[] = {
        {"true", OBDictionary{{"0", true}, {"1", int64_t(100)}}, 0},
        {"false with a code", OBDictionary{{"0", false}, {"1", int64_t(112)}}, 112},
        {"refused", OBDictionary{{"2", VSErrorNotEntitled}}, VSErrorNotEntitled},
        {"wrong shape", OBDictionary{{"0", "yes"}}, VSErrorConnectionInvalid},
        {"no answer in time", std::nullopt, VSErrorConnectionInvalid},
    };
    // From here on the five-second timeout passes by moving the clock by hand, without a real
    // wait.
    OBManualClockScope manual;
    // Time moves only when the test moves it: the messages travel on other threads.
    OBClock::shared().setAdvancesWhenIdle(false);
    manager->setTimeoutInterval(5);
    for (const auto& c : cases) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(c.what) + ", " + a.what);
            if (a.reply) daemon->answer(c.number, *a.reply);
            else daemon->ignore(c.number);
            size_t before = daemon->requestCount(c.number);
            std::atomic<int> calls{0};
            Ref<OBError> error;
            c.call([&](const Ref<OBError>& e) {
                // Stored before the count goes up: the test thread reads the error only after it
                // has seen the atomic count change, so the write is complete by then.
                error = e;
                ++calls;
            });
            // The request must have reached the daemon before time moves, or the silent case could
            // time out without having sent anything.
            ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(c.number) == before + 1; }));
            if (!a.reply) OBTestPump::runFor(5);
            ASSERT_TRUE(OBTestPump::runUntil([&] { return calls > 0; }));
            // Another five seconds carries an answered call past its timeout too. A timer still
            // running would then raise the count to 2.
            OBTestPump::runFor(5);
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(error ? error->code() : 0, a.code);
            OBValue sent = daemon->requests(c.number).back();
            for (const auto& [key, value] : c.sent) EXPECT_EQ(sent[key], value) << key;
        }
    }
}

TEST_F(VSDownloadManagerTest, PropertiesAndTheForgottenQueue) {
    registerAndList();
    // Properties come back by name and external ones by position, so the checks below use a key
    // for one and index 0 for the other.
    daemon->answer(13, {{"0", OBDictionary{{Title, "Emma"}}}});
    daemon->answer(27, {{"0", OBArray{0.5}}});
    OBValue values, external;
    std::atomic<int> done{0};
    manager->getValuesForProperties_external_ofDownload_completionBlock({Title}, false, 11, [&](const OBValue& v, const Ref<OBError>&) {
        values = v;
        ++done;
    });
    manager->getValuesForProperties_external_ofDownload_completionBlock({Percent}, true, 11, [&](const OBValue& v, const Ref<OBError>&) {
        external = v;
        ++done;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done == 2; }));
    EXPECT_EQ(values[Title].string(), "Emma");
    EXPECT_DOUBLE_EQ(external[0].doubleValue(), 0.5);
    EXPECT_EQ(daemon->requests(13).at(0)["2"], OBValue(OBArray{Title}));

    // Takes no completion, so the request's arrival at the daemon is what can be waited for.
    manager->removePersistedStateForIdentifier("VSDownloadQueue");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(6) == 1; }));
    EXPECT_EQ(daemon->requests(6)[0]["1"].string(), "VSDownloadQueue");
}

TEST_F(VSDownloadManagerTest, ADaemonThatGoesEndsEveryWaitingCallWithOneError) {
    registerAndList();
    // Leaves the resume call waiting, and the timeout stays at its 60 seconds, so the daemon's
    // going is what ends the call.
    daemon->ignore(19);
    std::atomic<int> calls{0};
    Ref<OBError> error;
    manager->controlDownloads(VSDownloadManagerResumeMessage, {11}, [&](const Ref<OBError>& e) {
        error = e;
        ++calls;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(19) == 1; }));
    // Stopped only once it holds the request. TearDown calls stop again, so a second stop has to
    // be harmless.
    daemon->stop();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return calls > 0; }));
    // Gives a second completion the chance to run before the count is checked.
    OBTestPump::drain();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), VSErrorConnectionInvalid);
}

TEST_F(VSDownloadManagerTest, NewsThatComeBeforeTheHandlerIsSetReachItInOrder) {
    registerAndList();
    ASSERT_TRUE(daemon->push(0, {{"0", int64_t(1006)}, {"1", OBArray{std::string(VSDownloadKindEBook)}}}));
    // Once the kind shows, the manager has dealt with 1006, so that message came while no handler
    // was set.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->downloadKindsUsingNetwork().size() == 1; }));
    // The handler runs on the manager's queue while the test thread polls the vector.
    std::mutex lock;
    std::vector<std::string> heard;
    manager->setDaemonMessageHandler([&](const OBValue& message) {
        std::lock_guard guard(lock);
        // The empty message that takes the registration has no "0", hence the test for the key
        // before reading a number.
        heard.push_back(message.dictionary().contains("0") ? std::to_string(message["0"].longLongValue()) : "taken");
    });
    ASSERT_TRUE(daemon->push(0, {{"0", int64_t(1008)}, {"1", OBArray{int64_t(12)}}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        std::lock_guard guard(lock);
        // Two kept messages and the one pushed after the handler was set.
        return heard.size() == 3;
    }));
    EXPECT_EQ(heard, (std::vector<std::string>{"taken", "1006", "1008"})) << "the registration's answer came before the handler";
}
