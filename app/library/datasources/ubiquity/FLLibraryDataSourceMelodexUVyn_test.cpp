/*
 * Runs the course-book data source against a simulated cloud and a library kept in a database
 * file, from launch to opening and deleting. The fixture puts files into the course container as
 * if from another device, launches the source and the library over them, and pumps until both are
 * quiet. Books are looked up by the temporary ID that their permlink gives, because a course book
 * has no asset ID. Results arrive asynchronously, so a test has to settle or pump before it looks
 * at them.
 */
#include "FLLibraryDataSourceMelodexUVyn.h"

#include "FLLibraryDataSourceUbiquityVynTesting.h"
#include "FLMelodexUAsset.h"

#include "app/library/datasources/FLLibraryDataSourceErrors.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/shelvery/SYEduCloudBookItem.h"
#include "platform/frameworks/shelvery/SYEduCloudContainer.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/persist/OBPredicate.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct FLLibraryDataSourceMelodexUVynTest : ::testing::Test {
    void SetUp() override {
        course = VXUbiquityStatusMonitor::makeForContainer(std::string(PSSkyvaultCourseContainerIdentifier));
        course->updateWithOptedIn(true);
        documents = cloud.device->documentsPath(PSSkyvaultCourseContainerIdentifier);
        PSSkyvaultFiles::makeFolders(documents);
    }
    static std::string permlink(const std::string& name) { return "https://courses.example/" + name; }
    // The file reaches this device as not downloaded, so on disk it carries a placeholder name:
    // putting "algebra" in gives "algebra.epub.skyvault" in the documents folder, which is the
    // path the deletion tests look at.
    void putCourseBook(const std::string& name, const std::string& title) {
        cloud.putFromOtherDevice("course", name + ".epub", "course " + name,
                                 {{std::string(kSYEduCloudBookItemPermlinkAttribute), permlink(name)},
                                  {std::string(kSYEduCloudBookItemTitleAttribute), title},
                                  {std::string(kSYEduCloudBookItemAuthorAttribute), "Teacher"},
                                  {std::string(kSYEduCloudBookItemBookTypeAttribute), "1"}});
    }
    // Rank and notify block are set before preWarm, so no notification can pass before the test
    // listens.
    void launch() {
        source = FLLibraryDataSourceMelodexUVyn::initWithUbiquityStatusMonitor(course);
        source->setRank(kFLLibraryDataSourceMelodexURank);
        // The block may run off the test thread while notifiedIDs reads the list, so both sides
        // take the lock.
        source->setAddedAssetsNotifyBlock([this](const std::vector<std::string>& ids) {
            std::lock_guard hold(lock);
            notified.insert(notified.end(), ids.begin(), ids.end());
        });
        source->preWarm();
        library = fltest::loadedLibrary(cloud.root.path() + "/l.sqlite", {source});
        ASSERT_TRUE(OBTestPump::runUntil([&] { return source->hasLoaded() && !library->isProcessing(); }));
    }
    // The empty synchronous block returns once the work queued before it has run. Only then does
    // it mean something to ask whether the library is still processing what that work reported.
    void settle() {
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            obDispatchSync(source->dispatchQueue(), [] {});
            return !library->isProcessing();
        }));
    }
    // Null when the library has no such book, which the polling loops below read as "not yet".
    Ref<FLLibraryAsset> asset(const std::string& name) {
        const std::string id = FLAssetUtilities::identifierFromPermlink(permlink(name));
        for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            if (a->temporaryAssetID() == id) return a;
        return nullptr;
    }
    std::vector<std::string> notifiedIDs() {
        std::lock_guard hold(lock);
        return notified;
    }
    // Turns the asynchronous answer into a record and an error code, 0 standing for no error. The
    // source must accept the asset, even a null one, since a failure is told through the
    // completion. EXPECT is used because ASSERT returns without a value and so compiles only in
    // functions returning void.
    std::pair<Ref<OBObject>, int64_t> open(FLLibraryAsset* a) {
        std::optional<std::pair<Ref<OBObject>, int64_t>> answer;
        EXPECT_TRUE(source->resolveLibraryAsset_completion(a, [&](Ref<OBObject> r, Ref<OBError> e) {
            answer = std::make_pair(r, e ? e->code() : 0);
        }));
        EXPECT_TRUE(OBTestPump::runUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::make_pair(Ref<OBObject>(), int64_t(0)));
    }

    // Declared first and therefore destroyed last, after the library and source references that
    // work on its files.
    fltest::CloudDevice cloud;
    Ref<VXUbiquityStatusMonitor> course;
    std::string documents;
    Ref<FLLibraryDataSourceMelodexUVyn> source;
    Ref<FLLibrary> library;
    std::mutex lock;
    std::vector<std::string> notified;
};

}  // namespace

TEST_F(FLLibraryDataSourceMelodexUVynTest, CourseBooksAreCloudBooksAndOnesArrivingLaterAreNotified) {
    putCourseBook("algebra", "Algebra");
    launch();
    Ref<FLLibraryAsset> algebra = asset("algebra");
    ASSERT_TRUE(algebra);
    EXPECT_EQ(algebra->state(), FLAssetStateCloud);
    EXPECT_EQ(algebra->title(), "Algebra");
    EXPECT_EQ(algebra->author(), "Teacher");
    EXPECT_EQ(algebra->contentType(), FLAssetContentTypeEPUB);
    EXPECT_EQ(algebra->dataSourceIdentifier(), std::string(kFLLibraryDataSourceMelodexUIdentifier));
    EXPECT_TRUE(algebra->assetID().empty());
    EXPECT_TRUE(notifiedIDs().empty());  // known from the pre-warm: a changed book

    putCourseBook("biology", "Biology");
    // Time has to run on before the new file can show up in a query, so each round runs a while,
    // settles and looks again.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        OBTestPump::runFor(1);
        settle();
        return asset("biology") != nullptr;
    }));
    // Exactly one entry: algebra, known since launch, must not be notified when biology arrives.
    EXPECT_EQ(notifiedIDs(), std::vector<std::string>{FLAssetUtilities::identifierFromPermlink(permlink("biology"))});

    // Four identifiers, three of them known: three records.
    putCourseBook("chemistry", "Chemistry");
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        OBTestPump::runFor(1);
        settle();
        return asset("chemistry") != nullptr;
    }));
    std::optional<size_t> fetched;
    // The unknown ID is left out, so the answer is shorter than the request. The cloud-documents
    // source differs here and puts a null in that place.
    source->fetchAssetsWithIDs_completion({FLAssetUtilities::identifierFromPermlink(permlink("algebra")),
                                           FLAssetUtilities::identifierFromPermlink(permlink("biology")), "permlink-unknown",
                                           FLAssetUtilities::identifierFromPermlink(permlink("chemistry"))},
                                          [&](const FLAssetArray& r, Ref<OBError>) { fetched = r.size(); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched.has_value(); }));
    EXPECT_EQ(*fetched, 3u);
}

TEST_F(FLLibraryDataSourceMelodexUVynTest, OpeningAddsTheBookThroughShelveryAndDeletingRemovesItsFile) {
    putCourseBook("algebra", "Algebra");
    putCourseBook("gone", "Gone");
    launch();
    OBClock::shared().setAdvancesWhenIdle(false);  // the query stays still from here
    auto [record, code] = open(asset("algebra").get());
    ASSERT_TRUE(record) << code;
    // The record is still in the cloud state after opening; the effect shows in Shelvery's
    // container, which now holds the item.
    EXPECT_EQ(OBValue(record).objectAs<FLMelodexUAsset>()->state(), FLAssetStateCloud);
    Ref<SYEduCloudBookItem> kept = SYEduCloudContainer::sharedEduCloudContainer()->bookItemForPermlink(permlink("algebra"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title(), "Algebra");
    EXPECT_EQ(notifiedIDs(), std::vector<std::string>{FLAssetUtilities::identifierFromPermlink(permlink("algebra"))});

    // A book whose file went: -5003; one the source never knew: -5002.
    Ref<FLLibraryAsset> gone = asset("gone");
    // With the clock held still no query reports the removal, so the source still knows the ID and
    // meets the missing file only on opening.
    fs::remove(documents + "/gone.epub.skyvault");
    EXPECT_EQ(open(gone.get()).second, kFLLibraryDataSourceErrorMissingUbiquityMetadata);
    EXPECT_EQ(open(nullptr).second, kFLLibraryDataSourceErrorMissingPath);

    bool deleted = false;
    // The request is not exhaustive, yet the file goes. In the cloud-documents source the same
    // flag would only evict the local copy.
    source->deleteAssets_exhaustive_completion({asset("algebra")}, false, [&](bool ok, Ref<OBError>) { deleted = ok; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return deleted; }));
    EXPECT_FALSE(fs::exists(documents + "/algebra.epub.skyvault"));
    EXPECT_TRUE(SYEduCloudContainer::sharedEduCloudContainer()->allBookItems().empty());
    // The clock is shared, so the setting would otherwise carry over into later tests.
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(FLLibraryDataSourceMelodexUVynTest, BooksOfOtherSourcesAreNotDeletedAndANilMonitorIsReported) {
    putCourseBook("algebra", "Algebra");
    launch();
    // The same book, as a library asset of another source, is left alone.
    Ref<FLLibraryAsset> foreign = asset("algebra");
    ASSERT_TRUE(foreign);
    // The temporary ID still matches a book the source holds, so the identifier alone has to hold
    // the deletion back.
    foreign->setValue_forKey(OBValue(std::string(kFLLibraryDataSourceUbiquityIdentifier)), "dataSourceIdentifier");
    bool done = false;
    // Even an exhaustive request spares the file, and the completion still reports success, as
    // done takes over its flag.
    source->deleteAssets_exhaustive_completion({foreign}, true, [&](bool ok, Ref<OBError>) { done = ok; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    EXPECT_TRUE(fs::exists(documents + "/algebra.epub.skyvault"));

    // Capturing starts after the launch, so the single report counted below belongs to the
    // null-monitor call.
    OBAssertionCapture capture;
    EXPECT_FALSE(FLLibraryDataSourceMelodexUVyn::initWithUbiquityStatusMonitor(nullptr));
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "invalid nil value for 'ubiquityStatusMonitor'");
}
