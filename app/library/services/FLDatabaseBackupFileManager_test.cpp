/*
 * Runs the backup manager against real property lists and annotation stores under a temporary
 * device root, checking which side wins a merge and what is then written. BackupFixture gives a
 * test its own store, Books folder and file helpers, and AsApp swaps the main bundle, from whose
 * identifier the sidecar names come. A typical test annotates the store, writes a file by hand,
 * merges, drains the annotation queue and then compares notes or file contents. The drain matters,
 * because the bookmark part of a merge is still queued when the call returns.
 */
#include "FLDatabaseBackupFileManager.h"

#include "FLLibraryServicesTesting.h"

#include "app/reader/registry/DXAppInfoMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <gtest/gtest.h>

namespace {

// The main bundle as an app of the identifier.
struct AsApp {
    // The initializer runs before the constructor body, so this holds the bundle that was current
    // before the swap. The destructor puts it back, so two of these must end in the reverse order
    // of their making, as nested scopes do.
    Ref<OBBundle> previous = OBBundle::mainBundle();
    AsApp(const std::string& folder, const std::string& identifier) {
        // The folder and its Info.plist are on disk before the bundle is made from them, as the
        // identifier is given nowhere else.
        OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
        OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue::dictionary({{"OBBundleIdentifier", identifier}}), folder + "/Info.plist", OBPropertyListXMLFormat_v1_0,
            nullptr);
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
    }
    ~AsApp() { OBBundle::setMainBundle(previous); }
};

// The app's facts, with the store's demo mode as asked.
class TAppInfo : public OBObject, public DXAppInfoMgr {
public:
    // Off unless InDemoMode turns it on; the other answers are fixed fillers for the interface.
    bool demo = false;
    std::string osBuildVersion() override { return "1"; }
    bool isRunningInStoreDemoMode() override { return demo; }
    Ref<OBObject> mainViewController() override { return {}; }
    bool isLaunching() override { return false; }
    void setIsLaunching(bool) override {}
};

// Demo mode lasts as long as this object. The destructor installs no app info at all instead of an
// earlier one, so instances are not meant to be nested.
struct InDemoMode {
    InDemoMode() {
        // A static local is initialised once per process, so the class is registered a single time
        // however many of these objects are made.
        static bool once = [] {
            OBRegistry::shared().def<TAppInfo, OBObject>("TBackupAppInfo").factory(nullptr).adopts("DXAppInfoMgr");
            return true;
        }();
        (void)once;
        Ref<TAppInfo> info = adopt(new TAppInfo());
        info->demo = true;
        DXAssetEngine::setAppInfoMgr(info);
    }
    ~InDemoMode() { DXAssetEngine::setAppInfoMgr(nullptr); }
};

// The root is declared before the provider because the provider's store path is built from it.
// Destruction runs the other way, so the provider reference is let go before the root goes.
struct BackupFixture {
    OBTemporaryDeviceRoot root;
    Ref<DXAnnotationProvider> provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/annotations.sqlite", nullptr);
    // The backup files and the sidecars lie in this folder, so it has to exist before a manager
    // writes there.
    BackupFixture() { root.makeFolder("/var/mobile/Media/Books"); }

    // Tests name device paths; file access goes through this mapping into the temporary root, so
    // it gives the right place only while a fixture is alive.
    static std::string host(const std::string& device) { return OBDeviceRoot::hostPath(device); }
    static bool exists(const std::string& device) { return OBFileManager::defaultManager()->fileExistsAtPath(host(device)); }
    static OBValue file(const std::string& device) {
        return OBPropertyListSerialization::propertyListWithContentsOfFile(host(device), 0, nullptr, nullptr);
    }
    // A failed ASSERT leaves this helper and not the calling test, which runs on with the failure
    // recorded.
    static void write(const std::string& device, const OBValue& root) {
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(root, host(device),
                                                                                      OBPropertyListBinaryFormat_v1_0, nullptr));
    }
    // Until what was queued on the annotation queue has run, and what that queued in turn.
    static void drain() {
        // Suppose block A is running and the first empty block waits behind it. If A now queues B,
        // the order is A, empty, B, so one round would return before B. The second round waits for
        // B too, but not for something B queues in its turn.
        for (int round = 0; round < 2; ++round) obDispatchSync(DXAnnotationProvider::ubiquityQueue(), [] {});
    }

    // The save is what makes the note visible to the manager, which works through the provider and
    // not through this context.
    void annotate(const std::string& assetID, const std::string& note) {
        Ref<OBManagedObjectContext> context = provider->newManagedObjectContext();
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationAssetID(assetID);
        a->setAnnotationType(DXAnnotationTypeHighlight);
        a->setAnnotationNote(note);
        ASSERT_TRUE(provider->saveManagedObjectContext(context.get()));
    }
    // A multiset keeps duplicates, so an entry imported twice shows up as two equal notes instead
    // of being hidden. Deleted annotations are left out, which is how a replaced note disappears
    // from the result.
    std::multiset<std::string> notes(const std::string& assetID) {
        Ref<OBManagedObjectContext> context = provider->newManagedObjectContext();
        std::multiset<std::string> all;
        for (const auto& a : DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(assetID, false, context.get()))
            all.insert(a->annotationNote());
        return all;
    }
    // Entries as another device wrote them: records of a store of its own.
    OBArray entries(const std::string& assetID, std::vector<std::string> notes) {
        // The store file is named after the book, so entries for different books in one fixture
        // come from separate stores. None of these records enters the fixture's own provider.
        Ref<DXAnnotationProvider> other = DXAnnotationProvider::makeWithStorePath(root.path() + "/other-" + assetID + ".sqlite", nullptr);
        Ref<OBManagedObjectContext> context = other->newManagedObjectContext();
        for (const std::string& note : notes) {
            Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
            a->setAnnotationAssetID(assetID);
            a->setAnnotationType(DXAnnotationTypeHighlight);
            a->setAnnotationNote(note);
        }
        other->saveManagedObjectContext(context.get());
        return DXAnnotation::modernDictionaryRepresentationForAnnotationsMatchingPredicate_inManagedObjectContext(nullptr, context.get());
    }
    // Passes the fixture's provider explicitly, since a null one would select the shared provider
    // and its store.
    Ref<FLDatabaseBackupFileManager> manager(FLLibrary* library = nullptr) {
        return FLDatabaseBackupFileManager::initWithLibrary_annotationProvider(library, provider.get());
    }
    void rewrite(FLDatabaseBackupFileManager* m) {
        // Atomic because the completion block runs on the annotation queue while this thread polls
        // the flag.
        std::atomic<bool> done{false};
        m->rewriteBackupFileWithCompletionBlock([&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    }
};

// Builds a section in the shape the file holds, for instance bookmarkGeneration 1000 beside an
// FLBookmark list. The caller decides whether it sits under a version key or at the root.
OBValue bookmarks(uint64_t generation, OBArray entries) {
    return OBValue::dictionary({{std::string(kBookmarkGenerationKey), OBValue(generation)}, {"FLBookmark", OBValue(std::move(entries))}});
}

}  // namespace

TEST(FLDatabaseBackupFileManager, EachAppMergesTheOthersSidecarAndWritesItsOwn) {
    OBTemporaryDeviceRoot root;
    // The first two rows mirror each other: what one app writes, the other merges. The third app
    // has no sister, so it merges nothing but still writes a sidecar of its own.
    struct Case { const char* identifier; const char* merges; const char* writes; };
    const Case cases[] = {
        {"com.orivane.Folians", "com.orivane.melodexu-sync.plist", "com.orivane.folians-sync.plist"},
        {"com.orivane.MelodexU", "com.orivane.folians-sync.plist", "com.orivane.melodexu-sync.plist"},
        {"com.example.other", "", "com.example.other-sync.plist"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Made inside the loop body, so the earlier main bundle is back before the next case
        // starts. The counter gives each case a separate bundle folder.
        AsApp app(root.path() + "/App" + std::to_string(n++) + ".bundle", c.identifier);
        EXPECT_EQ(FLDatabaseBackupFileManager::mergeSyncSidecarFileName(), c.merges);
        EXPECT_EQ(FLDatabaseBackupFileManager::rewriteSyncSidecarFileName(), c.writes);
        // Without a name the path must be empty as well, and not the bare Books folder.
        EXPECT_EQ(FLDatabaseBackupFileManager::mergeSyncSidecarPath(),
                  std::string(c.merges).empty() ? "" : std::string("/var/mobile/Media/Books/") + c.merges);
    }
}

TEST(FLDatabaseBackupFileManager, TheMergeRunsOnTheAnnotationQueueAndTheRewriteWritesTheOwnSidecar) {
    BackupFixture f;
    AsApp app(f.root.path() + "/Folians.bundle", "com.orivane.Folians");
    Ref<FLDatabaseBackupFileManager> manager = f.manager();
    // A plain bool is enough here, as the rewrite calls its block on this thread before it
    // returns. The merge below answers from the annotation queue and so needs an atomic and the
    // pump.
    bool rewritten = false;
    manager->rewriteSyncSidecarWithCompletionBlock([&] { rewritten = true; });
    EXPECT_TRUE(rewritten);
    EXPECT_TRUE(BackupFixture::exists("/var/mobile/Media/Books/com.orivane.folians-sync.plist"));
    std::atomic<bool> merged{false};
    // No sidecar of the sister app exists in this root, so this also shows that the block is
    // called when there is nothing to merge.
    manager->mergeSyncSidecarWithCompletionBlock([&] { merged = true; });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return merged.load(); }));
}

// Every form the file has had is read; a newer file replaces the annotations of the books it names,
// and the next write keeps only the current form in the new file.
TEST(FLDatabaseBackupFileManager, ANewerFileOfAnyFormReplacesTheBooksItNamesAndIsWrittenBackInTheCurrentForm) {
    // The old file is tried with the current key, and the current file with the two older layouts.
    // An empty key puts the section at the root itself.
    struct Case {
        const char* name;
        bool oldFile;
        const char* key;  // "" for the oldest form, the section at the root
    };
    for (const Case& c : {Case{"only the old file", true, "1.2"}, Case{"the previous section", false, "1.1"},
                          Case{"the oldest form", false, ""}}) {
        BackupFixture f;
        AsApp app(f.root.path() + "/Folians.bundle", "com.orivane.Folians");
        // Book B is named by the file and must lose "mine"; book C is not named and must keep its
        // note.
        f.annotate("B", "mine");
        f.annotate("C", "untouched");
        OBArray entries = f.entries("B", {"from the file 1", "from the file 2"});
        // The entry names book B like the good ones, so exactly two notes in B afterwards proves
        // that no part of it was taken.
        entries.push_back(OBValue::dictionary({{"annotationAssetID", "B"}, {"annotationUuid", 7}}));  // refused whole
        // Generation 1000 is a moment in 1970, yet the file is expected to win. No date has been
        // cached for the backup service here, unlike in the newer-store test below.
        const OBValue section = bookmarks(1000, entries);
        const OBValue root = std::string(c.key).empty() ? section : OBValue::dictionary({{c.key, section}});
        BackupFixture::write(c.oldFile ? FLDatabaseBackupFileManager::oldBackupPath() : FLDatabaseBackupFileManager::backupPath(), root);

        Ref<FLDatabaseBackupFileManager> manager = f.manager();
        manager->mergeDataFromBackupFile();
        BackupFixture::drain();
        EXPECT_EQ(f.notes("B"), (std::multiset<std::string>{"from the file 1", "from the file 2"})) << c.name;
        EXPECT_EQ(f.notes("C"), std::multiset<std::string>{"untouched"}) << c.name;

        // Changes the store after the merge, so that the rewrite has something new to write.
        f.annotate("C", "later");
        f.rewrite(manager.get());
        const OBValue written = BackupFixture::file(FLDatabaseBackupFileManager::backupPath());
        EXPECT_TRUE(written["1.2"]["FLBookmark"].isArray()) << c.name;
        // Four entries: two in B that came from the file, and "untouched" and "later" in C. "mine"
        // was replaced and is not counted.
        EXPECT_EQ(written["1.2"]["FLBookmark"].count(), 4u) << c.name;
        EXPECT_FALSE(written.dictionary().contains("1.1")) << c.name;
        EXPECT_FALSE(BackupFixture::exists(FLDatabaseBackupFileManager::oldBackupPath())) << c.name;
    }
}

TEST(FLDatabaseBackupFileManager, ANewerStoreRewritesTheFileAndTakesNothingFromIt) {
    BackupFixture f;
    AsApp app(f.root.path() + "/Folians.bundle", "com.orivane.Folians");
    f.annotate("B", "mine");
    // With a newest change at 5000.7 seconds, the cached date becomes 4990.7 and the file's
    // generation 4900. The store has then changed since the cached date, and the file is older
    // than both.
    const double newest = f.provider->currentMaxModificationDate()->timeIntervalSince1970();
    f.provider->cacheMaxModificationDate_forService(OBDate::withTimeIntervalSince1970(newest - 10),
                                                    std::string(kFLDatabaseBackupFileServiceName));
    BackupFixture::write(FLDatabaseBackupFileManager::backupPath(),
                         OBValue::dictionary({{"1.2", bookmarks(uint64_t(newest - 100), f.entries("B", {"stale"}))}}));
    // No rewrite is asked for in this test: the merge itself must write the file when the store is
    // the newer side.
    f.manager()->mergeDataFromBackupFile();
    BackupFixture::drain();
    EXPECT_EQ(f.notes("B"), std::multiset<std::string>{"mine"});
    const OBValue written = BackupFixture::file(FLDatabaseBackupFileManager::backupPath());
    // Generations are whole seconds, so the fraction is cut off: 5000.7 is expected as 5000.
    EXPECT_EQ(written["1.2"][std::string(kBookmarkGenerationKey)].unsignedLongLongValue(), uint64_t(newest));
    ASSERT_EQ(written["1.2"]["FLBookmark"].count(), 1u);
    EXPECT_EQ(written["1.2"]["FLBookmark"][0]["annotationNote"].string(), "mine");
}

TEST(FLDatabaseBackupFileManager, AFileThatCannotBeReadIsKeptAsideNeverMergedAndANewOneIsWritten) {
    struct Case {
        const char* name;
        std::function<void(BackupFixture&)> make;
    };
    const std::string path = FLDatabaseBackupFileManager::backupPath();
    const Case cases[] = {
        {"not a property list", [&](BackupFixture&) { std::ofstream(BackupFixture::host(path)) << "\x01\x02 not a plist"; }},
        {"a section of the wrong kind", [&](BackupFixture&) { BackupFixture::write(path, OBValue::dictionary({{"1.2", "text"}})); }},
        {"entries that are no list",
         [&](BackupFixture&) { BackupFixture::write(path, OBValue::dictionary({{"1.2", OBValue::dictionary({{"FLBookmark", 3}})}})); }},
        {"a generation far ahead of the clock",
         [&](BackupFixture& f) {
             // 4e10 seconds after 1970 falls in the year 3237. The section is well formed
             // otherwise, so the generation alone must cause the refusal.
             BackupFixture::write(path, OBValue::dictionary({{"1.2", bookmarks(uint64_t(4e10), f.entries("B", {"future"}))}}));
         }},
    };
    for (const Case& c : cases) {
        BackupFixture f;
        AsApp app(f.root.path() + "/Folians.bundle", "com.orivane.Folians");
        f.annotate("B", "mine");
        // Runs after the fixture is made, because the host path depends on the fixture's device
        // root.
        c.make(f);
        Ref<FLDatabaseBackupFileManager> manager = f.manager();
        manager->mergeDataFromBackupFile();
        BackupFixture::drain();
        EXPECT_EQ(f.notes("B"), std::multiset<std::string>{"mine"}) << c.name;
        EXPECT_TRUE(BackupFixture::exists(FLDatabaseBackupFileManager::damagedBackupPath())) << c.name;
        // The file is moved and not copied, so its place is free and the rewrite below can start a
        // fresh one holding just "mine".
        EXPECT_FALSE(BackupFixture::exists(path)) << c.name;
        f.rewrite(manager.get());
        EXPECT_EQ(BackupFixture::file(path)["1.2"]["FLBookmark"].count(), 1u) << c.name;
    }
}

TEST(FLDatabaseBackupFileManager, InStoreDemoModeNothingIsWritten) {
    BackupFixture f;
    AsApp app(f.root.path() + "/Folians.bundle", "com.orivane.Folians");
    // Has to be in place before the rewrite, which is where the mode must take effect. The rewrite
    // helper still requires the completion block to be called, so demo mode skips the writing and
    // not the answer.
    InDemoMode demo;
    f.annotate("B", "mine");
    f.rewrite(f.manager().get());
    EXPECT_FALSE(BackupFixture::exists(FLDatabaseBackupFileManager::backupPath()));
    EXPECT_FALSE(BackupFixture::exists("/var/mobile/Media/Books/com.orivane.folians-sync.plist"));
    EXPECT_FALSE(FLDatabaseBackupFileManager::doesBackupExist());
}

TEST(FLDatabaseBackupFileManager, CollectionsGoIntoTheFileAndComeBackOnlyWhenTheFileIsNewer) {
    servicestest::LibraryFixture first;
    BackupFixture f;
    AsApp app(f.root.path() + "/Folians.bundle", "com.orivane.Folians");
    first.library->collectionController()->insertNewCollectionWithCollectionID_title("C-1", "Holiday");
    first.settle();
    // The file takes over this generation. Were it 0, the library at generation 0 below would not
    // be behind the file and the first case would prove nothing.
    ASSERT_GT(first.library->collectionsClientGeneration(), 0);
    f.rewrite(f.manager(first.library.get()).get());
    const OBValue section = BackupFixture::file(FLDatabaseBackupFileManager::backupPath())["CollectionsData-1.2"];
    EXPECT_EQ(section["rolling_version"].longLongValue(), first.library->collectionsClientGeneration());
    ASSERT_EQ(section["FLCollection"].count(), 1u);

    struct Case {
        const char* name;
        int64_t libraryGeneration;
        bool imported;
    };
    int n = 0;
    // The two cases hold while the file's generation lies from 1 to 1000: a library at 0 is then
    // behind it and imports, while one at 1000 is not and is left alone.
    for (const Case& c : {Case{"a library behind the file", 0, true}, Case{"a library at the file's generation", 1000, false}}) {
        // Another library in the same device root, as after a reinstall.
        Ref<FLLibrary> second = FLLibrary::makeWithPersistentStorePath(f.root.path() + "/second-" + std::to_string(n++) + ".sqlite");
        second->setCollectionsClientGeneration(c.libraryGeneration);
        f.manager(second.get())->mergeDataFromBackupFile();
        BackupFixture::drain();
        // The drain covers the annotation queue only; the library may still be working on the
        // collections.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !second->isProcessing(); }));
        const auto collections = second->collectionProvider()->userCollectionsOnMainQueueWithError(nullptr);
        EXPECT_EQ(collections.size(), c.imported ? 1u : 0u) << c.name;
        // The default collections are there in either case.
        Ref<OBManagedObjectContext> context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
        context->setPersistentStoreCoordinator(second->persistentStoreCoordinator());
        Ref<OBFetchRequest> all = OBFetchRequest::fetchRequestWithEntityName("FLCollection");
        EXPECT_GE(context->countForFetchRequest_error(all.get(), nullptr), 5u) << c.name;
    }
}

// A large import is saved as it goes: every 50 entries, then the rest at the end.
TEST(FLDatabaseBackupFileManager, ALargeImportIsSavedEveryFiftyEntriesAndAtTheEnd) {
    BackupFixture f;
    AsApp app(f.root.path() + "/Folians.bundle", "com.orivane.Folians");
    std::vector<std::string> notes;
    // 120 entries make two full batches and a remainder of 20, so both the periodic save and the
    // final one are seen.
    for (int i = 0; i < 120; ++i) notes.push_back("note " + std::to_string(i));
    BackupFixture::write(FLDatabaseBackupFileManager::backupPath(), OBValue::dictionary({{"1.2", bookmarks(1000, f.entries("B", notes))}}));

    std::mutex lock;
    std::vector<size_t> inserted;  // per save of the annotation store
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, nullptr, nullptr, [&](OBNotification* n) {
            auto* context = dynamic_cast<OBManagedObjectContext*>(n->object());
            // Saves of other stores are ignored, so the list holds only batches written to the
            // fixture's annotation store.
            if (!context || context->persistentStoreCoordinator() != f.provider->persistentStoreCoordinator()) return;
            std::lock_guard hold(lock);
            inserted.push_back(n->userInfo()[std::string(OBInsertedObjectsKey)].count());
        });
    Ref<FLDatabaseBackupFileManager> manager = f.manager();
    manager->mergeDataFromBackupFile();
    BackupFixture::drain();
    // The block refers to locals of this test, so it is removed before they go, and after the
    // drain so that no batch is missed.
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    EXPECT_EQ(f.notes("B").size(), 120u);
    std::lock_guard hold(lock);
    EXPECT_EQ(inserted, (std::vector<size_t>{50, 50, 20}));
}
