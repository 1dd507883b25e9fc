#include "platform/frameworks/tradewell/VSLookupProperties.h"

#include "platform/frameworks/tradewell/VSLookupResponse.h"

#include <gtest/gtest.h>

TEST(VSLookupProperties, TravelsWithItsParametersLocationAndTimeout) {
    Ref<VSLookupProperties> properties = VSLookupProperties::make();
    properties->setValue_forRequestParameter("1,2", VSLookupParameterItemIdentifiers);
    properties->setKeyProfile("lockup");
    properties->setLocation(std::pair(52.5, 13.4));
    properties->setTimeoutInterval(7.5);
    Ref<VSLookupProperties> back = VSLookupProperties::initWithWyreEncoding(properties->copyWyreEncoding());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->keyProfile(), "lockup");
    EXPECT_EQ(back->valueForRequestParameter(VSLookupParameterItemIdentifiers).string(), "1,2");
    EXPECT_EQ(back->location(), std::optional(std::pair(52.5, 13.4)));
    EXPECT_EQ(back->timeoutInterval(), std::optional(7.5));
    Ref<VSLookupProperties> copy = properties->copy();
    copy->setValue_forRequestParameter(OBValue(), VSLookupParameterItemIdentifiers);
    EXPECT_TRUE(properties->valueForRequestParameter(VSLookupParameterItemIdentifiers).isString());
    EXPECT_FALSE(VSLookupProperties::initWithWyreEncoding(OBValue("no")));
}

TEST(VSLookupProperties, ResponseReadsPropertiesAndKeepsItsExpiry) {
    Ref<VSLookupResponse> response = VSLookupResponse::initWithLookupDictionary(OBValue(OBDictionary{{"isAuthenticated", false}}));
    ASSERT_TRUE(response);
    response->setExpirationDate(OBDate::withTimeIntervalSinceReferenceDate(100));
    Ref<VSLookupResponse> back = VSLookupResponse::initWithWyreEncoding(response->copyWyreEncoding());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->valueForProperty(VSLookupPropertyIsAuthenticated).boolValue());
    EXPECT_TRUE(back->valueForProperty(VSLookupPropertyIsAuthenticated).isBool());
    EXPECT_EQ(back->expirationDate()->timeIntervalSinceReferenceDate(), 100);
    EXPECT_TRUE(back->valueForProperty("missing").isNull());
    EXPECT_FALSE(VSLookupResponse::initWithLookupDictionary(OBValue(OBArray{})));
}
