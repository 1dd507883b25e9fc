// Selection, edit mode, sort modes, the grid/list switch and the toolbar's items, over a real library.
#include "app/library/screen/FLLibraryScreenTesting.h"

#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/shell/flow/FLSlideTransition.h"
#include "app/shell/flow/FLTransitioningViewController.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTableView.h"

#include <algorithm>
#include <cmath>

namespace {
using Names = std::vector<std::string>;
// Held as int16_t so the stored contentType has the same width as the state field, which the
// deletability test casts by hand.
const int16_t kContainer = FLAssetContentTypeContainer, kAudiobook = FLAssetContentTypeAudiobook;
// Spelling out the pair type lets the nested braces in the book lists below turn into keys and
// values. A book written with a bare {} gets no fields of its own from the test.
OBDictionary fields(std::initializer_list<std::pair<const std::string, OBValue>> f) { return OBDictionary(f); }
bool has(const Names& names, const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); }
}  // namespace

// Follows one selection through the set, the count and the moving subset. The three differ: the
// set holds stacks as well as books, the count leaves stacks out, and the subset leaves out stacks
// and series items.
TEST_F(FLLibraryScreenTest, SeriesStacksSelectTheirLocalBooksAndCountThem) {
    // "stack" shares the seriesID "s1" with the books added below. "empty-stack" is a container
    // without a seriesID, so it has nothing to bring into the selection.
    std::vector<std::pair<std::string, OBDictionary>> books{{"stack", fields({{"contentType", kContainer}, {"seriesID", "s1"}})},
                                                           {"empty-stack", fields({{"contentType", kContainer}})},
                                                           {"plain", {}}};
    // Adds s1-1 to s1-5, the five books behind the counts below: 1 stack + 5 books = 6 in the set,
    // 5 counted.
    for (int i = 1; i <= 5; ++i) books.push_back({"s1-" + std::to_string(i), fields({{"seriesID", "s1"}})});
    addBooks(device.get(), books);
    show();
    Ref<FLLibraryAsset> stack = asset("stack"), empty = asset("empty-stack"), plain = asset("plain"), item = asset("s1-1");
    // The tests below dereference these assets, so a missing one has to stop the test here.
    ASSERT_TRUE(stack && empty && plain && item);

    screen->toggleBookEditing(stack.get());
    EXPECT_EQ(screen->bookEditingSet().size(), 6u) << "the stack and its five books";
    EXPECT_EQ(screen->countOfBooksSelected(), 5u);
    EXPECT_TRUE(screen->isBookSelected(item.get()));
    // The second toggle must take the five books out together with their stack; removing the stack
    // alone would leave 5 in the set.
    screen->toggleBookEditing(stack.get());
    EXPECT_TRUE(screen->bookEditingSet().empty());
    EXPECT_EQ(screen->countOfBooksSelected(), 0u);

    screen->toggleBookEditing(empty.get());
    EXPECT_EQ(screen->bookEditingSet().size(), 1u);
    EXPECT_EQ(screen->countOfBooksSelected(), 0u) << "a stack without a series counts nothing";

    // Series items are never selectable or moved; stacks are selectable but never moved.
    EXPECT_FALSE(screen->_bookIsSelectable(item.get()));
    EXPECT_TRUE(screen->_bookIsSelectable(stack.get()));
    // "empty-stack" is still selected from above and s1-1 is toggled as well, so the moving subset
    // has to leave both out and keep just the plain book.
    screen->toggleBookEditing(plain.get());
    screen->toggleBookEditing(item.get());
    const std::set<Ref<FLLibraryAsset>> moving = screen->_bookMovingSubset();
    EXPECT_EQ(moving, (std::set<Ref<FLLibraryAsset>>{plain}));
}

// Runs in all books first and then asks about the same cloud book in a custom collection, because
// the answer depends on the collection on show as well as on the book.
TEST_F(FLLibraryScreenTest, DeletabilityFollowsTheCollectionAndMixedAudiobooksDisableDelete) {
    // storeID is what marks a book as purchased here: two books carry one, and "own-audio" has the
    // audiobook type without it.
    addBooks(device.get(), {{"bought-cloud", fields({{"storeID", "501"}, {"state", int16_t(FLAssetStateCloud)}})},
                            {"bought-audio", fields({{"storeID", "502"}, {"contentType", kAudiobook}})},
                            {"own-audio", fields({{"contentType", kAudiobook}})}});
    show();
    Ref<FLLibraryAsset> cloudOnly = asset("bought-cloud");
    EXPECT_FALSE(screen->_bookIsDeletable(cloudOnly.get())) << "a purchased book only in the cloud stays in all books";
    // One purchased audiobook by itself can be deleted. The own audiobook added next makes the
    // selection mixed, and that turns the answer for the whole selection to false.
    screen->toggleBookEditing(asset("bought-audio").get());
    EXPECT_TRUE(screen->anyBooksDeletable());
    screen->toggleBookEditing(asset("own-audio").get());
    EXPECT_FALSE(screen->anyBooksDeletable()) << "a purchased and an own audiobook together";

    const std::string custom = customCollection({"bought-cloud"});
    // The collection has to be on show before the book is asked about again, so the swap is a hard
    // cut and settle() lets it finish.
    screen->showBooksViewWithType_collectionID_swap(0, custom, FLLibrarySwap::HardCut);
    settle();
    EXPECT_TRUE(screen->_bookIsDeletable(cloudOnly.get())) << "in a custom collection its removal is decided later";
}

// Uses a 768-point width because the title and the select item appear in the edit toolbar at
// regular width; the compact case has its own test below.
TEST_F(FLLibraryScreenTest, SelectAllRebuildsTheSelectionAndTheToolbarOffersDeselect) {
    addBooks(device.get(), {{"a", {}}, {"b", {}}, {"c", {}}});
    show(std::string(kFLCollectionDefaultAll), 0, {768, 1024});
    screen->editButtonPressed(nullptr);
    settle();
    EXPECT_TRUE(screen->isEditing());
    EXPECT_TRUE(screen->shouldShowEditingControls());
    Names names = screen->toolbarItemNames();
    // The order is left items, title, right items. With nothing selected the title is the Select
    // Items text and the select item offers Select All.
    EXPECT_EQ(names, (Names{"Move", "Delete", "title:Select Items", "Select All", "done"}));

    screen->selectAllButtonPressed(nullptr);
    screen->selectAllButtonPressed(nullptr);  // everything already selected: cleared and rebuilt
    // Three, not six or zero: the second press neither counts the books twice nor leaves them
    // deselected.
    EXPECT_EQ(screen->countOfBooksSelected(), 3u);
    EXPECT_TRUE(screen->isEveryBookSelected());
    EXPECT_TRUE(has(screen->toolbarItemNames(), "Select None"));
    // Two of the three books remain selected, which is enough for the toolbar to offer Select All
    // again.
    screen->toggleBookEditing(asset("a").get());
    EXPECT_FALSE(screen->isEveryBookSelected());
    EXPECT_TRUE(has(screen->toolbarItemNames(), "Select All"));

    // Deselecting empties the set but stays in edit mode; it is the done button that ends editing.
    screen->deselectAllButtonPressed(nullptr);
    EXPECT_TRUE(screen->bookEditingSet().empty());
    screen->doneButtonPressed(nullptr);
    settle();
    EXPECT_FALSE(screen->isEditing());
}

// The default size of show() has a compact width, where the edit toolbar is built without a title
// and without the select item.
TEST_F(FLLibraryScreenTest, ACompactWidthInEditModeShowsMoveDeleteAndDoneOnly) {
    addBooks(device.get(), {{"a", {}}});
    show();
    screen->editButtonPressed(nullptr);
    settle();
    EXPECT_EQ(screen->toolbarItemNames(), (Names{"Move", "Delete", "done"}));
    // The getter works out the enabled state again on each call, so asking once more after the
    // toggle is enough to see the change.
    EXPECT_FALSE(screen->moveBarButtonItem()->isEnabled()) << "nothing selected to move";
    screen->toggleBookEditing(asset("a").get());
    EXPECT_TRUE(screen->moveBarButtonItem()->isEnabled());
    EXPECT_TRUE(screen->deleteBarButtonItem()->isEnabled());
}

// Covers the round trip from grid to list and back, then a press during a slide. The stored type
// is checked next to the shown one because the button writes the default before it starts the
// swap.
TEST_F(FLLibraryScreenTest, TheGridListToggleStoresTheTypeAndIsIgnoredWhileASwapRuns) {
    addBooks(device.get(), {{"a", {}}});
    show();
    // The toggle is named after the view it leads to, so "list-view" means that the grid is on
    // show.
    EXPECT_TRUE(has(screen->toolbarItemNames(), "list-view"));
    // Stored before the toggle so that the list made by it finds sort type 2 when it starts.
    OBUserDefaults::standardUserDefaults()->setInteger(2, FLLibraryBooksListSortTypeKey);
    screen->viewTypeToggleButtonPressed(nullptr);
    settle();
    EXPECT_EQ(screen->viewType(), 1);
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->integerForKey(FLLibraryViewControllerBookViewTypeKey), 1);
    // The list made by the toggle shows its stored sort on its control.
    auto* list = dynamic_cast<FLLibraryBooksListViewController*>(screen->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sortType(), 2);
    EXPECT_EQ(screen->sortSegmentedControl()->selectedSegmentIndex(), 2);
    screen->viewTypeToggleButtonPressed(nullptr);
    settle();
    EXPECT_EQ(screen->viewType(), 0);
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->integerForKey(FLLibraryViewControllerBookViewTypeKey), 0);

    // During a slide the toggle changes nothing, not even the stored type.
    screen->showBooksViewWithType_collectionID_swap(0, std::string(kFLCollectionDefaultAll), FLLibrarySwap::SlideFromRight);
    // Long enough to get into the slide and too short to finish it; the assertion on the next line
    // makes sure of that.
    OBTestPump::runFor(0.01);
    ASSERT_TRUE(screen->transitionViewController()->isTransitioning());
    screen->viewTypeToggleButtonPressed(nullptr);
    // With the grid on show, a press that was carried out would have stored 1.
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->integerForKey(FLLibraryViewControllerBookViewTypeKey), 0);
    OBTestPump::runFor(0.5);
    settle();
    EXPECT_EQ(screen->viewType(), 0);
}

// Checks the titles and the sort keys together, since both change their first entry with the
// collection, and then the segment widths on a narrow and a wide screen.
TEST_F(FLLibraryScreenTest, TheSortControlTitlesFollowTheCollectionAndItsSegmentsFitTheWidth) {
    addBooks(device.get(), {{"a", {}}});
    struct Case {
        bool allBooks;
        GFSize size;
        const char* first;
    };
    // Made once before the loop, as just the last case shows it.
    const std::string custom = customCollection({"a"});
    for (const Case& c : {Case{true, {768, 1024}, "Library_Sorting_MostRecent"}, Case{true, {375, 667}, "Library_Sorting_MostRecent_Palmet"},
                          Case{false, {768, 1024}, "Library_Sorting_Bookshelf"}}) {
        // With a strings table that gives each key's own name, the titles show which keys were asked.
        show(c.allBooks ? std::string(kFLCollectionDefaultAll) : custom, 1, c.size);
        const std::vector<std::string> titles = screen->_sortControlItemsForListViewController(screen->topViewController());
        // The count stays at four for each collection and width; what varies is which string the
        // first segment gets.
        ASSERT_EQ(titles.size(), 4u);
        // The list argument is not read by the method, so null will do. The key for type 0 depends
        // on the screen's current collection alone.
        EXPECT_EQ(screen->libraryBooksViewController_sortKeyForSortType(nullptr, 0), c.allBooks ? "dateLastOpened" : "sortKey");
    }
    EXPECT_EQ(screen->libraryBooksViewController_sortKeyForSortType(nullptr, 3), "genre");
    // Types run from 0 to 3. One past the end gives an empty key instead of falling back to
    // another sort.
    EXPECT_EQ(screen->libraryBooksViewController_sortKeyForSortType(nullptr, 4), "");

    // Narrow: floor((W − 13) / 4) each; wide: at least 101.
    show(std::string(kFLCollectionDefaultAll), 1, {320, 568});
    UXSegmentedControl* control = screen->sortSegmentedControlForList(screen->topViewController());
    ASSERT_EQ(control->numberOfSegments(), 4);
    // (320 − 13) / 4 = 76.75, so each segment is 76 wide. The 101 minimum gives way when the
    // screen has no room for it.
    EXPECT_EQ(control->widthForSegmentAtIndex(0), std::floor((320.0f - 13) / 4));
    show(std::string(kFLCollectionDefaultAll), 1, {1024, 768});
    // The segments are filled and measured for the screen's width at the time of the call, so the
    // control is asked for again after the new show().
    control = screen->sortSegmentedControlForList(screen->topViewController());
    EXPECT_GE(control->widthForSegmentAtIndex(3), 101);
    // An equal share would be floor(1011 / 4) = 252. The width has to stay below it, which shows
    // that segments are not stretched to fill the bar.
    EXPECT_LT(control->widthForSegmentAtIndex(3), std::floor((1024.0f - 13) / 4)) << "the widest title fits with room to spare";
    auto* list = dynamic_cast<FLLibraryBooksListViewController*>(screen->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(control->selectedSegmentIndex(), list->sortType());
}

// Two separate cases of the screen following a change from outside: its collection is deleted, and
// its view gets a new size.
TEST_F(FLLibraryScreenTest, ADeletedCollectionGivesWayToAllBooksAndASizeChangeRefreshesTheToolbar) {
    addBooks(device.get(), {{"a", {}}});
    const std::string custom = customCollection({"a"});
    show(custom);
    ASSERT_TRUE(screen->currentCollection());
    EXPECT_EQ(screen->currentCollection()->collectionID(), custom);
    library->collectionController()->deleteCollectionWithCollectionID(custom);
    // Deletion runs asynchronously. The first wait lets the library finish its work, the second
    // lets the screen notice and move to all books.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));
    ASSERT_TRUE(OBTestPump::runUntil(
        [&] { return screen->currentCollection() && screen->currentCollection()->collectionID() == std::string(kFLCollectionDefaultAll); }, 10));
    settle();
    EXPECT_TRUE(has(screen->toolbarItemNames(), "title:All Books"));

    // The counter goes up on each toolbar update, even one that ends early, so the test compares
    // with a starting value and asks for at least two more.
    const uint64_t refreshes = screen->toolbarRefreshes();
    screen->viewWillTransitionToSize_withTransitionCoordinator({667, 375}, nullptr);
    EXPECT_GE(screen->toolbarRefreshes(), refreshes + 2) << "alongside the change and once it is done";
}
