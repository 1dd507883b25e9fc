// The terms check and the full-screen terms alert against the loopback store,
// the alert played as the store UI service plays it (144, then its answer).
#include "vendord/purchases/AcceptTermsAndConditionsOperation.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "platform/dispatch/OBClock.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/purchases/AcceptTermsTestService.h"
#include "vendord/purchases/SideStoreTestFixture.h"
#include "vendord/frame/TilehomeUtility.h"

#include <thread>

namespace {

std::string scenario(const std::string& terms) {
    return R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
               "services": {"terms": )" + terms + "}}";
}
const std::string kPending = scenario(R"({"text": "Be kind to the store.", "version": 7})");

using TermsService = AcceptTermsTestService;

class AcceptTermsAndConditionsOperationTest : public SideStoreTest {
protected:
    // The dialog notifications the alert posts stay in this process: no notify service to reach.
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        SideStoreTest::SetUp();
    }
    // Runs the operation on a thread of its own: it waits for the alert's answer.
    Ref<AcceptTermsAndConditionsOperation> begin() {
        operation = AcceptTermsAndConditionsOperation::initWithAccount(accounts->activeAccount().get());
        runner = std::thread([op = operation] { op->start(); });
        return operation;
    }
    void end() {
        if (runner.joinable()) runner.join();
    }
    void TearDown() override {
        end();
        // The home screen's timers for the alerts (taken or not) run out before the next case, which may
        // read the dispatch clock's next deadline.
        EXPECT_TRUE(OBTestPump::runUntil([] { return OBClock::shared().nextDeadline() - OBClock::shared().now() > TilehomeAlertTimeout + 1; }, 30));
        SideStoreTest::TearDown();
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    OBArray acceptances() { return store->state()["extras"]["termsAcceptances"].array(); }

    Ref<AcceptTermsAndConditionsOperation> operation;
    std::thread runner;
};

TEST_F(AcceptTermsAndConditionsOperationTest, AcceptedTermsAskNothingOfTheUser) {
    start(scenario(R"({"text": "Be kind.", "version": 7, "accepted": [1234567890]})"));
    signIn();
    size_t pending = TilehomeUtility::sharedInstance()->pendingAlertCountForTesting();
    begin();
    end();
    EXPECT_TRUE(operation->success());
    EXPECT_TRUE(operation->isUserAccepted());
    EXPECT_EQ(TilehomeUtility::sharedInstance()->pendingAlertCountForTesting(), pending);
    EXPECT_TRUE(acceptances().empty());
    EXPECT_FALSE(header(requestsFor("/store/terms-check")[0], "VSHTTPHeaderXToken").empty());
}

TEST_F(AcceptTermsAndConditionsOperationTest, AnAcceptanceShowsTheTermsAndTellsTheStoreTheirVersion) {
    start(kPending);
    signIn();
    begin();
    TermsService service;
    ASSERT_TRUE(service.take());
    EXPECT_EQ(service.options["terms"], OBValue("Be kind to the store."));
    service.answer(OBValue(true));
    end();
    EXPECT_TRUE(operation->success());
    EXPECT_TRUE(operation->isUserAccepted());
    ASSERT_EQ(acceptances().size(), 1u);
    EXPECT_EQ(acceptances()[0]["version"], OBValue(int64_t(7)));
    // Accepted at the store: the next check asks nothing.
    auto again = AcceptTermsAndConditionsOperation::initWithAccount(accounts->activeAccount().get());
    again->start();
    EXPECT_TRUE(again->isUserAccepted());
}

TEST_F(AcceptTermsAndConditionsOperationTest, EveryOtherEndOfTheAlertIsARefusal) {
    start(kPending);
    signIn();
    enum class End { Dismissed, NotABoolean, False, Unanswered };
    for (End how : {End::Dismissed, End::NotABoolean, End::False, End::Unanswered}) {
        operation = AcceptTermsAndConditionsOperation::initWithAccount(accounts->activeAccount().get());
        if (how == End::Unanswered) operation->setAlertTimeout(1);
        runner = std::thread([op = operation] { op->start(); });
        TermsService service;
        ASSERT_TRUE(service.take());
        if (how == End::Dismissed) service.dismiss();
        if (how == End::NotABoolean) service.answer(OBValue(int64_t(1)));
        if (how == End::False) service.answer(OBValue(false));
        end();
        EXPECT_TRUE(operation->success()) << int(how);
        EXPECT_FALSE(operation->isUserAccepted()) << int(how);
    }
    EXPECT_TRUE(acceptances().empty());
}

TEST_F(AcceptTermsAndConditionsOperationTest, EmptyTermsOrNoAccountEndWithTheirErrorsAndNoAlert) {
    start(scenario(R"({"text": "", "version": 2})"));
    signIn();
    size_t pending = TilehomeUtility::sharedInstance()->pendingAlertCountForTesting();
    begin();
    end();
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->domain(), VSServerErrorDomain);
    EXPECT_EQ(operation->error()->code(), AcceptTermsErrorEmptyTerms);

    auto withoutAccount = AcceptTermsAndConditionsOperation::make();
    withoutAccount->start();
    EXPECT_FALSE(withoutAccount->success());
    ASSERT_TRUE(withoutAccount->error());
    EXPECT_EQ(withoutAccount->error()->code(), AcceptTermsErrorNoAccount);
    EXPECT_EQ(TilehomeUtility::sharedInstance()->pendingAlertCountForTesting(), pending);

    ASSERT_TRUE(store->addFault(R"({"path": "/store/terms-check", "status": 500})"));
    auto failed = AcceptTermsAndConditionsOperation::initWithAccount(accounts->activeAccount().get());
    failed->start();
    EXPECT_FALSE(failed->success());
    EXPECT_TRUE(failed->error());
}

}  // namespace
