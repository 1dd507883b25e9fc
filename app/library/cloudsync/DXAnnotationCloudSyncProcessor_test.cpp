// Annotations carried between two devices' annotation stores through the
// engine and the loopback store's key-value service.
#include "app/library/cloudsync/DXAnnotationCloudSyncProcessor.h"

#include "app/library/cloudsync/DXAnnotationCloudSyncNode.h"
#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncTestAnnotations.h"
#include "app/library/cloudsync/VXCloudSyncTestStore.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The last test puts its records in by hand under this domain, so its get finds them only if the
// controller asks for the same domain.
constexpr const char* kDomain = "com.orivane.folians";

// The library's part: its books, and the server's version and latest date of each book and group.
class TBooks : public OBObject, public DXAnnotationCloudSyncProcessorDataSource {
public:
    static Ref<TBooks> make(std::vector<std::string> books) {
        Ref<TBooks> b = adopt(new TBooks());
        b->books = std::move(books);
        return b;
    }
    // Group 0 is the reading place, with keys that start with R-, and group 1 the user annotations
    // under M-. The maps below and calls such as version(1, "B1") depend on this numbering.
    int64_t numberOfKeyGroupsForProcessor(DXAnnotationCloudSyncProcessor*) override { return 2; }
    std::string processor_keyPrefixForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t g) override {
        return std::string(g == 0 ? DXAnnotationCloudSyndNode_GlobalAnnotationsPrefix : DXAnnotationCloudSyndNode_UserAnnotationsPrefix);
    }
    std::vector<int32_t> processor_annotationTypesForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t g) override {
        return g == 0 ? DXAnnotation::globalAnnotationTypeValues() : DXAnnotation::userAnnotationTypeValues();
    }
    OBArray processor_assetIDsForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t) override {
        OBArray out;
        for (const auto& b : books) out.emplace_back(b);
        return out;
    }
    // A book with no recorded date is listed with a null, not left out, because this dictionary
    // also names the books that may be sent. On a fresh device A it is B1 → null, B2 → null, and
    // both are candidates.
    OBDictionary processor_maxModificationDatesDictionaryForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t g) override {
        OBDictionary out;
        for (const auto& b : books) out.set(b, dates.count({g, b}) ? OBValue(dates[{g, b}]) : OBValue());
        return out;
    }
    VXCloudSyncVersion processor_versionForAssetID_inKeyGroup(DXAnnotationCloudSyncProcessor*, const std::string& assetID, int64_t g) override {
        // Looked up with find so that asking about an unknown book leaves no entry behind.
        auto it = versions.find({g, assetID});
        return it == versions.end() ? std::nullopt : it->second;
    }
    void processor_setVersion_maxModificationDate_forAssetID_inKeyGroup(DXAnnotationCloudSyncProcessor*, const VXCloudSyncVersion& version,
                                                                        const std::optional<OBDate>& date, const std::string& assetID,
                                                                        int64_t g) override {
        // The version is replaced even by an empty one, while a call without a date keeps the date
        // recorded earlier.
        versions[{g, assetID}] = version;
        if (date) dates[{g, assetID}] = *date;
    }
    // Refuses group 1, so a get-all leaves the user annotations out; a get that names an M- key is
    // not held back by this.
    bool processor_shouldGetKeysForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t g) override { return g != 1; }
    // Grows by one entry per merged record, not per book, so a book whose two records both arrive
    // is listed twice.
    void processor_didMergeDataForAssetID(DXAnnotationCloudSyncProcessor*, const std::string& assetID) override { merged.push_back(assetID); }

    VXCloudSyncVersion version(int64_t g, const std::string& assetID) { return versions[{g, assetID}]; }

    std::vector<std::string> books;
    std::map<std::pair<int64_t, std::string>, VXCloudSyncVersion> versions;
    std::map<std::pair<int64_t, std::string>, OBDate> dates;
    std::vector<std::string> merged;
};

// One device: its annotation store, its library's answers and its engine.
struct Device {
    // Each device has a database of its own and shares just the store, so whatever one learns of
    // the other came through sync. The controller is built by its member initializer before this
    // body runs and can be handed over here.
    Device(const std::string& path, std::vector<std::string> books, VXCloudSyncTestStore& store)
        : provider(DXAnnotationProvider::makeWithStorePath(path, nullptr)), library(TBooks::make(std::move(books))) {
        store.point(controller.get());
    }
    // Every run gets a new processor, so versions and dates that must outlast a transaction have
    // to live in the library's maps.
    Ref<DXAnnotationCloudSyncProcessor> processor() {
        Ref<DXAnnotationCloudSyncProcessor> p = DXAnnotationCloudSyncProcessor::initWithDataSource(library.get());
        p->setAnnotationProvider(provider.get());
        return p;
    }
    // Without keys this is a get-all or a set-all; with keys it covers just the records named.
    void run(int32_t type, VXCloudSyncKeys keys = std::nullopt) {
        Ref<DXAnnotationCloudSyncProcessor> p = processor();
        if (type == VXCloudSyncTransactionTypeGet) controller->scheduleGetTransactionWithKeys_processor(std::move(keys), p.get());
        else controller->scheduleSetTransactionWithKeys_processor(std::move(keys), p.get());
        // A fatal assertion leaves this helper, not the test that called it, so the test's later
        // checks still run after a timeout.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->isIdle(); }));
        OBTestPump::drain();
    }
    void add(const std::string& book, int32_t type, const std::string& note = {}) { vxAddTestAnnotation(provider.get(), book, type, note); }
    std::vector<Ref<DXAnnotation>> annotations(const std::string& book) { return vxTestAnnotations(provider.get(), book); }

    Ref<DXAnnotationProvider> provider;
    Ref<TBooks> library;
    Ref<VXCloudSyncController> controller = VXCloudSyncController::make();
};

class AnnotationSyncTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The processor sends its two optional messages only to an owner that registers them.
        // Without these lines a get-all would fetch the user annotations too, and merged would
        // stay empty.
        OBRegistry::shared()
            .def<TBooks, OBObject>("TAnnotationSyncBooks")
            .exposed("processor:shouldGetKeysForKeyGroup:", &TBooks::processor_shouldGetKeysForKeyGroup)
            .exposed("processor:didMergeDataForAssetID:", &TBooks::processor_didMergeDataForAssetID);
    }
    void SetUp() override { ASSERT_TRUE(store.isRunning()); }
    OBValue stored(const std::string& key) { return store.stored(key); }

    // The order of these members matters: the devices need root's path and the store while they
    // are built, and destruction in reverse takes the devices down before either.
    OBTemporaryDeviceRoot root;
    VXCloudSyncTestStore store;
    Device a{root.path() + "/A/DXAnnotations.sqlite", {"B1", "B2"}, store};
    Device b{root.path() + "/B/DXAnnotations.sqlite", {"B1"}, store};
};

}  // namespace

TEST_F(AnnotationSyncTest, AHighlightAndANoteMadeOnOneDeviceArriveOnTheOther) {
    a.add("B1", DXAnnotationTypeHighlight, "a note on the first page");
    a.add("B1", DXAnnotationTypeReadingLocation);
    a.run(VXCloudSyncTransactionTypeSet);
    // Only the book with annotations goes, under both of its keys.
    EXPECT_EQ(stored("M-06132010-2-B1")["version"].stringValue(), "1");
    EXPECT_EQ(stored("R-06132010-2-B1")["version"].stringValue(), "1");
    EXPECT_TRUE(stored("M-06132010-2-B2").isNull());
    EXPECT_EQ(a.library->version(1, "B1"), std::optional<std::string>("1"));
    // Asserted because the comparison below reads the entry with operator[], which would put a
    // default date in place of a missing one.
    ASSERT_EQ(a.library->dates.count(std::make_pair(int64_t(1), std::string("B1"))), 1u);
    // The sent date is kept per book: the user annotations' date stands for both of its keys, so the
    // later reading place goes once more, and then nothing does.
    double placeDate = a.library->dates[std::make_pair(int64_t(0), std::string("B1"))].timeIntervalSinceReferenceDate();
    EXPECT_EQ(placeDate, a.library->dates[std::make_pair(int64_t(1), std::string("B1"))].timeIntervalSinceReferenceDate());
    a.run(VXCloudSyncTransactionTypeSet);
    // Say the highlight was made at 10 and the place at 11, and both groups were recorded at 10.
    // Then 11 > 10 sends the place again as version 2, while 10 is not newer than 10 and the
    // highlight stays at version 1.
    EXPECT_EQ(stored("R-06132010-2-B1")["version"].stringValue(), "2");
    EXPECT_EQ(stored("M-06132010-2-B1")["version"].stringValue(), "1");
    // Counting requests shows more than unchanged versions would: the third set-all does not reach
    // the server at all.
    size_t sets = store.requestCount("/store/kvs-putall");
    a.run(VXCloudSyncTransactionTypeSet);
    EXPECT_EQ(store.requestCount("/store/kvs-putall"), sets);

    // A get-all fetches the reading places only; the user annotations come with a per-book get.
    b.run(VXCloudSyncTransactionTypeGet);
    ASSERT_EQ(b.annotations("B1").size(), 1u);
    EXPECT_EQ(b.annotations("B1")[0]->annotationType(), DXAnnotationTypeReadingLocation);
    b.run(VXCloudSyncTransactionTypeGet, std::vector<std::string>{"M-06132010-2-B1"});
    auto arrived = b.annotations("B1");
    ASSERT_EQ(arrived.size(), 2u);
    bool noted = false;
    // Searched rather than indexed, so the test does not depend on the order in which the store
    // returns annotations.
    for (const auto& x : arrived) noted = noted || x->annotationNote() == "a note on the first page";
    EXPECT_TRUE(noted);
    // One entry came from the get-all's reading place and one from the get that named the M- key.
    EXPECT_EQ(b.library->merged, (std::vector<std::string>{"B1", "B1"}));
    EXPECT_EQ(b.library->version(1, "B1"), std::optional<std::string>("1"));
}

TEST_F(AnnotationSyncTest, AStaleSetMergesTheOtherDevicesChangesAndGoesAgain) {
    a.add("B1", DXAnnotationTypeHighlight, "from a");
    a.run(VXCloudSyncTransactionTypeSet);
    b.run(VXCloudSyncTransactionTypeGet, std::vector<std::string>{"M-06132010-2-B1"});
    b.add("B1", DXAnnotationTypeBookmark);
    // With its dates gone, b no longer knows what the server holds, so B1 counts as changed. The
    // versions stay, so this set goes out with version 1, matches the server and becomes version
    // 2.
    b.library->dates.clear();
    b.run(VXCloudSyncTransactionTypeSet);
    EXPECT_EQ(stored("M-06132010-2-B1")["version"].stringValue(), "2");

    // A still holds version 1: its set is stale, takes B's bookmark in, and is sent again merged.
    a.add("B1", DXAnnotationTypeHighlight, "a again");
    a.run(VXCloudSyncTransactionTypeSet);
    EXPECT_EQ(stored("M-06132010-2-B1")["version"].stringValue(), "3");
    EXPECT_EQ(a.annotations("B1").size(), 3u);
    // Exactly one mismatch: the first try with version 1 met version 2 on the server, and the
    // merged second try was accepted as version 3. The three annotations are a's two highlights
    // and b's bookmark.
    EXPECT_EQ(store.state()["keyValues"]["mismatches"].longLongValue(), 1);
    b.run(VXCloudSyncTransactionTypeGet, std::vector<std::string>{"M-06132010-2-B1"});
    EXPECT_EQ(b.annotations("B1").size(), 3u);
}

TEST_F(AnnotationSyncTest, RecordsItCannotReadMergeNothing) {
    // Builds a record whose DataVersion names the key that holds the payload: revision 5 gives
    // DataVersion 5 and the payload under "5", written as an XML property list and then
    // compressed.
    auto wrap = [](const OBValue& revision, const OBValue& payload) {
        OBDictionary d{{"DataVersion", revision}, {revision.stringValue(), payload}};
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(std::move(d)), OBPropertyListXMLFormat_v1_0, 0, nullptr)
            ->gzipDeflated();
    };
    b.library->books = {"NEWER", "SHAPE"};
    // The payload is a well-formed empty list, so the revision alone can turn this record away. In
    // the next one the revision is readable and the payload is wrong.
    store.putRaw(kDomain, "M-06132010-2-NEWER", wrap(OBValue(int64_t(5)), OBValue(OBArray{})));
    store.putRaw(kDomain, "M-06132010-2-SHAPE", wrap(OBValue(int64_t(2)), OBValue("not a list of annotations")));
    b.run(VXCloudSyncTransactionTypeGet, std::vector<std::string>{"M-06132010-2-NEWER", "M-06132010-2-SHAPE"});
    EXPECT_TRUE(b.library->merged.empty());
    // A newer format records no version and its key is left out from now on; a wrong shape is still counted as read.
    EXPECT_EQ(b.library->version(1, "NEWER"), std::nullopt);
    EXPECT_EQ(b.library->version(1, "SHAPE"), std::optional<std::string>("1"));
    // The refusal is asked of the node class, not of a device, so another test in this process
    // that used the id NEWER could find it without a key.
    EXPECT_FALSE(DXAnnotationCloudSyncNode::userAnnotationsKeyForAssetID("NEWER"));
    EXPECT_TRUE(DXAnnotationCloudSyncNode::userAnnotationsKeyForAssetID("SHAPE"));
}

TEST(DXAnnotationCloudSyncProcessor, PlainInitIsRefused) {
    try {
        DXAnnotationCloudSyncProcessor::init();
        FAIL() << "no exception";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBInvalidArgumentException);
        EXPECT_EQ(e.reason(), "DXAnnotationCloudSyncProcessor's default initializer is initWithDataSource:");
    }
}
