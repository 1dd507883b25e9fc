// External manifests: a public one over a loopback HTTPS server the device trusts, answered through the
// device's alerts, and a purchase-format one from a loopback store.
#include "vendord/downloads/queue/LoadExternalDownloadManifestOperation.h"

#include "platform/net/OBTLSTrustStore.h"
#include "platform/net/testing/OBTestTLSIdentity.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/queue/ExternalDownloadManifest.h"
#include "vendord/downloads/queue/StoreQueueTestStore.h"

#include <fstream>

namespace {

OBDictionary application(const std::string& bundle, const std::string& title, const std::string& url) {
    OBDictionary metadata{{"kind", "software"}, {"bundle-identifier", bundle}};
    if (!title.empty()) metadata.set("title", title);
    OBDictionary asset{{"kind", "software-package"}, {"url", url}};
    return {{"metadata", OBValue(metadata)}, {"assets", OBValue(OBArray{OBValue(asset)})}};
}

class LoadExternalDownloadManifestOperationTest : public StoreQueueTestStore {
protected:
    void SetUp() override {
        StoreQueueTestStore::SetUp();
        std::string certificate = root.path() + "/manifest-test.pem", key = root.path() + "/manifest-test.key";
        std::ofstream(certificate) << identity.certificatePEM();
        std::ofstream(key) << identity.keyPEM();
        ASSERT_TRUE(OBTLSTrustStore::installCertificateFile(certificate, "manifest-test"));
        secure = std::make_unique<OBTestHTTPServer>(certificate, key);
        // The alerts are answered through this root's notification hub: have it up before the first.
        std::atomic<bool> heard{false};
        int token = 0;
        PSNotifyCenter::shared()->registerDispatch(PSUserAlertsDidChangeNotification, &token, nullptr, [&heard](int) { heard = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            PSNotifyCenter::shared()->post(PSUserAlertsDidChangeNotification);
            return heard.load();
        }));
        PSNotifyCenter::shared()->cancel(token);
    }
    void TearDown() override {
        secure.reset();
        // Error dialogs go out on the main queue after the operation ended: dismiss them before the root goes.
        EXPECT_TRUE(OBTestPump::runUntil([] {
            for (const auto& alert : PSUserAlert::pendingAlerts()) PSUserAlert::respondToAlert(alert.identifier, PSUserAlertResponseCancel, {});
            return VIOperationQueue::mainQueue()->operationCount() == 0;
        }));
        StoreQueueTestStore::TearDown();
    }
    void serveManifest(const OBArray& items) {
        secure->handle("/manifest.plist", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"items", OBValue(items)}}))));
    }
    Ref<LoadExternalDownloadManifestOperation> operationFor(const std::string& url, int64_t format = 0, bool hidePrompts = false) {
        return LoadExternalDownloadManifestOperation::initWithRequest(
            OBValue(OBDictionary{{"URLRequest", url}, {"manifestFormat", format}, {"shouldHideUserPrompts", hidePrompts}}));
    }
    // Runs the operation; each alert it shows is answered with the response given, in order, its title kept.
    std::vector<std::string> runAnswering(const Ref<LoadExternalDownloadManifestOperation>& operation, std::vector<uint64_t> answers) {
        std::atomic<bool> ended{false};
        std::vector<std::string> titles;
        OBThread::detachNewThreadWithBlock([operation, &ended] {
            operation->start();
            ended = true;
        });
        for (uint64_t answer : answers) {
            EXPECT_TRUE(OBTestPump::runUntil([] { return !PSUserAlert::pendingAlerts().empty(); }));
            if (PSUserAlert::pendingAlerts().empty()) break;
            PSUserAlert::Pending alert = PSUserAlert::pendingAlerts()[0];
            titles.push_back(alert.dictionary[PSUserAlertHeaderKey].stringValue());
            EXPECT_TRUE(PSUserAlert::respondToAlert(alert.identifier, answer, {}));
            OBTestPump::runUntil([&] { return PSUserAlert::pendingAlerts().empty() || ended.load(); });
        }
        EXPECT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
        return titles;
    }
    int64_t downloadCount() { return DownloadEntity::queryWithDatabase_predicate(sql(), nullptr)->countOfEntities(); }

    OBTestTLSIdentity identity;
    std::unique_ptr<OBTestHTTPServer> secure;
};

TEST_F(LoadExternalDownloadManifestOperationTest, APublicManifestAddsTheConfirmedValidItemsAndHandsOverTheApplications) {
    std::string package = secure->URLString("/app.ipa");
    serveManifest({OBValue(application("org.example.one", "One", package)), OBValue(application("org.example.untitled", "", package)),
                   OBValue(application("org.example.two", "Two", package)),
                   OBValue(application("org.example.local", "Local", "file:///etc/passwd"))});
    auto operation = operationFor(secure->URLString("/manifest.plist"));
    std::vector<std::string> titles = runAnswering(operation, {PSUserAlertResponseAlternate});  // the second button installs

    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "127.0.0.1 would like to install 2 items") << "only valid items count";
    ASSERT_EQ(operation->manifest()->validDownloads().size(), 2u);
    EXPECT_EQ(operation->manifest()->invalidDownloads().size(), 2u) << "no title, and a file of this device";
    ASSERT_EQ(operation->downloadIDs().size(), 2u);
    EXPECT_EQ(downloadCount(), 2);
    OBValue response = operation->manifestResponse();
    ASSERT_EQ(response["validDownloads"].array().size(), 2u);
    EXPECT_EQ(response["validDownloads"].array()[0].longLongValue(), operation->downloadIDs()[0]);
    EXPECT_EQ(seams->callsNamed("-[GallimartdHelper divertManifestDownloads:]").size(), 1u);
}

TEST_F(LoadExternalDownloadManifestOperationTest, RefusalsAddNothing) {
    struct Case {
        const char* name;
        std::string url;
        bool hidePrompts;
        std::vector<uint64_t> answers;
        std::string domain;
        int64_t code;
        std::string dialog;  // the error dialog's title, empty for none
    };
    serveManifest({OBValue(application("org.example.one", "One", secure->URLString("/app.ipa")))});
    secure->handle("/huge.plist", OBTestHTTPResponse::text(std::string(5u << 20, ' ')));
    secure->handle("/broken.plist", OBTestHTTPResponse::text("not a property list"));
    OBArray many(ExternalDownloadManifest::kMaximumItems + 1, OBValue(application("org.example.one", "One", secure->URLString("/app.ipa"))));
    secure->handle("/many.plist", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"items", OBValue(many)}}))));
    std::string plainURL = server.URLString("/manifest.plist");
    const Case cases[] = {
        {"http", plainURL, false, {PSUserAlertResponseDefault}, std::string(VSErrorDomain), 128,
         "Cannot install from 127.0.0.1 because its address is not secure"},
        {"declined", secure->URLString("/manifest.plist"), false, {PSUserAlertResponseDefault}, std::string(VIErrorDomain), 16, ""},
        {"over 4 MiB", secure->URLString("/huge.plist"), true, {PSUserAlertResponseDefault}, "", 0, "Cannot connect to 127.0.0.1"},
        {"unreadable", secure->URLString("/broken.plist"), true, {PSUserAlertResponseDefault}, std::string(VSErrorDomain), 200,
         "Cannot connect to 127.0.0.1"},
        {"too many items", secure->URLString("/many.plist"), true, {PSUserAlertResponseDefault}, std::string(VSErrorDomain), 200,
         "Cannot connect to 127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto operation = operationFor(c.url, 0, c.hidePrompts);
        std::vector<std::string> titles = runAnswering(operation, c.answers);
        EXPECT_FALSE(operation->success());
        ASSERT_TRUE(operation->error());
        if (!c.domain.empty()) {
            EXPECT_EQ(operation->error()->domain(), c.domain);
            EXPECT_EQ(operation->error()->code(), c.code);
        }
        if (c.dialog.empty()) EXPECT_EQ(titles.size(), 1u) << "the confirmation only";
        else EXPECT_EQ(titles.back(), c.dialog);
        EXPECT_TRUE(operation->manifestResponse().isNull());
        EXPECT_EQ(downloadCount(), 0);
    }
    EXPECT_TRUE(server.requestsForPath("/manifest.plist").empty()) << "an http manifest is never fetched";
}

TEST_F(LoadExternalDownloadManifestOperationTest, AnInstalledSystemApplicationIsSkippedWithoutAPrompt) {
    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", "org.example.system"}, {"ApplicationType", std::string(PSApplicationTypeSystem)}}));
    serveManifest({OBValue(application("org.example.system", "System", secure->URLString("/app.ipa")))});
    auto operation = operationFor(secure->URLString("/manifest.plist"));
    EXPECT_TRUE(runAnswering(operation, {}).empty());
    EXPECT_TRUE(operation->success());
    EXPECT_TRUE(operation->manifest()->validDownloads().empty());
    EXPECT_TRUE(operation->manifestResponse().isNull());
}

TEST_F(LoadExternalDownloadManifestOperationTest, APurchaseFormatManifestIsAddedWithoutAPromptAndItsAssetsAreExternal) {
    auto item = [](int64_t id, const std::string& url) {
        return OBValue(OBDictionary{
            {std::string(VSDownloadMetadataKeyItemIdentifier), id},
            {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(id * 10)},
            {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)},
            {std::string(VSDownloadMetadataKeyTitle), "Book " + std::to_string(id)},
            {std::string(VSDownloadMetadataKeyAssets), OBValue(OBArray{OBValue(OBDictionary{{std::string(VSDownloadMetadataKeyURL), url}})})}});
    };
    OBArray items{item(1001, server.URLString("/book.epub")), item(1002, "file:///etc/passwd")};
    server.handle("/purchased", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"items", OBValue(items)}}))));
    serveBag({});
    std::string secret = root.path() + "/secret.txt";
    std::ofstream(secret) << "not for the store";
    // Of the client's request only its address and method count: never a body file of its choosing.
    auto operation = LoadExternalDownloadManifestOperation::initWithRequest(OBValue(OBDictionary{
        {"URLRequest", OBValue(OBDictionary{{"URL", server.URLString("/purchased")}, {"HTTPMethod", "POST"}, {"HTTPBodyFilePath", secret}})},
        {"manifestFormat", LoadExternalDownloadManifestPurchaseFormat}}));
    EXPECT_TRUE(runAnswering(operation, {}).empty());
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    Ref<ExternalDownloadManifest> manifest = operation->manifest();
    ASSERT_EQ(manifest->validDownloads().size(), 1u) << "an asset off the web is never fetched";
    for (const auto& asset : manifest->validDownloads()[0]->assets())
        EXPECT_TRUE(asset->valueForProperty("is_external").boolValue());
    EXPECT_EQ(operation->downloadIDs().size(), 1u);
    ASSERT_EQ(server.requestsForPath("/purchased").size(), 1u);
    EXPECT_EQ(server.requestsForPath("/purchased")[0].body.find("guid"), std::string::npos);
    EXPECT_EQ(server.requestsForPath("/purchased")[0].body.find("not for the store"), std::string::npos);
    EXPECT_EQ(server.requestsForPath("/purchased")[0].method, "POST");
}

}  // namespace
