#include "platform/frameworks/tradewell/VSVServerAuthenticateRequest.h"

#include <gtest/gtest.h>

TEST(VSVServerAuthenticateRequest, TravelsWithItsDialogAndContextAndNeedsADialog) {
    OBDictionary dialog{{"title", OBValue("Sign In")}, {"buttons", OBValue(OBArray{})}};
    Ref<VSVServerAuthenticateRequest> request = VSVServerAuthenticateRequest::initWithDialogDictionary(dialog);
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::make();
    context->setAccountName("reader@example.com");
    context->setInitialPassword("secret");
    request->setAuthenticationContext(context.get());
    Ref<VSVServerAuthenticateRequest> read = VSVServerAuthenticateRequest::initWithWyreEncoding(request->copyWyreEncoding());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->dialogDictionary()["title"].stringValue(), "Sign In");
    ASSERT_TRUE(read->authenticationContext());
    EXPECT_EQ(read->authenticationContext()->accountName(), "reader@example.com");
    // Without a context the request carries none (the active account's is taken).
    EXPECT_FALSE(VSVServerAuthenticateRequest::initWithWyreEncoding(OBValue(OBDictionary{{"dialog", OBValue(dialog)}}))->authenticationContext());
    for (const OBValue& wrong : {OBValue(), OBValue("dialog"), OBValue(OBDictionary{{"dialog", OBValue("Sign In")}})})
        EXPECT_FALSE(VSVServerAuthenticateRequest::initWithWyreEncoding(wrong));
}
