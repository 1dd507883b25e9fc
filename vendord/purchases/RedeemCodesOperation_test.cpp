// Code redemption against the loopback store: headless answers and batch
// stops, the redemption service's statuses and body, and the request limits.
#include "vendord/purchases/RedeemCodesOperation.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/purchases/SideStoreTestFixture.h"

namespace {

// GIFT-1 succeeds plainly, STOP-1 succeeds but cancels the rest of its batch, and the others fail
// in different shapes. The failure type appears once as the number 3 and once as the string
// "3501", so both forms have to end up as an integer error code. UNKNOWN, which the tests also
// send, is left out on purpose to get the answer for a code the store does not have.
const char kScenario[] = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "services": {"redeem": {"codes": {
      "GIFT-1": {"status": 0, "redeemed": "gift"},
      "STOP-1": {"status": 0, "cancel-purchase-batch": true},
      "USED-3": {"failureType": 3, "dialog": {"title": "Code Already Used", "message": "Try another."}},
      "LATE-9": {"failureType": "3501", "customerMessage": "This code has expired."},
      "NO-STATUS": {"redeemed": "maybe"},
      "REFUSED": {"status": -1, "userPresentableErrorMessage": "Not in this store."}},
    "metadata": {"GIFT-1": 1001}}}})";

// Helpers shared by the tests below. A test first starts the store with a scenario and signs in,
// then redeems, and afterwards compares the operation's response with what the store recorded.
class RedeemCodesOperationTest : public SideStoreTest {
protected:
    // Runs the operation to its end before returning, so callers can read its success and response
    // straight away. One flag picks the path: headless codes are marked as not recognized by the
    // camera, while redeem(codes, false) marks them as recognized, which the service test later
    // finds in the body.
    Ref<RedeemCodesOperation> redeem(std::vector<std::string> codes, bool headless = true) {
        auto operation = RedeemCodesOperation::initWithRedeemCodes(std::move(codes));
        operation->setHeadless(headless);
        operation->setCameraRecognized(!headless);
        operation->setUserAgent("Reader/1.0");
        operation->start();
        return operation;
    }
    // Filters the store's own record of redemptions by key, keeping the recorded order. Comparing
    // the whole list therefore checks which codes were sent, how often and in what order.
    std::vector<std::string> redeemedKeys(const std::string& key) {
        std::vector<std::string> codes;
        // The state is held in a named value because the loop walks an array nested inside it.
        const OBValue state = store->state();
        for (const auto& r : state["extras"]["redemptions"].array())
            if (r["key"].stringValue() == key) codes.push_back(r["code"].stringValue());
        return codes;
    }
    // Flattens an error into a domain and code that compare in one step. A code without an error
    // gives {"none", 0}, so a missing failure shows up as a readable mismatch instead of a null
    // dereference; the description is then left untouched.
    static std::pair<std::string, int64_t> errorOf(const VSRedeemCodesResponse* response, const std::string& code, std::string* description = nullptr) {
        Ref<OBError> error = response->errorForCode(code);
        if (!error) return {"none", 0};
        if (description) *description = error->localizedDescription();
        return {error->domain(), error->code()};
    }
};

// Success of the operation means the batch was worked through, not that each code was accepted:
// here one code is redeemed and three fail, and the failures are found per code in the response.
TEST_F(RedeemCodesOperationTest, HeadlessCodesAreRedeemedOrFailWithTheStoresFailure) {
    start(kScenario);
    signIn();
    auto operation = redeem({"GIFT-1", "USED-3", "LATE-9", "UNKNOWN"});
    ASSERT_TRUE(operation->success());
    Ref<VSRedeemCodesResponse> response = operation->redeemResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->redeemedCodes()["GIFT-1"]["redeemed"], OBValue("gift"));
    struct Case {
        const char* code;
        std::pair<std::string, int64_t> error;
        const char* description;
    } cases[] = {
        {"USED-3", {"VSServerErrorDomain", 3}, "Code Already Used"},  // no customer message: the dialog's title
        {"LATE-9", {"VSServerErrorDomain", 3501}, "This code has expired."},
        {"UNKNOWN", {"VSServerErrorDomain", 3500}, "This code is not valid."},
    };
    // The domain is the server's for these three, because a headless failure keeps the store's own
    // failure type: "3501" becomes 3501, and the unlisted code gets 3500.
    for (const auto& c : cases) {
        std::string description;
        EXPECT_EQ(errorOf(response.get(), c.code, &description), c.error) << c.code;
        EXPECT_EQ(description, c.description) << c.code;
    }
    // A refused code does not end the batch: USED-3 fails second, yet LATE-9 and UNKNOWN still
    // reach the store after it.
    EXPECT_EQ(redeemedKeys("p2-headless-redemption"), (std::vector<std::string>{"GIFT-1", "USED-3", "LATE-9", "UNKNOWN"}));
    EXPECT_FALSE(header(requestsFor("/store/p2-headless-redemption")[0], "VSHTTPHeaderXToken").empty());
}

// The cancelling code itself counts as redeemed. The codes behind it are never sent and land in
// neither list, so a caller can tell skipped codes from failed ones by their absence from both.
TEST_F(RedeemCodesOperationTest, AHeadlessBatchTheStoreCancelsStopsAfterThatCode) {
    start(kScenario);
    signIn();
    auto operation = redeem({"STOP-1", "GIFT-1", "USED-3"});
    ASSERT_TRUE(operation->success());
    Ref<VSRedeemCodesResponse> response = operation->redeemResponse();
    EXPECT_EQ(response->redeemedCodes().size(), 1u);
    EXPECT_TRUE(response->redeemedCodes().contains("STOP-1"));
    EXPECT_TRUE(response->failedCodes().empty());
    EXPECT_EQ(redeemedKeys("p2-headless-redemption"), (std::vector<std::string>{"STOP-1"}));
}

TEST_F(RedeemCodesOperationTest, ARequestThatFailsFailsItsCodeAndTheNextCodesGoOn) {
    start(kScenario);
    signIn();
    // Both codes go to this same path, so the fault has to be used up before GIFT-1 is sent;
    // otherwise the second expectation could not hold.
    ASSERT_TRUE(store->addFault(R"({"path": "/store/p2-headless-redemption", "status": 500})"));
    auto operation = redeem({"USED-3", "GIFT-1"});
    ASSERT_TRUE(operation->success());
    EXPECT_NE(operation->redeemResponse()->errorForCode("USED-3"), nullptr);
    EXPECT_TRUE(operation->redeemResponse()->redeemedCodes().contains("GIFT-1"));
}

// Without headless, the codes go through the redemption service, whose failures carry the client's
// error domain. The same UNKNOWN that gave VSServerErrorDomain 3500 above gives VSErrorDomain 3500
// here.
TEST_F(RedeemCodesOperationTest, TheRedemptionServiceSendsTheDeviceAndReadsTheStatus) {
    start(kScenario);
    signIn();
    auto operation = redeem({"GIFT-1", "NO-STATUS", "REFUSED", "UNKNOWN"}, false);
    ASSERT_TRUE(operation->success());
    Ref<VSRedeemCodesResponse> response = operation->redeemResponse();
    EXPECT_TRUE(response->redeemedCodes().contains("GIFT-1"));
    std::string description;
    // An answer that lacks a status is a failure, even though it has a "redeemed" entry. It gets
    // the same code 100 as the explicit status -1 of REFUSED, which differs by bringing its own
    // message.
    EXPECT_EQ(errorOf(response.get(), "NO-STATUS"), std::make_pair(std::string("VSErrorDomain"), int64_t(100)));
    EXPECT_EQ(errorOf(response.get(), "REFUSED", &description), std::make_pair(std::string("VSErrorDomain"), int64_t(100)));
    EXPECT_EQ(description, "Not in this store.");
    EXPECT_EQ(errorOf(response.get(), "UNKNOWN"), std::make_pair(std::string("VSErrorDomain"), int64_t(3500)));

    OBValue state = store->state()["extras"];
    // Metadata is asked for once per code, although the scenario holds an item for GIFT-1 alone; a
    // code without metadata is still sent for redemption.
    EXPECT_EQ(state["metadataRequests"].array().size(), 4u);
    // Asserted rather than expected, since the lines below index the first redemption.
    ASSERT_EQ(state["redemptions"].array().size(), 4u);
    OBValue body = state["redemptions"][0]["body"];
    EXPECT_EQ(body["code"], OBValue("GIFT-1"));
    EXPECT_EQ(body["response-content-type"], OBValue("application/json"));
    EXPECT_EQ(body["cameraRecognizedCode"], OBValue(true));
    EXPECT_FALSE(body["guid"].stringValue().empty());
    // The fixture's item 1001 is no installed application: no version goes.
    EXPECT_TRUE(body["installed-version"].isNull());
    EXPECT_EQ(header(requestsFor("/store/redeemCodeSrv")[0], "Content-Type"), "application/json");
}

// The limits are checked twice: first on the static check alone, then through a whole operation,
// to show that a refused list never leaves the device.
TEST_F(RedeemCodesOperationTest, OnlyBoundedPlainTextCodesAreSent) {
    // Each limit is tried at its edge and one past it: a code of exactly
    // RedeemCodesMaximumCodeBytes bytes passes and one byte more fails, and likewise for the
    // number of codes. An empty list and an empty code both fail. Line feed and 0x7f are refused
    // as control characters, and ff fe because it is not valid UTF-8, while the accented letters,
    // encoded as c3 a9, pass.
    struct Case {
        std::vector<std::string> codes;
        bool acceptable;
    } cases[] = {
        {{"GIFT-1"}, true},
        {{std::string(RedeemCodesMaximumCodeBytes, 'A')}, true},
        {std::vector<std::string>(RedeemCodesMaximumCount, "A"), true},
        {{}, false},
        {{""}, false},
        {{std::string(RedeemCodesMaximumCodeBytes + 1, 'A')}, false},
        {std::vector<std::string>(RedeemCodesMaximumCount + 1, "A"), false},
        {{"GIFT\n1"}, false},
        {{"GIFT\x7f"}, false},
        {{"\xff\xfe"}, false},
        {{"CADEAU-\xc3\xa9t\xc3\xa9"}, true},
    };
    // The index labels a failure because some of the codes cannot be printed.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(RedeemCodesOperation::codesAreAcceptable(cases[i].codes), cases[i].acceptable) << i;

    start(kScenario);
    signIn();
    // Each code here is valid by itself, so it is the count alone that makes the operation fail.
    auto operation = redeem(std::vector<std::string>(RedeemCodesMaximumCount + 1, "GIFT-1"));
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->code(), VSErrorInvalidArgument);
    EXPECT_FALSE(operation->redeemResponse());
    // The refusal comes before any traffic: there is an invalid-argument error, no response
    // object, and no request for even the first code.
    EXPECT_TRUE(requestsFor("/store/p2-headless-redemption").empty());
}

}  // namespace
