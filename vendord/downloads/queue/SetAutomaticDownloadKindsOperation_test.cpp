// Automatic downloads and their kinds against a loopback store: the registration, the automatic queue,
// the battery saver and sign-out.
#include "vendord/downloads/queue/SetAutomaticDownloadKindsOperation.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/system/PSMultiUserManager.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/FinishedDownloadEntity.h"
#include "vendord/downloads/queue/StoreDownloadQueue.h"
#include "vendord/downloads/queue/StoreQueueTestStore.h"
#include "vendord/frame/DaemonServiceSeams.h"

namespace {

class SetAutomaticDownloadKindsOperationTest : public StoreQueueTestStore {
protected:
    void SetUp() override {
        StoreQueueTestStore::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
        OBArray allowed{std::string(VSDownloadKindEBook), std::string(VSDownloadKindMusic)};
        serveBag({"songDownloadDone"}, {{"automatic-downloads2", OBDictionary{{"downloads-url", server.URLString("/automatic")},
                                                                             {"register-media-types", server.URLString("/register")},
                                                                             {"configurations", OBArray{OBDictionary{{"media-types", allowed}}}}}}});
        answerRegistration(0);
        server.handle("/cancel", OBTestHTTPResponse::text(plist(OBDictionary{})));
        queue = StoreDownloadQueue::make();
    }
    void answerRegistration(int64_t status) { server.handle("/register", OBTestHTTPResponse::text(plist(OBDictionary{{"status", status}}))); }
    static Ref<OBUserDefaults> defaults() { return OBUserDefaults::makeWithSuiteName("com.orivane.vendord"); }
    static std::set<std::string> kinds(std::initializer_list<std::string_view> list) { return {list.begin(), list.end()}; }
    static OBValue item(uint64_t id, std::string_view kind, std::string cancelURL = {}) {
        OBDictionary d{{std::string(VSDownloadMetadataKeyItemIdentifier), int64_t(id)},
                       {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(id * 10)},
                       {std::string(VSDownloadMetadataKeyKind), std::string(kind)},
                       {std::string(VSDownloadMetadataKeyTitle), "Item " + std::to_string(id)}};
        if (!cancelURL.empty()) d.set(std::string(VSDownloadMetadataKeyCancelDownloadURL), cancelURL);
        return d;
    }
    std::vector<OBTestHTTPRequest> registrations() { return server.requestsForPath("/register"); }
    static OBValue postedKinds(const OBTestHTTPRequest& request) {
        return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(request.body), 0, nullptr, nullptr)["media-types"];
    }

    Ref<StoreDownloadQueue> queue;
};

// Each row: the registration's answer; whether it succeeds, and the kinds and flag kept after it.
TEST_F(SetAutomaticDownloadKindsOperationTest, RegistersTheAllowedKindsAndKeepsTheFlagInStep) {
    struct Case {
        const char* name;
        int64_t status;
        bool success;
        std::set<std::string> kept;
        bool dirty;
    } cases[] = {
        {"accepted", 0, true, kinds({VSDownloadKindEBook}), false},
        {"refused: the previous kinds come back", 1, false, kinds({VSDownloadKindMusic}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreDownloadQueue::commitAutomaticDownloadKinds_markAsDirty(kinds({VSDownloadKindMusic}), false);
        answerRegistration(c.status);
        Ref<SetAutomaticDownloadKindsOperation> registration = queue->setAutomaticDownloadKinds(kinds({VSDownloadKindEBook, VSDownloadKindMovie}));
        ASSERT_TRUE(registration);
        EXPECT_TRUE(defaults()->boolForKey("DirtyAutoDownloadKinds")) << "dirty until the store has it";
        run(registration);
        EXPECT_EQ(registration->success(), c.success);
        if (!c.success) {
            EXPECT_EQ(registration->error()->code(), 2);
        }
        EXPECT_EQ(postedKinds(registrations().back()), OBValue(OBArray{std::string(VSDownloadKindEBook)})) << "only what the bag allows";
        EXPECT_EQ(StoreDownloadQueue::automaticDownloadKinds(), c.kept);
        EXPECT_EQ(defaults()->boolForKey("DirtyAutoDownloadKinds"), c.dirty);
    }
    EXPECT_FALSE(registrations().back().header(VSHTTPHeaderMultiUser)) << "a device of one user";
    EXPECT_FALSE(queue->setAutomaticDownloadKinds(kinds({VSDownloadKindMusic}))) << "an unchanged set registers nothing";
    PSMultiUserManager::sharedManager()->setSharedDevice(true);
    answerRegistration(0);
    ASSERT_TRUE(SetAutomaticDownloadKindsOperation::runWithDownloadKinds_authenticationContext(OBValue(OBArray{std::string(VSDownloadKindEBook)}), OBValue()));
    EXPECT_EQ(registrations().back().header(VSHTTPHeaderMultiUser).value_or(""), "true") << "a shared device says so";
    PSMultiUserManager::sharedManager()->setSharedDevice(false);
    answerRegistration(0);
    EXPECT_TRUE(SetAutomaticDownloadKindsOperation::runWithDownloadKinds_authenticationContext(OBValue(OBArray{}), OBValue()));
    EXPECT_TRUE(postedKinds(registrations().back()).isNull()) << "no kinds: none are posted";
}

TEST_F(SetAutomaticDownloadKindsOperationTest, TheAutomaticQueueMergesEnabledKindsAndReportsTheOthersCancelled) {
    StoreDownloadQueue::commitAutomaticDownloadKinds_markAsDirty(kinds({VSDownloadKindEBook, VSDownloadKindSoftwareApplication}), false);
    server.handle("/automatic", OBTestHTTPResponse::text(plist(OBDictionary{
                                    {"items", OBArray{item(1, VSDownloadKindEBook), item(2, VSDownloadKindMusic, server.URLString("/cancel?download-id=20")),
                                                      item(3, VSDownloadKindSoftwareApplication)}}})));
    queue->checkAutomaticDownloadQueue();
    queue->waitUntilIdle();
    auto automatic = DownloadEntity::queryWithDatabase_predicate(sql(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_automatic", 1));
    std::vector<int64_t> items;
    automatic->enumeratePersistentIDsAndProperties_usingBlock({"store_item_id"}, [&](int64_t, const OBArray& v, bool*) { items.push_back(v[0].longLongValue()); });
    EXPECT_EQ(items, std::vector<int64_t>{1}) << "only the enabled kind becomes an automatic download";
    EXPECT_EQ(server.requestsForPath("/cancel").size(), 1u) << "the unwanted item is reported cancelled";
    EXPECT_EQ(seams->callsNamed("+[GallimartdHelper tellGallimartdToCheckDownloadQueue]").size(), 1u) << "applications are the other daemon's";
    EXPECT_TRUE(server.requestsForPath("/automatic")[0].header(VSHTTPHeaderXToken)) << "the bag's own address";

    // Sign-out: every automatic download and re-download ends.
    add({download(VSDownloadKindEBook, {{"is_redownload", int64_t(1)}}), download(VSDownloadKindEBook)});
    EXPECT_TRUE(queue->cancelAllRedownloads());
    EXPECT_EQ(DownloadEntity::queryWithDatabase_predicate(sql(), nullptr)->countOfEntities(), 1) << "only the plain download is left";
}

TEST_F(SetAutomaticDownloadKindsOperationTest, TheBatterySaverHoldsTheAutomaticCheckAndRunsItOnceAfter) {
    StoreDownloadQueue::commitAutomaticDownloadKinds_markAsDirty(kinds({VSDownloadKindEBook}), false);
    server.handle("/automatic", OBTestHTTPResponse::text(plist(OBDictionary{{"items", OBArray{}}})));
    queue->disableAutomaticDownloadsWithReason("battery saver mode started");
    queue->checkAutomaticDownloadQueue();
    queue->checkAutomaticDownloadQueue();
    queue->waitUntilIdle();
    EXPECT_TRUE(server.requestsForPath("/automatic").empty());
    queue->enableAutomaticDownloadsWithReason("battery saver mode ended");
    queue->waitUntilIdle();
    queue->enableAutomaticDownloadsWithReason("battery saver mode ended");
    queue->waitUntilIdle();
    EXPECT_EQ(server.requestsForPath("/automatic").size(), 1u);
}

TEST_F(SetAutomaticDownloadKindsOperationTest, AChangeOfTheSettingsElsewhereIsAnnouncedInTheDaemon) {
    std::atomic<int> heard{0};
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        StoreAutomaticDownloadConstraintsChangedNotification, nullptr, nullptr, [&](OBNotification* notification) {
            if (notification->object() == queue.get()) ++heard;
        });
    PSNotifyCenter::shared()->post("com.orivane.vendord.AutomaticDownloadSettingsChanged");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard.load() == 1; }));
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

}  // namespace
