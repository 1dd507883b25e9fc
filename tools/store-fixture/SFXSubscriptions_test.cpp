// The store fixture's subscription routes, asked over HTTP as the daemon asks them.
#include "tools/store-fixture/SFXSubscriptions.h"

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/store-fixture/SFXStoreProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A POST over a connection bound to the given loopback address: "<status> <body>".
std::string postFrom(const std::string& local, int port, const std::string& path, const std::string& body) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, local.c_str(), &from.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(uint16_t(port));
    std::string answer;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: text/xml\r\n" +
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        if (::send(fd, request.data(), request.size(), 0) == ssize_t(request.size()))
            for (char buffer[4096]; ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);) {
                if (n < 0) break;
                answer.append(buffer, size_t(n));
            }
    }
    ::close(fd);
    size_t blank = answer.find("\r\n\r\n");
    if (answer.size() < 12 || blank == std::string::npos) return answer;
    return answer.substr(9, 3) + " " + answer.substr(blank + 4);
}

OBValue plistOf(const std::string& body) {
    return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
}

TEST(SFXSubscriptions, AnswersTheCarrierCheckInTurnAndTheEntitlementsSinceADate) {
    OBTemporaryDeviceRoot root;
    const std::string scenario = root.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"services": {"subscription": {
        "carrierAnswers": [{"checkBack": true, "waitTime": 10},
                           {"zorbiCarrierBundleStatus": 4, "zorbiHeaderEnrichmentUrl": "{base}/carrier/he"}],
        "entitlementsModified": 1000000000, "refreshInterval": 60}}})";
    SFXStoreProcess store({"--scenario", scenario});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    httplib::Client client("127.0.0.1", store.port());

    OBValue bag = plistOf(client.Get("/bag")->body);
    EXPECT_EQ(bag["zbEntitlementsRefreshIntervalInSeconds"].longLongValue(), 60);
    EXPECT_EQ(bag["disableSubscrption"].string(), store.URLString("/store/disableSubscrption"));

    auto preflight = [&] { return plistOf(client.Post("/store/zorbiHeaderEnrichment", "{}", "application/json")->body); };
    EXPECT_TRUE(preflight()["checkBack"].boolValue());
    OBValue second = preflight();
    EXPECT_EQ(second["zorbiHeaderEnrichmentUrl"].string(), store.URLString("/carrier/he"));
    EXPECT_EQ(preflight()["zorbiCarrierBundleStatus"].longLongValue(), 4);  // the last answer repeats
    // The carrier's page tells the cellular stand-in by the address the request left from.
    EXPECT_EQ(postFrom("127.0.0.2", store.port(), "/carrier/he", "<validate/>"), "200 line identified");
    EXPECT_EQ(postFrom("127.0.0.1", store.port(), "/carrier/he", "<validate/>"), "403 not on this network");

    EXPECT_EQ(client.Get("/store/zbEntitlementsSrv", {{"If-Modified-Since", "Sun, 09 Sep 2001 01:46:40 GMT"}})->status, 304);
    auto older = client.Get("/store/zbEntitlementsSrv", {{"If-Modified-Since", "Sat, 08 Sep 2001 01:46:40 GMT"}});
    EXPECT_EQ(older->status, 200);
    EXPECT_TRUE(plistOf(older->body)["entitlements"]["music"].boolValue());
    EXPECT_EQ(plistOf(client.Post("/store/disableSubscrption", "{}", "application/json")->body)["statusCode"].longLongValue(), 0);

    OBValue state = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(client.Get("/_fixture/state")->body), 0, nullptr);
    EXPECT_EQ(state["subscriptions"]["preflights"].count(), 3u);
    OBValue calls = state["subscriptions"]["carrierCalls"];
    ASSERT_EQ(calls.count(), 2u);
    EXPECT_EQ(calls[0]["from"].string(), "127.0.0.2");
    EXPECT_TRUE(calls[0]["cellular"].boolValue());
    EXPECT_FALSE(calls[1]["cellular"].boolValue());
    EXPECT_EQ(state["subscriptions"]["changes"][0]["key"].string(), "disableSubscrption");
}

}  // namespace
