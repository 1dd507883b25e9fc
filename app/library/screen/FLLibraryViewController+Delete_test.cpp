// The delete decision's sheets, its warning before deleting cloud documents everywhere, and what it asks
// the library to do, over a real library whose sources record the deletes.
#include "app/library/screen/FLLibraryScreenTesting.h"

#include "app/library/Purchases/Storage/FLTolanoServerDatabase.h"
#include "app/library/Purchases/Storage/FLTolanoServerInfo.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"
#include "app/library/Purchases/Storage/TolanoVLAPClientServices.h"
#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/ui/UXAlertAction.h"

#include <filesystem>
#include <thread>

namespace {
using Names = std::vector<std::string>;
// Gives the nested brace lists in the tests a concrete type, so an OBValue dictionary can be
// written inline for each book.
OBDictionary fields(std::initializer_list<std::pair<const std::string, OBValue>> f) { return OBDictionary(f); }
const OBValue kLocal{int16_t{FLAssetStateLocal}}, kCloud{int16_t{FLAssetStateCloud}};

// No sheet gives an empty list, so a comparison fails with readable names instead of a null
// access.
Names titles(UXAlertController* sheet) {
    Names names;
    if (sheet)
        for (const Ref<UXAlertAction>& action : sheet->actions()) names.push_back(action->title());
    return names;
}
// Needs a real sheet, unlike titles. It returns the first action with the title, or null when
// there is none.
UXAlertAction* actionTitled(UXAlertController* sheet, const std::string& title) {
    for (const Ref<UXAlertAction>& action : sheet->actions())
        if (action->title() == title) return action.get();
    return nullptr;
}

// Used both for the signed-in store account and for the user ID written into the cache, so the
// cached items belong to the account that asks.
constexpr uint64_t kStoreAccount = 4242;

// The purchase-history cache, a real store in the test's folder, and the client that hands out its contexts,
// registered while it lives; the store account is signed in meanwhile.
class PurchaseHistory : public TolanoVLAPClientServices {
public:
    // Signs the store account in, fills the cache and registers itself last, when the data is
    // already saved. Each item hangs on a database, which hangs on the account's server info.
    PurchaseHistory(const std::string& folder, const std::vector<std::string>& storeIDs)
        : _source(FLTolanoServerSource::initWithIdentifier_databaseContainerPath("FLTolanoServerSource", folder)) {
        BCUserAccount::setStoreAccountID_storeFrontIdentifier(kStoreAccount, {});
        Ref<OBManagedObjectContext> context = _source->newManagedObjectContext();
        Ref<FLTolanoServerInfo> info = FLTolanoServerInfo::initIntoManagedObjectContext(context.get());
        info->setUserUID(std::to_string(kStoreAccount));
        Ref<FLTolanoServerDatabase> database = FLTolanoServerDatabase::initIntoManagedObjectContext(context.get());
        database->setIdentifier("1");
        database->setServer(info.get());
        for (const std::string& id : storeIDs) {
            Ref<FLTolanoServerItem> item = FLTolanoServerItem::initIntoManagedObjectContext(context.get());
            item->setStoreID(id);
            item->setDatabase(database.get());
        }
        Ref<OBError> error;
        // The result is kept in a field because a gtest ASSERT cannot be used in a constructor;
        // each test asserts it right after building the object.
        saved = context->save(&error);
        TolanoVLAPClientServices::setSharedClient(this);
    }
    // Undoes both registrations, so a later test starts without a client or a store account. With
    // two objects alive, the one built last is the registered client.
    ~PurchaseHistory() override {
        TolanoVLAPClientServices::setSharedClient(nullptr);
        BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, {});
    }
    // Each call gives a new context, so the count reads what was saved and not unsaved objects of
    // the constructor's context.
    Ref<OBManagedObjectContext> newManagedObjectContext() override { return _source->newManagedObjectContext(); }
    Ref<OBFetchRequest> itemsFetchRequest() override { return _source->itemsFetchRequest(); }
    bool resetPoliteTimers() override { return true; }
    // The store IDs the cache holds, as a fresh context reads them from the file.
    std::set<std::string> storeIDs() {
        std::set<std::string> ids;
        OBValue found = newManagedObjectContext()->executeFetchRequest_error(_source->allItemsFetchRequest().get(), nullptr);
        for (const OBValue& item : found.array()) ids.insert(item.objectAs<FLTolanoServerItem>()->storeID());
        return ids;
    }
    bool saved = false;

private:
    Ref<FLTolanoServerSource> _source;
};

class FLLibraryDeleteTest : public FLLibraryScreenTest {
protected:
    // The account has to be primary and in the default store before the decision runs, since the
    // sign-in state is read anew on each call.
    void signInToSkyvault() {
        Ref<PSAccount> account = PSAccount::make("A1", std::string(PSAccountTypeOrivane), "Pat");
        account->setPrimary(true);
        ASSERT_TRUE(PSAccountStore::defaultStore()->saveAccount(account, nullptr));
    }
    // Runs the decision with the sheet and answers it.
    UXAlertController* decide(const std::vector<std::string>& ids, std::function<void(bool)> completion = {}) {
        screen->deletdEdora_warningActionSheet_completion(assets(ids), true, std::move(completion));
        settle();
        return dynamic_cast<UXAlertController*>(screen->presentedViewController());
    }
    // A failed ASSERT leaves just this helper, not the calling test, so callers check the outcome
    // themselves.
    void choose(UXAlertController* sheet, const std::string& title) {
        ASSERT_TRUE(sheet);
        UXAlertAction* action = actionTitled(sheet, title);
        ASSERT_TRUE(action) << title;
        sheet->chooseAction(action);
        // The sheet's dismissal runs its course before the action runs.
        OBTestPump::runFor(1);
        settle();
    }
};
}  // namespace

// Runs seven selections through the decision and compares actions and message, cancelling each
// sheet. It then follows "Delete…" to its second sheet.
TEST_F(FLLibraryDeleteTest, EachSelectionGetsTheActionsThatMakeSense) {
    // Store IDs 601 and 602 are in the purchase history below, 604 is not, and 603 exists just in
    // the cloud. "own" has no store ID, so nothing can bring it back.
    addBooks(device.get(), {{"store-1", fields({{"storeID", "601"}})},
                            {"store-2", fields({{"storeID", "602"}})},
                            {"store-unknown", fields({{"storeID", "604"}})},
                            {"own", {}},
                            {"cloud-store", fields({{"storeID", "603"}, {"state", kCloud}})},
                            {"own-audio", fields({{"contentType", int16_t(FLAssetContentTypeAudiobook)}})}});
    // These have no store ID, so they take the cloud document counters: "doc-local" the downloaded
    // one, the others the cloud-only one.
    addBooks(cloud.get(), {{"doc-local", fields({{"state", kLocal}})},
                           {"doc-remote", fields({{"state", kCloud}})},
                           {"pdf-1", fields({{"state", kCloud}, {"contentType", int16_t(FLAssetContentTypePDF)}})},
                           {"pdf-2", fields({{"state", kCloud}, {"contentType", int16_t(FLAssetContentTypePDF)}})},
                           {"pdf-3", fields({{"state", kCloud}, {"contentType", int16_t(FLAssetContentTypePDF)}})}});
    PurchaseHistory history(root.path() + "/purchases", {"601", "602"});
    ASSERT_TRUE(history.saved);
    signInToSkyvault();
    // Fixes the device's word, so the local-copy message can be compared letter by letter.
    PSDeviceProperties::setValue_forKey(OBValue("Palmet"), "DeviceClass");
    const std::string custom = customCollection({"doc-local", "store-1"});
    struct Case {
        // True shows the custom collection made above; false shows all books, where "Delete from
        // Collection" is not expected.
        bool custom;
        std::vector<std::string> ids;
        Names actions;
        std::string message;
    };
    const std::string everywhere = "Delete Everywhere", removeDownload = "Remove Download";
    // As an example of the counting, store-1 with store-unknown finds 1 of 2 IDs, so
    // redownloadable 1 differs from total 2 and "Delete" is offered. With store-2 instead it is 2
    // against 2 and "Remove Download" remains.
    const Case cases[] = {
        // Downloaded store books all in the purchase history: only their downloads go.
        {false, {"store-1", "store-2"}, {"Cancel", removeDownload}, ""},
        // One book the purchase history does not hold: a plain delete.
        {false, {"store-1", "own"}, {"Cancel", "Delete"}, ""},
        // A store book the cache does not hold cannot come back: a plain delete.
        {false, {"store-1", "store-unknown"}, {"Cancel", "Delete"}, ""},
        // A downloaded cloud document in a collection that removes on delete: "Delete…" and the download.
        {true, {"doc-local"}, {"Cancel", "Delete…", removeDownload},
         "This book was downloaded to this Palmet. Do you want to delete it from Skyvault, or remove the download from this Palmet?"},
        // Three PDFs among the cloud documents: the items' text.
        {false, {"pdf-1", "pdf-2", "pdf-3", "doc-remote"}, {"Cancel", everywhere},
         "Do you want to delete items from Skyvault and all your Skyvault devices?"},
        // An own audiobook's message wins over the cloud documents'.
        {false, {"own-audio", "doc-remote"}, {"Cancel", everywhere}, "Audiobooks not purchased from the Folians Store will be permanently deleted."},
        // A purchased book only in the cloud: nothing to do here but cancel.
        {false, {"cloud-store"}, {"Cancel"}, ""},
    };
    for (const Case& c : cases) {
        show(c.custom ? custom : std::string(kFLCollectionDefaultAll));
        UXAlertController* sheet = decide(c.ids);
        ASSERT_TRUE(sheet) << c.ids[0];
        // The screen's own field must name the very sheet that is presented, as the delete button
        // relies on it.
        EXPECT_EQ(sheet, static_cast<UXAlertController*>(screen->deleteAlertController()));
        EXPECT_EQ(titles(sheet), c.actions) << c.ids[0];
        EXPECT_EQ(sheet->message(), c.message) << c.ids[0];
        // Cancelling closes the sheet through its delegate, which empties the screen's field for
        // the next case.
        sheet->chooseAction(actionTitled(sheet, "Cancel"));  // nothing runs
        settle();
        EXPECT_EQ(screen->deleteAlertController(), nullptr) << "the sheet tells the screen it has gone";
    }
    // Covers the whole loop: seven sheets shown and cancelled without one delete reaching either
    // source.
    EXPECT_TRUE(device->takeDeleted().empty());
    EXPECT_TRUE(cloud->takeDeleted().empty());

    // "Delete…" leads to the second sheet.
    show(custom);
    // The collection is shown again first, since the last case of the loop left all books on
    // screen.
    choose(decide({"doc-local"}), "Delete…");
    UXAlertController* more = dynamic_cast<UXAlertController*>(screen->presentedViewController());
    EXPECT_EQ(titles(more), (Names{"Cancel", everywhere, "Delete from Collection"}));
    // The device property outlives the test, so it is emptied again for those that follow.
    PSDeviceProperties::setValue_forKey(OBValue(), "DeviceClass");
}

// Two cloud-only documents are deleted one after the other: the first must pass the warning, the
// second must not meet it.
TEST_F(FLLibraryDeleteTest, TheSkyvaultWarningComesOnceAndProceedingDeletesEverywhere) {
    addBooks(cloud.get(), {{"doc-1", fields({{"state", kCloud}})}, {"doc-2", fields({{"state", kCloud}})}});
    signInToSkyvault();
    show();
    // Records each answer of the completion in order, so both a missing call and a doubled one
    // would show.
    std::vector<bool> heard;
    choose(decide({"doc-1"}, [&](bool done) { heard.push_back(done); }), "Delete Everywhere");
    auto* warning = dynamic_cast<UXAlertController*>(screen->presentedViewController());
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->title(), "Delete from Skyvault?");
    EXPECT_TRUE(cloud->takeDeleted().empty()) << "nothing goes before the user proceeds";
    // "Delete" is the title of the warning's proceeding action here, not an action of the first
    // sheet.
    choose(warning, "Delete");
    EXPECT_TRUE(screen->ubiquityDeleteWarningShown());
    EXPECT_EQ(cloud->takeDeleted(), (Names{"doc-1"}));
    EXPECT_TRUE(cloud->lastExhaustive);
    EXPECT_EQ(heard, (std::vector<bool>{true}));

    // The second time on this screen there is no warning.
    choose(decide({"doc-2"}, [&](bool done) { heard.push_back(done); }), "Delete Everywhere");
    // Holds doc-2 alone, so reading the recorded deletes earlier also emptied them.
    EXPECT_EQ(cloud->takeDeleted(), (Names{"doc-2"}));
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

// Two own books give redownloadable 0 against total 2, hence a plain delete. One of them
// disappears between the sheet and the answer.
TEST_F(FLLibraryDeleteTest, ADeleteActsOnTheBooksThatAreStillThereAtTheConfirm) {
    addBooks(device.get(), {{"keep", {}}, {"gone", {}}});
    show();
    UXAlertController* sheet = decide({"keep", "gone"});
    ASSERT_EQ(titles(sheet), (Names{"Cancel", "Delete"}));
    // A sync takes one book away while the sheet shows.
    {
        // The record list is changed under the source's mutex, and the block ends that hold before
        // the reload is requested.
        std::lock_guard<std::mutex> hold(device->mutex);
        std::erase_if(device->records, [](const Ref<fltest::TRecord>& r) { return r->assetID() == "gone"; });
    }
    bool done = false;
    library->reloadDataSource_completion(device.get(), [&] { done = true; });
    // Waiting for the completion is not enough: the library must also have finished processing, or
    // the lost book could still count as valid.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    settle();
    // The sheet still carries both books it was opened with; performDeleteOptions drops the one
    // that is no longer valid.
    choose(sheet, "Delete");
    EXPECT_EQ(device->takeDeleted(), (Names{"keep"}));
}

// Follows the button through its states: no edit mode, first press, second press, and a delete
// that ends editing. It closes with the main-thread check.
TEST_F(FLLibraryDeleteTest, TheDeleteButtonRunsTheDecisionOnTheDeletableSelectionAndASecondPressDismisses) {
    addBooks(device.get(), {{"a", {}}, {"b", {}}});
    show();
    screen->deleteButtonPressed(nullptr);
    EXPECT_EQ(screen->presentedViewController(), nullptr) << "outside edit mode the button does nothing";
    screen->editButtonPressed(nullptr);
    screen->toggleBookEditing(asset("a").get());
    screen->deleteButtonPressed(nullptr);
    settle();
    ASSERT_TRUE(screen->deleteAlertController());
    // The sheet is up, so this press takes the dismissing path and starts no new decision.
    screen->deleteButtonPressed(nullptr);
    OBTestPump::runFor(1);
    settle();
    EXPECT_EQ(screen->deleteAlertController(), nullptr);
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // Deleting from the sheet leaves edit mode.
    screen->deleteButtonPressed(nullptr);
    // The book was not chosen again, so this press also shows that dismissing the sheet kept edit
    // mode and the selection.
    settle();
    choose(screen->deleteAlertController(), "Delete");
    EXPECT_EQ(device->takeDeleted(), (Names{"a"}));
    EXPECT_FALSE(screen->isEditing());

    // Off the main thread the decision is refused and reported.
    OBAssertionCapture capture;
    // warn is false, which on the main thread would delete at once without a sheet; the empty list
    // of deletes below therefore shows that the check comes first.
    std::thread([&] { screen->deletdEdora_warningActionSheet_completion(assets({"b"}), false, {}); }).join();
    EXPECT_TRUE(capture.contains("Delete action needs to be on the main thread"));
    EXPECT_TRUE(device->takeDeleted().empty());
}

// Goes from the button down to the files: a real plist and real folders show that removing a
// download touches one book and leaves the purchase history alone.
TEST_F(FLLibraryDeleteTest, RemoveDownloadTakesTheLocalCopyOutOfThePlistOnDiskAndKeepsThePurchaseHistoryEntry) {
    // Two downloaded store books in the device's purchases plist, each with its folder, both bought.
    const std::string plistPath = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases/Purchases.plist");
    // The folder of the sync lock file is made up front, so the lock file has a place when the
    // plist is changed.
    std::filesystem::create_directories(std::filesystem::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
    OBArray entries;
    for (int i = 1; i <= 2; ++i) {
        const std::string name = "Book" + std::to_string(i) + ".epub";
        std::filesystem::create_directories(std::filesystem::path(VXLibraryPlist::purchasesRepositoryPath()) / name);
        // The numbers 1001 and 1002 are the same IDs that the purchase history below holds, which
        // is what makes "Remove Download" possible.
        entries.push_back(OBValue::dictionary({{"s", int64_t(1000 + i)}, {"Path", name}, {"Name", "Book " + std::to_string(i)}}));
    }
    std::filesystem::create_directories(std::filesystem::path(plistPath).parent_path());
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue::dictionary({{"Books", OBValue(entries)}}),
                                                                                  plistPath, OBPropertyListXMLFormat_v1_0, nullptr));
    Ref<FLLibraryDataSourcePlist> plist = FLLibraryDataSourcePlist::initWithTestPlist(VXLibraryPlist::makeWithPath(plistPath).get(),
                                                                                     "com.orivane.folians.plist.untethered", nullptr, nullptr, nullptr);
    plist->setRank(260);
    library->sortAndInitializeDataSources({Ref<OBObject>(plist)});
    bool loaded = false;
    library->reloadDataSource_completion(plist.get(), [&] { loaded = true; });
    // The books come from the plist through the reload, so the screen is shown after loading and
    // processing have both ended.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded && !library->isProcessing(); }, 30));
    PurchaseHistory history(root.path() + "/purchases", {"1001", "1002"});
    ASSERT_TRUE(history.saved);
    show();
    const std::vector<Ref<FLLibraryAsset>> books = screen->topViewController()->allObjects();
    ASSERT_EQ(books.size(), 2u);
    // Picks by title, so the test does not depend on the order in which the screen lists the
    // books.
    Ref<FLLibraryAsset> first = books[0]->title() == "Book 1" ? books[0] : books[1];

    screen->editButtonPressed(nullptr);
    screen->toggleBookEditing(first.get());
    screen->deleteButtonPressed(nullptr);
    settle();
    // One chosen book, one match in the history: redownloadable 1 equals total 1, so the download
    // can go without a plain delete.
    choose(screen->deleteAlertController(), "Remove Download");
    // The removal goes on after the action returns, so the files are looked at once the library is
    // idle again.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));
    OBTestPump::runFor(1);

    // Read back from the file and not from the library, so the check covers what was written to
    // disk.
    OBValue onDisk = OBPropertyListSerialization::propertyListWithContentsOfFile(plistPath, 0, nullptr, nullptr);
    ASSERT_TRUE(onDisk["Books"].isArray());
    std::vector<std::string> names;
    for (const OBValue& entry : onDisk["Books"].array()) names.push_back(entry["Name"].string());
    EXPECT_EQ(names, (Names{"Book 2"})) << "only the removed download left the plist";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(VXLibraryPlist::purchasesRepositoryPath()) / "Book1.epub"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VXLibraryPlist::purchasesRepositoryPath()) / "Book2.epub"));
    EXPECT_EQ(history.storeIDs(), (std::set<std::string>{"1001", "1002"})) << "the purchase stays, to download again";
    EXPECT_FALSE(screen->isEditing());

    // Without the purchase in the cache the book cannot come back: the only way offered is a plain delete.
    PurchaseHistory other(root.path() + "/other-purchases", {"1001"});
    ASSERT_TRUE(other.saved);
    const std::vector<Ref<FLLibraryAsset>> left = screen->topViewController()->allObjects();
    ASSERT_EQ(left.size(), 1u);
    // Edit mode has to be entered again, because the finished removal left it.
    screen->editButtonPressed(nullptr);
    screen->toggleBookEditing(left[0].get());
    screen->deleteButtonPressed(nullptr);
    settle();
    // The history answers 0, which is a real count and not a missing one, so redownloadable 0
    // differs from total 1.
    EXPECT_EQ(titles(screen->deleteAlertController()), (Names{"Cancel", "Delete"}));
}
