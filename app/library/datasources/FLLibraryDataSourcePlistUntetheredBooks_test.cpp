/*
 * Runs the untethered-books source against a temporary device root and a sync engine whose cloud
 * folder lies under that root. The fixture prepares account and container, cloudBook stages a file
 * and turns it into a cloud item with a record, and run turns the asynchronous move into a
 * returned pair. One test follows a book from the container into the purchases folder, the plist
 * and the loss of its title attribute. The other hands the source to an eligibility manager and
 * checks the byte counts it reports.
 */
#include "FLLibraryDataSourcePlistUntetheredBooks.h"

#include "FLLibraryDataSourcePlistTesting.h"
#include "FLPlistAsset.h"

#include "app/library/cloudbooks/FLUbiquityMetadataHelper.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibilityManager.h"
#include "platform/frameworks/vxcommoncore/OBURL+VXAdditions.h"
#include "platform/system/skyvault/OBFileManager+PSSkyvault.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <tuple>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct CloudBooksBackTest : ::testing::Test {
    OBTemporaryDeviceRoot root;
    OBFileManager* files = OBFileManager::defaultManager();
    PSSkyvaultSyncEngine* engine = nullptr;
    Ref<OBURL> container;
    void SetUp() override {
        fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
        // The variable has to be set before sharedEngine() is asked for below, so that the engine
        // finds its cloud folder under this test's root.
        setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
        engine = PSSkyvaultSyncEngine::sharedEngine();
        engine->device()->setApplicationIdentifier("com.orivane.folians");
        engine->device()->setAccount(std::string("reader"));
        // The container is asked for after the application identifier and account are in place.
        // The tests and cloudBook dereference it without a check, hence the assertion in SetUp.
        container = psURLForUbiquityContainerIdentifier(files, PSSkyvaultBooksContainerIdentifier);
        ASSERT_TRUE(container);
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the engine stops while the
        // temporary root still exists.
        engine->stop();
        unsetenv("VYN_SKYVAULT");
    }
    // A book in the cloud container, with the title attribute its upload gave it.
    Ref<FLPlistAsset> cloudBook(const std::string& name, const std::string& assetID) {
        // The file starts at the top of the root, outside the purchases folder, and is then handed
        // to the container. The record made below names the cloud item, not this staging path.
        const std::string local = root.path() + "/" + name;
        files->createFileAtPath(local, OBData::fromString("book " + assetID));
        Ref<OBURL> item = container->URLByAppendingPathComponent("Documents")->URLByAppendingPathComponent(name);
        EXPECT_TRUE(psSetUbiquitous_itemAtURL_destinationURL_error(files, true, OBURL::fileURLWithPath(local).get(),
                                                                   item.get(), nullptr));
        EXPECT_TRUE(setExtendedAttributeNamed_value_skyvaultSyncable(item.get(), FLUbiquityExtendedAttributeNameTitle,
                                                                     "Cloud title", true));
        Ref<FLPlistAsset> record = FLPlistAsset::newBlankAsset();
        record->update([&](FLPlistAssetFields& f) {
            f.assetID = assetID;
            f.title = "Title " + assetID;
            f.url = item;
        });
        return record;
    }
    static std::pair<bool, Ref<OBError>> run(FLLibraryDataSourcePlistUntetheredBooks* source, const FLAssetArray& records) {
        // An empty optional means no answer yet, which a plain bool could not tell from a failure.
        // If the pump gives up, the expectation fails and the caller gets (false, null).
        std::optional<std::pair<bool, Ref<OBError>>> outcome;
        OBArray given;
        for (const auto& record : records) given.push_back(OBValue(record));
        // The completion writes to a local through a reference, so run must not return before the
        // pump has seen the answer.
        source->makdEdoraLocal_completion(given, [&](bool ok, const Ref<OBError>& error) { outcome = std::pair(ok, error); });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(std::pair(false, nullptr));
    }
};

}  // namespace

TEST_F(CloudBooksBackTest, CloudBooksMoveIntoThePurchasesFolderUnderFreeNamesAndLoseTheirCloudMetadata) {
    const std::string purchases = VXLibraryPlist::purchasesRepositoryPath();
    fs::create_directories(purchases);
    // Takes the name Book.epub in advance, so the cloud book of the same name has to get another
    // one.
    files->createFileAtPath(purchases + "/Book.epub", OBData::fromString("a local book of that name"));
    Ref<FLLibraryDataSourcePlist> plist =
        FLLibraryDataSourcePlist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr);
    // The factory hands back the base type, while the move is declared in the derived class. The
    // cast also checks which class the factory built.
    auto* source = dynamic_cast<FLLibraryDataSourcePlistUntetheredBooks*>(plist.get());
    ASSERT_TRUE(source);
    // An empty list is answered with failure, not with a trivial success.
    EXPECT_FALSE(run(source, {}).first) << "nothing to move";

    Ref<FLPlistAsset> book = cloudBook("Book.epub", "A-1");
    Ref<FLPlistAsset> gone = FLPlistAsset::newBlankAsset();  // not in the cloud: its move fails
    gone->update([&](FLPlistAssetFields& f) {
        f.assetID = "A-2";
        f.url = container->URLByAppendingPathComponent("Documents")->URLByAppendingPathComponent("Gone.epub");
    });
    // One book that moves is enough for success, and the error of the other still comes through:
    // here ok is true and error is set.
    auto [ok, error] = run(source, {book, gone});
    EXPECT_TRUE(ok);
    EXPECT_TRUE(error) << "the failed move's error, as the add gave none";
    const std::string moved = purchases + "/Book 1.epub";
    ASSERT_TRUE(files->fileExistsAtPath(moved));
    EXPECT_EQ(files->contentsAtPath(purchases + "/Book.epub")->toString(), "a local book of that name");
    const OBValue entries = fltest::readPlain(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases/Purchases.plist"))["Books"];
    // One entry in all: the failed book gets none, and neither does the local Book.epub that was
    // on disk without one.
    ASSERT_EQ(entries.count(), 1u);
    EXPECT_EQ(entries[0]["Path"].string(), "Book 1.epub");
    // The name is the record's title, not the "Cloud title" stored in the item's attribute.
    EXPECT_EQ(entries[0]["Name"].string(), "Title A-1");
    // Polled because the attribute may still be there when the completion has run.
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        return !extendedAttributeNamed_skyvaultSyncable(OBURL::fileURLWithPath(moved).get(),
                                                        FLUbiquityExtendedAttributeNameTitle, true);
    }));

    // Nothing that moves: failure with the last error.
    auto [again, againError] = run(source, {gone});
    EXPECT_FALSE(again);
    EXPECT_TRUE(againError);
}

// The cloud's eligibility manager takes the source as its provider and counts the source's own local books.
TEST_F(CloudBooksBackTest, TheCloudEligibilityManagerCountsTheSourcesOwnLocalBooks) {
    const fs::path purchases = VXLibraryPlist::purchasesRepositoryPath();
    fs::create_directories(purchases / "Mine.epub" / "OPS");
    fs::create_directories(purchases / "Bought.epub");
    // The sizes differ so that the result shows which book was counted: 700 means Mine.epub alone,
    // 300 Bought.epub alone and 1000 both.
    files->createFileAtPath((purchases / "Mine.epub" / "OPS" / "a.xhtml").string(), OBData(std::string(700, 'm').data(), 700));
    files->createFileAtPath((purchases / "Bought.epub" / "b.xhtml").string(), OBData(std::string(300, 'b').data(), 300));
    fltest::writePlain((purchases / "Purchases.plist").string(),
                       OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"Unique Identifier", "U1"}, {"Path", "Mine.epub"}}),
                                                                     OBValue::dictionary({{"s", 2}, {"Path", "Bought.epub"}})})}}));
    Ref<FLLibraryDataSourcePlist> source =
        FLLibraryDataSourcePlist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr);
    auto manager = FLUbiquityEligibilityManager::makeWithQuotaFetcher_eligibldEdoraProvider_ubiquityStatusMonitor(
        VXUbiquityQuotaFetcher::make(engine->device()), source.get(), VXUbiquityStatusMonitor::make(engine));
    struct Case {
        int64_t free;
        int64_t status, needed, shortBy;
    };
    // With 1000 bytes free the 700 fit and nothing is short. With 500 free, 700 - 500 leaves 200
    // short and the status turns to not eligible.
    for (const Case& c : {Case{1000, FLUbiquityEligibilityStatusEligible, 700, 0}, Case{500, FLUbiquityEligibilityStatusNotEligible, 700, 200}}) {
        SCOPED_TRACE(c.free);
        engine->device()->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), c.free}});
        std::optional<std::tuple<int64_t, int64_t, int64_t>> answer;
        // The completion and the polling predicate both take this lock, so the poll cannot see a
        // half-written tuple if the answer comes on another thread.
        std::mutex lock;
        manager->determineCloudEligibility([&](int64_t status, bool, int64_t needed, int64_t shortBy) {
            std::lock_guard guard(lock);
            answer.emplace(status, needed, shortBy);
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            std::lock_guard guard(lock);
            return answer.has_value();
        }));
        EXPECT_EQ(*answer, std::make_tuple(c.status, c.needed, c.shortBy)) << "only the book the store did not sell needs room";
    }
}
