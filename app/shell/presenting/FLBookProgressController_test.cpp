// The library's progress lines: the thresholds of a book's reading progress, the listening time left
// at the playback rate, and the reading annotation they come from in a real annotation store.

#include "app/shell/presenting/FLBookProgressController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/reader/audiobook/DXAudiobookPlaybackRateController.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// NaN fails every ordered comparison, so a range check that only asks "below 0 or above 1" lets it
// through. That is why the tables below feed it in as progress, as time remaining, as duration and
// as rate.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One store for the process: the shared instance keeps the provider of its first pre-warm.
DXAnnotationProvider* processAnnotations() {
    // The lambda runs once, on the first call. leak() gives up the only owner on purpose: the
    // shared controller holds its provider through a Weak reference, so a provider released
    // between tests would leave later tests without a store.
    static DXAnnotationProvider* provider = [] {
        // In the program's own temporary folder, which goes with it.
        std::string folder = (std::filesystem::temp_directory_path() / "fl-book-progress-XXXXXX").string();
        // mkdtemp fills in the X's inside folder's own buffer and returns a pointer to it, or null
        // on failure. It is copied into a new string before folder goes out of scope. On failure
        // the store lands directly in the temporary directory.
        const char* made = mkdtemp(folder.data());
        return DXAnnotationProvider::makeWithStorePath(
            (made ? std::string(made) : std::filesystem::temp_directory_path().string()) + "/annotations.sqlite", nullptr).leak();
    }();
    return provider;
}

// Adds a reading-annotation store and two ways of asking for a line to the base fixture, from
// which library, source and addBook come.
class FLBookProgressControllerTest : public presentingtest::PresentingTest {
protected:
    // The annotation store lives for the process: each test's books are books of their own, however often it runs.
    static int& serial() {
        static int n = 0;
        return n;
    }
    // The test framework builds a new fixture object for each test, so this initializer takes a
    // new number each time. In the third fixture "P-half" becomes "P-half-3", and a repeated run
    // goes on counting instead of meeting its old annotations.
    const std::string suffix = "-" + std::to_string(++serial());
    std::string id(const std::string& name) const { return name + suffix; }
    // Once per process; later pre-warms are ignored.
    static FLBookProgressController* warm() {
        FLBookProgressController::preWarmWithAnnotationProvider(processAnnotations());
        return FLBookProgressController::sharedController();
    }
    // The global reading annotation of a book, saved as a reader saves it.
    void annotate(const std::string& assetID, std::optional<float> progress) {
        // Each call inserts a new annotation and never updates one, so two calls for the same book
        // leave two of them; the "P-two" check depends on that. The context is the call's own, and
        // nothing reaches the store before the save. A failed ASSERT here leaves only this helper,
        // not the calling test.
        Ref<OBManagedObjectContext> context = processAnnotations()->newManagedObjectContext();
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationAssetID(assetID);
        a->setAnnotationType(DXAnnotationTypeReadingLocation);
        // Without a value the annotation is still saved but its progress is never set, which is a
        // different state from a progress of 0.
        if (progress) a->updateReadingProgressAndBumpHighWaterMarkToProgress(*progress);
        ASSERT_TRUE(processAnnotations()->saveManagedObjectContext(context.get()));
    }
    std::string lineFor(const std::string& id) {
        Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID(id);
        EXPECT_TRUE(asset);
        // The optional tells "never called" (read as "none") from "called with an empty line",
        // which is a valid answer. Capturing the local by reference works because a book's
        // completion runs before this function returns.
        std::optional<std::string> line;
        FLBookProgressController::progressStringForLibraryAsset_completion(asset.get(), [&](std::string text) { line = text; });
        EXPECT_TRUE(line);  // a book's line is made at once
        return line.value_or("none");
    }
    // An audiobook's line, which arrives on the library's queue.
    std::string arrivedLine(FLLibraryAsset* asset) {
        std::mutex lock;
        // The completion may run on another thread while the pump polls here, so each access to
        // line takes the lock. The wait gives up after 30 seconds and the answer is then "none".
        std::optional<std::string> line;
        FLBookProgressController::progressStringForLibraryAsset_completion(asset, [&](std::string text) {
            std::lock_guard<std::mutex> hold(lock);
            line = text;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] {
            std::lock_guard<std::mutex> hold(lock);
            return line.has_value();
        }, 30));
        std::lock_guard<std::mutex> hold(lock);
        return line.value_or("none");
    }
};

}  // namespace

TEST_F(FLBookProgressControllerTest, NothingRunsBeforeThePreWarm) {
    // A pre-warm can't be undone within a process, so this test only means something while no
    // other test has called warm(). The null asset and context passed below show that the call
    // stops before it needs either.
    if (FLBookProgressController::sharedController()) GTEST_SKIP() << "pre-warmed by an earlier test";
    bool called = false;
    FLBookProgressController::progressStringForLibraryAsset_annotationMOC_completion(nullptr, nullptr, [&](std::string) { called = true; });
    EXPECT_FALSE(called);
}

TEST_F(FLBookProgressControllerTest, ABooksLineByItsProgress) {
    struct Case { bool isNew; double progress; const char* line; };
    // The new flag wins over any progress, even NaN. The other rows fit rounding to a whole
    // percent first: 0.0149 gives 1 and still reads "Started", 0.016 gives "2%", 0.994 gives
    // "99%", and 0.996 gives 100, which reads "Finished". Values outside 0 to 1 get an empty line,
    // not the nearest bound.
    const Case cases[] = {
        {true, 0.5, "New"},       {true, kNaN, "New"},      {false, 0, "Started"},   {false, 0.012, "Started"},
        {false, 0.0149, "Started"}, {false, 0.016, "2%"},    {false, 0.42, "42%"},    {false, 0.994, "99%"},
        {false, 0.996, "Finished"}, {false, 1, "Finished"},  {false, DBL_MAX, ""},    {false, -0.01, ""},
        {false, 1.01, ""},        {false, kNaN, ""},        {false, kInf, ""},       {false, -kInf, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FLBookProgressController::bookProgressString(c.isNew, c.progress), c.line) << c.progress << " new " << c.isNew;
}

TEST_F(FLBookProgressControllerTest, AnAudiobooksTimeLeftAtThePlaybackRate) {
    struct Case { bool isNew; double remaining, duration, rate; const char* line; };
    // Ten hours in seconds, long enough that most rows count as well begun.
    const double hours = 36000;
    // Time left is divided by the rate and then rounded up to minutes: 3541 s is 59.02 minutes, so
    // 60, shown as "1 hr"; at rate 2 it is 29.5, so 30. With 0.995 of the ten hours left only 180
    // s, or 0.5 percent, were heard. The last row fits a bound of 1e12 seconds: 16,666,666,667
    // minutes, which is 277,777,777 hours and 47 minutes.
    const Case cases[] = {
        {false, 59 * 60 + 1, hours, 1, "1 hr left"},  // 60 minutes by the ceiling
        {false, 59 * 60 + 1, hours, 2, "30 min left"},
        {false, 3900, hours, 1, "1 hr 5 min left"},
        {false, 5400, hours, 1, "1 hr 30 min left"},
        {false, 5400, hours, 2, "45 min left"},
        {false, 20, hours, 1, "1 min left"},
        {false, 0, hours, 1, "Finished"},
        {false, 0.4, hours, 1, "Finished"},  // rounds to no second left
        {true, 20, hours, 1, "New"},
        {false, hours, hours, 1, "Started"},  // nothing listened
        {false, hours * 0.995, hours, 1, "Started"},  // under one percent listened
        {false, 3900, hours, 0, "1 hr 5 min left"},  // a rate of 0 or below counts the remaining time itself
        {false, 3900, hours, -2, "1 hr 5 min left"},
        {false, 3900, hours, kNaN, "1 hr 5 min left"},
        {false, kNaN, hours, 1, "Finished"},
        {false, kInf, hours, 1, "Finished"},
        {false, 20, kNaN, 1, "Started"},  // an unknown duration: nothing counts as listened
        {false, 1e300, 1e301, 1, "277,777,777 hr 47 min left"},  // bounded, never an overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(FLBookProgressController::audiobookProgressString(c.isNew, c.remaining, c.duration, c.rate), c.line)
            << c.remaining << " s at " << c.rate;
}

TEST_F(FLBookProgressControllerTest, ABooksProgressComesFromItsReadingAnnotation) {
    FLBookProgressController* shared = warm();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->annotationProvider().get(), processAnnotations());
    // This context is made before the annotations are saved through contexts of their own, so the
    // checks also show that the lookup sees what was saved later.
    Ref<OBManagedObjectContext> moc = processAnnotations()->newManagedObjectContext();
    EXPECT_EQ(shared->_progressForAssetID_moc(id("P-none"), moc.get()), 0);
    annotate(id("P-half"), 0.42f);
    // The value is stored as a float, and 0.42f differs from the double 0.42 by about 1e-8, so
    // equality would fail.
    EXPECT_NEAR(shared->_progressForAssetID_moc(id("P-half"), moc.get()), 0.42, 1e-6);
    annotate(id("P-empty"), std::nullopt);
    // An annotation without progress must not look like 0: the largest double lies outside 0 to 1
    // and so becomes an empty line, while 0 becomes "Started".
    EXPECT_EQ(shared->_progressForAssetID_moc(id("P-empty"), moc.get()), DBL_MAX);
    annotate(id("P-two"), 0.5f);
    annotate(id("P-two"), 0.6f);
    // Two annotations are ambiguous, so neither 0.5 nor 0.6 is used.
    EXPECT_EQ(shared->_progressForAssetID_moc(id("P-two"), moc.get()), 0);
    // Without a context the answer is 0 even for a book that has an annotation.
    EXPECT_EQ(shared->_progressForAssetID_moc(id("P-half"), nullptr), 0);
}

TEST_F(FLBookProgressControllerTest, ALibraryBooksLine) {
    ASSERT_TRUE(warm());
    addBook(id("L-new"), "", {{"sample", false}});
    addBook(id("L-sample"), "", {{"sample", true}});
    addBook(id("L-read"), "");
    addBook(id("L-unread"), "");
    addBook(id("L-empty"), "");
    // The new book gets real progress as well, so "New" below proves that the flag outranks it.
    // "L-unread" gets no annotation and therefore reads as 0, which is "Started".
    annotate(id("L-new"), 0.5f);
    annotate(id("L-read"), 0.42f);
    annotate(id("L-empty"), std::nullopt);
    Ref<FLLibraryAsset> fresh = library->libraryAssetOnMainQueueWithAssetID(id("L-new"));
    ASSERT_TRUE(fresh);
    fresh->setValue_forKey(true, kFLLibraryAssetIsNewKey);
    Ref<FLLibraryAsset> sample = library->libraryAssetOnMainQueueWithAssetID(id("L-sample"));
    ASSERT_TRUE(sample);
    sample->setValue_forKey(true, kFLLibraryAssetIsNewKey);
    EXPECT_EQ(lineFor(id("L-new")), "New");
    EXPECT_EQ(lineFor(id("L-sample")), "Sample");  // even when new
    EXPECT_EQ(lineFor(id("L-read")), "42%");
    EXPECT_EQ(lineFor(id("L-unread")), "Started");
    EXPECT_EQ(lineFor(id("L-empty")), "");
    int calls = 0;
    FLBookProgressController::progressStringForLibraryAsset_completion(nullptr, [&](std::string text) {
        ++calls;
        EXPECT_EQ(text, "");
    });
    EXPECT_EQ(calls, 1);  // no book, no line, but an answer
}

TEST_F(FLBookProgressControllerTest, AnAudiobooksLineArrivesFromItsHelperAtTheKeptRate) {
    ASSERT_TRUE(warm());
    DXAudiobookPlugin::registerWithSharedRegistry();
    const std::string folder = "/var/mobile/Media/Purchases";
    std::filesystem::create_directories(OBDeviceRoot::hostPath(folder));
    OBMediaLibraryStore::Item item;
    item.title = "Tide - Part 1";
    item.duration = 3600;
    item.bookmarkTime = 900;
    item.trackNumber = item.trackCount = 1;
    item.baseLocation = folder;
    item.location = "tide.m4b";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // item is added. Its bytes are not playable; the times come from the item's fields.
    std::ofstream(OBDeviceRoot::hostPath(folder) + "/" + item.location) << "audio";
    ASSERT_TRUE(OBMediaLibrary::defaultMediaLibrary()->store()->addItemsToAlbum("Tide", "", {item}, nullptr));
    {
        // The block ends the lock before addBook runs, so the book is added without this thread
        // holding the source's mutex.
        std::lock_guard<std::mutex> hold(source->mutex);
        source->urls["AB"] = "audiobook://medialibrary?albumTitle=Tide";
    }
    addBook("AB", "", {{"contentType", int16_t(FLAssetContentTypeAudiobook)}});
    Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID("AB");
    ASSERT_TRUE(asset);
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    struct Case { OBValue rate; const char* line; };
    // The item leaves 3600 - 900 = 2700 s. With no kept rate that is 45 minutes; at 2 it is 22.5,
    // rounded up to 23; at 0.5 it is 90, so "1 hr 30 min left".
    const Case cases[] = {{OBValue(), "45 min left"}, {OBValue(2.0), "23 min left"}, {OBValue(0.5), "1 hr 30 min left"}};
    for (const Case& c : cases) {
        defaults->setObject(c.rate, DXAudiobookPlaybackRateDefaultsKey);
        // The same asset is asked each time, so the changing line shows that the rate is read anew
        // for each request.
        EXPECT_EQ(arrivedLine(asset.get()), c.line);
    }
    // The standard defaults are shared by the process, so a rate left here would change the lines
    // of later tests.
    defaults->removeObjectForKey(DXAudiobookPlaybackRateDefaultsKey);
    // An album no longer in the media library tells nothing (never "finished").
    {
        std::lock_guard<std::mutex> hold(source->mutex);
        source->urls["AB-gone"] = "audiobook://medialibrary?albumTitle=Gone";
    }
    addBook("AB-gone", "", {{"contentType", int16_t(FLAssetContentTypeAudiobook)}});
    Ref<FLLibraryAsset> gone = library->libraryAssetOnMainQueueWithAssetID("AB-gone");
    ASSERT_TRUE(gone);
    EXPECT_EQ(arrivedLine(gone.get()), "");
}
