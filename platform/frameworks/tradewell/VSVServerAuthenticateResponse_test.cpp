#include "platform/frameworks/tradewell/VSVServerAuthenticateResponse.h"

#include <gtest/gtest.h>

TEST(VSVServerAuthenticateResponse, TravelsWholeAndValuesOfTheWrongClassReadAsNone) {
    Ref<VSVServerAuthenticateResponse> response = VSVServerAuthenticateResponse::make();
    response->setAuthenticatedAccountDSID(1234567890);
    response->setRedirectURL("https://store.example/next");
    response->setPerformedButtonIndex(1);
    response->setSelectedButtonIndex(0);
    Ref<VSVServerAuthenticateResponse> read = VSVServerAuthenticateResponse::initWithWyreEncoding(response->copyWyreEncoding());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->authenticatedAccountDSID(), 1234567890);
    EXPECT_EQ(read->redirectURL(), "https://store.example/next");
    EXPECT_EQ(read->performedButtonIndex(), 1);
    EXPECT_EQ(read->selectedButtonIndex(), 0);

    Ref<VSVServerAuthenticateResponse> odd = VSVServerAuthenticateResponse::initWithWyreEncoding(OBValue(OBDictionary{
        {"authenticatedAccountDSID", OBValue("1234567890")}, {"redirectURL", OBValue(int64_t(3))}, {"selectedButtonIndex", OBValue("1")}}));
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->authenticatedAccountDSID());
    EXPECT_EQ(odd->redirectURL(), "");
    EXPECT_EQ(odd->performedButtonIndex(), -1);
    EXPECT_EQ(odd->selectedButtonIndex(), -1);
    EXPECT_FALSE(VSVServerAuthenticateResponse::initWithWyreEncoding(OBValue("no")));
}
