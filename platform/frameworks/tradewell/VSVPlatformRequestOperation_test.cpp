// The platform's unpersonalized lookup and the nearby-apps lookup against a
// loopback server.
#include "platform/frameworks/tradewell/VSVPlatformRequestOperation.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "platform/frameworks/tradewell/VSVLoadNearbyAppsOperation.h"
#include "platform/frameworks/tradewell/VSVPlatformContext.h"
#include "platform/net/testing/OBTestHTTPServer.h"

#include <gtest/gtest.h>

namespace {

// The call count is kept beside the result because a block that ran twice would otherwise just
// overwrite the first outcome unnoticed.
struct Outcome {
    Ref<VSLookupResponse> response;
    Ref<OBError> error;
    int calls = 0;
};

// Runs an operation to its end and returns what its block received. The block writes to a local by
// reference, so this depends on the operation finishing before start returns. It takes the base
// class, so the nearby-apps lookup goes through it as well.
Outcome run(VSVPlatformRequestOperation* operation) {
    Outcome outcome;
    operation->setResponseBlock([&](const Ref<VSLookupResponse>& r, const Ref<OBError>& e) {
        ++outcome.calls;
        outcome.response = r;
        outcome.error = e;
    });
    operation->start();
    return outcome;
}

TEST(VSVPlatformRequestOperation, AsksTheUnpersonalizedURLWithItsQueryAndStorefront) {
    OBTestHTTPServer server;
    server.handle("/lookup", OBTestHTTPResponse::json(R"({"results": {"1": {"name": "One"}}})"));
    // The address already has a query, which lets the test see that the operation adds to it and
    // doesn't replace it. The storefront has no suffix here; that is set on the request.
    auto context = VSVPlatformContext::initWithBagDictionary(
        OBDictionary{{"storeplatform-lookup-url-unpersonalized", OBValue(server.URLString("/lookup?version=2"))},
                     {"storefront", OBValue("143441-1,29")}});
    auto request = VSVPlatformRequestOperation::initWithPlatformContext(context.get());
    request->setItemIdentifiers({"1", "2", "3"});
    request->setCaller("com.example.reader");
    request->setKeyProfile("lockup");
    request->setStoreFrontSuffix(" t:reader1");
    request->setUserAgent("Reader/1.0");
    // This goes in as a free parameter, unlike the ones above, which have setters of their own.
    request->setValue_forRequestParameter(OBValue("en"), "lang");
    Outcome outcome = run(request.get());
    EXPECT_EQ(outcome.calls, 1);
    // On failure the message shows the operation's error, if there is one, and the test stops
    // before the null response is used.
    ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->description() : "");
    EXPECT_EQ(outcome.response->valueForProperty("results")["1"]["name"].stringValue(), "One");
    auto asked = server.requestsForPath("/lookup");
    ASSERT_EQ(asked.size(), 1u);
    // Each parameter is searched for separately, so the test doesn't depend on their order in the
    // query.
    EXPECT_NE(asked[0].query.find("version=2"), std::string::npos);
    // The commas between the identifiers are expected to arrive unescaped.
    EXPECT_NE(asked[0].query.find("id=1,2,3"), std::string::npos) << asked[0].query;
    EXPECT_NE(asked[0].query.find("caller=com.example.reader"), std::string::npos);
    EXPECT_NE(asked[0].query.find("p=lockup"), std::string::npos);
    EXPECT_NE(asked[0].query.find("lang=en"), std::string::npos);
    // Storefront and suffix arrive as one value, and the space between them comes from the suffix.
    EXPECT_EQ(asked[0].header("VSHTTPHeaderStoreFront").value_or(""), "143441-1,29 t:reader1");
    EXPECT_EQ(asked[0].header("User-Agent").value_or(""), "Reader/1.0");
}

// Each row: what the store answers, or no URL at all; the error's code.
TEST(VSVPlatformRequestOperation, FailuresComeToTheBlockOnceWithNoResponse) {
    OBTestHTTPServer server;
    // A status outside 200 to 299 fails before the body is decoded, so plain text serves here.
    server.handle("/failing", OBTestHTTPResponse::text("down", 503));
    // This answer succeeds as HTTP and as JSON, and fails only because its top level is an array.
    server.handle("/list", OBTestHTTPResponse::json("[1, 2]"));
    // A null path leaves the bag empty, so that case ends before a request is made and has its own
    // code. The other two share a code although they fail at different steps: the status check and
    // the shape check.
    struct Case {
        const char* url;
        int64_t code;
    } cases[] = {{nullptr, VSErrorNoUnpersonalizedLookupURL}, {"/failing", VSErrorUnknown}, {"/list", VSErrorUnknown}};
    for (const auto& c : cases) {
        OBDictionary bag;
        if (c.url) bag.set("storeplatform-lookup-url-unpersonalized", OBValue(server.URLString(c.url)));
        // The context is a temporary that dies at the end of this statement, so the operation has
        // to hold its own reference.
        auto request = VSVPlatformRequestOperation::initWithPlatformContext(VSVPlatformContext::initWithBagDictionary(bag).get());
        Outcome outcome = run(request.get());
        // One call is expected on failure too: the block is neither skipped nor called again.
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.response);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code(), c.code) << (c.url ? c.url : "no URL");
    }
}

TEST(VSVPlatformRequestOperation, TheBagsUnpersonalizedURLIsTakenOnlyWhenItIsOfTheWeb) {
    // The address is well formed but isn't a web one, so the context drops it while being built
    // and no lookup has to run.
    auto context = VSVPlatformContext::initWithBagDictionary(
        OBDictionary{{"storeplatform-lookup-url-unpersonalized", OBValue("file:///etc/passwd")}});
    EXPECT_TRUE(context->unpersonalizedLookupURLString().empty());
}

TEST(VSVLoadNearbyAppsOperation, AsksTheBaseURLWithThePlaceAndItsPointOfInterest) {
    OBTestHTTPServer server;
    server.handle("/nearby", OBTestHTTPResponse::json(R"({"results": []})"));
    // The base address is passed directly, so this operation needs no bag.
    auto request = VSVLoadNearbyAppsOperation::initWithBaseURL_location(server.URLString("/nearby"), {48.8566, 2.3522});
    request->setPointOfInterestIdentifier(OBValue("poi-1"));
    // A null identifier is set on purpose, to show below that it leaves no parameter behind.
    request->setPointOfInterestProviderIdentifier(OBValue());
    Outcome outcome = run(request.get());
    ASSERT_TRUE(outcome.response);
    auto asked = server.requestsForPath("/nearby");
    ASSERT_EQ(asked.size(), 1u);
    // Coordinates are written with six decimals, so 48.8566 arrives as 48.856600 and 2.3522 as
    // 2.352200.
    EXPECT_NE(asked[0].query.find("latitude=48.856600"), std::string::npos) << asked[0].query;
    EXPECT_NE(asked[0].query.find("longitude=2.352200"), std::string::npos);
    EXPECT_NE(asked[0].query.find("poiId=poi-1"), std::string::npos);
    // The name itself must be missing from the query; an empty value under it would fail here.
    EXPECT_EQ(asked[0].query.find("poiProviderId"), std::string::npos);
}

}  // namespace
