// folians-library collections over a library store the test fills: the built-in collections,
// then the user's in their stored order with their books; deleted ones left out.
#include "app/library/screen/FLCollectionsListViewController.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

// Fills a store in this process, closes it, then runs the real tool on the same device root and
// checks the text it prints.
TEST(FoliansLibraryCollections, ListsTheStoredCollectionsInOrder) {
    OBTemporaryDeviceRoot root;
    {
        // The inner scope drops this reference to the library before the tool opens the same store
        // from its own process.
        Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(FLLibrary::defaultPersistentStorePath());
        ASSERT_TRUE(library);
        library->cleanupDefaultCollections();
        FLCollectionController* collections = library->collectionController();
        const std::string sea = collections->insertNewCollectionWithCollectionID_title("sea", "Sea stories");
        const std::string gone = collections->insertNewCollectionWithCollectionID_title("gone", "Gone");
        const std::string hills = collections->insertNewCollectionWithCollectionID_title("hills", "Hills");
        collections->addAssetIDs_toCollectionID({"B1", "B2"}, sea);
        collections->deleteCollectionWithCollectionID(gone);
        // Edits are finished in the background, so the scope may only end once the library is
        // idle; otherwise the tool could read a store that lacks some of them.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));
        (void)hills;
    }
    const std::string out = root.path() + "/collections-out";
    // Standard error goes into the same file, so a failing assertion below shows the tool's
    // complaint along with its rows.
    const int status = std::system(
        (std::string(FOLIANS_LIBRARY_TOOL) + " --root '" + root.path() + "' collections > '" + out + "' 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    const std::string lines = s.str();
    ASSERT_EQ(WEXITSTATUS(status), 0) << lines;
    // Positions in the whole output stand in for row order: a smaller offset means an earlier
    // line. Each must be found first, since npos would make the comparisons meaningless.
    const size_t all = lines.find("\"collectionID\":\"kFLCollectionDefaultAll\""), seaAt = lines.find("\"title\":\"Sea stories\""),
                 hillsAt = lines.find("\"title\":\"Hills\"");
    ASSERT_NE(all, std::string::npos) << lines;
    ASSERT_NE(seaAt, std::string::npos) << lines;
    ASSERT_NE(hillsAt, std::string::npos) << lines;
    EXPECT_LT(all, seaAt);
    EXPECT_LT(seaAt, hillsAt);
    // Matches the exact text, so both the order of the two books and the spacing of the JSON
    // count.
    EXPECT_NE(lines.find("\"assetIDs\":[\"B1\",\"B2\"]"), std::string::npos) << lines;
    // The search is case-sensitive: it looks for the title "Gone", not the ID "gone".
    EXPECT_EQ(lines.find("Gone"), std::string::npos) << lines;
}

namespace {
class FoliansLibraryCollectionsListEdits : public UXToolkitTest {
protected:
    // Three rounds of running the queue and laying out, so that work one layout pass sets off is
    // run and laid out by the next.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            OBTestPump::runFor(0.1);
            for (auto& w : UXWindow::windows()) w->layoutIfNeeded();
        }
    }
    // Uses EXPECT for the status because ASSERT needs a function returning void; the output is
    // returned even when the tool fails.
    std::string runTool() {
        const std::string out = root.path() + "/collections-out";
        const int status = std::system((std::string(FOLIANS_LIBRARY_TOOL) + " --root '" + root.path() + "' collections > '" + out + "' 2>&1").c_str());
        std::ifstream in(out);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << s.str();
        return s.str();
    }
};
}  // namespace

// The list's edits, made as the user makes them, reach the store the command reads: a new collection named in the
// add row, a rename, a reorder, a deletion, and books moved from the library screen into one.
TEST_F(FoliansLibraryCollectionsListEdits, ShowInTheStoredOrder) {
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(FLLibrary::defaultPersistentStorePath());
    ASSERT_TRUE(library);
    library->cleanupDefaultCollections();
    FLLibrary::setDefaultLibrary(library.get());
    Ref<fltest::TSource> source = fltest::TSource::make("com.orivane.folians.plist.test", 250);
    library->sortAndInitializeDataSources({Ref<OBObject>(source)});
    source->add({source->record("B1", "One"), source->record("B2", "Two")});
    bool loaded = false;
    library->reloadDataSource_completion(source.get(), [&] { loaded = true; });
    // Both conditions are needed: the completion tells that the reload has ended, the idle library
    // that the changes it caused are done.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded && !library->isProcessing(); }, 30));
    // Each ID serves as the title too, so the output can later be searched for "old" and "gone" as
    // titles.
    for (const char* id : {"old", "gone"}) library->collectionController()->insertNewCollectionWithCollectionID_title(id, id);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));

    Ref<FLLibraryViewController> screen =
        FLLibraryViewController::initWithCollectionID_library_viewType(std::string(kFLCollectionDefaultAll), library.get(), 1);
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    window->setRootViewController(screen.get());
    settle();
    screen->collectionsButtonPressed(nullptr);
    settle();
    // Either cast gives null if something else is on screen. A non-null list also proves
    // navigation non-null, which the later dismissal relies on.
    auto* navigation = dynamic_cast<UXNavigationController*>(screen->presentedViewController());
    auto* list = navigation ? dynamic_cast<FLCollectionsListViewController*>(navigation->topViewController()) : nullptr;
    ASSERT_TRUE(list);
    auto row = [](int64_t r) { return OBIndexPath::indexPathForRow_inSection(r, 0); };
    // Types into the field that selecting a row has opened, so a row must be selected first. A
    // failed ASSERT in here leaves only the lambda, not the test.
    auto type = [&](const std::string& name) {
        ASSERT_TRUE(list->textEntryField());
        list->textEntryField()->setText(name);
        list->textEntryField()->returnKeyPressed();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));
        settle();
    };
    // Rows: five built-in, "old" (5), "gone" (6), the add row (7).
    list->tableView_willSelectRowAtIndexPath(list->tableView(), row(7).get());
    settle();
    // The new collection lands after the existing ones: "old" is row 5, "gone" row 6, "Sea
    // stories" row 7.
    type("Sea stories");
    list->setEditing_animated(true, false);
    list->tableView_willSelectRowAtIndexPath(list->tableView(), row(5).get());
    settle();
    // Row 5 was selected in editing mode, so this renames "old" in place rather than adding a
    // collection.
    type("Old and new");
    list->setEditing_animated(true, false);
    // Moving row 7 to row 5 gives "Sea stories" 5, "Old and new" 6, "gone" 7. The deletion on the
    // next line therefore hits "gone", and swapping the two steps would delete "Sea stories"
    // instead.
    list->tableView_moveRowAtIndexPath_toIndexPath(list->tableView(), row(7).get(), row(5).get());
    list->tableView_commitEditingStyle_forRowAtIndexPath(list->tableView(), UXTableViewCellEditingStyleDelete, row(7).get());
    list->setEditing_animated(false, false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));
    settle();
    screen->popoverPresentationControllerDidDismissPopover(navigation->popoverPresentationController());
    screen->hideOverlayViewController(nullptr);
    // Waits at most 50 times 0.1 s, about five seconds, for the list to leave the screen, and
    // stops as soon as it has.
    for (int i = 0; i < 50 && screen->presentedViewController(); ++i) OBTestPump::runFor(0.1);

    // Two books moved into the new collection through the move list.
    screen->editButtonPressed(nullptr);
    for (const char* id : {"B1", "B2"}) screen->toggleBookEditing(library->libraryAssetOnMainQueueWithAssetID(id).get());
    screen->moveButtonPressed(nullptr);
    settle();
    // The move list is a new presentation, so both raw pointers are fetched again instead of
    // reusing those from the first list.
    navigation = dynamic_cast<UXNavigationController*>(screen->presentedViewController());
    list = navigation ? dynamic_cast<FLCollectionsListViewController*>(navigation->topViewController()) : nullptr;
    ASSERT_TRUE(list);
    // Row 5 is "Sea stories" since the reorder; choosing it sends the two selected books there.
    list->tableView_didSelectRowAtIndexPath(list->tableView(), row(5).get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));
    for (int i = 0; i < 50 && screen->presentedViewController(); ++i) OBTestPump::runFor(0.1);
    // The window lets go of the screen first, then the test drops the screen, the default library
    // and its own reference, all before the tool opens the store.
    window->setRootViewController(nullptr);
    screen = nullptr;
    FLLibrary::setDefaultLibrary(nullptr);
    library = nullptr;

    const std::string lines = runTool();
    const size_t sea = lines.find("\"title\":\"Sea stories\""), renamed = lines.find("\"title\":\"Old and new\"");
    ASSERT_NE(sea, std::string::npos) << lines;
    ASSERT_NE(renamed, std::string::npos) << lines;
    // "Old and new" was created first, as "old", so without the reorder it would be printed before
    // "Sea stories".
    EXPECT_LT(sea, renamed) << "moved above";
    EXPECT_EQ(lines.find("\"title\":\"gone\""), std::string::npos) << lines;
    EXPECT_EQ(lines.find("\"title\":\"old\""), std::string::npos) << lines;
    // Cuts from the title to the end of that line, so the books are looked for in this collection
    // alone and not in the built-in ones that may list them too. It relies on "assetIDs" being
    // printed after "title".
    const std::string seaLine = lines.substr(sea, lines.find('\n', sea) - sea);
    EXPECT_NE(seaLine.find("\"B1\""), std::string::npos) << lines;
    EXPECT_NE(seaLine.find("\"B2\""), std::string::npos) << lines;
}
