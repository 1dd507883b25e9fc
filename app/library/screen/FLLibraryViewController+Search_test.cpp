// The embedded header and the search it holds, over a real library.
#include "app/library/screen/FLLibraryScreenTesting.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/mediacore/tables/VXSearchBar.h"
#include "app/mediacore/views/VXPassthroughView.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXTextField.h"

namespace {
// Shared steps for the search tests. Focus is given and taken through the real text field, and
// settle() runs after each, before anything is checked.
class FLLibrarySearchTest : public FLLibraryScreenTest {
protected:
    // The y is relative to the toolbar's current superview: the container at rest, the root view
    // while lifted.
    GFFloat headerY() { return screen->embeddedHeaderToolbar()->frame().origin.y; }
    void beginSearch() {
        screen->embeddedHeaderSearchField()->searchField()->becomeFirstResponder();
        settle();
    }
    void endSearch() {
        screen->embeddedHeaderSearchField()->searchField()->resignFirstResponder();
        settle();
    }
};
}  // namespace

TEST_F(FLLibrarySearchTest, TheHeaderIsFortyFourHighAndUnfurlsWithinItsHeight) {
    addBooks(device.get(), {{"a", {}}});
    // Each layout type is shown in portrait and landscape, since the header's height and parentage
    // must not depend on either.
    for (int64_t type : {0, 1})
        for (GFSize size : {GFSize{375, 667}, GFSize{667, 375}}) {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(int(size.width)));
            show(std::string(kFLCollectionDefaultAll), type, size);
            FLLibraryBooksViewController* books = screen->topViewController();
            EXPECT_EQ(screen->embeddedHeaderHeightForLibraryBooksViewController(books), 44);
            EXPECT_EQ(screen->embeddedHeaderContainerView()->superview(), screen->view());
            EXPECT_EQ(screen->embeddedHeaderSearchField()->superview(), screen->embeddedToolbarItemsView());
            // The items view is 16 narrower than the screen: 359 for 375 and 651 for 667.
            EXPECT_EQ(screen->embeddedToolbarItemsView()->frame().size.width, size.width - 16);
        }
    FLLibraryBooksViewController* books = screen->topViewController();
    struct Case { GFFloat distance, y, unfurled; };
    // One distance below the range, one inside it and one above. The y is the clamped distance
    // less 44, so 20 gives -24 and 60 is held at 44, giving 0.
    for (const Case& c : {Case{-10, -44, 0}, Case{20, -24, 20}, Case{60, 0, 44}}) {
        screen->libraryBooksViewController_unfurlEmbeddedHeader(books, c.distance);
        EXPECT_EQ(headerY(), c.y) << c.distance;
        EXPECT_EQ(screen->embeddedHeaderDistanceUnfurledForLibraryBooksViewController(books), c.unfurled);
        EXPECT_EQ(screen->topBackdropEmbeddedHeaderAdditionalHeight(), c.unfurled);
    }
    // Only the current books view moves it.
    screen->libraryBooksViewController_unfurlEmbeddedHeader(nullptr, 10);
    // The last case left the toolbar at 0. Had the null caller been accepted, a distance of 10
    // would have moved it to -34.
    EXPECT_EQ(headerY(), 0);
}

TEST_F(FLLibrarySearchTest, TheSearchTextRepopulatesOnceAndClearingItRebuildsTheListsToolbar) {
    addBooks(device.get(), {{"a", {}}, {"b", {}}});
    for (int64_t type : {0, 1}) {
        SCOPED_TRACE(type);
        show(std::string(kFLCollectionDefaultAll), type);
        // The counter keeps running across both layout types, so each step is measured as a
        // difference from a fresh starting value.
        uint64_t before = screen->toolbarRefreshes();
        screen->setEmbeddedHeaderSearchText("Book a");
        EXPECT_EQ(screen->topViewController()->allObjects().size(), 1u) << "the data source filters";
        EXPECT_EQ(screen->embeddedHeaderSearchField()->text(), "Book a");
        // The cost of one real change. It serves as the yardstick for the repeated text and for
        // the clearing below.
        const uint64_t once = screen->toolbarRefreshes() - before;
        EXPECT_GE(once, 1u);
        screen->setEmbeddedHeaderSearchText("Book a");
        EXPECT_EQ(screen->toolbarRefreshes() - before, once) << "the same text changes nothing";
        EXPECT_EQ(screen->appTitleText(), "Search Results");
        before = screen->toolbarRefreshes();
        screen->setEmbeddedHeaderSearchText("");
        const uint64_t cleared = screen->toolbarRefreshes() - before;
        // Type 1 is the list, where empty text triggers an additional toolbar update; the other
        // layout pays the same for clearing as for searching.
        if (type == 1) EXPECT_GT(cleared, once) << "the list rebuilds its toolbar with the series view";
        else EXPECT_EQ(cleared, once);
        EXPECT_EQ(screen->topViewController()->allObjects().size(), 2u);
    }
}

TEST_F(FLLibrarySearchTest, ARegularLayoutSearchesInPlace) {
    addBooks(device.get(), {{"a", {}}});
    // Wide and tall enough that neither dimension is compact, so beginning a search locks the
    // display but lifts nothing.
    show(std::string(kFLCollectionDefaultAll), 0, {768, 1024});
    beginSearch();
    VXSearchBar* field = screen->embeddedHeaderSearchField();
    EXPECT_FALSE(screen->isSearching());
    EXPECT_FALSE(field->showsCancelButton());
    EXPECT_TRUE(screen->topViewController()->searchDisplayLocked());
    EXPECT_EQ(screen->embeddedHeaderToolbar()->superview(), screen->embeddedHeaderContainerView());
    // Calls the delegate method directly: the controller stores "Book" as though it had been
    // typed, which is what the end of editing looks at.
    screen->searchBar_textDidChange(field, "Book");
    endSearch();
    EXPECT_TRUE(screen->topViewController()->searchDisplayLocked()) << "text left in the field keeps the display locked";
    // Cancelling empties the text but does not itself release the lock, and the field is no longer
    // being edited here. The begin and end that follow supply the end-of-editing callback that
    // unlocks with empty text.
    screen->searchBarCancelButtonClicked(field);
    EXPECT_EQ(screen->embeddedHeaderSearchText(), "");
    EXPECT_EQ(field->text(), "");
    beginSearch();
    endSearch();
    EXPECT_FALSE(screen->topViewController()->searchDisplayLocked());
}

TEST_F(FLLibrarySearchTest, ACompactLayoutLiftsTheHeaderOverTheToolbarWhileSearching) {
    addBooks(device.get(), {{"a", {}}});
    // The default screen is a compact one, so beginning the search takes the lifting path.
    show();
    VXSearchBar* field = screen->embeddedHeaderSearchField();
    beginSearch();
    EXPECT_TRUE(screen->isSearching());
    EXPECT_TRUE(screen->searchBarPushedUp());
    EXPECT_TRUE(field->showsCancelButton());
    // The toolbar itself moves to the root view, not its container, which is why headerY() is
    // compared with the status bar height next.
    EXPECT_EQ(screen->embeddedHeaderToolbar()->superview(), screen->view());
    EXPECT_EQ(headerY(), screen->_statusBarHeight());
    EXPECT_EQ(screen->toolbar()->alpha(), 0);
    EXPECT_EQ(screen->positionForBar(screen->embeddedHeaderToolbar()), 3);
    // Half of what a 29-point field leaves free in a 44-point header: (44 - 29) / 2.
    EXPECT_DOUBLE_EQ(screen->_embeddedHeaderSearchFieldVerticalOffset(), 7.5);
    EXPECT_EQ(field->frame().origin.x, 0) << "the field takes the items view's width";

    // Ending the search has to restore each thing the lift changed: the flags, the cancel button,
    // the toolbar's parent and the main toolbar's alpha.
    endSearch();
    EXPECT_FALSE(screen->isSearching());
    EXPECT_FALSE(screen->searchBarPushedUp());
    EXPECT_FALSE(field->showsCancelButton());
    EXPECT_EQ(screen->embeddedHeaderToolbar()->superview(), screen->embeddedHeaderContainerView());
    EXPECT_EQ(screen->toolbar()->alpha(), 1);
    EXPECT_EQ(screen->positionForBar(screen->embeddedHeaderToolbar()), 0);
}

TEST_F(FLLibrarySearchTest, HeaderItemsNeedTheHeaderToolbar) {
    addBooks(device.get(), {{"a", {}}});
    show();
    // A copy of the list, so the items are still held after the toolbar they came from is removed.
    std::vector<Ref<UXBarButtonItem>> items = screen->embeddedHeaderToolbar()->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->isFlexibleSpace() && items[2]->isFlexibleSpace());
    EXPECT_EQ(items[1]->customView(), screen->embeddedToolbarItemsView());
    // An empty list is the way to remove the toolbar, and it sets up the state that the error path
    // needs.
    screen->setEmbeddedHeaderToolbarItems({});
    EXPECT_FALSE(screen->embeddedHeaderToolbar());
    // Must be in place before the next call, so that the report is collected for the checks below.
    OBAssertionCapture capture;
    screen->setEmbeddedHeaderToolbarItems(items);
    // Exactly one report is expected; the items are refused and no toolbar is made for them.
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].message.find("initialization error, embedded header should exist already"), std::string::npos);
}
