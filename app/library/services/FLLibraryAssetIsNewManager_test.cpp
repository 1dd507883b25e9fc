/*
 * Drives the is-new manager against a real library and annotation store and checks the values it
 * leaves on the books. Most tests add books through the fixture, start or launch the manager,
 * trigger one event (an annotation save, an ownership notification, a library save) and read the
 * stored values back. Because the manager works on background queues, the tests wait for it to go
 * idle between the trigger and the expectation. Files are never opened: two fake reader plug-ins
 * derive everything from the file name in a book's URL. The plug-in registrations and the look-up
 * hook are shared by the whole process, so registration is guarded to run once and the hook is
 * cleared after use.
 */
#include "FLLibraryAssetIsNewManager.h"

#include "FLLibraryServicesTesting.h"

#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBException.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchWorkers.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBStoreKeys.h"

#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <utility>


namespace {

// Called with the book's file name on each identifier look-up, when a test sets it.
std::function<void(const std::string&)> gOnLookUp;

// A reader plug-in for ".tepub" files whose helper tells the book's EPUB identifier: "id-" and the
// file's name.
class TEpubHelper : public OBObject, public DXHelper {
public:
    std::string name;
    Ref<OBObject> helperCoverImage() override { return {}; }
    void helperViewControllerWithOptions_completion(const OBDictionary&, DXViewControllerCompletion) override {}
    // Answers the identifier key alone and gives a null value for the rest. The hook runs before
    // the answer is returned and on the thread doing the look-up, so a test that blocks inside it
    // holds the manager in the middle of a book.
    OBValue helperMetadataForKey(const std::string& key) override {
        if (key != DXHelperStringMetadataBookIdUrlIdentifierKey) return {};
        if (gOnLookUp) gOnLookUp(name);
        return OBValue("id-" + name);
    }
    void helperDeletePersistentCache() override {}
    void helperUpdateCachedURLTo(OBURL*) override {}
};

class TEpubPlugin : public OBObject, public DXPlugin {
public:
    std::string associatedAssetType() override { return "tepub"; }
    std::vector<std::string> supportedFileExtensions() override { return {"tepub"}; }
    std::vector<std::string> supportedUrlSchemes() override { return {}; }
    Ref<OBObject> helperForURL_withOptions(OBURL* url, const OBDictionary&) override {
        Ref<TEpubHelper> helper = adopt(new TEpubHelper());
        const std::string path = url->path();
        // Takes what follows the last slash: "/books/a.tepub" gives "a.tepub", hence the
        // identifier "id-a.tepub". Without a slash rfind gives npos, npos + 1 wraps to 0, and the
        // whole path is the name.
        helper->name = path.substr(path.rfind('/') + 1);
        return helper;
    }
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary&) override { return {}; }
    Ref<OBObject> sharedAnnotationProvider() override { return {}; }
    void setSharedAnnotationProvider(Ref<OBObject>) override {}
};

// An audiobook reader for ".taudio" files: a book whose file name starts with "played" has been played.
class TAudioHelper : public TEpubHelper {
public:
    // Searching backwards from position 0 makes this a pure prefix test: "played.taudio" matches,
    // while "unplayed.taudio" does not, although it contains the word further in.
    bool hasBeenPlayed() { return name.rfind("played", 0) == 0; }
};

class TAudioPlugin : public TEpubPlugin {
public:
    std::string associatedAssetType() override { return "taudio"; }
    std::vector<std::string> supportedFileExtensions() override { return {"taudio"}; }
    // Repeated from the base plug-in because the helper must be a TAudioHelper, the class that can
    // tell whether the book was played.
    Ref<OBObject> helperForURL_withOptions(OBURL* url, const OBDictionary&) override {
        Ref<TAudioHelper> helper = adopt(new TAudioHelper());
        const std::string path = url->path();
        helper->name = path.substr(path.rfind('/') + 1);
        return helper;
    }
};

// A source that hands out its records, with their file URLs, when the library asks for a book's.
class TRecordSource : public fltest::TSource {
public:
    static Ref<TRecordSource> make() {
        // Called for its side effect: the base class must be in the registry before the definition
        // below names it as parent. The source it returns is dropped.
        fltest::TSource::make("register the base", 0);
        static bool once = [] {
            OBRegistry::shared().def<TRecordSource, fltest::TSource>("TIsNewRecordSource").factory(nullptr);
            return true;
        }();
        (void)once;
        Ref<TRecordSource> s = adopt(new TRecordSource());
        s->name = "com.orivane.test.records";
        s->sourceRank = 10;
        return s;
    }
    // Answers at once on the calling thread, with null when no record has the asset's ID. If
    // several records share an ID the last one wins, as the loop does not stop at a match.
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override {
        Ref<OBObject> found;
        {
            std::lock_guard hold(mutex);
            for (const auto& r : records)
                if (r->assetID() == asset->assetID()) found = r;
        }
        // Called after the lock's scope has closed, so a completion that comes back to this source
        // does not wait on a mutex its own thread holds.
        completion(found, nullptr);
    }
};

// Safe to call from each test that needs readers: the static initialiser runs once per process, so
// classes and extensions are not registered twice. Parents are defined before the classes derived
// from them.
void registerEpubPlugin() {
    static bool once = [] {
        OBRegistry::shared().def<TEpubHelper, OBObject>("TIsNewEpubHelper").factory(nullptr).adopts("DXHelper");
        OBRegistry::shared().def<TEpubPlugin, OBObject>("TIsNewEpubPlugin").factory(nullptr).adopts("DXPlugin");
        // hasBeenPlayed overrides nothing in the helper interface, so it is exposed in the
        // registry under its name for callers that hold the helper as a plain object.
        OBRegistry::shared()
            .def<TAudioHelper, TEpubHelper>("TIsNewAudioHelper")
            .factory(nullptr)
            .exposed("hasBeenPlayed", &TAudioHelper::hasBeenPlayed);
        OBRegistry::shared().def<TAudioPlugin, TEpubPlugin>("TIsNewAudioPlugin").factory(nullptr);
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin_forExtension(adopt(new TEpubPlugin()).get(), "tepub");
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin_forExtension(adopt(new TAudioPlugin()).get(), "taudio");
        return true;
    }();
    (void)once;
}

class TSyncDelegate : public OBObject, public FLLibraryAssetIsNewManagerDelegate {
public:
    bool enabled = false;
    bool isSyncingEnabledForIsNewManager(FLLibraryAssetIsNewManager*) override { return enabled; }
};

// Adds an annotation store and a manager to the library fixture. The manager stays null until a
// test calls start or assigns one, and idle, annotate and deleteAnnotations all need it set. Being
// the last member, it is released before the store and the library.
struct IsNewFixture : servicestest::LibraryFixture {
    using LibraryFixture::LibraryFixture;
    Ref<DXAnnotationProvider> annotations = DXAnnotationProvider::makeWithStorePath(root.path() + "/annotations.sqlite", nullptr);
    Ref<FLLibraryAssetIsNewManager> manager;

    // Books added before this call are already in the library when the manager first looks at it;
    // waiting here keeps the start's own work from mixing with what the test does next.
    void start() {
        manager = FLLibraryAssetIsNewManager::initWithLibrary_annotationProvider(library.get(), annotations.get());
        idle();
    }
    void idle() {
        // Both conditions are needed: the manager's job count says nothing about work the library
        // still has under way. The pump keeps running meanwhile, so work posted to this thread can
        // proceed.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->pendingJobs() == 0 && !library->isProcessing(); }));
    }
    // An annotation of a book, saved in a context of its own (as a reader does).
    void annotate(const std::string& assetID, int32_t type, std::optional<float> progress = std::nullopt) {
        Ref<OBManagedObjectContext> context = annotations->newManagedObjectContext();
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationAssetID(assetID);
        a->setAnnotationType(type);
        // Without a progress value the reading position and its high-water mark are left
        // untouched, which suits highlights.
        if (progress) a->updateReadingProgressAndBumpHighWaterMarkToProgress(*progress);
        // The save is what the manager reacts to; the wait after it lets the resulting
        // recomputation reach the library before the caller reads a value.
        ASSERT_TRUE(annotations->saveManagedObjectContext(context.get()));
        idle();
    }
    void deleteAnnotations(const std::string& assetID) {
        Ref<OBManagedObjectContext> context = annotations->newManagedObjectContext();
        // Asks for the annotations not yet marked deleted. The deletions take effect for other
        // contexts with the save below.
        for (const auto& a : DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(assetID, false, context.get()))
            annotations->deleteAnnotation(a.get());
        ASSERT_TRUE(annotations->saveManagedObjectContext(context.get()));
        idle();
    }
    bool flag(const std::string& id, const char* key) { return value(id, key).boolValue(); }
};

// Counts the saves of the manager's own context, on whichever thread they happen.
struct ManagerSaves {
    // Atomic because the observer has no queue and so runs on the thread that saves, while the
    // test reads the count from its own.
    std::atomic<int> count = 0;
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, nullptr, nullptr, [this](OBNotification* note) {
            auto* context = dynamic_cast<OBManagedObjectContext*>(note->object());
            // The context's name tells the manager's saves from those of the fixture and of the
            // annotation store, which post the same notification. An object that is no context
            // casts to null and is skipped.
            if (context && context->name() == "FLLibraryAssetIsNewManager") ++count;
        });
    // The block holds a bare pointer to this counter, so it has to be unregistered before the
    // counter goes away.
    ~ManagerSaves() { OBNotificationCenter::defaultCenter()->removeObserver(observer.get()); }
};

}  // namespace

TEST(FLLibraryAssetIsNewManager, PlainInitNamesTheDesignatedInitializer) {
    try {
        FLLibraryAssetIsNewManager::make();
        FAIL();
    } catch (const OBException& e) {
        EXPECT_NE(std::string(e.reason()).find("initWithLibrary:annotationProvider:"), std::string::npos);
    }
}

TEST(FLLibraryAssetIsNewManager, ABookIsNewUntilItHasAnyAnnotation) {
    IsNewFixture f;
    f.add({{"A", OBDictionary{{"title", "A"}}}, {"B", OBDictionary{{"title", "B"}}}});
    f.start();
    f.manager->resetIsNewIfNeeded();
    f.idle();
    EXPECT_TRUE(f.flag("A", kFLLibraryAssetIsNewKey));
    EXPECT_TRUE(f.flag("B", kFLLibraryAssetIsNewKey));

    f.annotate("A", DXAnnotationTypeHighlight);  // the first highlight: handled once in this run
    EXPECT_FALSE(f.flag("A", kFLLibraryAssetIsNewKey));
    // The set remembers books already handled for a first annotation. The second highlight below
    // must leave it as it is, neither removing the book nor adding another entry.
    EXPECT_EQ(f.manager->markedAssets(), std::set<std::string>{"A"});
    f.annotate("A", DXAnnotationTypeHighlight);
    EXPECT_EQ(f.manager->markedAssets(), std::set<std::string>{"A"});
    EXPECT_TRUE(f.flag("B", kFLLibraryAssetIsNewKey));

    f.deleteAnnotations("A");
    // Asks for a full recomputation from the store, so the book becomes new again even though it
    // is still remembered as marked.
    f.manager->resetIsNewIfNeeded();
    f.idle();
    EXPECT_TRUE(f.flag("A", kFLLibraryAssetIsNewKey));
}

TEST(FLLibraryAssetIsNewManager, TheVolumeAfterTheFurthestOwnedOneReadPastEightyPercentIsNext) {
    struct Case {
        const char* name;
        float progress;
        bool sample;
        bool expected;
    };
    // The limit is strict. As a float, 0.8 widens to about 0.80000001, so a plain comparison in
    // double against 0.8 would wrongly count the second case as past it. The third case is well
    // past the limit but is a sample, which earns no next volume.
    const Case cases[] = {{"read to 0.81", 0.81f, false, true}, {"read to exactly 0.8", 0.8f, false, false},
                          {"a sample read to 0.9", 0.9f, true, false}};
    for (const Case& c : cases) {
        // A fresh fixture for each case, so a flag set in one cannot carry over into the next.
        IsNewFixture f;
        auto volume = [](int n, int16_t state, bool sample) {
            return std::pair<std::string, OBDictionary>{
                "V" + std::to_string(n),
                OBDictionary{{"title", "Volume " + std::to_string(n)}, {"seriesID", "S"}, {"seriesSortKey", double(n)},
                             {"state", state}, {"sample", sample}}};
        };
        // Volume 2 is the one local volume and so the furthest owned; by sort key, volume 3 is the
        // one after it.
        f.add({volume(1, FLAssetStateSeries, false), volume(2, FLAssetStateLocal, c.sample), volume(3, FLAssetStateSeries, false)});
        // Set before the manager starts, so the recomputation has to clear it. All three cases
        // expect it gone, including the two that flag no volume instead.
        f.set("V1", {{kFLLibraryAssetSeriesNextFlagKey, OBValue(true)}});  // an old flag elsewhere in the series
        f.start();
        f.annotate("V2", DXAnnotationTypeReadingLocation, c.progress);
        EXPECT_FALSE(f.flag("V2", kFLLibraryAssetIsNewKey)) << c.name;
        // The progress was stored as a float and is read back as a double, hence the tolerance.
        EXPECT_NEAR(f.value("V2", kFLLibraryAssetHighWaterMarkKey).doubleValue(), c.progress, 1e-6) << c.name;
        EXPECT_EQ(f.flag("V3", kFLLibraryAssetSeriesNextFlagKey), c.expected) << c.name;
        EXPECT_FALSE(f.flag("V1", kFLLibraryAssetSeriesNextFlagKey)) << c.name;
    }
}

TEST(FLLibraryAssetIsNewManager, EpubIDsAreLookedUpUntilTheWantedOne) {
    registerEpubPlugin();
    IsNewFixture f;
    // Two books that yield no identifier for different reasons: one has no URL at all, the other
    // has a file extension for which no plug-in is registered.
    std::vector<std::pair<std::string, OBDictionary>> books = {{"nopath", OBDictionary{{"title", "no file"}}},
                                                               {"noreader", OBDictionary{{"title", "x"}, {"url", "file:///books/x.noreader"}}}};
    for (const char* name : {"a", "b", "c"})
        books.push_back({name, OBDictionary{{"title", name}, {"url", std::string("file:///books/") + name + ".tepub"}}});
    f.add(books);
    // Their marks are already right, so the manager's start saves none of them (a save would look them up).
    for (const auto& [id, fields] : books) f.set(id, {{kFLLibraryAssetHighWaterMarkKey, OBValue(0.0)}});
    f.start();
    // Runs on this thread and stops once "b" has yielded the wanted identifier; "a" and "b" keep
    // theirs, and "c" is not reached.
    f.manager->updateLibraryAssetEpubIDsStoppingAtEpubID("id-b.tepub");
    f.idle();
    EXPECT_EQ(f.value("a", kFLLibraryAssetEpubIDKey).string(), "id-a.tepub");
    EXPECT_EQ(f.value("b", kFLLibraryAssetEpubIDKey).string(), "id-b.tepub");
    EXPECT_TRUE(f.value("c", kFLLibraryAssetEpubIDKey).isNull());  // after the wanted one: not asked
    // A book without a file gets a value, which settles it. The book below, whose file has no
    // reader yet, stays null, and null is what marks it for another look-up.
    EXPECT_EQ(f.value("nopath", kFLLibraryAssetEpubIDKey), OBValue(std::string()));
    EXPECT_TRUE(f.value("noreader", kFLLibraryAssetEpubIDKey).isNull()) << "no plug-in reads it yet: asked again later";

    // A book that arrives now is looked up after the save that inserted it.
    f.add({{"d", OBDictionary{{"title", "d"}, {"url", std::string("file:///books/d.tepub")}}}});
    f.idle();
    EXPECT_EQ(f.value("d", kFLLibraryAssetEpubIDKey).string(), "id-d.tepub");
}

TEST(FLLibraryAssetIsNewManager, OwnershipStatesOneTwoAndFourRecomputeIsNew) {
    IsNewFixture f;
    f.add({{"A", OBDictionary{{"title", "A"}}}});
    f.start();
    struct Case {
        int16_t state;
        bool recomputes;
    };
    // The book has no annotation, so a recomputation must turn its mark to true. Each round first
    // forces it to false, which makes the mark show whether this state triggered one: state 3
    // leaves it false, the other three bring it back.
    for (const Case& c : {Case{3, false}, Case{1, true}, Case{2, true}, Case{4, true}}) {
        f.set("A", {{kFLLibraryAssetIsNewKey, OBValue(false)}});
        // Lets the work caused by the fixture's own save finish first, so that a change seen later
        // comes from the notification.
        f.idle();
        // The payload is a list of dictionaries, one per changed book, each with the asset ID and
        // the new state as a 64-bit integer.
        OBArray changes{OBValue::dictionary({{std::string(FLLibraryOwnershipAssetIDKey), "A"},
                                             {std::string(FLLibraryOwnershipNewStateKey), int64_t(c.state)}})};
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
            FLLibraryOwnershipDidChangeNotification, f.library.get(),
            OBDictionary{{std::string(FLLibraryOwnershipAssetsKey), OBValue(changes)}});
        f.idle();
        EXPECT_EQ(f.flag("A", kFLLibraryAssetIsNewKey), c.recomputes) << c.state;
    }
}

TEST(FLLibraryAssetIsNewManager, AnAudiobookIsNewUntilPlayedAndNotNewWithoutAHelper) {
    registerEpubPlugin();
    // The fixture is given the record source here, so that the library can ask it for a book's
    // record and file URL.
    IsNewFixture f(TRecordSource::make());
    auto audiobook = [](const std::string& id, const std::string& file) {
        return std::pair<std::string, OBDictionary>{
            id, OBDictionary{{"title", id}, {"contentType", int16_t(FLAssetContentTypeAudiobook)}, {"url", "file:///books/" + file}}};
    };
    // The three cases differ by file name alone: the prefix decides whether a book was played, and
    // "x.unknown" has an extension without a plug-in, so no helper exists to ask.
    f.add({audiobook("unplayed", "unplayed.taudio"), audiobook("played", "played.taudio"), audiobook("nohelper", "x.unknown")});
    f.start();
    f.manager->resetIsNewIfNeeded();
    f.idle();
    EXPECT_TRUE(f.flag("unplayed", kFLLibraryAssetIsNewKey));
    EXPECT_FALSE(f.flag("played", kFLLibraryAssetIsNewKey));
    // With no helper to ask, an audiobook counts as not new, the opposite of an ordinary book
    // without annotations.
    EXPECT_FALSE(f.flag("nohelper", kFLLibraryAssetIsNewKey));
}

// With annotation sync on, a save of the library itself sets the series flags in the saving context.
TEST(FLLibraryAssetIsNewManager, WithSyncOnALibrarySaveSetsTheSeriesFlagsInPlace) {
    IsNewFixture f;
    auto volume = [](int n, int16_t state) {
        return std::pair<std::string, OBDictionary>{
            "V" + std::to_string(n),
            OBDictionary{{"title", "Volume " + std::to_string(n)}, {"seriesID", "S"}, {"seriesSortKey", double(n)}, {"state", state}}};
    };
    f.add({volume(1, FLAssetStateLocal), volume(2, FLAssetStateSeries)});
    static bool once = [] {
        OBRegistry::shared().def<TSyncDelegate, OBObject>("TIsNewSyncDelegate").factory(nullptr).adopts("FLLibraryAssetIsNewManagerDelegate");
        return true;
    }();
    (void)once;
    // The manager keeps its delegate weakly, so this local reference is what holds it alive for
    // the length of the test.
    Ref<TSyncDelegate> delegate = adopt(new TSyncDelegate());
    delegate->enabled = true;
    f.start();
    f.manager->setDelegate(delegate.get());
    // No annotation is saved here: the library save itself has to lead to the flag. Volume 1 is
    // local and its mark of 0.9 is past 0.8, so volume 2 becomes the next one.
    f.set("V1", {{kFLLibraryAssetIsNewKey, OBValue(false)}, {kFLLibraryAssetHighWaterMarkKey, OBValue(0.9)}});
    f.idle();
    EXPECT_TRUE(f.flag("V2", kFLLibraryAssetSeriesNextFlagKey));
}

// A manager made without an annotation store (an app told to end mid-launch) reads nothing and changes
// nothing: every reset and a save of the library pass by.
TEST(FLLibraryAssetIsNewManager, WithoutAnAnnotationStoreEveryResetPassesBy) {
    IsNewFixture f;
    f.add({{"A", OBDictionary{{"title", "A"}}}});
    f.manager = FLLibraryAssetIsNewManager::initWithLibrary_annotationProvider(f.library.get(), nullptr);
    f.idle();
    // Taken as found rather than assumed, since the point is that nothing changes it, whatever its
    // value.
    const bool before = f.flag("A", kFLLibraryAssetIsNewKey);
    f.manager->resetIsNewIfNeeded();
    f.manager->resetIsNewForAssetIDs(std::vector<std::string>{"A"});
    f.manager->resetProgressHighWaterMarkForAssetIDs(std::nullopt);
    f.manager->resetProgressHighWaterMarkForAssetIDs(std::vector<std::string>{"A"});
    f.idle();
    // Saves the library while the manager has no store, so the path that follows library saves is
    // covered as well as the direct resets.
    f.add({{"B", OBDictionary{{"title", "B"}}}});
    f.idle();
    EXPECT_EQ(f.flag("A", kFLLibraryAssetIsNewKey), before);
}

TEST(FLLibraryAssetIsNewManager, ACoverFoundMissingStaysSoThroughTheManagersOwnSaves) {
    registerEpubPlugin();
    IsNewFixture f;
    f.add({{"a", OBDictionary{{"title", "a"}, {"url", std::string("file:///books/a.tepub")}}}});
    BCCoverCache* covers = BCCoverCache::sharedInstance();
    // Recorded before the start, so that the saves the manager makes while starting are the ones
    // that could wipe it.
    covers->setNegativeResultForBookId("a");
    f.start();  // looks up the book's identifier and marks it new: saves of its own
    // Proves that the manager did save the book; otherwise the next expectation could hold simply
    // because nothing had happened.
    ASSERT_EQ(f.value("a", kFLLibraryAssetEpubIDKey).string(), "id-a.tepub");
    EXPECT_TRUE(covers->hasNegativeResultForBookId("a")) << "nothing asks for the cover again";
    // Goes through the fixture rather than the manager's own context, so it counts as an outside
    // change and drops the negative result.
    f.set("a", {{"title", OBValue("a, again")}});
    EXPECT_FALSE(covers->hasNegativeResultForBookId("a")) << "another change of the book may bring its cover";
}

TEST(FLLibraryAssetIsNewManager, TheLaunchSetsEveryBooksValuesInOneSave) {
    registerEpubPlugin();
    IsNewFixture f;
    f.add({{"read", OBDictionary{{"title", "read"}, {"url", std::string("file:///books/read.tepub")}}},
           {"unread", OBDictionary{{"title", "unread"}, {"url", std::string("file:///books/unread.tepub")}}},
           {"noreader", OBDictionary{{"title", "x"}, {"url", "file:///books/x.noreader"}}}});
    {
        // Written out instead of calling annotate, which waits on the manager, and there is none
        // yet. The annotation must be in the store before the launch, whose single pass has to
        // pick it up.
        Ref<OBManagedObjectContext> context = f.annotations->newManagedObjectContext();
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationAssetID("read");
        a->setAnnotationType(DXAnnotationTypeReadingLocation);
        a->updateReadingProgressAndBumpHighWaterMarkToProgress(0.5f);
        ASSERT_TRUE(f.annotations->saveManagedObjectContext(context.get()));
    }
    ManagerSaves saves;
    f.manager = FLLibraryAssetIsNewManager::launchWithLibrary_annotationProvider(f.library.get(), f.annotations.get());
    f.idle();
    EXPECT_EQ(saves.count, 1) << "one save, and it starts no lookups again";
    EXPECT_EQ(f.value("read", kFLLibraryAssetEpubIDKey).string(), "id-read.tepub");
    EXPECT_FALSE(f.flag("read", kFLLibraryAssetIsNewKey));
    EXPECT_NEAR(f.value("read", kFLLibraryAssetHighWaterMarkKey).doubleValue(), 0.5, 1e-6);
    EXPECT_EQ(f.value("unread", kFLLibraryAssetEpubIDKey).string(), "id-unread.tepub");
    EXPECT_TRUE(f.flag("unread", kFLLibraryAssetIsNewKey));
    // An unread book gets an explicit 0.0 rather than staying null.
    EXPECT_EQ(f.value("unread", kFLLibraryAssetHighWaterMarkKey), OBValue(0.0));
    EXPECT_TRUE(f.value("noreader", kFLLibraryAssetEpubIDKey).isNull()) << "no plug-in reads it yet: asked again later";
    EXPECT_TRUE(f.flag("noreader", kFLLibraryAssetIsNewKey));
}

// The launch's pass reads every book's file; when the program starts its exit mid-way the pass stops,
// saves nothing, and the next launch looks up the books it did not reach.
TEST(FLLibraryAssetIsNewManager, ALaunchPassCutShortByTheExitIsMadeWholeByTheNextLaunch) {
    registerEpubPlugin();
    IsNewFixture f;
    f.add({{"a", OBDictionary{{"title", "a"}, {"url", std::string("file:///books/a.tepub")}}},
           {"b", OBDictionary{{"title", "b"}, {"url", std::string("file:///books/b.tepub")}}},
           {"c", OBDictionary{{"title", "c"}, {"url", std::string("file:///books/c.tepub")}}}});
    // The first promise tells the test that the pass is inside a look-up; the second lets that
    // look-up go on.
    std::promise<void> reached, release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    // Holds references to locals of this test, so the hook must be cleared before they go out of
    // scope. The future is captured by copy.
    gOnLookUp = [&, released](const std::string&) {
        // The first call sees true, leaves false behind and goes on to block; later calls see
        // false and return at once, so the promise is fulfilled only once.
        if (!std::exchange(first, false)) return;
        reached.set_value();
        released.wait();
    };
    ManagerSaves saves;
    f.manager = FLLibraryAssetIsNewManager::launchWithLibrary_annotationProvider(f.library.get(), f.annotations.get());
    // From here the pass is known to be stuck in its first book, with the others still to come.
    reached.get_future().wait();
    // Runs on another thread because it waits for the workers, and the one worker in question is
    // blocked until this thread releases it.
    std::future<bool> exit = std::async(std::launch::async, [] { return obDispatchWaitForWorkers(30); });
    while (!obDispatchIsWindingDown()) std::this_thread::yield();
    // Comes after the wind-down has become visible. Released earlier, the pass could move on to
    // further books before it had any reason to stop.
    release.set_value();
    EXPECT_TRUE(exit.get()) << "the pass ends at the next book";
    f.idle();
    gOnLookUp = nullptr;
    // One look-up had completed, yet even that book keeps no identifier: a pass cut short drops
    // its whole context instead of saving part of it.
    EXPECT_EQ(saves.count, 0);
    for (const char* id : {"a", "b", "c"}) EXPECT_TRUE(f.value(id, kFLLibraryAssetEpubIDKey).isNull()) << id;

    // Replaces the first manager, standing in for the next launch. The books still have null
    // identifiers, so all three are looked up.
    f.manager = FLLibraryAssetIsNewManager::launchWithLibrary_annotationProvider(f.library.get(), f.annotations.get());
    f.idle();
    // The counter has run since the first launch, so 1 means none from the pass cut short and one
    // from this pass.
    EXPECT_EQ(saves.count, 1);
    for (const char* id : {"a", "b", "c"}) {
        EXPECT_EQ(f.value(id, kFLLibraryAssetEpubIDKey).string(), std::string("id-") + id + ".tepub");
        EXPECT_TRUE(f.flag(id, kFLLibraryAssetIsNewKey)) << id;
    }
}
