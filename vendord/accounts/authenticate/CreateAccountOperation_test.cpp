#include "vendord/accounts/authenticate/CreateAccountOperation.h"

#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

// Each row: the DSID, the sign-up parameters; the address handed to the store client.
TEST(CreateAccountOperation, TheDSIDAndSignUpParametersGoAsEscapedQueryComponents) {
    struct Case {
        std::optional<int64_t> dsid;
        OBDictionary signup;
        std::string url;
    } cases[] = {
        {std::nullopt, {}, "http://?action=account"},
        {0, {}, "http://?action=account"},
        {1234567890, {}, "http://?action=account&dsid=1234567890"},
        {7, {{"product", OBValue("salableAdamId=1001&pricingParameters=STDQ")}},
         "http://?action=account&dsid=7&continuation=product%3DsalableAdamId%253D1001%2526pricingParameters%253DSTDQ"},
        // Nothing in a value can add a parameter or end the address.
        {std::nullopt, {{"a b", OBValue("x&dsid=1#frag")}}, "http://?action=account&continuation=a%2520b%3Dx%2526dsid%253D1%2523frag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Ref<VSAuthenticationContext> context = VSAuthenticationContext::make();
        context->setRequiredUniqueIdentifier(c.dsid);
        context->setSignupRequestParameters(c.signup);
        context->setPreferredMelodexStoreClient("com.orivane.Gallimart");
        EXPECT_EQ(CreateAccountOperation::URLStringForAuthenticationContext(*context), c.url);
        Ref<CreateAccountOperation> operation = CreateAccountOperation::initWithAuthenticationContext(context.get());
        ASSERT_TRUE(operation->openURLRequest()->URL());
        EXPECT_EQ(operation->openURLRequest()->URL()->absoluteString(), c.url);
        EXPECT_EQ(operation->openURLRequest()->targetIdentifier(), "com.orivane.Gallimart");
    }
}
