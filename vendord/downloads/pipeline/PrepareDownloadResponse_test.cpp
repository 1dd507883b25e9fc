/*
 * Pins two answers a response derives from its fields: the identifier of its URL session and which
 * verdicts are successes. The first test runs a table of setters and expected strings, the second
 * walks through the verdict numbers. Neither opens a session or sends a request.
 */
#include "vendord/downloads/pipeline/PrepareDownloadResponse.h"

#include "platform/core/OBURL.h"
#include "platform/net/OBMutableURLRequest.h"

#include <gtest/gtest.h>

#include <functional>

// Whole strings are compared, so the order of the parts is pinned as well as their presence; a
// changed order would put the same transfer into a differently named session.
TEST(PrepareDownloadResponse, SessionIdentifiersNameWhatShapesTheSession) {
    struct Case {
        const char* what;
        std::function<void(PrepareDownloadResponse*)> set;
        const char* identifier;
    };
    // Cellular access is a property of the request, not of the response, so this case needs a
    // request to show "wifi".
    auto wifiOnly = [](PrepareDownloadResponse* r) {
        auto request = OBMutableURLRequest::requestWithURL(OBURL::URLWithString("https://store.example/book.epub"));
        request->setAllowsCellularAccess(false);
        r->setURLRequest(request);
    };
    const Case cases[] = {
        {"a client's plain transfer", [](PrepareDownloadResponse* r) { r->setClientIdentifier("com.orivane.Folians"); },
         "com.orivane.vendord.com.orivane.Folians.default"},
        {"discretionary, powered, Wi-Fi only, a minute",
         [&](PrepareDownloadResponse* r) {
             r->setDiscretionary(true);
             r->setRequiresPowerPluggedIn(true);
             wifiOnly(r);
             r->setTimeoutIntervalForRequest(60);
         },
         "com.orivane.vendord.discretionary.powered.wifi.timeout_60.000000.default"},
        {"a secondary id and audio-visual options",
         [](PrepareDownloadResponse* r) {
             r->setClientIdentifier("com.orivane.Folians");
             r->setClientSecondaryIdentifier("ticket");
             // Deliberately empty: having options at all is what selects "av".
             r->setMediaAssetDownloadSessionOptions(OBDictionary{});
         },
         "com.orivane.vendord.com.orivane.Folians.ticket.av"},
        {"empty identifiers count as none", [](PrepareDownloadResponse* r) { r->setClientIdentifier(""); }, "com.orivane.vendord.default"},
    };
    for (const auto& c : cases) {
        // A fresh response for each row, so no setting leaks into the next.
        auto response = PrepareDownloadResponse::make();
        c.set(response.get());
        EXPECT_EQ(response->URLSessionIdentifier(), c.identifier) << c.what;
    }
}

TEST(PrepareDownloadResponse, OnlyPreparedAndFinishOnlyAreSuccesses) {
    // Goes one past the last named verdict, to show that an unknown number is no success.
    for (int64_t result = 0; result <= 5; ++result) {
        auto response = PrepareDownloadResponse::make();
        response->setResult(result);
        EXPECT_EQ(response->isSuccessfulPreparation(), result == 0 || result == 3) << result;
    }
}
