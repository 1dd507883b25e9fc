// The sidecar between two real annotation stores: one app's producer writes
// its file, the other app's consumer merges it.
#include "DXAnnotationSidecarConsumer.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProviderDelegate.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include "platform/core/OBError.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A plain name without a slash, so the producer takes it as a file name; the same text also begins
// both defaults keys, as in name + "-Generation".
constexpr const char* kFileName = "com.orivane.melodexu-sync.plist";
// A whole number of seconds, so flooring leaves it as it is, and below 2^31, so the producer's
// check of the generation as a 32-bit number still sees it as positive.
constexpr double kBase = 1.7e9;  // seconds since 1970

// Stands in as the store's delegate: it agrees to every merge it is asked about and keeps the
// questions in order, so a test can compare the whole list.
class TAcknowledger : public OBObject, public DXAnnotationProviderDelegate {
public:
    std::vector<std::string> asked;
    bool annotationProvider_acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(
        DXAnnotationProvider*, const OBValue& mismatch, const std::string& assetID) override {
        // Asset ID first, then the version in the question: book 1001 with version 2 is kept as
        // "1001:2".
        asked.push_back(assetID + ":" + mismatch.stringValue());
        return true;
    }
    static Ref<TAcknowledger> make() {
        // The static local runs its initialiser once per process, so the class is registered a
        // single time however often make() is called.
        static bool once = [] {
            OBRegistry::shared()
                .def<TAcknowledger, OBObject>("TSidecarAcknowledger")
                .adopts("DXAnnotationProviderDelegate")
                .exposed("annotationProvider:acknowledgeMergingAnnotationsWithAssetVersionMismatch:assetID:",
                         &TAcknowledger::annotationProvider_acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID);
            return true;
        }();
        (void)once;
        return adopt(new TAcknowledger());
    }
};

// What a test needs to know of one annotation, copied out so that it outlives the context it was
// read from. The initialiser in stored() relies on the order of the fields.
struct Stored {
    std::string note;
    bool deleted = false;
    bool exists = false;
};

// Holds two separate stores under one temporary device root. A test fills them with add(), lets
// produce() write the sidecar from the writer's store and merge() read it into the reader's, then
// looks at the result with stored() and defaultValue().
class SidecarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The producer just puts the file's path together, so the folder the sidecar goes into is
        // made here first.
        root.makeFolder("/var/mobile/Media/Books");
        Ref<OBError> error;
        writer = DXAnnotationProvider::makeWithStorePath(root.path() + "/writer/annotations.sqlite", &error);
        reader = DXAnnotationProvider::makeWithStorePath(root.path() + "/reader/annotations.sqlite", &error);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a null
        // store.
        ASSERT_TRUE(writer && reader);
    }
    // One highlight of the book, changed at `seconds` since 1970.
    static void add(DXAnnotationProvider* provider, const std::string& uuid, const std::string& note, double seconds,
                    bool deleted = false, const std::string& assetVersion = "1") {
        // Each call works in a context of its own and saves it, so what a test reads later has
        // come through the store.
        Ref<OBManagedObjectContext> context = provider->newManagedObjectContext();
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationUuid(uuid);
        a->setAnnotationAssetID("1001");
        // The type has to be one of the user annotation types, or the producer's predicate would
        // leave the record out of the sidecar.
        a->setAnnotationType(DXAnnotation::userAnnotationTypeValues().back());
        a->setAnnotationNote(note);
        a->setAssetVersion(assetVersion);
        a->setAnnotationDeleted(deleted);
        // Set last, so that no setter above has a say in the date the tests compare.
        a->setValue_forKey(OBDate::withTimeIntervalSince1970(seconds), "annotationModificationDate");
        // A fatal assertion returns from this function alone; the calling test carries on and is
        // marked as failed.
        ASSERT_TRUE(provider->saveManagedObjectContext(context.get()));
    }
    static Stored stored(DXAnnotationProvider* provider, const std::string& uuid) {
        Ref<OBManagedObjectContext> context = provider->newManagedObjectContext();
        // The asset ID is left empty, though add() stores "1001": the annotation is found by its
        // UUID.
        Ref<DXAnnotation> a = DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(uuid, "", context.get());
        // A missing annotation gives a default Stored with exists false, which keeps it apart from
        // one whose note is empty.
        return a ? Stored{a->annotationNote(), a->isAnnotationDeleted(), true} : Stored{};
    }
    void produce() {
        auto producer = DXAnnotationSidecarProducer::initWithName(kFileName);
        bool called = false;
        // The block sets a local by reference and the flag is checked right after, so the block
        // has to run before the call returns.
        producer->rewriteWithAnnotationProvider_completionBlock(writer.get(), [&] { called = true; });
        EXPECT_TRUE(called);
    }
    // Hands the consumer back so that a test can look at its state after the merge; callers that
    // drop the result end its life at once.
    Ref<DXAnnotationSidecarConsumer> merge() {
        auto consumer = DXAnnotationSidecarConsumer::initWithName(kFileName);
        bool called = false;
        consumer->mergeIntoAnnotationProvider_completionBlock(reader.get(), [&] { called = true; });
        EXPECT_TRUE(called);
        return consumer;
    }
    // Built the way the producer's constructor builds its path, so the test and the code under
    // test meet at the same file.
    std::string path() const { return OBDeviceRoot::hostPath("/var/mobile/Media/Books") + "/" + kFileName; }
    OBValue file() const { return OBPropertyListSerialization::propertyListWithContentsOfFile(path(), 0, nullptr, nullptr); }
    // Replaces the whole file, where the producer's own write keeps the keys it does not own.
    void writeFile(const OBValue& contents) const {
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(contents, path(),
                                                                                      OBPropertyListXMLFormat_v1_0, nullptr));
    }
    static OBValue defaultValue(const std::string& key) { return OBUserDefaults::standardUserDefaults()->objectForKey(key); }

    // Declared before the stores, so it is destroyed after them: both are released while the
    // folder they lie in still exists.
    OBTemporaryDeviceRoot root;
    Ref<DXAnnotationProvider> writer, reader;
};

}  // namespace

TEST_F(SidecarTest, NewerRecordsWinByAWholeSecondAndDeletionsStand) {
    // An empty readerAt means the reader's store has no such annotation. The last field is the
    // note expected after the merge, which tells whose record won.
    struct Case { const char* uuid; double writerAt; std::optional<double> readerAt; bool readerDeleted; const char* after; };
    const Case cases[] = {
        {"A-new", kBase, std::nullopt, false, "writer"},     // not in the store: inserted
        {"B-older", kBase + 10, kBase + 9, false, "writer"},  // stored one a whole second older: updated
        {"C-deleted", kBase + 10, kBase, true, "reader"},     // stored one deleted: the deletion stands
        {"D-same", kBase + 10, kBase + 10.4, false, "reader"}, // the same whole second: left alone
        {"E-newer", kBase, kBase + 5, false, "reader"},       // stored one newer: left alone
    };
    for (const Case& c : cases) {
        // The writer's records carry book version "2" and the reader's "1", so replacing B-older
        // brings a version mismatch for the delegate to acknowledge.
        add(writer.get(), c.uuid, "writer", c.writerAt, false, "2");
        if (c.readerAt) add(reader.get(), c.uuid, "reader", *c.readerAt, c.readerDeleted, "1");
    }
    Ref<TAcknowledger> acknowledger = TAcknowledger::make();
    // The delegate has to be in place before the merge, and the local Ref keeps it alive to the
    // end of the test.
    reader->setDelegate(acknowledger.get());
    produce();
    // Written in the wrapped form: the writer's annotation version is above 2.
    const OBValue container = file()["Bookmark-Container-12202011"];
    // In the wrapped form the revision is itself the key of the record list, so it is read first
    // and then used for the lookup.
    const std::string revision = container["Wrapper-Revision"].string();
    EXPECT_EQ(revision, std::string(kDXAnnotationVersion_Current));
    EXPECT_EQ(container[revision].array().size(), 5u);
    // The newest of the writer's five dates: B, C and D lie at 1700000010, A and E ten seconds
    // earlier.
    EXPECT_EQ(container["Generation"].unsignedLongLongValue(), uint64_t(kBase + 10));

    merge();
    for (const Case& c : cases) {
        Stored s = stored(reader.get(), c.uuid);
        EXPECT_TRUE(s.exists) << c.uuid;
        EXPECT_EQ(s.note, c.after) << c.uuid;
        // A-new has no reader record and expects false, while C-deleted has to stay true although
        // the writer's record is newer and not deleted.
        EXPECT_EQ(s.deleted, c.readerDeleted) << c.uuid;
    }
    // The one version of the book the update came in is acknowledged once.
    EXPECT_EQ(acknowledger->asked, std::vector<std::string>{"1001:2"});
    // The generation key follows the file, the timestamp key the file's time.
    EXPECT_EQ(defaultValue(std::string(kFileName) + "-Generation").unsignedLongLongValue(), uint64_t(kBase + 10));
    EXPECT_FALSE(defaultValue(std::string(kFileName) + "-Timestamp").string().empty());
}

TEST_F(SidecarTest, TheLegacyFormIsReadAndRecordsNotFitToMergeArePassedOver) {
    add(writer.get(), "F-legacy", "writer", kBase);
    Ref<OBManagedObjectContext> context = writer->newManagedObjectContext();
    // Records are taken straight from the writer's store, not through the producer, so the test
    // can put them under the legacy key whatever version they have.
    OBArray records = DXAnnotation::modernDictionaryRepresentationForAnnotationsMatchingPredicate_inManagedObjectContext(
        nullptr, context.get());
    // Fatal, since the next line reads the first element.
    ASSERT_EQ(records.size(), 1u);
    // A copy with its UUID emptied; the first record keeps its own, as the list at the end of the
    // test shows.
    OBValue noUuid = records[0];
    noUuid.mutableDictionary().set("annotationUuid", "");
    noUuid.mutableDictionary().set("annotationNote", "no uuid");
    records.push_back(OBValue("not a record"));
    records.push_back(noUuid);
    writeFile(OBValue(OBDictionary{{"Other", "kept"},
                                   {"Bookmark-Container-12202011",
                                    OBDictionary{{"Generation", int64_t(kBase)}, {"Bookmarks", OBValue(records)}}}}));
    auto consumer = merge();
    EXPECT_EQ(stored(reader.get(), "F-legacy").note, "writer");
    Ref<OBManagedObjectContext> readerContext = reader->newManagedObjectContext();
    // Counts the whole store, because an annotation inserted without a UUID could not be found by
    // a lookup.
    EXPECT_EQ(DXAnnotation::annotationsForPredicate_inManagedObjectContext(nullptr, readerContext.get()).size(), 1u)
        << "the record without a UUID is not inserted";
    EXPECT_TRUE(consumer->bookmarks().empty()) << "cleared when the merge ends";
    // One entry for each record, empty for the string and for the record without a UUID, so
    // positions in the two lists still match.
    EXPECT_EQ(DXAnnotationSidecarConsumer::annotationUuidsFromDictionaryRepresentations(records),
              (std::vector<std::string>{"F-legacy", "", ""}));
}

TEST_F(SidecarTest, ARevisionAboveTheReadersIsRefusedButItsGenerationKept) {
    add(writer.get(), "G-future", "writer", kBase);
    Ref<OBManagedObjectContext> context = writer->newManagedObjectContext();
    const OBArray records = DXAnnotation::modernDictionaryRepresentationForAnnotationsMatchingPredicate_inManagedObjectContext(
        nullptr, context.get());
    // The list lies under the key its revision names, so the revision is the one thing about this
    // file that keeps it from merging. Compared as text, "10" would come before "4" and be let in.
    writeFile(OBValue(OBDictionary{{"Bookmark-Container-12202011",
                                    OBDictionary{{"Generation", int64_t(77)}, {"Wrapper-Revision", "10"}, {"10", OBValue(records)}}}}));
    merge();
    EXPECT_FALSE(stored(reader.get(), "G-future").exists) << "\"10\" is above \"4\" as numbers";
    // The generation is cached even though none of the records were taken.
    EXPECT_EQ(defaultValue(std::string(kFileName) + "-Generation").longLongValue(), 77);
}

TEST_F(SidecarTest, RewritingKeepsOtherKeysAndAnEmptyStoreClearsTheGenerationKey) {
    writeFile(OBValue(OBDictionary{{"Other", "kept"}}));
    // Gives the key a value beforehand, so that finding it null later shows a removal and not a
    // key that never existed.
    OBUserDefaults::standardUserDefaults()->setObject(OBValue(int64_t(5)), std::string(kFileName) + "-Generation");
    // The writer's store is empty here: no dates give generation 0, and no version gives the
    // legacy form with an empty list.
    produce();
    const OBValue contents = file();
    EXPECT_EQ(contents["Other"].string(), "kept");
    EXPECT_EQ(contents["Bookmark-Container-12202011"]["Generation"].longLongValue(), 0);
    // Checked apart from being empty, so that a missing key cannot pass for an empty list.
    EXPECT_TRUE(contents["Bookmark-Container-12202011"]["Bookmarks"].isArray());
    EXPECT_TRUE(contents["Bookmark-Container-12202011"]["Bookmarks"].array().empty());
    EXPECT_TRUE(defaultValue(std::string(kFileName) + "-Generation").isNull());

    // No file: the merge reads nothing and removes both keys.
    std::filesystem::remove(path());
    OBUserDefaults::standardUserDefaults()->setObject(OBValue("12:00:00;2026-01-01"), std::string(kFileName) + "-Timestamp");
    auto consumer = merge();
    EXPECT_EQ(consumer->fileTimestamp(), "DidNotExist");
    EXPECT_TRUE(defaultValue(std::string(kFileName) + "-Timestamp").isNull());
    EXPECT_TRUE(defaultValue(std::string(kFileName) + "-Generation").isNull());
    // No name, no file; no provider, nothing read, the block still called.
    EXPECT_TRUE(DXAnnotationSidecarProducer::initWithName("")->filePath().empty());
    // The slash makes this no plain name, so the path stays empty and cannot lead out of the books
    // folder.
    EXPECT_TRUE(DXAnnotationSidecarProducer::initWithName("../escape.plist")->filePath().empty());
    bool called = false;
    DXAnnotationSidecarConsumer::initWithName(kFileName)->mergeIntoAnnotationProvider_completionBlock(nullptr, [&] { called = true; });
    EXPECT_TRUE(called);
}

// The sister app's file is outside input: a link, an oversized file or one of unexpected kinds is
// skipped whole and nothing of it is merged; the same records in a plain file merge.
TEST_F(SidecarTest, ASidecarThatIsALinkTooLargeOrOfTheWrongKindsIsNotMerged) {
    add(writer.get(), "H-outside", "writer", kBase);
    produce();
    // The good file stays beside the sidecar under a name the consumer does not read, for the
    // cases to link to or copy.
    const std::string good = path() + ".good";
    std::filesystem::rename(path(), good);
    // Holds the whole container, with generation, revision and record list, not the list alone.
    const OBValue records = OBPropertyListSerialization::propertyListWithContentsOfFile(good, 0, nullptr, nullptr)
        ["Bookmark-Container-12202011"];
    // Lays the given keys over a copy of the good container, so each such case differs from a file
    // that merges in one value.
    auto container = [&](OBDictionary changes) {
        OBDictionary c = records.dictionary();
        for (const auto& [key, value] : changes) c.set(key, value);
        return OBValue(OBDictionary{{"Bookmark-Container-12202011", OBValue(c)}});
    };
    // The file is made by a function so that it comes into being in the loop, after the previous
    // case's file is gone.
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link to a good sidecar", [&] { std::filesystem::create_symlink(good, path()); }},
        {"larger than the bound",
         [&] {
             std::filesystem::copy_file(good, path());
             // One byte above the bound, 16777217 in all; the good contents still stand at the
             // front.
             std::filesystem::resize_file(path(), DXAnnotationSidecarConsumer::kMaximumSidecarBytes + 1);
         }},
        {"not a property list", [&] { std::ofstream(path()) << "not a plist"; }},
        {"the container an array", [&] { writeFile(OBValue(OBDictionary{{"Bookmark-Container-12202011", OBArray{}}})); }},
        {"the generation a string", [&] { writeFile(container({{"Generation", OBValue("soon")}})); }},
        {"the revision a number", [&] { writeFile(container({{"Wrapper-Revision", OBValue(int64_t(4))}})); }},
        {"the records a string",
         [&] {
             // The bad value has to replace the list under the key the producer really used; under
             // another key the good records would stay in place and merge.
             const std::string revision = records["Wrapper-Revision"].isString() ? records["Wrapper-Revision"].string() : "Bookmarks";
             writeFile(container({{revision, OBValue("no records")}}));
         }},
    };
    for (const Case& c : cases) {
        // Removes a link itself and not its target, so the good file survives; left in place, the
        // link would lead later writes into it. With nothing there, the call does no harm.
        std::filesystem::remove(path());
        c.make();
        merge();
        // All cases share one reader store, so a record let in by one case would show up in the
        // later ones too.
        EXPECT_FALSE(stored(reader.get(), "H-outside").exists) << c.what;
    }
    std::filesystem::remove(path());
    std::filesystem::copy_file(good, path());
    // The control: the same records and the same store merge now, so the refusals above came from
    // the form of the file.
    merge();
    EXPECT_TRUE(stored(reader.get(), "H-outside").exists) << "the plain file merges";
}
