// The store fixture's media-social routes, asked over HTTP as the daemon asks them.
#include "tools/store-fixture/SFXMediaSocial.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/store-fixture/SFXStoreProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

namespace {

OBValue jsonOf(const std::string& body) { return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(body), 0, nullptr); }
OBValue plistOf(const std::string& body) {
    return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
}

TEST(SFXMediaSocial, UploadsAnswerATokenPostsAndPollsAnswerInTurnAfterTheScriptedRefusals) {
    OBTemporaryDeviceRoot root;
    const std::string scenario = root.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"services": {"mediaSocial": {"unauthorizedCount": 1,
        "postAnswers": [{"status": "success", "state": "processing", "id": "act-1", "pollInterval": 30}],
        "statusAnswers": {"act-1": [{"status": "success", "state": "processing"}, {"status": "success", "state": "published"}]}}}})";
    SFXStoreProcess store({"--scenario", scenario});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    httplib::Client client("127.0.0.1", store.port());

    OBValue bag = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(client.Get("/bag")->body), 0,
                                                                                         nullptr, nullptr);
    EXPECT_EQ(bag["directUploaderRichPostImage"].string(), store.URLString("/store/directUploaderRichPostImage"));
    EXPECT_EQ(bag[SFXMediaSocialBagKey]["createSocialPost"].string(), store.URLString("/store/createSocialPost"));

    const std::string bytes(70000, 'z');
    auto refused = client.Post("/store/directUploaderRichPostImage", bytes, "image/jpeg");
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(jsonOf(refused->body)["failureType"].string(), "2034");
    auto uploaded = client.Post("/store/directUploaderRichPostImage", bytes, "image/jpeg");
    ASSERT_EQ(uploaded->status, 200);
    EXPECT_EQ(jsonOf(uploaded->body)["responses"][0]["token"].string(), "token-1");

    EXPECT_EQ(plistOf(client.Post("/store/createSocialPost", R"({"shareText": "hi"})", "application/json")->body)["id"].string(), "act-1");
    auto poll = [&] { return plistOf(client.Get("/store/activityStatus?activities=act-1,act-2")->body)["activities"]; };
    EXPECT_EQ(poll()["act-1"]["state"].string(), "processing");
    OBValue second = poll();
    EXPECT_EQ(second["act-1"]["state"].string(), "published");
    EXPECT_EQ(second["act-2"]["state"].string(), "published");

    OBValue state = jsonOf(client.Get("/_fixture/state")->body)["mediaSocial"];
    ASSERT_EQ(state["uploads"].count(), 1u);
    EXPECT_EQ(state["uploads"][0]["length"].longLongValue(), 70000);
    EXPECT_EQ(state["uploads"][0]["md5"].string(), OBDigest::digest(OBDigest::Algorithm::MD5, bytes.data(), bytes.size()).hexadecimalString());
    EXPECT_EQ(state["posts"][0]["shareText"].string(), "hi");
    EXPECT_EQ(state["polls"].count(), 2u);
}

}  // namespace
