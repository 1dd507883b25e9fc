#include "platform/frameworks/tradewell/VSAuthenticationContext.h"

#include <gtest/gtest.h>

TEST(VSAuthenticationContext, TravelsWholeAndNeverDescribesItsPassword) {
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::make();
    context->setRequiredUniqueIdentifier(1234567890);
    context->setAccountName("reader@example.com");
    context->setInitialPassword("fixture-password");
    context->setPromptStyle(VSAuthenticationPromptStyleSkipWhenAuthenticated);
    context->setRequestParameters({{"why", "serverDialog"}});
    context->setValue_forHTTPHeaderField("com.example.client", "X-Orivane-Client-Application");
    context->setCanCreateNewAccount(false);
    context->setShouldSuppressDialogs(true);

    Ref<VSAuthenticationContext> decoded = VSAuthenticationContext::initWithWyreEncoding(context->copyWyreEncoding());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->copyWyreEncoding(), context->copyWyreEncoding());
    EXPECT_EQ(decoded->initialPassword(), "fixture-password");
    EXPECT_FALSE(decoded->canCreateNewAccount());
    EXPECT_TRUE(decoded->canSetActiveAccount());
    EXPECT_EQ(context->description().find("fixture-password"), std::string::npos);
    EXPECT_NE(context->description().find("****"), std::string::npos);

    Ref<VSAuthenticationContext> retry = context->copy();
    retry->setAccountName("typed@example.com");
    EXPECT_EQ(context->accountName(), "reader@example.com");
}

TEST(VSAuthenticationContext, TheOlderEncodingAndWrongClassesRead) {
    Ref<VSAuthenticationContext> older = VSAuthenticationContext::initWithWyreEncoding(
        OBValue(OBDictionary{{"requiredUniqueIdentifier", 42}, {"accountName", "a@example.com"}, {"allowsRetry", "no"}}));
    ASSERT_TRUE(older);
    EXPECT_EQ(older->requiredUniqueIdentifier(), 42);
    EXPECT_TRUE(older->allowsRetry());
    EXPECT_FALSE(VSAuthenticationContext::initWithWyreEncoding(OBValue("junk")));
    EXPECT_FALSE(VSAuthenticationContext::make()->requiredUniqueIdentifier());
    auto account = VSAccount::make();
    account->setUniqueIdentifier(7);
    account->setAlternateDSID("alt-7");
    EXPECT_EQ(VSAuthenticationContext::initWithAccount(account.get())->altDSID(), "alt-7");
}
