/*
 * Drives lookups end to end against a test library and pumps the main queue until they report.
 * Each test registers books by ID, starts a lookup through start() or run(), and checks the
 * controller, helper, error and call count gathered in a Result. The cases cover a normal opening,
 * the installation rules, books without a reader, cancelling, cache purging and the call by
 * runtime name. Purge counts are shared by the whole process, so that test compares differences
 * instead of totals.
 */
#include "app/shell/presenting/FLAssetLookup.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/reader/registry/DXHelper.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Held through a shared_ptr by the completion, so a late call still has somewhere to write. The
// calls counter makes a second completion visible.
struct Result {
    int calls = 0;
    Ref<OBObject> controller, helper;
    Ref<OBError> error;
};

class FLAssetLookupTest : public presentingtest::PresentingTest {
protected:
    Ref<FLAssetLookup> start(const std::string& id, std::shared_ptr<Result> result) {
        return FLAssetLookup::assetLookupWithID_options_completion(id, {}, [result](Ref<OBObject> c, Ref<OBObject> h, Ref<OBError> e) {
            ++result->calls;
            result->controller = c;
            result->helper = h;
            result->error = e;
        });
    }
    // Returns a copy taken once the first completion has come. A test that must notice later calls
    // keeps the shared Result from start() instead, as the cancel test does.
    Result run(const std::string& id) {
        auto result = std::make_shared<Result>();
        Ref<FLAssetLookup> lookup = start(id, result);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return result->calls > 0; }, 30));
        return *result;
    }
};

}  // namespace

TEST_F(FLAssetLookupTest, AnUnpackedBookGivesItsReaderAndHelper) {
    addBook("B1", writeBook("keeper.epub"));
    Result r = run("B1");
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(r.controller);
    EXPECT_TRUE(DXHelper::of(r.helper.get()));
    EXPECT_FALSE(r.error);
}

// Which files count as an installed book, and what a lookup of each answers.
TEST_F(FLAssetLookupTest, InstalledTestTable) {
    const std::string books = OBDeviceRoot::hostPath("/var/mobile/Media/Books");
    const std::string capitals = writeBook("KEEPER.EPUB");
    const std::string outside = bookdbtest::writeBook(db.root.path() + "/elsewhere/far.epub", {});
    fs::create_directories(books);
    // The two links fail at different steps: linked.epub is itself a link and fails the folder
    // check, while Shelf/far.epub ends in a real folder and fails when its path resolves to
    // elsewhere.
    fs::create_directory_symlink(capitals, books + "/linked.epub");
    fs::create_directory_symlink(db.root.path() + "/elsewhere", books + "/Shelf");
    // The content plays no part in the check: this fails for being a regular file where a folder
    // is required.
    OBData::fromString("PK\x03\x04 not unpacked").writeToFile_atomically(books + "/zipped.epub", false);
    OBData::fromString("%PDF-1.4").writeToFile_atomically(books + "/paper.pdf", false);
    struct Case {
        std::string name, path;
        bool installed;
    } cases[] = {
        {"an unpacked folder in capitals", capitals, true},
        {"a zipped file", books + "/zipped.epub", false},
        {"a missing book", books + "/gone.epub", false},
        {"a link to a book", books + "/linked.epub", false},
        {"a folder reached through a link out of the books folders", books + "/Shelf/far.epub", false},
        {"a book outside the books folders", outside, false},
        {"a PDF file", books + "/paper.pdf", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FLAssetLookup::isProperlyInstalledAssetURL(OBURL::fileURLWithPath(c.path).get()), c.installed) << c.name;
    // Passes despite its .epub ending, because a URL that is not a file URL is accepted before the
    // extension is read.
    EXPECT_TRUE(FLAssetLookup::isProperlyInstalledAssetURL(OBURL::URLWithString("https://example.invalid/a.epub").get()));

    // The same refusal seen through a whole lookup: an error with its domain and code, and no
    // controller.
    addBook("Z", books + "/zipped.epub");
    Result zipped = run("Z");
    ASSERT_TRUE(zipped.error);
    EXPECT_EQ(zipped.error->domain(), "FLAssetLookup");
    EXPECT_EQ(zipped.error->code(), FLAssetLookupErrorNotInstalled);
    EXPECT_FALSE(zipped.controller);

    addBook("C", capitals);
    EXPECT_TRUE(run("C").controller);
}

TEST_F(FLAssetLookupTest, NoPluginOrNoAssetGivesNothingAndNoError) {
    addBook("P", OBDeviceRoot::hostPath("/var/mobile/Media/Books/paper.unknownkind"));
    // Three ways to the same empty answer: P has a file of a kind that no plug-in takes, "missing"
    // is not in the library, and the empty ID is never searched for.
    for (const std::string id : {"P", "missing", ""}) {
        Result r = run(id);
        EXPECT_EQ(r.calls, 1) << id;
        EXPECT_FALSE(r.controller) << id;
        EXPECT_FALSE(r.error) << id;
    }
}

TEST_F(FLAssetLookupTest, CancelCompletesOnceBeforeAndNeverAfter) {
    addBook("B1", writeBook("keeper.epub"));
    auto early = std::make_shared<Result>();
    Ref<FLAssetLookup> lookup = start("B1", early);
    // The fetched reader asset reaches the lookup through the main queue, which has not been
    // pumped yet, so the cancel comes first. It completes within the call, hence the count of 1
    // without waiting.
    lookup->cancel();
    ASSERT_EQ(early->calls, 1);
    ASSERT_TRUE(early->error);
    EXPECT_EQ(early->error->code(), FLAssetLookupErrorCancelled);
    // Lets the abandoned steps run on to their end, where they find the completion already taken.
    OBTestPump::runFor(0.5);
    EXPECT_EQ(early->calls, 1) << "the later result is dropped";
    EXPECT_FALSE(early->controller);

    auto late = std::make_shared<Result>();
    Ref<FLAssetLookup> second = start("B1", late);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return late->calls > 0; }, 30));
    // The completion was used up by the real result, so neither the count nor the empty error may
    // change.
    second->cancel();
    EXPECT_EQ(late->calls, 1);
    EXPECT_FALSE(late->error);
}

TEST_F(FLAssetLookupTest, EveryLookupButTheFirstPurgesTheWebCaches) {
    addBook("B1", writeBook("keeper.epub"));
    const uint64_t before = FLAssetLookup::cachePurgeCount();
    run("B1");
    run("B1");
    // The first lookup of this process ran in whichever test came first; from then on each one purges.
    const uint64_t after = FLAssetLookup::cachePurgeCount();
    // If this test runs first, before is 0, the first run skips the purge and the second makes it
    // 1. If one lookup ran earlier, before is also 0 but both runs purge, giving 2.
    EXPECT_TRUE(after - before == 2 || (before == 0 && after == 1));
}

TEST_F(FLAssetLookupTest, TheRuntimeFindsTheLookupByName) {
    addBook("B1", writeBook("keeper.epub"));
    OBClass* cls = obClassNamed("FLAssetLookup");
    ASSERT_TRUE(cls);
    auto result = std::make_shared<Result>();
    // The error is typed as a plain object here because the runtime entry asks the block for
    // exactly this three-object signature; with another one it would leave the completion empty.
    Ref<OBBlock> done = OBBlock::make(std::function<void(Ref<OBObject>, Ref<OBObject>, Ref<OBObject>)>(
        [result](Ref<OBObject> c, Ref<OBObject> h, Ref<OBObject>) {
            ++result->calls;
            result->controller = c;
            result->helper = h;
        }));
    Ref<OBObject> lookup = obSendBoxed(cls, obSel("assetLookupWithID:options:completion:"), {OBValue("B1"), OBValue(OBDictionary{}), OBValue(done)}).object();
    EXPECT_TRUE(lookup);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return result->calls > 0; }, 30));
    EXPECT_TRUE(result->controller);
}
