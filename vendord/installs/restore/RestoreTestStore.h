#pragma once
// For the restore tests: a downloads database and the daemon's account store
// of the test's own root, and a loopback store whose bag names the restore
// endpoint ("/restore") with the options given. The restore route answers what
// the test scripts per request (an empty answer unless told) and keeps the
// items each request asked, in order.

#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSRestoreContentItem.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "vendord/downloads/queue/StoreQueueTestStore.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/installs/ApplicationWorkspaceTestDrain.h"
#include "vendord/installs/restore/RestoreDownloadItem.h"

#include <functional>
#include <mutex>

class RestoreTestStore : public StoreQueueTestStore {
protected:
    using Answer = std::function<OBValue(const OBArray& items, size_t request)>;

    void SetUp() override {
        StoreQueueTestStore::SetUp();
        // Alerts and system-wide notifications stay inside the test's process.
        PSNotifyCenter::setUsesInProcessHub(true);
        server.handle("/restore", [this](const OBTestHTTPRequest& request) {
            OBArray items = parsed(request.body)["items"].array();
            std::lock_guard guard(lock);
            asked.push_back(items);
            OBValue answer = answer_ ? answer_(items, asked.size()) : OBValue(OBDictionary{});
            return OBTestHTTPResponse::text(plist(answer));
        });
    }
    void TearDown() override {
        for (const auto& alert : PSUserAlert::pendingAlerts()) PSUserAlert::respondToAlert(alert.identifier, PSUserAlertResponseCancel, {});
        // An application row's placeholder install runs on the workspace's queue: it ends before the root goes.
        EXPECT_TRUE(drainApplicationWorkspace()) << "the workspace's queues did not settle";
        StoreQueueTestStore::TearDown();
    }
    // The bag's "p2-content-restore": the route's address and the options given.
    void serveRestoreBag(OBDictionary options) {
        options.set("url", OBValue(server.URLString("/restore")));
        serveBag({}, {{"p2-content-restore", OBValue(std::move(options))}});
    }
    void answerWith(Answer answer) {
        std::lock_guard guard(lock);
        answer_ = std::move(answer);
    }
    std::vector<OBArray> requestedItems() {
        std::lock_guard guard(lock);
        return asked;
    }
    // A store download of the item as the restore answer names it, with one asset on the test's server.
    OBValue storeItem(int64_t item, std::string_view kind, OBDictionary more = {}) const {
        OBDictionary asset{{std::string(VSDownloadMetadataKeyURL), OBValue(server.URLString("/files/" + std::to_string(item)))},
                           {std::string(VSDownloadMetadataKeyAssetFileSize), OBValue(int64_t(4))}};
        OBDictionary d{{std::string(VSDownloadMetadataKeyItemIdentifier), OBValue(item)},
                       {std::string(VSDownloadMetadataKeyKind), OBValue(std::string(kind))},
                       {std::string(VSDownloadMetadataKeyTitle), OBValue("Title " + std::to_string(item))},
                       {std::string(VSDownloadMetadataKeyArtistName), OBValue("Artist")},
                       {std::string(VSDownloadMetadataKeyAssets), OBValue(OBArray{OBValue(asset)})}};
        for (const auto& [key, value] : more) d.set(key, value);
        return OBValue(std::move(d));
    }
    static Ref<RestoreDownloadItem> item(int64_t downloadID, int64_t storeItem, std::string_view kind, OBDictionary more = {}) {
        Ref<RestoreDownloadItem> made = RestoreDownloadItem::initWithDownloadIdentifier(downloadID);
        made->setValue_forDownloadProperty(OBValue(storeItem), VSDownloadPropertyStoreItemIdentifier);
        made->setValue_forDownloadProperty(OBValue(std::string(kind)), VSDownloadPropertyKind);
        if (VSDownloadKindIsSoftwareKind(kind))
            made->setValue_forDownloadProperty(OBValue("org.example.app" + std::to_string(storeItem)), VSDownloadPropertyBundleIdentifier);
        for (const auto& [property, value] : more) made->setValue_forDownloadProperty(value, property);
        return made;
    }
    static std::vector<int64_t> itemIDs(const OBArray& items) {
        std::vector<int64_t> ids;
        for (const OBValue& item : items) ids.push_back(item[VSRestoreItemKeyItemIdentifier].longLongValue());
        return ids;
    }

    std::mutex lock;
    Answer answer_;
    std::vector<OBArray> asked;
};
