// The home-screen shortcuts over a real library: the books opened last, in the library's order, with their
// progress lines from a real annotation store, installed on the application and kept for the home screen.
#include "app/shell/activity/FLApplicationShortcutController.h"

#include "app/shell/presenting/FLBookProgressController.h"
#include "platform/core/OBDate.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationShortcutIcon.h"
#include "platform/ui/UXApplicationShortcutItem.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace {

// One annotation store for the process: the progress controller keeps the provider of its first pre-warm.
DXAnnotationProvider* processAnnotations() {
    static DXAnnotationProvider* provider = [] {
        // In the program's own temporary folder, which goes with it.
        std::string folder = (std::filesystem::temp_directory_path() / "fl-shortcuts-XXXXXX").string();
        const char* made = mkdtemp(folder.data());
        DXAnnotationProvider* p = DXAnnotationProvider::makeWithStorePath(
            (made ? std::string(made) : std::filesystem::temp_directory_path().string()) + "/annotations.sqlite", nullptr).leak();
        FLBookProgressController::preWarmWithAnnotationProvider(p);
        return p;
    }();
    return provider;
}

class FLApplicationShortcutControllerTest : public UXToolkitTest {
protected:
    Ref<UXApplication> app = UXApplication::make();
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;
    double clockOfOpens = 100000;

    void SetUp() override {
        app->launchWithOptions({});
        processAnnotations();
    }
    void TearDown() override {
        FLLibrary::setDefaultLibrary(nullptr);
        app = nullptr;
        UXToolkitTest::TearDown();
    }
    // A library of its own with these books, none opened yet.
    void makeLibrary(const std::vector<std::string>& ids) {
        static int serial = 0;
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library-" + std::to_string(++serial) + ".sqlite");
        ASSERT_TRUE(library);
        FLLibrary::setDefaultLibrary(library.get());
        source = fltest::TSource::make("com.orivane.folians.plist.test", 250);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        std::vector<Ref<fltest::TRecord>> records;
        for (const std::string& id : ids) records.push_back(source->record(id, "Book " + id));
        source->add(records);
        reload();
    }
    void reload() {
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    }
    // A change of the book on the library's worker context, saved as the library's worker saves.
    void changeBook(const std::string& name, const std::string& id, const std::function<void(OBManagedObjectContext*, FLLibraryAsset*)>& change) {
        std::atomic<bool> done{false};  // set on the worker's queue
        library->performNamed_workerQueueBlock(name, [&](OBManagedObjectContext* context) {
            if (Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext(id, context)) change(context, asset.get());
            done = true;
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load() && !library->isProcessing(); }, 30));
    }
    // The book opened now (each open later than the one before), saved as the open-book container saves it.
    void opened(const std::string& id) {
        const double when = clockOfOpens += 60;
        changeBook("updateLibraryAssetLastOpenDate", id, [when](OBManagedObjectContext*, FLLibraryAsset* asset) {
            asset->setValue_forKey(OBValue(OBDate::withTimeIntervalSinceReferenceDate(when)), "lastOpenDate");
        });
    }
    // The book gone from the library's store.
    void removeBook(const std::string& id) {
        changeBook("removeBook", id, [](OBManagedObjectContext* context, FLLibraryAsset* asset) { context->deleteObject(asset); });
        ASSERT_FALSE(library->libraryAssetOnMainQueueWithAssetID(id));
    }
    // One update of the controller, waited for (an update that changes nothing ends on a background queue).
    static void update(FLApplicationShortcutController* controller) {
        std::atomic<bool> done{false};
        controller->_performUpdateShortCutsWithCompletion([&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }, 60));
    }
    std::vector<std::string> installedTitles() const {
        std::vector<std::string> titles;
        for (const auto& item : app->shortcutItems()) titles.push_back(item->localizedTitle());
        return titles;
    }
    std::string progressLine(const std::string& id) {
        std::optional<std::string> line;
        FLBookProgressController::progressStringForLibraryAsset_completion(library->libraryAssetOnMainQueueWithAssetID(id).get(),
                                                                           [&](std::string text) { line = text; });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return line.has_value(); }, 30));
        return line.value_or("none");
    }
};

}  // namespace

TEST_F(FLApplicationShortcutControllerTest, TheThreeBooksOpenedLastInTheLibrarysOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> books, opens, removed, expected;
    };
    const Case cases[] = {
        {"four opened", {"A", "B", "C", "D"}, {"A", "B", "C", "D"}, {}, {"D", "C", "B"}},
        {"reopened", {"A", "B", "C", "D"}, {"A", "B", "C", "D", "A"}, {}, {"A", "D", "C"}},
        {"fewer", {"A", "B", "C"}, {"B"}, {}, {"B"}},
        {"none opened", {"A", "B"}, {}, {}, {}},
        {"one removed", {"A", "B", "C", "D"}, {"A", "B", "C"}, {"B"}, {"C", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLibrary(c.books);
        for (const std::string& id : c.opens) opened(id);
        for (const std::string& id : c.removed) removeBook(id);
        // Something installed before: the update replaces every dynamic shortcut.
        app->setShortcutItems({UXApplicationShortcutItem::initWithType_localizedTitle_localizedSubtitle_icon_userInfo(
            "stale", "Stale", "", nullptr, {})});
        Ref<FLApplicationShortcutController> controller = FLApplicationShortcutController::initWithLibrary(library.get());
        controller->setAnnotationProvider(processAnnotations());
        update(controller.get());

        std::vector<std::string> titles;
        for (const std::string& id : c.expected) titles.push_back("Book " + id);
        EXPECT_EQ(installedTitles(), titles);
        ASSERT_EQ(app->shortcutItems().size(), c.expected.size());
        ASSERT_TRUE(controller->currentBookShortcuts());
        ASSERT_EQ(controller->currentBookShortcuts()->size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            UXApplicationShortcutItem* item = app->shortcutItems()[i].get();
            EXPECT_EQ(item->type(), kContinuationActivityReadBookType);
            EXPECT_EQ(item->userInfo(), (OBDictionary{{"assetID", OBValue(c.expected[i])}})) << "exactly one key";
            EXPECT_EQ(item->localizedSubtitle(), progressLine(c.expected[i]));
            EXPECT_FALSE(item->localizedSubtitle().empty());
            ASSERT_TRUE(item->icon());
            EXPECT_TRUE(item->icon()->customImage() || item->icon()->templateImageName() == "PlaceholderNormal");
            const OBDictionary& entry = (*controller->currentBookShortcuts())[i].dictionary();
            EXPECT_EQ(entry["assetID"].string(), c.expected[i]);
            EXPECT_EQ(entry["title"].string(), "Book " + c.expected[i]);
            EXPECT_EQ(entry["progress"].string(), item->localizedSubtitle());
        }
    }
}

TEST_F(FLApplicationShortcutControllerTest, ASaveWithoutChangeInstallsNothingAndAFourthOpenDropsTheOldest) {
    makeLibrary({"A", "B", "C", "D"});
    for (const std::string id : {"A", "B", "C"}) opened(id);
    Ref<FLApplicationShortcutController> controller = FLApplicationShortcutController::initWithLibrary(library.get());
    controller->setAnnotationProvider(processAnnotations());
    update(controller.get());
    ASSERT_EQ(installedTitles(), (std::vector<std::string>{"Book C", "Book B", "Book A"}));

    // The same books, titles and progress: the update stops before it installs anything.
    app->setShortcutItems({});
    update(controller.get());
    EXPECT_TRUE(installedTitles().empty()) << "nothing was installed";

    // A save anywhere asks for an update by itself: the fourth book opened takes the oldest one's place.
    opened("D");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return installedTitles() == std::vector<std::string>{"Book D", "Book C", "Book B"}; }, 60))
        << installedTitles().size();
}

TEST_F(FLApplicationShortcutControllerTest, ThePreWarmMakesTheOneControllerOnce) {
    makeLibrary({"A", "B"});
    opened("B");
    // Once for the process: a run repeated in it finds the controller the first run's pre-warm made.
    static FLApplicationShortcutController* made = nullptr;
    EXPECT_EQ(FLApplicationShortcutController::sharedController(), made);
    FLApplicationShortcutController::preWarmWithLibrary_annotationProvider(library.get(), processAnnotations());
    FLApplicationShortcutController* controller = FLApplicationShortcutController::sharedController();
    ASSERT_TRUE(controller);
    if (made) {
        EXPECT_EQ(controller, made);
        EXPECT_EQ(controller->mainLibrary(), nullptr) << "a later pre-warm changes nothing";
        controller->setMainLibrary(library.get());
        update(controller);
    }
    made = controller;
    EXPECT_EQ(controller->mainLibrary(), library);
    EXPECT_EQ(controller->annotationProvider().get(), processAnnotations());
    // Its first build ran by itself.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return installedTitles() == std::vector<std::string>{"Book B"}; }, 60));
    FLApplicationShortcutController::preWarmWithLibrary_annotationProvider(nullptr, nullptr);
    EXPECT_EQ(FLApplicationShortcutController::sharedController(), controller);
    EXPECT_EQ(controller->mainLibrary(), library);
    // Its library gone, an update finds nothing to build and changes nothing.
    controller->setMainLibrary(nullptr);
    update(controller);
    EXPECT_EQ(installedTitles(), std::vector<std::string>{"Book B"});
}
