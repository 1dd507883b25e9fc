// The application workspace's install events reach the applications' downloads through the
// controller, acting as the observer's client (entitled, with access to every download).
#include "vendord/downloads/controller/WorkspaceDownloadObserverClient.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/controller/DownloadController.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <vector>

namespace {

// What the workspace hands over: an application proxy by its identifier.
class TApplicationProxy : public OBObject {
public:
    static Ref<TApplicationProxy> make(std::string identifier) {
        Ref<TApplicationProxy> proxy = adopt(new TApplicationProxy());
        proxy->_identifier = std::move(identifier);
        return proxy;
    }
    std::string applicationIdentifier() const { return _identifier; }

private:
    std::string _identifier;
};

OBArray proxies(std::initializer_list<const char*> identifiers) {
    static bool once = [] {
        OBRegistry::shared().def<TApplicationProxy, OBObject>("TApplicationProxy").exposed("applicationIdentifier", &TApplicationProxy::applicationIdentifier);
        return true;
    }();
    (void)once;
    OBArray list;
    for (const char* identifier : identifiers) list.push_back(OBValue(TApplicationProxy::make(identifier)));
    return list;
}

class WorkspaceEventsTest : public ::testing::Test {
protected:
    void SetUp() override { DownloadsServiceSeams::setShared(DownloadsServiceSeams::make()); }
    static int64_t addApp(const char* bundle, OBDictionary state = {}) {
        int64_t id = 0;
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            Ref<Download> download = Download::make();
            download->setPropertyValues(OBDictionary{{"kind", std::string(VSDownloadKindSoftwareApplication)}, {"bundle_id", std::string(bundle)}});
            auto added = t->addDownloads({download});
            if (!added) return false;
            id = added->ids().front();
            return state.empty() || DownloadEntity::initWithPersistentID_inDatabase(id, t->database())->setValuesWithDictionary(state);
        });
        return id;
    }
    static std::vector<std::vector<std::string>> rows(const std::string& sql) {
        return OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true).rows(sql);
    }
    // Waits for the controller's queue to take what was handed to it.
    static void settle() { DownloadController::controller()->rescuingBundleIdentifiersForTesting(); }

    OBTemporaryDeviceRoot root;
};

TEST_F(WorkspaceEventsTest, TheObserversClientMayTouchEveryDownload) {
    auto client = WorkspaceDownloadObserverClient::make();
    EXPECT_TRUE(client->hasEntitlements());
    EXPECT_TRUE(client->canAccezuDadoriza(nullptr));
}

TEST_F(WorkspaceEventsTest, ACancelledInstallCancelsItsDownloadWhilePauseAndResumeLeaveAppsAlone) {
    int64_t atlas = addApp("com.example.atlas");
    int64_t other = addApp("com.example.other");
    auto* controller = DownloadController::controller();
    controller->applicationInstallsDidPause(proxies({"com.example.atlas"}));
    controller->applicationInstallsDidResume(proxies({"com.example.atlas"}));
    settle();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM download_state WHERE phase IS NOT NULL").at(0).at(0), "0") << "software downloads are left alone";
    controller->applicationInstallsDidCancel(proxies({"com.example.atlas", ""}));
    settle();
    EXPECT_EQ(rows("SELECT pid FROM download ORDER BY pid"), (std::vector<std::vector<std::string>>{{std::to_string(other)}}))
        << "download " << atlas << " was cancelled, the other kept";
}

TEST_F(WorkspaceEventsTest, PrioritisingMovesLiveDownloadsUpResetsStoppedOnesAndRescuesLonePlaceholders) {
    int64_t live = addApp("com.example.live");
    addApp("com.example.waiting");
    int64_t failed = addApp("com.example.failed", {{std::string(DownloadEntityPropertyPhase), std::string(VSDownloadPhaseFailed)}});
    auto* controller = DownloadController::controller();
    controller->applicationInstallsDidPrioritize(proxies({"com.example.live", "com.example.failed"}));
    settle();
    EXPECT_EQ(rows("SELECT pid FROM download ORDER BY priority DESC, order_key ASC LIMIT 1").at(0).at(0), std::to_string(live));
    EXPECT_EQ(rows("SELECT phase FROM download_state WHERE download_id = " + std::to_string(failed)).at(0).at(0), VSDownloadPhaseWaiting);
    EXPECT_TRUE(DownloadsServiceSeams::shared()->callsNamed("-[RescueAbandonedPlaceholderOperation initWithBundleIdentifier:]").empty());

    controller->applicationInstallsDidPrioritize(proxies({"com.example.gone"}));
    settle();
    settle();  // the rescue's answer comes back to the queue
    auto rescues = DownloadsServiceSeams::shared()->callsNamed("-[RescueAbandonedPlaceholderOperation initWithBundleIdentifier:]");
    ASSERT_EQ(rescues.size(), 1u);
    EXPECT_EQ(rescues[0].arguments[0].stringValue(), "com.example.gone");
    EXPECT_TRUE(controller->rescuingBundleIdentifiersForTesting().empty()) << "an answered rescue is no longer pending";
}

// A rescue that answers when the test says, as a restore that takes its time would.
class HeldRescueSeams : public DownloadsServiceSeams {
public:
    static Ref<HeldRescueSeams> make() { return adopt(new HeldRescueSeams()); }
    void rescueAbandonedPlaceholderWithBundleID(const std::string& bundleID, RescueCompletion completion) override {
        record("-[RescueAbandonedPlaceholderOperation initWithBundleIdentifier:]", {bundleID});
        std::lock_guard guard(lock);
        held.push_back(std::move(completion));
    }
    void answerAll() {
        std::vector<RescueCompletion> answering;
        {
            std::lock_guard guard(lock);
            answering.swap(held);
        }
        for (auto& completion : answering) completion(false, nullptr);
    }
    std::mutex lock;
    std::vector<RescueCompletion> held;
};

TEST_F(WorkspaceEventsTest, OneRescueAtATimePerApplicationAndNoneForSeveralApplications) {
    Ref<HeldRescueSeams> seams = HeldRescueSeams::make();
    DownloadsServiceSeams::setShared(seams);
    auto* controller = DownloadController::controller();
    const std::string rescue = "-[RescueAbandonedPlaceholderOperation initWithBundleIdentifier:]";
    // Several applications, none with a download: no single stuck placeholder to rescue.
    controller->applicationInstallsDidPrioritize(proxies({"com.example.one", "com.example.two"}));
    settle();
    EXPECT_TRUE(seams->callsNamed(rescue).empty());
    // The same lone application twice while its rescue runs: one rescue.
    controller->applicationInstallsDidPrioritize(proxies({"com.example.stuck"}));
    controller->applicationInstallsDidPrioritize(proxies({"com.example.stuck"}));
    settle();
    EXPECT_EQ(seams->callsNamed(rescue).size(), 1u);
    EXPECT_EQ(controller->rescuingBundleIdentifiersForTesting(), std::set<std::string>{"com.example.stuck"});
    // Once it reported, the next prioritise rescues again.
    seams->answerAll();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->rescuingBundleIdentifiersForTesting().empty(); }));
    controller->applicationInstallsDidPrioritize(proxies({"com.example.stuck"}));
    settle();
    EXPECT_EQ(seams->callsNamed(rescue).size(), 2u);
    seams->answerAll();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->rescuingBundleIdentifiersForTesting().empty(); }));
}

TEST_F(WorkspaceEventsTest, TheWorkspacesEventsReachTheDownloadsThroughTheObserver) {
    addApp("com.example.atlas");
    int64_t other = addApp("com.example.other");
    DownloadController::controller()->start();
    // Another program's tap on the install's icon, as the home screen notes it.
    PSApplicationWorkspace::defaultWorkspace()->noteEvent(PSApplicationWorkspaceEventCancelled, "com.example.atlas");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return rows("SELECT COUNT(*) FROM download").at(0).at(0) == "1"; }));
    EXPECT_EQ(rows("SELECT pid FROM download").at(0).at(0), std::to_string(other));
}

}  // namespace
