#pragma once
// The uploads' tests: a device root, a loopback upload service whose
// addresses the bag names, the uploads database and a file to send.

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/uploads/DirectUploadDatabaseSchema.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>

class UploadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        std::filesystem::create_directories(std::filesystem::path(DirectUploadDatabaseSchema::databasePath()).parent_path());
        serveBag({});
        contents.resize(600000);
        for (size_t i = 0; i < contents.size(); ++i) contents[i] = char('a' + (i * 7 + i / 251) % 26);
        assetPath = root.path() + "/asset.jpg";
        std::ofstream(assetPath, std::ios::binary) << contents;
    }
    void TearDown() override {
        daemon->stop();
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->removeObjectForKey("VIDirectUploadURL");
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    // The bag: the three upload endpoints on the loopback service, plus the extra values.
    void serveBag(const OBDictionary& extra) {
        OBDictionary bag{{"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})}};
        for (const char* key : {"directUploaderRichPostAudio", "directUploaderRichPostImage", "directUploaderRichPostVideo"})
            bag.set(key, OBValue(server.URLString(std::string("/") + key)));
        bag.set(std::string(VSVURLBagKeyVeltrune), OBValue::dictionary({{"createSocialPost", server.URLString("/createSocialPost")},
                                                                        {"activityStatus", server.URLString("/activityStatus")}}));
        // A null value takes the key out.
        for (const auto& [key, value] : extra)
            if (value.isNull()) bag.erase(key);
            else bag.set(key, value);
        daemon->answer(25, {{"0", OBValue(bag)}});
        server.handle("/bag", OBTestHTTPResponse::text(
                                  OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(bag), OBPropertyListXMLFormat_v1_0, 0, nullptr)
                                      ->toString()));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
        VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate();
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    static OBTestHTTPResponse plist(const OBValue& value) {
        return OBTestHTTPResponse::text(
            OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString());
    }
    static OBTestHTTPResponse token(const std::string& value) {
        return OBTestHTTPResponse::json(R"({"responses":[{"token":")" + value + R"(","tokenType":"AssetToken"}]})");
    }

    // Runs the block on the queue and waits for it.
    static void onQueue(OBDispatchQueue* queue, const std::function<void()>& block) {
        std::atomic<bool> done{false};
        obDispatchAsync(queue, [&] {
            block();
            done = true;
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }, 10));
    }

    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({25});
    std::string contents, assetPath;
};
