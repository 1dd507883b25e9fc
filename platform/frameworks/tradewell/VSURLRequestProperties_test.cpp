#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <gtest/gtest.h>

TEST(VSURLRequestProperties, HeaderFieldsTravelAndSecretsNeverShow) {
    auto properties = VSURLRequestProperties::initWithURL("https://reader:hunter2@store.example/buy?x=1");
    properties->setValue_forHTTPHeaderField("1234567890", std::string(VSHTTPHeaderStoreAccountIdentifier));
    properties->setValue_forHTTPHeaderField("143441-1,29", std::string(VSHTTPHeaderStoreFront));
    properties->setValue_forHTTPHeaderField("Bearer t0ken", "Authorization");
    properties->setValue_forHTTPHeaderField("session=c00kie", "Cookie");
    properties->setValue_forHTTPHeaderField("bu7token", "VSHTTPHeaderXToken");
    properties->setUserAgent("Folians/1.0");
    properties->setClientIdentifier("Folians");

    auto copy = VSURLRequestProperties::initWithWyreEncoding(properties->copyWyreEncoding());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->valueForHTTPHeaderField("vshttpheaderstorefront"), "143441-1,29") << "fields compare without case";
    EXPECT_EQ(copy->userAgent(), "Folians/1.0");
    EXPECT_EQ(copy->clientIdentifier(), "Folians");
    copy->setValue_forHTTPHeaderField("", "authorization");
    EXPECT_EQ(copy->valueForHTTPHeaderField("Authorization"), "");

    std::string shown = properties->description();
    for (const char* secret : {"t0ken", "c00kie", "hunter2", "bu7token"}) EXPECT_EQ(shown.find(secret), std::string::npos) << shown;
    EXPECT_NE(shown.find("143441-1,29"), std::string::npos);
}

TEST(VSURLRequestProperties, FlagsTravelAndABodyStreamStaysInProcess) {
    auto properties = VSURLRequestProperties::initWithURL("https://store.example/upload");
    properties->setShouldProcessProtocol(false);
    properties->setHTTPShouldHandleCookies(false);
    properties->setAllowsBootstrapCellularData(true);
    properties->setHTTPBodyStream([](uint8_t*, size_t) -> int64_t { return 0; }, 12);
    auto travelled = VSURLRequestProperties::initWithWyreEncoding(properties->copyWyreEncoding());
    ASSERT_TRUE(travelled);
    EXPECT_FALSE(travelled->shouldProcessProtocol());
    EXPECT_FALSE(travelled->HTTPShouldHandleCookies());
    EXPECT_TRUE(travelled->allowsBootstrapCellularData());
    EXPECT_FALSE(VSURLRequestProperties::make()->allowsBootstrapCellularData());
    EXPECT_FALSE(travelled->HTTPBodyStream()) << "a stream is this process's";
    EXPECT_EQ(travelled->HTTPBodyStreamLength(), -1);
    auto copied = properties->copy();
    EXPECT_TRUE(copied->HTTPBodyStream());
    EXPECT_EQ(copied->HTTPBodyStreamLength(), 12);
    EXPECT_TRUE(VSURLRequestProperties::make()->shouldProcessProtocol());
    EXPECT_TRUE(VSURLRequestProperties::make()->HTTPShouldHandleCookies());
}
