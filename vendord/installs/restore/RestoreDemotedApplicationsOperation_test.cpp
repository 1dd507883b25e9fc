/*
 * Exercises the way from an installed application through offloading to a queued download, against
 * a scripted store. The fixture installs packages with chosen store values, drives neighbouring
 * operations by class name and counts download rows. A restore's effects arrive late, on other
 * queues, so tests poll for them after the run has returned. What the store was asked is checked
 * separately from what was queued.
 */
#include "vendord/installs/restore/RestoreDemotedApplicationsOperation.h"

#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/installs/InstallsTestPackages.h"
#include "vendord/installs/restore/CheckForDemotedApplicationsOperation.h"
#include "vendord/installs/restore/DemoteApplicationOperation.h"
#include "vendord/installs/restore/DemotedApplication.h"
#include "vendord/installs/restore/RestoreTestStore.h"

#include <atomic>

class RestoreDemotedApplicationsOperationTest : public RestoreTestStore {
protected:
    void SetUp() override {
        // The base fixture is set up first. The in-process hub has to be chosen before a test
        // registers for the notification, so that registration and post meet in the same hub.
        RestoreTestStore::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
    }
    // Installs an application of the store's item for the account (a family purchase when `family`).
    void install(const std::string& bundleID, int64_t item, OBDictionary storeValues = {}) {
        std::string package = root.path() + "/" + bundleID + ".ipa";
        ASSERT_TRUE(InstallsTestWriteZip(package, InstallsTestApplicationEntries("App", bundleID)));
        storeValues.set(std::string(PSApplicationStoreItemIdentifierKey), OBValue(item));
        // Account "42" is the default only when the caller gave neither an account nor a family
        // identifier. Passing a family identifier of 0 is thus the way to install an application
        // that names no account.
        if (!storeValues.contains(PSApplicationStoreAccountIdentifierKey) && !storeValues.contains(PSApplicationStoreFamilyIdentifierKey))
            storeValues.set(std::string(PSApplicationStoreAccountIdentifierKey), OBValue("42"));
        storeValues.set(std::string(PSApplicationStoreFrontKey), OBValue(int64_t(143441)));
        Ref<OBError> error;
        // The identifier and the store values travel as install options; the store values are what
        // the restore item is later built from.
        ASSERT_TRUE(PSApplicationWorkspace::defaultWorkspace()->installApplication_withOptions_error(
            package, {{std::string(PSInstallOptionBundleIdentifier), OBValue(bundleID)}, {std::string(PSInstallOptionStoreValues), OBValue(storeValues)}},
            &error))
            << (error ? error->description() : "");
    }
    // Runs one of the frame's stand-ins as the request queue does; its results.
    static Ref<FrameServiceOperation> standIn(const std::string& className, OBArray arguments = {}) {
        Ref<FrameServiceOperation> operation = FrameServiceOperation::make(className, std::move(arguments));
        run(operation);
        return operation;
    }
    // Counts the rows for one store item. The tests call it repeatedly until the asynchronous
    // transaction has added the expected row.
    int64_t downloadsOfItem(int64_t item) {
        int64_t count = 0;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            count = DownloadEntity::queryWithDatabase_predicate(session->database(),
                                                                VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_item_id", item))
                        ->countOfEntities();
        });
        return count;
    }
};

// Follows one application through all stages. The check for demoted applications answers no before
// the offload and yes after it, which shows that the answer comes from the offload and not from
// the installation.
TEST_F(RestoreDemotedApplicationsOperationTest, AnOffloadedApplicationIsFoundAndDownloadedAgain) {
    install("org.example.notes", 701);
    EXPECT_FALSE(standIn("CheckForDemotedApplicationsOperation")->result("hasDemotedApplications").boolValue());
    Ref<FrameServiceOperation> demote = standIn("DemoteApplicationOperation", {OBValue("org.example.notes")});
    ASSERT_TRUE(demote->result("success").boolValue()) << demote->result("error").description();
    Ref<PSApplicationProxy> placeholder = PSApplicationProxy::applicationProxyForIdentifier_placeholder("org.example.notes", true);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->installType(), PSApplicationInstallTypeOffloaded);
    EXPECT_TRUE(standIn("CheckForDemotedApplicationsOperation")->result("hasDemotedApplications").boolValue());
    // An application that is not installed is refused with code 108 and leaves the placeholder
    // made above untouched.
    EXPECT_EQ(standIn("DemoteApplicationOperation", {OBValue("org.example.missing")})->result("error").objectAs<OBError>()->code(), 108);

    serveRestoreBag({});
    // The store answers each requested item with a download of the same identifier and kind, so
    // whatever is queued later must have been asked for. The answer has to be in place before the
    // restore runs.
    answerWith([this](const OBArray& asked, size_t) {
        OBArray downloads;
        for (const OBValue& one : asked) downloads.push_back(storeItem(one["item-id"].longLongValue(), one["kind"].stringValue()));
        return OBValue(OBDictionary{{"items", OBValue(downloads)}});
    });
    int token = 0;
    // Atomic because the handler counts on a global queue while this thread polls.
    std::atomic<int> heard{0};
    // Registered before the run; a notification posted earlier than the registration would be
    // missed.
    PSNotifyCenter::shared()->registerDispatch(DemotedApplicationsRestoredNotification, &token, obDispatchGetGlobalQueue(), [&](int) { ++heard; });
    // The empty list makes the operation find the application by its install type, without being
    // told its name.
    Ref<RestoreDemotedApplicationsOperation> restore = RestoreDemotedApplicationsOperation::initWithBundleIdentifiers_options({}, {});
    run(restore);
    EXPECT_TRUE(restore->success());
    ASSERT_EQ(requestedItems().size(), 1u);
    // The first item of the first request. Its account 42 comes from the default store values
    // given at installation.
    OBValue asked = requestedItems()[0][0];
    EXPECT_EQ(asked["item-id"].longLongValue(), 701);
    EXPECT_EQ(asked["bundle-id"].stringValue(), "org.example.notes");
    EXPECT_EQ(asked["dsid"].longLongValue(), 42);
    // Adding the download is asynchronous, so the row may still be absent when run returns.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return downloadsOfItem(701) == 1; })) << "the store's download is queued";
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard.load() > 0; }));
    // The handler refers to a local counter, so the registration must not outlive the test.
    PSNotifyCenter::shared()->cancel(token);
}

// Checks which account a demoted record asks as. With a family identifier present, downloader 42
// becomes the asking account and purchaser 77 the original purchaser, and accountId 11 is not
// used. Without the family values, accountId 11 is the account and no purchaser is set.
TEST_F(RestoreDemotedApplicationsOperationTest, AFamilyPurchaseAsksAsTheDownloaderForThePurchaser) {
    Ref<DemotedApplication> family = DemotedApplication::initWithDictionaryRepresentation(OBValue(OBDictionary{
        {"itemId", OBValue(int64_t(9))}, {"familyId", OBValue(int64_t(3))}, {"downloaderId", OBValue(int64_t(42))},
        {"purchaserId", OBValue(int64_t(77))}, {"accountId", OBValue("11")}, {"s", OBValue("not a number")}}));
    EXPECT_FALSE(family->dictionaryRepresentation().contains("s")) << "a value of the wrong type is not taken";
    Ref<RestoreDownloadItem> item = family->restoreDownloadItem();
    EXPECT_EQ(item->storeAccountID(), 42);
    EXPECT_EQ(item->storeOriginalPurchaserAccountID(), 77);
    // The account is given as the string "11" here and still comes out as the number 11.
    Ref<RestoreDownloadItem> own = DemotedApplication::initWithDictionaryRepresentation(OBValue(OBDictionary{
        {"itemId", OBValue(int64_t(9))}, {"accountId", OBValue("11")}}))->restoreDownloadItem();
    EXPECT_EQ(own->storeAccountID(), 11);
    EXPECT_FALSE(own->storeOriginalPurchaserAccountID());
}

// Separates two cases that look alike: a name that yields no candidate leaves the run successful,
// while a candidate that cannot be restored makes it fail.
TEST_F(RestoreDemotedApplicationsOperationTest, UnknownAndIneligibleCandidates) {
    serveRestoreBag({});
    // Not known to the platform: skipped without failing.
    Ref<RestoreDemotedApplicationsOperation> unknown = RestoreDemotedApplicationsOperation::initWithBundleIdentifiers_options({"org.example.none"}, {});
    run(unknown);
    EXPECT_TRUE(unknown->success());
    // Installed without an account and without metadata naming one: not restorable, the run fails.
    install("org.example.orphan", 702, {{std::string(PSApplicationStoreFamilyIdentifierKey), OBValue(int64_t(0))}});
    // Turned into a placeholder so that it passes the selection by name; a fully installed
    // application would be skipped and the run would succeed.
    ASSERT_TRUE(PSApplicationWorkspace::defaultWorkspace()->downgradeApplicationToPlaceholder_withOptions_error("org.example.orphan", {}, nullptr));
    Ref<RestoreDemotedApplicationsOperation> orphan = RestoreDemotedApplicationsOperation::initWithBundleIdentifiers_options({"org.example.orphan"}, {});
    run(orphan);
    EXPECT_FALSE(orphan->success());
    // Covers both runs: an item without an account is dropped before any request is made.
    EXPECT_TRUE(requestedItems().empty());
}
