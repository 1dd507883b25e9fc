/*
 * Runs a cloud-backed book source against a simulated device and container, and checks it through
 * what it leaves behind: library rows, files on disk, the archive, error codes, posted statuses
 * and trace events. Most tests put files or an archive in place, launch a library over a new
 * source, then pump the main loop until a condition holds, because answers arrive asynchronously.
 * Cloud transfers are moved on by explicit steps, so a test can look at a book before, during and
 * after its transfer. The archive and the folder of unzipped copies outlive a source, and several
 * tests drop one source and make another to see what the next launch takes from them. Process-wide
 * settings such as the clock and the trace marker path are put back by the test that changes them.
 */
#include "FLLibraryDataSourceUbiquityVyn.h"

#include "FLLibraryCloudSources.h"
#include "FLLibraryDataSourceUbiquityVynTesting.h"

#include "app/library/cloudbooks/FLUbiquitousDocumentsController.h"

#include "app/library/cloudbooks/FLUbiquitousBooksUploadReporting.h"
#include "app/library/cloudbooks/FLUbiquitousMetadataQueryHandlingObserver.h"
#include "app/library/cloudbooks/FLUbiquityMetadataHelper.h"
#include "app/library/datasources/FLLibraryDataSourceErrors.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/OBURL+VXAdditions.h"
#include "platform/system/PSTraceEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using fltest::CloudDevice;
using fltest::StatusRecorder;

// What a cloud file carries is in the attributes' syncable form; the copies' asset ID is plain.
const std::string kCopyID(FLUbiquityExtendedAttributeNamePluginAssetId);
const std::string kID = VXSkyvaultSyncableAttributeName(FLUbiquityExtendedAttributeNamePluginAssetId);
const std::string kTitle = VXSkyvaultSyncableAttributeName(FLUbiquityExtendedAttributeNameTitle);
const std::string kAuthor = VXSkyvaultSyncableAttributeName(FLUbiquityExtendedAttributeNameAuthor);
// Metadata dictionaries are keyed by the plain names, unlike the attributes written on cloud
// files. kMetaID therefore holds the same string as kCopyID, and kID would be the wrong key in a
// dictionary.
const std::string kMetaID(FLUbiquityExtendedAttributeNamePluginAssetId);
const std::string kMetaTitle(FLUbiquityExtendedAttributeNameTitle);
const std::string kMetaAuthor(FLUbiquityExtendedAttributeNameAuthor);

// Collects what the source reports so that a test can compare it later. The lock covers the two
// vectors, and tests take it as well when they read them while the source is alive; the counter is
// atomic and needs no lock.
class TReporter : public OBObject, public FLUbiquitousBooksUploadReporting, public FLUbiquitousMetadataQueryHandlingObserver {
public:
    static Ref<TReporter> make() { return adopt(new TReporter()); }
    // Each record must be a FLUbiquityAsset, since its ID is read straight from the cast result.
    // IDs pile up over calls in the order reported, so front() is the first failure of the whole
    // test.
    void reportUploadErrorForBooks(const OBArray& records) override {
        std::lock_guard hold(lock);
        for (const OBValue& r : records) failed.push_back(r.objectAs<FLUbiquityAsset>()->assetID());
    }
    // Appends and keeps repeats: a book reported twice would appear twice, so comparing the vector
    // with a single ID also proves that there was a single report.
    void reportUploadCompleteForBooks(const std::vector<std::string>& ids) override {
        std::lock_guard hold(lock);
        completed.insert(completed.end(), ids.begin(), ids.end());
    }
    // A count, not a flag, so that a test can tell one handled first result from two.
    void didHandleInitialQuery() override { ++initialQueries; }
    std::mutex lock;
    std::vector<std::string> failed, completed;
    std::atomic<int> initialQueries{0};
};

// Holds one simulated device, one reporter and the current source and library. Helpers that wait
// use EXPECT or ASSERT inside themselves, and an ASSERT there ends the helper, not the test that
// called it.
struct FLLibraryDataSourceUbiquityVynTest : ::testing::Test {
    // googletest calls this for each suite built on the fixture, so the derived opening fixture
    // makes the same registration again when both suites run in one process.
    static void SetUpTestSuite() { OBRegistry::shared().def<TReporter, OBObject>("TUbiquitySourceReporter"); }

    // Returns a source without storing it or loading a library; the caller decides whether it
    // replaces the fixture's source. The reporter goes in as a plain pointer, and the fixture's
    // own reference to it is declared before the source, so it is released after the source's.
    Ref<FLLibraryDataSourceUbiquityVyn> makeSource() {
        auto s = FLLibraryDataSourceUbiquityVyn::initWithUbiquityStatusMonitor_assetMetadataCache(cloud.books, nullptr);
        s->setRank(kFLLibraryDataSourceUbiquityRank);
        s->setUploadReporter(reporter.get());
        s->addMetadataQueryHandlingObserver(reporter.get());
        return s;
    }
    // Launches the library over a new source and waits for its first query result.
    void launch() {
        source = makeSource();
        // Each launch gets a database of its own, library-1.sqlite, then library-2.sqlite. What a
        // second launch knows about a book thus comes from the source, its archive and the files,
        // not from rows the previous library stored.
        library = fltest::loadedLibrary(cloud.root.path() + "/library-" + std::to_string(++launches) + ".sqlite", {source});
        // Both conditions are needed: the source may have handled its result while the library is
        // still working it in, and a library that is idle may not have been given the result yet.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return source->handledInitialMetadataQuery() && !library->isProcessing(); }));
    }
    // Lets work already under way finish. The empty block returns once the blocks queued before it
    // on the source's queue have run, and the library must then be idle; the flush is repeated on
    // each round because the library's work can give the source more to do.
    void settle() {
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            obDispatchSync(source->dispatchQueue(), [] {});
            return !library->isProcessing();
        }));
    }
    // Turns the asynchronous fetch into a plain call. It gives null both for an empty answer and
    // for an ID the source has no record of, so callers that need the record assert on it first.
    Ref<FLUbiquityAsset> record(const std::string& id) {
        Ref<FLUbiquityAsset> found;
        bool done = false;
        source->fetchAssetsWithIDs_completion({id}, [&](const FLAssetArray& r, Ref<OBError>) {
            found = r.empty() ? nullptr : OBValue(r[0]).objectAs<FLUbiquityAsset>();
            done = true;
        });
        // The callback writes to locals of this function by reference, so the function has to wait
        // for it before it returns.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }));
        return found;
    }
    // A source asked for its IDs starts its query: it is answered before the device it reads goes.
    void TearDown() override {
        // The list holds references, so a source that a test has already replaced is still alive
        // here. The same source may be listed more than once; the repeats find their result
        // handled and end at once.
        for (const Ref<FLLibraryDataSourceUbiquityVyn>& s : queried)
            EXPECT_TRUE(OBTestPump::runUntil([&] { return s->handledInitialMetadataQuery(); }));
    }
    // Asks the current source for its IDs and enters it in the list that TearDown waits for. The
    // error is dropped, so an empty vector may mean no books or a failed fetch.
    std::vector<std::string> ids() {
        queried.push_back(source);
        std::vector<std::string> answer;
        bool done = false;
        // The wait below flushes the source's queue instead of pumping the main loop. Pumping
        // would give a query result the chance to come in, and the answer would no longer show
        // what the archive alone provided.
        source->fetchAssetIDsWithCompletion([&](const std::vector<std::string>& i, Ref<OBError>) {
            answer = i;
            done = true;
        });
        // Answered on the source's queue, before any query result.
        while (!done) obDispatchSync(source->dispatchQueue(), [] {});
        return answer;
    }
    // A book of this device in the container: its upload starts at the engine's next step.
    void localBook(const std::string& name, const std::string& id, const std::string& title) {
        // The bytes are plain text, not a zip archive, so this book can be listed, uploaded and
        // retitled but not opened as an EPUB; tests that open one use zippedBook().
        CloudDevice::writeFile(cloud.documents + "/" + name, "local " + id, {{kID, id}, {kTitle, title}});
    }
    // Gives -1 when the library has no book with this ID, which is how tests check that a book was
    // left out or removed. The lookup is a main-queue one, so call it from the test body or a
    // pumped condition.
    int64_t stateInLibrary(const std::string& id) {
        Ref<FLLibraryAsset> a = library->libraryAssetOnMainQueueWithAssetID(id);
        return a ? a->state() : -1;
    }

    // Members are destroyed in reverse order, so the sources and the library let go of their
    // references before the simulated device and its folders disappear. Keep this one first.
    CloudDevice cloud;
    Ref<TReporter> reporter = TReporter::make();
    Ref<FLLibraryDataSourceUbiquityVyn> source;
    Ref<FLLibrary> library;
    // Filled by ids() and read by TearDown.
    std::vector<Ref<FLLibraryDataSourceUbiquityVyn>> queried;
    int launches = 0;
};

// Stores the dictionary as it is, with no check of its version or contents, so a test can plant an
// archive the source would not write itself. Call it before making the source that is to read it.
void writeArchive(const OBDictionary& root) {
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(root), true, nullptr);
    ASSERT_TRUE(data);
    const std::string path = FLLibraryDataSourceUbiquityVyn::archivePath();
    // A test may plant an archive before any source has written one, so the folder may not exist
    // yet.
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(data->writeToFile_atomically(path, true));
}

// Builds a record that claims to be downloaded and to have the largest size an int64_t can hold.
// The ID and path are taken as given, so a test can file the record under another key or point it
// outside the container.
Ref<FLUbiquityAsset> hostileRecord(const std::string& id, const std::string& path) {
    Ref<OBURL> url = OBURL::fileURLWithPath(path);
    OBDictionary metadata{{std::string(FLUbiquityExtendedAttributeNamePluginAssetId), id}};
    return FLUbiquityAsset::newAssetFromMetadata_url_downloaded_downloading_filesize_dataSourceIdentifier_insertionDate(
        metadata, url.get(), true, false, INT64_MAX, std::string(kFLLibraryDataSourceUbiquityIdentifier), OBDate::now());
}

// Gives a null value when there is no archive file. Decoding is limited to the classes listed
// here, so a class newly stored in the archive has to be added for the tests to read it back.
OBValue readArchive() {
    auto data = OBData::dataWithContentsOfFile(FLLibraryDataSourceUbiquityVyn::archivePath());
    return data ? OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error(
                      {"OBDictionary", "OBString", "OBNumber", "OBDate", "FLUbiquityAsset"}, *data, nullptr)
                : OBValue();
}

}  // namespace

TEST_F(FLLibraryDataSourceUbiquityVynTest, TheFirstResultListsEveryBookFileAndTheArchiveListsThemAtTheNextLaunch) {
    // Three files make up the container: one held only in the cloud, one with a title but no asset
    // ID, and one written on this device. The counts of two further down are the first and the
    // last of these.
    cloud.putFromOtherDevice("books", "Far.epub", "far", {{kID, "FAR"}, {kTitle, "Far Away"}, {kAuthor, "B. Writer"}});
    cloud.putFromOtherDevice("books", "NoID.epub", "no id", {{kTitle, "Nobody"}});
    localBook("Near.epub", "NEAR", "Near By");
    // An archive of an older version is logged, ignored and overwritten.
    writeArchive({{"version", 3}, {"URLFromAssetID", OBDictionary{{"OLD", OBURL::fileURLWithPath(cloud.documents + "/Old.epub")->absoluteString()}}}});
    launch();
    EXPECT_EQ(reporter->initialQueries.load(), 1);
    // FAR came from another device and has not been downloaded, so it is a cloud book; NEAR was
    // written here and counts as local even though no upload step has run.
    EXPECT_EQ(stateInLibrary("FAR"), FLAssetStateCloud);
    EXPECT_EQ(stateInLibrary("NEAR"), FLAssetStateLocal);
    // OLD stood only in the version 3 archive. Had that been read, the book would show up here or
    // in the list of IDs.
    EXPECT_EQ(stateInLibrary("OLD"), -1);
    Ref<FLLibraryAsset> far = library->libraryAssetOnMainQueueWithAssetID("FAR");
    ASSERT_TRUE(far);
    EXPECT_EQ(far->title(), "Far Away");
    EXPECT_EQ(far->author(), "B. Writer");
    EXPECT_EQ(far->dataSourceIdentifier(), std::string(kFLLibraryDataSourceUbiquityIdentifier));
    auto all = ids();
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), (std::set<std::string>{"FAR", "NEAR"}));  // never NoID
    const OBValue archived = readArchive();
    // The planted archive said 3, so a 4 shows that the file was written anew after the first
    // result.
    EXPECT_EQ(archived["version"].unsignedLongLongValue(), 4u);
    EXPECT_EQ(archived["AssetFromAssetID"].count(), 2u);

    // The next launch answers from the archive before any query result, with the same records.
    source = makeSource();
    // Only the source was replaced, and no library was loaded over it, so these IDs come from what
    // the previous source archived.
    all = ids();
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), (std::set<std::string>{"FAR", "NEAR"}));
    Ref<FLUbiquityAsset> kept = record("FAR");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title(), "Far Away");
    EXPECT_EQ(kept->state(), FLAssetStateCloud);
}

TEST_F(FLLibraryDataSourceUbiquityVynTest, ABookGoneSinceTheArchiveIsRemovedWithItsCopyAndAKnownOneIsChanged) {
    localBook("Near.epub", "NEAR", "Near By");
    launch();
    ASSERT_EQ(stateInLibrary("NEAR"), FLAssetStateLocal);
    const auto inserted = record("NEAR")->dataSourceInsertionDate();
    // Gone while the app was away: its file and the unzipped copy of it.
    source = nullptr;
    library = nullptr;
    // The temporary source serves only to learn the folder of the copies and is gone at the end of
    // this statement, before the files are changed.
    const std::string copy = FLUbiquityURLKey(makeSource()->unzippedCounterpartCacheURL().get()) + "/Near.epub";
    fs::create_directories(copy);
    // Marks the copy as belonging to NEAR. An unmarked copy is dropped at launch as a stray, and
    // the check that it is gone would then pass without showing that the missing book took its
    // copy along.
    OBFileManager::defaultManager()->setExtendedAttribute(copy, kCopyID, OBData::fromString("NEAR"));
    fs::remove(cloud.documents + "/Near.epub");
    localBook("Other.epub", "OTHER", "Other");
    launch();
    EXPECT_EQ(stateInLibrary("NEAR"), -1);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(stateInLibrary("OTHER"), FLAssetStateLocal);
    // A book known before is a changed one, not a new one: it keeps the insertion date it was first seen with.
    source = nullptr;
    library = nullptr;
    // With the clock at the far end, a book wrongly taken for a new one would get distantFuture as
    // its insertion date and fail the comparison below. A date kept from the earlier launch is
    // smaller.
    OBDate::setNowForTesting(OBDate::distantFuture());
    launch();
    // The test clock is not tied to this fixture, so it is handed back before anything else reads
    // the time.
    OBDate::setNowForTesting(std::nullopt);
    Ref<FLUbiquityAsset> other = record("OTHER");
    ASSERT_TRUE(other && inserted);
    EXPECT_LT(*other->dataSourceInsertionDate(), OBDate::distantFuture());
}

TEST_F(FLLibraryDataSourceUbiquityVynTest, DownloadsReportState2AndUploadsPost9Once11AndTellTheReporter) {
    cloud.putFromOtherDevice("books", "Far.epub", "far", {{kID, "FAR"}, {kTitle, "Far"}});
    localBook("Near.epub", "NEAR", "Near");
    launch();
    // Starts recording after the launch, so the counts cover only what follows.
    StatusRecorder statuses(source.get());
    // The upload of this device's book.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        // One step of the cloud, then time for the main loop to deliver what the step caused.
        // Status 9 is counted only after 11 has come, so the single 9 holds for the whole upload
        // and not just its start.
        cloud.step();
        OBTestPump::runFor(1);
        return statuses.count("NEAR", 11) == 1;
    }));
    EXPECT_EQ(statuses.count("NEAR", 9), 1u);
    {
        std::lock_guard hold(reporter->lock);
        EXPECT_EQ(reporter->completed, std::vector<std::string>{"NEAR"});
    }
    // Opening the cloud-only book starts its download and answers with its cloud record at once.
    Ref<FLLibraryAsset> far = library->libraryAssetOnMainQueueWithAssetID("FAR");
    ASSERT_TRUE(far);
    std::optional<int64_t> opened;
    source->resolveLibraryAsset_completion(far.get(), [&](Ref<OBObject> r, Ref<OBError>) {
        // The optional tells whether the completion ran, and -1 tells that it ran without a
        // record. The expected cloud state is then proof that opening did not wait for the
        // download.
        opened = r ? OBValue(r).objectAs<FLUbiquityAsset>()->state() : -1;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return opened.has_value(); }));
    EXPECT_EQ(*opened, FLAssetStateCloud);
    bool sawDownloading = false;
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        cloud.step();
        OBTestPump::runFor(1);
        settle();
        // The downloading state lies between two others and is gone when the loop ends, so it is
        // remembered as soon as one round sees it.
        sawDownloading = sawDownloading || stateInLibrary("FAR") == FLAssetStateDownloading;
        return stateInLibrary("FAR") == FLAssetStateLocal;
    }));
    EXPECT_TRUE(sawDownloading);
    // Asks for at least one post of 4, not for a fixed number, so the check does not depend on how
    // many steps the download takes.
    EXPECT_GE(statuses.count("FAR", 4), 1u);
}

TEST_F(FLLibraryDataSourceUbiquityVynTest, OnlyALackOfSpaceFailsAnUploadAloud) {
    launch();
    StatusRecorder statuses(source.get());
    // One free byte cannot hold the nine bytes of "local BIG", so this upload fails for lack of
    // space.
    cloud.device->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), int64_t(1)}});
    localBook("Big.epub", "BIG", "Big");
    // The query finds the book before the engine tries to send it.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        // No cloud step in this loop: the book has to become known to the library while its upload
        // is still waiting.
        OBTestPump::runFor(1);
        settle();
        return stateInLibrary("BIG") == FLAssetStateLocal;
    }));
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        cloud.step();
        OBTestPump::runFor(1);
        return statuses.count("BIG", 10) > 0;
    }));
    {
        std::lock_guard hold(reporter->lock);
        EXPECT_EQ(reporter->failed.front(), "BIG");
    }
    // Free space goes up to 1 << 30 = 1,073,741,824 bytes, so the failure forced on the next
    // upload cannot be taken for a lack of space.
    cloud.device->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), int64_t(1) << 30},
                                         {std::string(PSSkyvaultFailNextUploadKey), true}});
    localBook("Odd.epub", "ODD", "Odd");
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        OBTestPump::runFor(1);
        settle();
        return stateInLibrary("ODD") == FLAssetStateLocal;
    }));
    // There is no event to wait for when the expected outcome is silence, so the test gives the
    // upload two steps and the main loop a fixed time before it counts.
    cloud.step(2);
    OBTestPump::runFor(2);
    settle();
    EXPECT_EQ(statuses.count("ODD", 10), 0u);
}

TEST_F(FLLibraryDataSourceUbiquityVynTest, AnAccountChangeForgetsEverythingAndDeletesTheArchive) {
    localBook("Near.epub", "NEAR", "Near");
    launch();
    // Without this check the wait further down could end at once on an archive that was never
    // written.
    ASSERT_TRUE(fs::exists(FLLibraryDataSourceUbiquityVyn::archivePath()));
    // Another account signs in on the device: its monitor tells the source.
    ASSERT_TRUE(cloud.device->setAccount(std::string("writer")));
    PSSkyvaultSyncEngine::sharedEngine()->postAccountTokenChanged();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !fs::exists(FLLibraryDataSourceUbiquityVyn::archivePath()); }));
    // The archive is already gone here, so an empty answer shows that the source has dropped the
    // records it held in memory too.
    EXPECT_TRUE(ids().empty());
}

TEST_F(FLLibraryDataSourceUbiquityVynTest, AHostileArchiveKeepsOnlyFilesOfTheContainer) {
    localBook("Near.epub", "NEAR", "Near");
    fs::create_directories(cloud.root.path() + "/secret");
    // Stands for a file that the source must neither list nor delete; the last check of the test
    // looks for it.
    std::ofstream(cloud.root.path() + "/secret/keep.txt") << "keep";
    // The link itself lies in the container's documents, but what it leads to does not.
    fs::create_symlink(cloud.root.path() + "/secret/keep.txt", cloud.documents + "/Link.epub");
    auto url = [&](const std::string& path) { return OBURL::fileURLWithPath(path)->absoluteString(); };
    // Of the URLs only NEAR's may survive. OUT names a file outside the container, CLIMB starts in
    // the documents and leaves them through "..", LINK leaves through a symbolic link, NUMBER has
    // no string for a value, and the last key is 5000 characters long. Among the records, NEAR's
    // and OUT's point outside, and the one filed under OTHER carries the ID ELSE.
    writeArchive({{"version", 4},
                  {"URLFromAssetID", OBDictionary{{"NEAR", url(cloud.documents + "/Near.epub")},
                                                  {"OUT", url(cloud.root.path() + "/secret/keep.txt")},
                                                  {"CLIMB", "file://" + cloud.documents + "/../../../secret/keep.txt"},
                                                  {"LINK", url(cloud.documents + "/Link.epub")},
                                                  {"NUMBER", 5},
                                                  {std::string(5000, 'x'), url(cloud.documents + "/Long.epub")}}},
                  {"AssetFromAssetID", OBDictionary{{"NEAR", OBValue(hostileRecord("NEAR", cloud.root.path() + "/secret/keep.txt"))},
                                                    {"OUT", OBValue(hostileRecord("OUT", cloud.root.path() + "/secret/keep.txt"))},
                                                    {"OTHER", OBValue(hostileRecord("ELSE", cloud.documents + "/Near.epub"))}}}});
    source = makeSource();
    auto known = ids();
    EXPECT_EQ(known, std::vector<std::string>{"NEAR"});
    // A record pointing elsewhere points at its cloud file again.
    Ref<FLUbiquityAsset> kept = record("NEAR");
    ASSERT_TRUE(kept);
    // NEAR's URL entry is good while its record's path is not, so the entry wins and the record is
    // kept with the path corrected.
    EXPECT_EQ(kept->url()->path(), cloud.documents + "/Near.epub");
    // The key and the record's own ID disagree, and OTHER has no URL entry either, so nothing is
    // kept under it.
    EXPECT_FALSE(record("OTHER"));
    // Deleting everything it knows touches only the container.
    Ref<FLLibrary> l = fltest::loadedLibrary(cloud.root.path() + "/l.sqlite", {source});
    Ref<FLLibraryAsset> near = l->libraryAssetOnMainQueueWithAssetID("NEAR");
    ASSERT_TRUE(near);
    bool done = false;
    // The exhaustive form removes the cloud file itself, which makes it the strictest use of the
    // paths taken from the archive.
    source->deleteAssets_exhaustive_completion({near}, true, [&](bool, Ref<OBError>) { done = true; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    EXPECT_FALSE(fs::exists(cloud.documents + "/Near.epub"));
    EXPECT_TRUE(fs::exists(cloud.root.path() + "/secret/keep.txt"));
}

TEST_F(FLLibraryDataSourceUbiquityVynTest, MetadataBecomesAPlistEntryAndTitlesReachTheFile) {
    struct Case { std::optional<OBDictionary> metadata; std::optional<OBDictionary> entry; };
    // No metadata and an empty dictionary both give no entry at all. In the others, the text "1"
    // becomes true and "0" becomes false, and the empty author in the last case leaves no key
    // behind instead of an empty string.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {OBDictionary{}, std::nullopt},
        {OBDictionary{{kMetaID, "A"}, {kMetaTitle, "T"}, {std::string(FLUbiquityExtendedAttributeNameExplicit), "1"}},
         OBDictionary{{"Unique Identifier", "A"}, {"Name", "T"}, {"isExplicit", true}}},
        {OBDictionary{{kMetaID, "A"}, {kMetaAuthor, ""}, {std::string(FLUbiquityExtendedAttributeNameExplicit), "0"}},
         OBDictionary{{"Unique Identifier", "A"}, {"isExplicit", false}}}};
    for (const Case& c : cases) EXPECT_EQ(FLLibraryDataSourceUbiquityVyn::mapUbiquityMetadataToPlistMetadata(c.metadata), c.entry);

    localBook("Near.epub", "NEAR", "Near");
    launch();
    EXPECT_EQ(source->plistEntryAsDictionaryFromAssetID_path("NEAR", "")["Name"].string(), "Near");
    // An ID the source has no record of gives a null value, not an empty dictionary.
    EXPECT_TRUE(source->plistEntryAsDictionaryFromAssetID_path("NONE", "").isNull());
    Ref<FLLibraryAsset> near = library->libraryAssetOnMainQueueWithAssetID("NEAR");
    std::optional<bool> written;
    source->updateAsset_userEditedTitle_completion(near.get(), "Renamed", [&](bool ok, Ref<OBError>) { written = ok; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return written.has_value(); }));
    EXPECT_TRUE(*written);
    EXPECT_EQ(source->plistEntryAsDictionaryFromAssetID_path("NEAR", "")["Name"].string(), "Renamed");
    // Cleared so that the next wait cannot end on the answer of the previous call.
    written.reset();
    // Without an asset the completion still runs, with false, so a caller waiting for it is not
    // left hanging.
    source->updateAsset_userEditedTitle_completion(nullptr, "X", [&](bool ok, Ref<OBError>) { written = ok; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return written.has_value(); }));
    EXPECT_FALSE(*written);

    bool fetched = false;
    // The answer has one slot for each ID asked for, in the same order, with null for the empty
    // and the unknown ID, so callers can match results by position.
    source->fetchAssetsWithIDs_completion({"NEAR", "", "NONE"}, [&](const FLAssetArray& r, Ref<OBError>) {
        // An ASSERT inside the callback ends only the callback. It then leaves fetched false, and
        // the wait below reports the failure.
        ASSERT_EQ(r.size(), 3u);
        EXPECT_TRUE(r[0]);
        EXPECT_FALSE(r[1]);
        EXPECT_FALSE(r[2]);
        fetched = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched; }));
}

// --- Opening and moving ---------------------------------------------------------------------------------

namespace {

// Entry names go in exactly as given, including ones with "..", so a test can build an archive
// that tries to leave its folder. The stream is closed before the scratch file is read, since the
// archive is complete only then.
std::string zipBytes(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& scratch) {
    auto out = SFUZipOutputStream::makeWithPath(scratch);
    for (const auto& [name, bytes] : entries) {
        out->beginEntryWithName_isCompressed_uncompressedSize(name, true, bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    EXPECT_TRUE(out->close());
    std::ifstream in(scratch, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A very small EPUB. The container file names c.opf as its root file, so renaming one means
// changing the other.
const std::vector<std::pair<std::string, std::string>> kEpub = {
    {"mimetype", "application/epub+zip"},
    {"META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"c.opf\"/></rootfiles></container>"},
    {"c.opf", "<package/>"}};

// What opening a book gave: a record on success, an error on failure. With both null, open() got
// no answer in time.
struct Opened {
    Ref<FLUbiquityAsset> record;
    Ref<OBError> error;
};

}  // namespace

// Adds zipped books and opening to the base fixture. Being a type of its own, it forms a separate
// suite, while launching, waiting and teardown stay the inherited ones.
struct FLLibraryDataSourceUbiquityVynOpening : FLLibraryDataSourceUbiquityVynTest {
    // The title attribute is simply the ID. The file name is separate, so a test can tell whether
    // a copy is named after its file or its ID. Repeated calls reuse one scratch path outside the
    // documents, so the scratch file is not taken for a book.
    void zippedBook(const std::string& name, const std::string& id, const std::vector<std::pair<std::string, std::string>>& entries = kEpub) {
        CloudDevice::writeFile(cloud.documents + "/" + name, zipBytes(entries, cloud.root.path() + "/scratch.zip"), {{kID, id}, {kTitle, id}});
    }
    // Opens by way of the library's asset, as the book must already be listed there. Besides the
    // completion, the source must return true to say that it takes the request.
    Opened open(const std::string& id) {
        Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID(id);
        EXPECT_TRUE(asset) << id;
        std::optional<Opened> answer;
        EXPECT_TRUE(source->resolveLibraryAsset_completion(asset.get(), [&](Ref<OBObject> r, Ref<OBError> e) {
            answer = Opened{OBValue(r).objectAs<FLUbiquityAsset>(), e};
        }));
        EXPECT_TRUE(OBTestPump::runUntil([&] { return answer.has_value(); }));
        return answer.value_or(Opened{});
    }
    // Needs a current source, so call it after launch().
    std::string copies() { return FLUbiquityURLKey(source->unzippedCounterpartCacheURL().get()); }
};

TEST_F(FLLibraryDataSourceUbiquityVynOpening, AZippedBookIsUnpackedOnceAndAPdfOpensAsItIs) {
    zippedBook("Moby Dick.epub", "MOBY");
    CloudDevice::writeFile(cloud.documents + "/Scan.pdf", "%PDF-1.4", {{kID, "SCAN"}});
    CloudDevice::writeFile(cloud.documents + "/Plain.epub", "not a zip", {{kID, "PLAIN"}});
    launch();
    Opened first = open("MOBY");
    ASSERT_TRUE(first.record) << (first.error ? first.error->description() : "");
    const std::string copy = copies() + "/Moby Dick.epub";
    // The copy is a folder that bears the cloud file's full name, space and extension included.
    EXPECT_EQ(FLUbiquityURLKey(first.record->url().get()), copy);
    EXPECT_TRUE(fs::exists(copy + "/META-INF/container.xml"));
    // The ID on the copy is what lets a later launch tell it from a stray one.
    EXPECT_EQ(OBFileManager::defaultManager()->extendedAttribute(copy, kCopyID), OBData::fromString("MOBY"));
    settle();
    // After settling, the library's own path leads to the copy as well, not to the zipped cloud
    // file.
    EXPECT_EQ(library->libraryAssetOnMainQueueWithAssetID("MOBY")->path(), copy);
    // The second open answers with the same copy at once.
    const auto written = fs::last_write_time(copy);
    Opened again = open("MOBY");
    ASSERT_TRUE(again.record);
    EXPECT_EQ(FLUbiquityURLKey(again.record->url().get()), copy);
    // Unpacking again would write the folder anew, so an unchanged time shows that the first copy
    // was reused.
    EXPECT_EQ(fs::last_write_time(copy), written);

    Opened pdf = open("SCAN");
    ASSERT_TRUE(pdf.record);
    // A PDF needs no unpacking: the record points at the cloud file, and no copy is made.
    EXPECT_EQ(pdf.record->url()->path(), cloud.documents + "/Scan.pdf");
    EXPECT_FALSE(fs::exists(copies() + "/Scan.pdf"));

    // The extension says EPUB but the bytes are no zip archive. This ends in the missing-path
    // error, not the extraction error that a zip with an unacceptable entry gives.
    Opened plain = open("PLAIN");
    EXPECT_FALSE(plain.record);
    ASSERT_TRUE(plain.error);
    EXPECT_EQ(plain.error->code(), kFLLibraryDataSourceErrorMissingPath);
    std::optional<int64_t> empty;
    // Opening with no asset at all answers with the same missing-path error. A completion without
    // an error would give 0, which cannot pass for it.
    source->resolveLibraryAsset_completion(nullptr, [&](Ref<OBObject>, Ref<OBError> e) { empty = e ? e->code() : 0; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return empty.has_value(); }));
    EXPECT_EQ(*empty, kFLLibraryDataSourceErrorMissingPath);
}

TEST_F(FLLibraryDataSourceUbiquityVynOpening, AFailedExtractionLeavesNoHalfCopyAndTellsMinus5004) {
    // The first entry is harmless, the second climbs two levels up. One such entry fails the whole
    // book, including what could have been unpacked.
    zippedBook("Evil.epub", "EVIL", {{"mimetype", "application/epub+zip"}, {"../../escaped.txt", "x"}});
    launch();
    Opened evil = open("EVIL");
    EXPECT_FALSE(evil.record);
    ASSERT_TRUE(evil.error);
    EXPECT_EQ(evil.error->code(), kFLLibraryDataSourceErrorExtractionError);
    EXPECT_FALSE(fs::exists(copies() + "/Evil.epub"));
    // The folder must be empty altogether, so that a partial copy under some temporary name would
    // be noticed too.
    EXPECT_TRUE(fs::is_empty(copies()));
    // Without a record: -5003 for the record asked for.
    source->ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(std::nullopt, std::nullopt);
    std::optional<int64_t> code;
    source->assetForLibraryAsset_completion(library->libraryAssetOnMainQueueWithAssetID("EVIL").get(),
                                            [&](Ref<OBObject>, Ref<OBError> e) { code = e ? e->code() : 0; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, kFLLibraryDataSourceErrorMissingUbiquityMetadata);
}

TEST_F(FLLibraryDataSourceUbiquityVynOpening, TheCopiesStayUpToExactly50MiBAndOverItOnlyTheNewOneStays) {
    // The three books have the same contents, so the size measured for A's copy also serves for B
    // and C in the sums below.
    for (const char* id : {"A", "B", "C"}) zippedBook(std::string(id) + ".epub", id);
    launch();
    ASSERT_TRUE(open("A").record);
    const uint64_t one = FLUbiquityFolderSize(copies(), UINT64_MAX);
    // Old copies and a link out of the folder, which is never followed nor counted beyond itself.
    const std::string padding = copies() + "/Old.epub";
    std::ofstream(padding).close();
    OBFileManager::defaultManager()->setExtendedAttribute(padding, kCopyID, OBData::fromString("OLD"));
    fs::create_directories(cloud.root.path() + "/outside");
    std::ofstream(cloud.root.path() + "/outside/big").close();
    // 100 << 20 is 104,857,600 bytes. If the link were followed, this file would enter the sum and
    // the exact comparison below would fail.
    fs::resize_file(cloud.root.path() + "/outside/big", 100 << 20);
    const std::string link = copies() + "/Link.epub";
    fs::create_symlink(cloud.root.path() + "/outside", link);
    OBFileManager::defaultManager()->setExtendedAttribute(padding, kCopyID, OBData::fromString("OLD"));
    const uint64_t linkSize = fs::symlink_status(link).type() == fs::file_type::symlink ? fs::read_symlink(link).string().size() : 0;
    // After B the folder holds exactly the limit.
    fs::resize_file(padding, kFLLibraryDataSourceUbiquityUnzippedCacheLimit - 2 * one - linkSize - 0);
    ASSERT_TRUE(open("B").record);
    settle();
    // Exactly at the limit nothing is purged: A's copy and the padding must both still be there.
    EXPECT_EQ(FLUbiquityFolderSize(copies(), UINT64_MAX), kFLLibraryDataSourceUbiquityUnzippedCacheLimit);
    EXPECT_TRUE(fs::exists(copies() + "/A.epub"));
    EXPECT_TRUE(fs::exists(padding));
    // One byte more, and after C only C's copy stays; the link goes, what it points at stays.
    fs::resize_file(padding, fs::file_size(padding) + 1 - one);
    ASSERT_TRUE(open("C").record);
    settle();  // the purge follows the opener's completion
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(copies())) left.push_back(e.path().filename().string());
    // Going over does not trim the oldest copies until the rest fits; it clears out everything but
    // the copy just made, since that one is about to be read.
    EXPECT_EQ(left, std::vector<std::string>{"C.epub"});
    EXPECT_TRUE(fs::exists(cloud.root.path() + "/outside/big"));
    // A copy purged is opened again from its cloud file.
    Opened a = open("A");
    ASSERT_TRUE(a.record);
    EXPECT_TRUE(fs::exists(copies() + "/A.epub/META-INF/container.xml"));
}

TEST_F(FLLibraryDataSourceUbiquityVynOpening, EvictingKeepsTheBookInTheCloudAndDeletingTakesItFromEveryDevice) {
    zippedBook("Keep.epub", "KEEP");
    zippedBook("Gone.epub", "GONE");
    launch();
    // Evicting takes the local file away, so the cloud has to hold the book first.
    cloud.step(PSSkyvaultSyncEngine::kStepsPerTransfer + 1);  // both uploaded
    ASSERT_TRUE(open("KEEP").record);
    auto del = [&](const std::string& id, bool exhaustive) {
        bool done = false;
        // The flag takes the value of ok, so a delete that answers with failure runs into the
        // wait's timeout instead of passing.
        source->deleteAssets_exhaustive_completion({library->libraryAssetOnMainQueueWithAssetID(id)}, exhaustive,
                                                   [&](bool ok, Ref<OBError>) { done = ok; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    };
    // Not exhaustive: both the unpacked copy and the downloaded file go, and a placeholder with
    // the added .skyvault extension stands for the book that is still in the cloud.
    del("KEEP", false);
    EXPECT_FALSE(fs::exists(copies() + "/Keep.epub"));
    EXPECT_FALSE(fs::exists(cloud.documents + "/Keep.epub"));
    EXPECT_TRUE(fs::exists(cloud.documents + "/Keep.epub.skyvault"));
    del("GONE", true);
    EXPECT_FALSE(fs::exists(cloud.documents + "/Gone.epub"));
    // The library learns of both changes from the source, so the wait asks for them together: GONE
    // has no row left, and KEEP is there as a cloud book.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        OBTestPump::runFor(1);
        settle();
        return stateInLibrary("GONE") == -1 && stateInLibrary("KEEP") == FLAssetStateCloud;
    }));
}

TEST(FLUbiquityFileNames, NamesFromOtherDevicesAndTitlesBecomePlainNames) {
    struct Case { std::string preferred, file, cleaned; };
    // Punctuation goes and the gaps it leaves close up, while underscore and hyphen stay. Only an
    // empty title falls back to the file name, which is cleaned in the same way, so Mine.epub
    // loses its dot. A title that cleans to nothing becomes "unknown" even though a file name is
    // at hand. Long names end at 250: 300 letters give 250, and with 252 letters before a
    // four-byte character the cut comes ahead of it.
    const Case cases[] = {{"Moby: Dick / The Whale?", "x.epub", "Moby Dick The Whale"},
                          {"", "Mine.epub", "Mineepub"},
                          {"?:/!.,", "x.pdf", "unknown"},
                          {"A_B-C #1", "x.epub", "A_B-C 1"},
                          {std::string(300, 'a'), "x.epub", std::string(250, 'a')},
                          {std::string(252, 'a') + "\xF0\x9F\x98\x80", "x.epub", std::string(250, 'a')}};
    for (const Case& c : cases) EXPECT_EQ(FLUbiquityCleanedFileName(c.preferred, c.file), c.cleaned) << c.preferred;

    struct Copy { std::string cloud; bool plain; };
    // An ordinary file name is kept for the copy. A parent reference or a name with a leading dot
    // has to be replaced by another one.
    const Copy copies[] = {{"/c/Documents/Moby.epub", true}, {"/c/Documents/..", false}, {"/c/Documents/.hidden", false}};
    for (const Copy& c : copies) {
        const std::string name = FLUbiquityUnzippedCopyName(OBURL::fileURLWithPath(c.cloud).get(), "ID/../x");
        EXPECT_EQ(name == fs::path(c.cloud).filename().string(), c.plain) << c.cloud;
        // Holds for the replacements too, although the ID passed in contains slashes and "..", so
        // an ID cannot steer a copy out of its folder.
        EXPECT_TRUE(FLUbiquityIsPlainName(name));
    }
    // With no URL there is no file name to use. The result has 64 characters although the ID has
    // only two, so it is derived and not the ID itself.
    EXPECT_EQ(FLUbiquityUnzippedCopyName(nullptr, "ID").size(), 64u);
}

TEST_F(FLLibraryDataSourceUbiquityVynTest, MovingBooksInWaitsForTheFirstResultThenCleansNamesAndTellsTheNotifyBlock) {
    const std::string purchases = VXLibraryPlist::purchasesRepositoryPath();
    fs::create_directories(purchases);
    fs::create_directories(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Sync"));
    for (const char* name : {"One.epub", "Two.epub"}) std::ofstream(purchases + "/" + name) << name;
    auto entry = [](const char* path, const char* title, const char* id) {
        return OBValue::dictionary({{"Path", path}, {"Name", title}, {"Unique Identifier", id}});
    };
    // Both books carry the same title, so their cleaned names collide when they are moved.
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Books", OBValue::array({entry("One.epub", "Title: One?", "ONE"), entry("Two.epub", "Title: One?", "TWO")})}}),
        purchases + "/Purchases.plist", OBPropertyListXMLFormat_v1_0, nullptr));
    auto plist = FLLibraryDataSourcePlist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
        nullptr, nullptr, nullptr);
    plist->setRank(kFLLibraryDataSourcePlistUntetheredBooksRank);
    source = makeSource();
    // Builds the records handed to the move. ID ONE gets One.epub and any other ID gets Two.epub,
    // so extend the choice before adding a third book.
    auto records = [&](std::initializer_list<const char*> ids) {
        OBArray r;
        for (const char* id : ids)
            r.push_back(OBValue::dictionary({{"assetID", id}, {"url", OBURL::fileURLWithPath(purchases + "/" + (std::string(id) == "ONE" ? "One.epub" : "Two.epub"))->absoluteString()},
                                             {"title", "Title: One?"}}));
        return r;
    };
    // Before the first result nothing moves.
    std::optional<size_t> early;
    source->makdEdoraUbiquitous_completion(records({"ONE"}), [&](const OBArray& r, const Ref<OBError>&) { early = r.size(); });
    // Asserted without pumping: the refusal comes back within the call itself, with an empty list,
    // and the request is not kept for later.
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(*early, 0u);
    EXPECT_TRUE(fs::exists(purchases + "/One.epub"));

    // Loading both sources into one library starts the query and also lets the library see the
    // books change hands from one source to the other.
    library = fltest::loadedLibrary(cloud.root.path() + "/l.sqlite", {plist, source});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return source->handledInitialMetadataQuery(); }));
    std::vector<std::string> notified;
    // The block must call done, and here does so only after the plist source has answered its
    // delete, so the book's old entry is dealt with before the move reports its end.
    source->setMadeUbiquitousNotifyBlock([&](const std::vector<std::string>& ids, std::function<void()> done) {
        notified = ids;
        plist->deleteAssetIDs_completion(ids, [done](bool, Ref<OBError>) { done(); });
    });
    std::optional<OBArray> moved;
    source->makdEdoraUbiquitous_completion(records({"ONE", "TWO"}), [&](const OBArray& r, const Ref<OBError>&) { moved = r; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return moved.has_value(); }));
    ASSERT_EQ(moved->size(), 2u);
    EXPECT_EQ(notified, (std::vector<std::string>{"ONE", "TWO"}));
    // "Title: One?" cleans to "Title One". The first book takes that name, and the second finds it
    // in use and gets " 1" before the extension.
    EXPECT_TRUE(fs::exists(cloud.documents + "/Title One.epub"));
    EXPECT_TRUE(fs::exists(cloud.documents + "/Title One 1.epub"));
    // The files are moved, not copied, so the old place is empty afterwards.
    EXPECT_FALSE(fs::exists(purchases + "/One.epub"));
    settle();
    EXPECT_EQ(stateInLibrary("ONE"), FLAssetStateLocal);
    // A local state alone could still belong to the plist source; the identifier shows who lists
    // the book now.
    EXPECT_EQ(library->libraryAssetOnMainQueueWithAssetID("ONE")->dataSourceIdentifier(), std::string(kFLLibraryDataSourceUbiquityIdentifier));
}

TEST_F(FLLibraryDataSourceUbiquityVynTest, TheDocumentsControllerMovesLocalBooksThroughTheWiredSources) {
    const std::string purchases = VXLibraryPlist::purchasesRepositoryPath();
    fs::create_directories(purchases);
    fs::create_directories(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Sync"));
    std::ofstream(purchases + "/Mine.epub") << "my own book";
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary(
                                           {{"Path", "Mine.epub"}, {"Name", "My Book"}, {"Unique Identifier", "MINE"}})})}}),
        purchases + "/Purchases.plist", OBPropertyListXMLFormat_v1_0, nullptr));
    auto plist = FLLibraryDataSourcePlist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
        nullptr, nullptr, nullptr);
    plist->setRank(kFLLibraryDataSourcePlistUntetheredBooksRank);
    // Here the sources come from the object that wires them up, not from makeSource(), so the
    // fixture's reporter is not attached to this one.
    FLLibraryCloudSources sources(cloud.books, VXUbiquityStatusMonitor::makeForContainer(std::string(PSSkyvaultCourseContainerIdentifier)),
                                  nullptr);
    // The fixture's member has to be set, because settle() flushes that source's queue.
    source = sources.ubiquity();
    // The controller is given the cloud source in one role and the plist source in the other,
    // which is how a book listed by the plist finds its way into the container without the test
    // asking for the move.
    Ref<FLUbiquitousDocumentsController> documents =
        FLUbiquitousDocumentsController::initWithUbiquityStatusMonitor_ubiquitousBooksPlistHost_ubiquityEligibldEdoraProvider(
            cloud.books.get(), source.get(), plist.get());
    sources.attachDocumentsController(documents.get());
    std::vector<Ref<OBObject>> all = sources.sources();
    all.push_back(plist);
    // As at launch: the controller knows the library before the source's first scan, which starts the move.
    library = FLLibrary::makeWithPersistentStorePath(cloud.root.path() + "/l.sqlite");
    documents->setLibrary(library.get());
    library->sortAndInitializeDataSources(all);
    sources.libraryWasMade();
    library->reloadWithCompletion([] {});
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        OBTestPump::runFor(0.5);
        settle();
        return fs::exists(cloud.documents + "/My Book.epub");
    }));
    // The file has already arrived in the container, and its entry must be gone from the plist on
    // disk, or the book would be listed twice.
    EXPECT_EQ(OBPropertyListSerialization::propertyListWithContentsOfFile(purchases + "/Purchases.plist", 0, nullptr, nullptr)["Books"].count(), 0u);
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        settle();
        // Both parts are needed, since MINE may already be local under the plist source; only the
        // change of identifier ends the wait for the right reason.
        return stateInLibrary("MINE") == FLAssetStateLocal &&
               library->libraryAssetOnMainQueueWithAssetID("MINE")->dataSourceIdentifier() == std::string(kFLLibraryDataSourceUbiquityIdentifier);
    }));
}

TEST_F(FLLibraryDataSourceUbiquityVynTest, ALaunchDropsStrayCopiesWithoutFollowingLinksAndAnOversizedArchive) {
    source = makeSource();
    const std::string copies = FLUbiquityURLKey(source->unzippedCounterpartCacheURL().get());
    // Dropped so that the source made further down is the one that scans the folder after the
    // stray copies are in place.
    source = nullptr;
    fs::create_directories(cloud.root.path() + "/outside");
    std::ofstream(cloud.root.path() + "/outside/keep.txt") << "keep";
    // The link's target carries an ID of its own. A scan that looked through the link would find
    // "LINKED" and take it for a proper copy, so this separates checking the link from checking
    // what it leads to.
    OBFileManager::defaultManager()->setExtendedAttribute(cloud.root.path() + "/outside", kCopyID, OBData::fromString("LINKED"));
    fs::create_symlink(cloud.root.path() + "/outside", copies + "/Linked.epub");
    fs::create_directories(copies + "/Stray.epub");
    // Marked with an ID, this copy must stay although the source knows no book called KEPT; the
    // scan judges by the mark alone.
    fs::create_directories(copies + "/Kept.epub");
    OBFileManager::defaultManager()->setExtendedAttribute(copies + "/Kept.epub", kCopyID, OBData::fromString("KEPT"));
    // An archive over 16 MiB is not read at all.
    const std::string archive = FLLibraryDataSourceUbiquityVyn::archivePath();
    fs::create_directories(fs::path(archive).parent_path());
    std::ofstream(archive).close();
    // One byte over the maximum is enough to have the archive turned away by its size.
    fs::resize_file(archive, kFLLibraryDataSourceUbiquityArchiveMaximumBytes + 1);
    source = makeSource();
    EXPECT_TRUE(ids().empty());
    obDispatchSync(source->dispatchQueue(), [] {});  // the launch scan of the copies
    EXPECT_FALSE(fs::exists(copies + "/Stray.epub"));
    // Looks at the link itself. A plain exists() would follow it and answer for the folder it
    // leads to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(copies + "/Linked.epub")));
    EXPECT_TRUE(fs::exists(cloud.root.path() + "/outside/keep.txt"));
    EXPECT_TRUE(fs::exists(copies + "/Kept.epub"));
}

// The launch's fetches and the first query result show in a system-wide trace: each event's identifier
// read back from the trace marker (here a file the test made) carries its code, in the order they ran.
TEST_F(FLLibraryDataSourceUbiquityVynTest, TheLaunchsFetchesAndTheFirstResultAreTraced) {
    const std::string marker = cloud.root.path() + "/trace_marker";
    std::ofstream(marker).close();
    // Set before the launch, so that the first fetches are caught as well. The path applies to the
    // whole process, and the default is restored before the file is read.
    PSTraceEvents::setMarkerPath(marker);
    cloud.putFromOtherDevice("books", "Far.epub", "far", {{kID, "FAR"}, {kTitle, "Far Away"}});
    launch();
    settle();
    PSTraceEvents::setMarkerPath(PSTraceEvents::defaultMarkerPath());
    std::vector<uint32_t> codes;
    std::ifstream in(marker);
    // Each event is one line: a word, the identifier in hexadecimal, and the rest, which is read
    // only to reach the next line.
    for (std::string word, id, rest; in >> word >> id && std::getline(in, rest);) {
        // The upper 16 bits are the same for each event, the lowest two must be zero, and the 14
        // between them hold the code. For 0x2B3C0018 the upper half is 0x2B3C, the low bits are 0,
        // and 0x18 >> 2 gives code 6.
        const uint32_t value = uint32_t(std::stoul(id, nullptr, 16));
        ASSERT_EQ(value >> 16, 0x2B3Cu) << id;
        ASSERT_EQ(value & 3u, 0u) << "no function bits";
        codes.push_back((value >> 2) & 0x3FFF);
    }
    // Each group's codes come in its order; the first result is handled once.
    auto inOrder = [&](std::vector<uint32_t> wanted) {
        auto at = codes.begin();
        for (uint32_t code : wanted) {
            at = std::find(at, codes.end(), code);
            if (at == codes.end()) return false;
        }
        return true;
    };
    EXPECT_TRUE(inOrder({0, 1})) << ::testing::PrintToString(codes);
    EXPECT_TRUE(inOrder({2, 4, 5, 3})) << ::testing::PrintToString(codes);
    EXPECT_TRUE(inOrder({6, 7})) << ::testing::PrintToString(codes);
    // The order check would also accept a second round of these codes, so the single occurrence is
    // counted separately.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 6u), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 7u), 1);
}
