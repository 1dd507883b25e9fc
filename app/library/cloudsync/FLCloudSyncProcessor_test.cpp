// Two device roots' libraries signed in to one store account: annotations,
// collections and purchase status go up from one and come down on the other.
#include "app/library/cloudsync/FLCloudSyncProcessor.h"

#include "app/library/cloudsync/FLCloudSyncNode.h"
#include "app/library/cloudsync/FLCloudSyncTestLibrary.h"
#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncTestAnnotations.h"
#include "app/library/cloudsync/VXCloudSyncTestStore.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/fllibrary/FLTolanoStatus.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <gtest/gtest.h>

namespace {


// The sync manager's part: both kinds of sync on, merges run where the engine is.
class TOwner : public OBObject, public FLCloudSyncProcessorDelegate {
public:
    // Registered with no selectors (see SetUpTestSuite), so it does not offer
    // "processor:dispatchAsyncWithName:block:" and the engine keeps the merges.
    static Ref<TOwner> make() { return adopt(new TOwner()); }
    bool isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor*) override { return annotations; }
    bool isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor*) override { return collections; }
    // Plain fields, read anew at each question, so a test can flip a switch between two runs on
    // the same device.
    bool annotations = true, collections = true;
};

// One signed-in device. The base class has loaded the library, and the controller's initialiser
// has run, before the constructor body points that controller at the shared store.
struct Device : FLCloudSyncTestLibrary {
    Device(const std::string& folder, VXCloudSyncTestStore& store) : FLCloudSyncTestLibrary(folder) { store.point(controller.get()); }
    // Runs one whole sync and returns its processor, so a test can ask what the run changed. Each
    // call wires up a new processor; state that lasts between runs lives in the library, the
    // annotation provider and the controller. Without keys the transaction covers everything the
    // processor chooses; with keys it is limited to those.
    Ref<FLCloudSyncProcessor> run(int32_t type, VXCloudSyncKeys keys = std::nullopt) {
        Ref<FLCloudSyncProcessor> p = FLCloudSyncProcessor::processorWithDelegate(owner.get());
        p->setCloudSyncController(controller.get());
        p->setLibrary(library.get());
        p->setAnnotationProvider(provider.get());
        if (type == VXCloudSyncTransactionTypeGet) controller->scheduleGetTransactionWithKeys_processor(std::move(keys), p.get());
        else controller->scheduleSetTransactionWithKeys_processor(std::move(keys), p.get());
        // The engine going idle and the library finishing its own processing are separate events,
        // so both are awaited, and the drain then runs what they left queued. Checking the library
        // earlier could read it before the merged data has arrived.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return controller->isIdle(); }));
        OBTestPump::runUntil([&] { return !library->isProcessing(); });
        OBTestPump::drain();
        return p;
    }
    void annotate(const std::string& book, int32_t type, const std::string& note) { vxAddTestAnnotation(provider.get(), book, type, note); }
    std::vector<Ref<DXAnnotation>> annotations(const std::string& book) { return vxTestAnnotations(provider.get(), book); }
    // Returns -1 when the library has no local status for the store ID, which keeps "no record"
    // apart from a real value such as the 3 used below.
    int64_t localStatus(const std::string& storeID) {
        int64_t value = -1;
        // The call waits for the block, so capturing value and storeID by reference is sound.
        library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
            if (auto s = FLTolanoStatus::statusForStoreID_kind_inMOC(storeID, FLTolanoStatus::kKindLocal, context)) value = s->value().longLongValue();
        });
        return value;
    }

    Ref<VXCloudSyncController> controller = VXCloudSyncController::make();
    Ref<TOwner> owner = TOwner::make();
};

class LibrarySyncTest : public ::testing::Test {
protected:
    // TOwner has no OB_REGISTERS line, so the suite defines it by hand, once for all its tests.
    static void SetUpTestSuite() { OBRegistry::shared().def<TOwner, OBObject>("TLibrarySyncOwner"); }
    void SetUp() override { ASSERT_TRUE(store.isRunning()); }
    OBValue stored(const std::string& key) { return store.stored(key); }

    // Declaration order matters: the devices take their folders from root and connect to store, so
    // both must be built first. Destruction runs the other way, and the devices are gone before
    // the store and the folder.
    OBTemporaryDeviceRoot root;
    VXCloudSyncTestStore store;
    Device a{root.path() + "/deviceA", store};
    Device b{root.path() + "/deviceB", store};
};

}  // namespace

TEST_F(LibrarySyncTest, AnnotationsCollectionsAndPurchaseStatusTravelBetweenDevices) {
    // Two kinds of annotation on one book, because they travel in different records: the get-all
    // further down brings a single annotation, and the highlight arrives only with the book's M-
    // key.
    a.annotate("B1", DXAnnotationTypeHighlight, "underlined on the way to work");
    a.annotate("B1", DXAnnotationTypeReadingLocation, "");
    std::string shelf = a.library->collectionController()->insertNewCollectionWithCollectionID_title("shelf", "For the Train");
    a.library->collectionController()->addAssetIDs_toCollectionID({"B1"}, shelf);
    // Setting the status and saving the context happen in one worker-queue block, and the call
    // returns only after the save, so the dirty check below sees the change.
    a.library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        FLTolanoStatus::setLocalStatus_forStoreID_inMOC_library(3, "1001", context, a.library.get());
        a.library->saveManagedObjectContext(context);
    });
    // Both flags must be up before the run; otherwise finding them down afterwards would prove
    // nothing.
    ASSERT_TRUE(a.library->isCollectionsCloudDirty());
    ASSERT_TRUE(a.library->isTolanoStatusCloudDirty());

    a.run(VXCloudSyncTransactionTypeSet);
    // One set without keys writes four records: collections, purchase status, and two for B1. Each
    // is a first write, so each holds version "1".
    for (const char* key : {"C-10142010-3-", "J-10112012-1-", "R-06132010-2-B1", "M-06132010-2-B1"})
        EXPECT_EQ(stored(key)["version"].stringValue(), "1") << key;
    // B2 was never annotated, so the set made no record for it.
    EXPECT_TRUE(stored("M-06132010-2-B2").isNull());
    EXPECT_FALSE(a.library->isCollectionsCloudDirty());
    EXPECT_FALSE(a.library->isTolanoStatusCloudDirty());
    // The device notes on the book itself which server version it now matches, along with the
    // newest modification date it sent.
    EXPECT_EQ(a.assetValue("B1", "bookmarksServerVersion"), OBValue("1"));
    EXPECT_TRUE(a.assetValue("B1", "bookmarksServerMaxModificationDate").isDate());
    // Nothing is dirty now: a set-all sends no library record.
    a.run(VXCloudSyncTransactionTypeSet);
    // A resend would have raised the version to "2", as a second accepted write does in the
    // stale-set test below.
    EXPECT_EQ(stored("C-10142010-3-")["version"].stringValue(), "1");

    // The processor is kept because the set of books this get touched is checked further down.
    auto got = b.run(VXCloudSyncTransactionTypeGet);
    auto collection = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext("shelf", b.library->uiChildContext());
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->title(), "For the Train");
    EXPECT_EQ(collection->assetIDs(), std::vector<std::string>{"B1"});
    // Merged collections are news to this device's clients but not to the server. Were the cloud
    // flag raised too, B would send back what it had just received.
    EXPECT_TRUE(b.library->isCollectionsClientDirty());
    EXPECT_FALSE(b.library->isCollectionsCloudDirty());
    EXPECT_EQ(b.localStatus("1001"), 3);
    // The generation is the version string of the status record A wrote, not a local counter.
    EXPECT_EQ(b.library->tolanoStatusCloudGeneration(), OBValue("1"));
    // A get-all brings the reading place; the user annotations come with the book's own get.
    ASSERT_EQ(b.annotations("B1").size(), 1u);
    EXPECT_EQ(got->updatedAssetIDs(), std::set<std::string>{"B1"});
    // Naming the key asks for that one record, which the get-all above left out.
    b.run(VXCloudSyncTransactionTypeGet, std::vector<std::string>{"M-06132010-2-B1"});
    // B1 now has more than one annotation and their order is not part of the test, so any match on
    // the note will do.
    bool underlined = false;
    for (const auto& x : b.annotations("B1")) underlined = underlined || x->annotationNote() == "underlined on the way to work";
    EXPECT_TRUE(underlined);
    EXPECT_EQ(b.assetValue("B1", "bookmarksServerVersion"), OBValue("1"));
}

// Each switch is turned off in one round while the other stays on. The collection held back in the
// first round goes up in the second without being edited again, so a switched-off kind keeps its
// pending change.
TEST_F(LibrarySyncTest, SyncSwitchesChooseTheKeys) {
    a.annotate("B1", DXAnnotationTypeHighlight, "x");
    a.library->collectionController()->insertNewCollectionWithCollectionID_title("c", "C");
    a.owner->collections = false;
    a.run(VXCloudSyncTransactionTypeSet);
    EXPECT_FALSE(stored("M-06132010-2-B1").isNull());
    EXPECT_TRUE(stored("C-10142010-3-").isNull());
    a.owner->collections = true;
    a.owner->annotations = false;
    // B2 is used because B1's record is already in the store from the first round; a missing B2
    // record can only mean that annotations were held back.
    a.annotate("B2", DXAnnotationTypeHighlight, "y");
    a.run(VXCloudSyncTransactionTypeSet);
    EXPECT_FALSE(stored("C-10142010-3-").isNull());
    EXPECT_TRUE(stored("M-06132010-2-B2").isNull());
}

// The stored version goes 1 (A's "mine"), 2 (A's "later"), 3 (B's merged set). B last read version
// 1, so its own set starts out behind.
TEST_F(LibrarySyncTest, AStaleCollectionsSetMergesTheOthersAndStaysDirty) {
    a.library->collectionController()->insertNewCollectionWithCollectionID_title("mine", "Mine");
    a.run(VXCloudSyncTransactionTypeSet);
    b.run(VXCloudSyncTransactionTypeGet);
    a.library->collectionController()->insertNewCollectionWithCollectionID_title("later", "Later");
    a.run(VXCloudSyncTransactionTypeSet);
    EXPECT_EQ(stored("C-10142010-3-")["version"].stringValue(), "2");
    // B holds version 1: its set is stale, takes A's latest in, and the engine sends it again merged.
    b.library->collectionController()->insertNewCollectionWithCollectionID_title("theirs", "Theirs");
    b.run(VXCloudSyncTransactionTypeSet);
    // Exactly one mismatch: the first attempt was refused, and the second, made after merging, was
    // accepted within the same run.
    EXPECT_EQ(store.state()["keyValues"]["mismatches"].longLongValue(), 1);
    EXPECT_TRUE(FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext("later", b.library->uiChildContext()));
    EXPECT_EQ(stored("C-10142010-3-")["version"].stringValue(), "3");
    EXPECT_FALSE(b.library->isCollectionsCloudDirty());
    // Closes the circle: version 3 holds B's collection as well, and A takes it in without losing
    // its place in the exchange.
    a.run(VXCloudSyncTransactionTypeGet);
    EXPECT_TRUE(FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext("theirs", a.library->uiChildContext()));
}

// Setting a key is enough to give a node its name. The third case carries a book ID at its end and
// is still recognised; a key of no known kind gives an empty name.
TEST(FLCloudSyncNode, KeysAndNames) {
    EXPECT_EQ(FLCloudSyncNode::collectionsKey(), std::optional<std::string>("C-10142010-3-"));
    EXPECT_EQ(FLCloudSyncNode::tolanoStatusKey(), std::optional<std::string>("J-10112012-1-"));
    struct Case {
        std::string key, name;
    };
    for (const Case& c : {Case{"C-10142010-3-", "FLCloudSyncNodeName_Collections"}, Case{"J-10112012-1-", "FLCloudSyncNodeName_TolanoStatus"},
                          Case{"M-06132010-2-B1", "DXAnnotationCloudSyncNodeName_Annotations"}, Case{"other", ""}}) {
        auto n = FLCloudSyncNode::make();
        n->setKey(c.key);
        EXPECT_EQ(n->name(), c.name) << c.key;
    }
}
