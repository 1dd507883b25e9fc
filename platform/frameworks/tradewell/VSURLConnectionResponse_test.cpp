#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"

#include <gtest/gtest.h>

TEST(VSURLConnectionResponse, TravelsWithItsPageEvent) {
    auto event = VSMetricsPageEvent::make({"https://store.example/page", 1.5e9, 1.5e9 + 0.25, 1.5e9 + 0.5, "instance-7", "app=12"});
    auto response = VSURLConnectionResponse::make("https://store.example/page", 503, OBDictionary{{"Retry-After", "120"}},
                                                  OBData::fromString("busy"), event);
    auto back = VSURLConnectionResponse::initWithWyreEncoding(response->copyWyreEncoding());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->URL(), "https://store.example/page");
    EXPECT_EQ(back->statusCode(), 503);
    EXPECT_EQ(back->allHeaderFields(), (OBDictionary{{"Retry-After", "120"}}));
    EXPECT_EQ(back->bodyData(), OBData::fromString("busy"));
    ASSERT_TRUE(back->metricsPageEvent());
    EXPECT_EQ(back->metricsPageEvent()->copyWyreEncoding(), event->copyWyreEncoding());
    EXPECT_EQ(back->metricsPageEvent()->fields().serverTiming, "app=12");

    // Without an event, or the headers it names, the encoding carries none of them.
    auto plain = VSURLConnectionResponse::make("http://h/", 200, {}, {});
    EXPECT_FALSE(plain->copyWyreEncoding().dictionary().contains("metricsPageEvent"));
    EXPECT_FALSE(VSURLConnectionResponse::initWithWyreEncoding(plain->copyWyreEncoding())->metricsPageEvent());
    EXPECT_FALSE(VSMetricsPageEvent::make({"u", 1, 2, 3, "", ""})->copyWyreEncoding().dictionary().contains("xpAppInstance"));
}
