#include "vendord/installs/updates/SoftwareUpdatesStore.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSBulletinService.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/installs/GallimartdHelper.h"
#include "vendord/installs/InstallsTestFixture.h"
#include "vendord/installs/bulletins/BulletinBoard.h"

namespace {
// The application-store daemon's updates store, as its client framework offers it.
class TUpdatesStore : public OBObject {
public:
    static int& hides() {
        static int count = 0;
        return count;
    }
    static void install() {
        static bool done = [] {
            OBRegistry::shared()
                .def<TUpdatesStore, OBObject>("XMDSoftwareUpdatesStore")
                .factory([] { return Ref<OBObject>(adopt(new TUpdatesStore())); })
                .method("init", std::function<OBObject*(OBObject*)>([](OBObject* self) { return self; }))
                .method("hideApplicationBadgeForPendingUpdates", std::function<void(OBObject*)>([](OBObject*) { ++hides(); }))
                .method("reloadForSettingsFromServerWithCompletionBlock:", std::function<void(OBObject*, OBBlock*)>([](OBObject*, OBBlock* block) {
                            if (block) block->invoke<void, OBValue, OBValue>(OBValue(), OBValue(VSError(104, "offline")));
                        }));
            return true;
        }();
        (void)done;
    }
};

class SoftwareUpdatesStoreTest : public InstallsTestFixture {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    static void installedUpdate(int64_t item, const std::string& title, double installed, int64_t state = 1) {
        ASSERT_TRUE(sql("INSERT INTO software_updates_db.software_update (bundle_id, store_item_id, title, update_state, install_date) VALUES ('com.example.u" +
                        std::to_string(item) + "', " + std::to_string(item) + ", '" + title + "', " + std::to_string(state) + ", " +
                        std::to_string(installed) + ")"));
    }
};
}  // namespace

TEST_F(SoftwareUpdatesStoreTest, TheStoreIsAFaceThatOnlyAnnouncesTodaysInstalledUpdates) {
    SoftwareUpdatesStore* store = SoftwareUpdatesStore::defaultStore();
    EXPECT_EQ(store, SoftwareUpdatesStore::defaultStore());
    EXPECT_FALSE(store->shouldPerformAutomaticUpdates());
    bool called = false;
    store->reloadWithCompletionBlock([&](bool success, Ref<OBError> error) {
        called = true;
        EXPECT_FALSE(success);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 100);
    });
    EXPECT_TRUE(called);

    OBManualClockScope clock(400 * 86400 + 5000);
    installedUpdate(1, "Atlas", 400 * 86400 + 100);
    installedUpdate(2, "Beacon", 400 * 86400 + 200);
    installedUpdate(3, "Yesterday", 399 * 86400 + 200);
    installedUpdate(4, "Offered", 400 * 86400 + 300, 0);
    store->postBulletinForInstalledUpdates();
    store->postBulletinForInstalledUpdates();
    BulletinBoard* board = BulletinBoard::bulletinBoard();
    ASSERT_TRUE(board);
    auto shown = board->gallimartSection()->existingBulletins();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->message().value_or(""), "Atlas and Beacon were updated.");
    size_t inCentre = 0;
    for (const auto& b : PSBulletinService::allBulletins()) inCentre += b[PSBulletinSectionIDKey].string() == "com.orivane.Gallimart";
    EXPECT_EQ(inCentre, 1u);
}

TEST_F(SoftwareUpdatesStoreTest, TheBadgeAndReloadMessagesGoToTheApplicationStoreDaemon) {
    TUpdatesStore::install();
    int hidden = TUpdatesStore::hides();
    // An unentitled client's 122 is dropped.
    SoftwareUpdatesStore::hideGallimartdPendingUpdatesBadgeWithMessage_connection(nullptr, nullptr);
    EXPECT_EQ(TUpdatesStore::hides(), hidden);
    GallimartdHelper::make()->hideGallimartdPendingUpdatesBadge();
    EXPECT_EQ(TUpdatesStore::hides(), hidden + 1);
    bool replied = false;
    GallimartdHelper::make()->reloadGallimartdUpdatesWithCompletionBlock([&](bool success, Ref<OBError> error) {
        replied = true;
        EXPECT_FALSE(success);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 104);
    });
    EXPECT_TRUE(replied);
    // The handlers without a message only log their caller.
    SoftwareUpdatesStore::migrateWithMessage_connection(nullptr, nullptr);
    EXPECT_TRUE(log.contains("migrateWithMessage - Called from client:"));
}
