// Pass loading against the loopback store: the data arrives, but the passes
// framework is not on this system, so no pass is made.
#include "vendord/purchases/LoadTicketryPassOperation.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/purchases/SideStoreTestFixture.h"

namespace {

using LoadTicketryPassOperationTest = SideStoreTest;

TEST_F(LoadTicketryPassOperationTest, LoadedDataEndsWithNoPassAndTheErrorOnceAndSucceeds) {
    start();
    signIn();
    auto operation = LoadTicketryPassOperation::initWithAccountIdentifier(OBValue(kSideStoreTestDSID));
    int calls = 0;
    Ref<OBObject> pass;
    Ref<OBError> error;
    operation->setOutputBlock([&](const Ref<OBObject>& p, const Ref<OBError>& e) {
        ++calls;
        pass = p;
        error = e;
    });
    operation->start();
    EXPECT_TRUE(operation->success());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(pass);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), VSErrorDomain);
    EXPECT_EQ(error->code(), VSErrorUnknown);
    EXPECT_FALSE(operation->outputBlock());
    auto asked = requestsFor("/store/getAddCreditPassUrl");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(header(asked[0], "VSHTTPHeaderXToken").empty());
    auto made = LookupServiceSeams::shared()->callsNamed("-[Pass initWithData:error:]");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].arguments[0].longLongValue(), int64_t(std::string("fixture-pass-1234567890").size()));
}

TEST_F(LoadTicketryPassOperationTest, AFailedRequestHandsTheBlockItsErrorWithoutAskingForAPass) {
    start();
    ASSERT_TRUE(store->addFault(R"({"path": "/store/getAddCreditPassUrl", "status": 500})"));
    auto operation = LoadTicketryPassOperation::initWithAccountIdentifier(OBValue(kSideStoreTestDSID));
    Ref<OBError> error;
    operation->setOutputBlock([&](const Ref<OBObject>&, const Ref<OBError>& e) { error = e; });
    operation->start();
    EXPECT_FALSE(operation->success());
    EXPECT_TRUE(error);
    EXPECT_EQ(callsNamed("-[Pass initWithData:error:]"), 0u);
}

}  // namespace
