// Purchases against the scripted daemon: the endpoint connected first, the
// purchases sent, a response per purchase, and one completion however it ends.
#include "platform/frameworks/tradewell/VSPurchaseRequest.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Runs a purchase request against a scripted daemon on a hand-driven clock. SetUp scripts the
// daemon's replies, start() sends the purchases and has both blocks record into a Run, and the
// tests then push responses, stop the daemon or move the clock and look at what the Run collected.
class VSPurchaseRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time moves only when the test moves it: the messages travel on other threads.
        OBClock::shared().setAdvancesWhenIdle(false);
        // Message 101 carries the purchases and 107 connects the endpoint that responses are
        // pushed to. By default 101 is accepted with {"0": true}, while 107 gets no reply but is
        // still counted.
        daemon = VSScriptedDaemon::makeServingMessages({101, 107});
        ASSERT_TRUE(daemon);
        daemon->answer(101, {{"0", true}});
        daemon->ignore(107);
    }
    void TearDown() override { daemon->stop(); }

    // The counters are atomic, and each block writes its plain field before it bumps its counter,
    // so a test that has seen the count may read the field. A code of -1 means no completion yet;
    // 0 means one without an error.
    struct Run {
        std::atomic<int> responses{0}, completions{0};
        std::vector<int64_t> answered;
        int64_t code = -1;
    };
    // Both blocks hold the Run by reference, so it has to outlive the request: declare the Run
    // first, as the tests do.
    Ref<VSPurchaseRequest> start(Run& run, std::vector<Ref<VSPurchase>> purchases) {
        auto request = VSPurchaseRequest::initWithPurchases(std::move(purchases));
        // The same 60 that the tests pass to runFor, so one such call uses up the whole time-out.
        request->setTimeoutInterval(60);
        request->startWithPurchaseResponseBlock_completionBlock(
            [&run](VSPurchaseResponse* response) {
                run.answered.push_back(response->purchase()->uniqueIdentifier());
                ++run.responses;
            },
            [&run](const Ref<OBError>& error) {
                run.code = error ? error->code() : 0;
                ++run.completions;
            });
        return request;
    }
    // The message form that VSPurchaseResponse decodes: a purchase and one download, 11, with no
    // error.
    static OBValue responseFor(VSPurchase* purchase) {
        return OBValue(OBDictionary{{"purchase", purchase->copyWyreEncoding()}, {"downloadIdentifiers", OBArray{int64_t(11)}}});
    }

    OBTemporaryDeviceRoot root;
    // Built with the fixture, so the manual clock is already in place when SetUp changes its
    // settings.
    OBManualClockScope manual;
    Ref<VSScriptedDaemon> daemon;
};

}  // namespace

TEST_F(VSPurchaseRequestTest, EachPurchaseIsAnsweredAndTheRequestCompletesOnce) {
    auto emma = VSPurchase::initWithBuyParameters("productType=C&salableAdamId=42&pricingParameters=STDQ");
    auto persuasion = VSPurchase::initWithBuyParameters("productType=C&salableAdamId=43");
    persuasion->setBackgroundPurchase(true);
    // A response finds its purchase by this identifier, so two equal ones would make the rest of
    // the test meaningless.
    EXPECT_NE(emma->uniqueIdentifier(), persuasion->uniqueIdentifier());
    Run run;
    auto request = start(run, {emma, persuasion});
    // Waits for the endpoint as well as the message, since the pushes below go to endpoint 0.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(101) == 1 && daemon->endpointCount() == 1; }));
    EXPECT_EQ(daemon->requestCount(107), 1u) << "the endpoint is connected once";
    // Key "2" holds the purchases in the order they were given.
    OBValue sent = daemon->requests(101)[0]["2"];
    ASSERT_EQ(sent.count(), 2u);
    EXPECT_EQ(sent[0]["buyParameters"].string(), emma->buyParameters());
    EXPECT_EQ(sent[1]["isBackgroundPurchase"], OBValue(true));

    // Another client's purchase is not ours; ours come in one message or several.
    auto stranger = VSPurchase::initWithBuyParameters("salableAdamId=7");
    // The stranger comes first, so the request has to step over it and still take emma from the
    // same message.
    ASSERT_TRUE(daemon->push(0, {{"0", OBArray{responseFor(stranger.get()), responseFor(emma.get())}}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return run.responses == 1; }));
    EXPECT_EQ(run.completions, 0);
    // The second response for persuasion is a duplicate: the count must stay at 2 and the request
    // must complete once.
    ASSERT_TRUE(daemon->push(0, {{"0", OBArray{responseFor(persuasion.get()), responseFor(persuasion.get())}}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return run.completions == 1; }));
    // Lets the whole time-out pass after completion, to show that it brings no second one.
    OBTestPump::runFor(60);
    EXPECT_EQ(run.responses, 2);
    EXPECT_EQ(run.completions, 1);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.answered, (std::vector<int64_t>{emma->uniqueIdentifier(), persuasion->uniqueIdentifier()}));
}

TEST_F(VSPurchaseRequestTest, ARefusalAGoneDaemonOrTheTimeOutEndItWithOneError) {
    struct Case {
        const char* what;
        std::function<void()> then;
        int64_t code;
    };
    // The cases share one daemon, so the one that stops it has to be last. A refusal needs no
    // further step, because its answer is scripted before the request starts.
    const Case cases[] = {
        {"refused", [] {}, VSErrorNotEntitled},
        {"no answer in time", [] { OBTestPump::runFor(60); }, VSErrorConnectionInvalid},
        {"the daemon goes", [this] { daemon->stop(); }, VSErrorConnectionInvalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A refusal travels as an error under "1", where an acceptance has true under "0". In the
        // other cases the message arrives and stays unanswered.
        if (c.code == VSErrorNotEntitled) daemon->answer(101, {{"1", OBValue(VSError(VSErrorNotEntitled))}});
        else daemon->ignore(101);
        // The daemon's count runs on from case to case, so each case waits for one more than it
        // found.
        size_t before = daemon->requestCount(101);
        Run run;
        auto request = start(run, {VSPurchase::initWithBuyParameters("salableAdamId=42")});
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(101) == before + 1; }));
        c.then();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return run.completions > 0; }));
        // Gives a late time-out the chance to complete the request again after the refusal or the
        // stop.
        OBTestPump::runFor(60);
        EXPECT_EQ(run.completions, 1);
        EXPECT_EQ(run.responses, 0);
        EXPECT_EQ(run.code, c.code);
    }
}
