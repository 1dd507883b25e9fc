// The store fixture's updatable-asset manifests, asked over HTTP as the daemon asks them.
#include "tools/store-fixture/SFXUpdatableAssets.h"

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

TEST(SFXUpdatableAssets, ServesThePublishedManifestSinceADateAndEachAssetWithItsDigest) {
    OBTemporaryDeviceRoot root;
    const std::string scenario = root.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"services": {"updatableAssets": {"clients": {"com.example.reader": {"manifests": [
        {"version": "1", "pollInterval": 600, "assets": [{"name": "a.css", "version": "1", "text": "one"}]},
        {"version": "2", "assets": [{"name": "a.css", "version": "2", "text": "two", "absolute": true},
                                    {"name": "b.bin", "version": "1", "bytes": 1000, "md5": "00000000000000000000000000000000"}]}]}}}}})";
    SFXStoreProcess store({"--scenario", scenario});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    httplib::Client client("127.0.0.1", store.port());

    OBValue bag = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(client.Get("/bag")->body), 0, nullptr, nullptr);
    const std::string manifestURL = store.URLString("/assets/com.example.reader/manifest.json");
    EXPECT_EQ(bag["itml-app-urls"]["com.example.reader"].string(), manifestURL);

    auto first = client.Get("/assets/com.example.reader/manifest.json");
    ASSERT_EQ(first->status, 200);
    OBValue manifest = jsonOf(first->body);
    EXPECT_EQ(manifest["version"].string(), "1");
    EXPECT_EQ(manifest["pollInterval"].longLongValue(), 600);
    EXPECT_EQ(manifest["assets"][0]["url"].string(), "files/a.css-1");
    EXPECT_EQ(manifest["assets"][0]["md5"].string(), OBDigest::digest(OBDigest::Algorithm::MD5, "one", 3).hexadecimalString());
    EXPECT_EQ(client.Get("/assets/com.example.reader/files/a.css-1")->body, "one");
    std::string modified = first->get_header_value("Last-Modified");
    EXPECT_EQ(client.Get("/assets/com.example.reader/manifest.json", {{"If-Modified-Since", modified}})->status, 304);

    auto publish = [&](const std::string& version) {
        return client.Post("/_fixture/publish-assets", R"({"client": "com.example.reader", "version": ")" + version + "\"}", "application/json")->status;
    };
    EXPECT_EQ(publish("3"), 404);
    EXPECT_EQ(publish("2"), 200);
    auto second = client.Get("/assets/com.example.reader/manifest.json", {{"If-Modified-Since", modified}});
    ASSERT_EQ(second->status, 200) << "a manifest published later is modified later";
    manifest = jsonOf(second->body);
    EXPECT_EQ(manifest["assets"][0]["url"].string(), store.URLString("/assets/com.example.reader/files/a.css-2"));
    EXPECT_EQ(manifest["assets"][1]["md5"].string(), "00000000000000000000000000000000") << "a scripted digest stands for the body's";
    EXPECT_EQ(client.Get("/assets/com.example.reader/files/b.bin-1")->body.size(), 1000u);
    EXPECT_EQ(client.Get("/assets/com.example.other/manifest.json")->status, 404);

    OBValue state = jsonOf(client.Get("/_fixture/state")->body)["updatableAssets"];
    EXPECT_EQ(state["published"]["com.example.reader"].string(), "2");
    ASSERT_EQ(state["manifestRequests"].count(), 3u);
    EXPECT_EQ(state["manifestRequests"][1]["status"].longLongValue(), 304);
    EXPECT_EQ(state["manifestRequests"][1]["ifModifiedSince"].string(), modified);
    EXPECT_EQ(state["assetRequests"].count(), 2u);
}

}  // namespace
