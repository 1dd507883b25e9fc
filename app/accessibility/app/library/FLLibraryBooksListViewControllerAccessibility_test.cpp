/*
 * Shows the book list with three books and checks what a screen reader meets there. One test sorts
 * the list three ways and compares the titles found by walking the window in reading order. The
 * other hands changes straight to the list's data source callback and counts the layout
 * notifications that come out. Both rely on the fixture having installed the categories before the
 * list is shown.
 */
#include "app/accessibility/app/library/FLLibraryAccessibilityTesting.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/library/screen/FLLibraryScreenTesting.h"
#include "platform/core/OBIndexPath.h"
#include "platform/frameworks/fllibrary/FLLibraryTableDataSource.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class FLLibraryBooksListViewControllerAccessibility : public FLLibraryScreenTest {
protected:
    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        flaxInstallLibraryCategories();
        // The sort keys repeat the shown title and author, so the expected orders can be worked
        // out from the visible texts alone.
        auto book = [](const char* title, const char* author, const char* genre) {
            return OBDictionary{{"title", std::string(title)}, {"sortTitle", std::string(title)}, {"author", std::string(author)},
                                {"sortAuthor", std::string(author)}, {"genre", std::string(genre)}};
        };
        // Title, author and genre each put these books in a different order, so a sort that did
        // not take effect cannot pass by chance.
        addBooks(device.get(), {{"a", book("Apple", "Carter", "Poetry")}, {"m", book("Mango", "Adams", "Fiction")},
                                {"z", book("Zebra", "Baker", "Art")}});
        show(std::string(kFLCollectionDefaultAll), 1);
    }
    // Null when some other controller is on top, which is why each test asserts it before use.
    FLLibraryBooksListViewController* list() { return dynamic_cast<FLLibraryBooksListViewController*>(screen->topViewController()); }
    // The books' titles in the order the screen reader reaches them.
    std::vector<std::string> titlesRead() {
        static const std::set<std::string> titles{"Apple", "Mango", "Zebra"};
        std::vector<std::string> read;
        // Titles are looked for inside the labels, since a row says more than its title. A title
        // found in two elements is listed twice, so comparing with the expected list also shows
        // that each book is read just once.
        for (const Ref<OBObject>& e : UXAccessibility::elementsInReadingOrder(window.get()))
            for (const std::string& t : titles)
                if (flaxLabel(e.get()).find(t) != std::string::npos) read.push_back(t);
        return read;
    }
};

}  // namespace

// The list reads its rows in the order it sorts them, after its sorting bar.
TEST_F(FLLibraryBooksListViewControllerAccessibility, RowsAreReadInTheirSortOrder) {
    ASSERT_TRUE(list());
    struct Case {
        int32_t sortType;
        std::vector<std::string> titles;
    };
    // Type 1 goes by title. Type 2 goes by author: Adams, Baker, Carter gives Mango, Zebra, Apple.
    // Type 3 goes by genre: Art, Fiction, Poetry gives Zebra, Mango, Apple.
    for (const Case& c : {Case{1, {"Apple", "Mango", "Zebra"}}, Case{2, {"Mango", "Zebra", "Apple"}}, Case{3, {"Zebra", "Mango", "Apple"}}}) {
        list()->setSortType_persistChoice(c.sortType, false);
        settle();
        EXPECT_EQ(titlesRead(), c.titles) << c.sortType;
    }
    // Which of the two ranks higher depends on the layout, so it is only checked that both were
    // given a priority.
    EXPECT_NE(flaxSortPriority(list()->sortingToolbar()), 0);
    EXPECT_NE(flaxSortPriority(list()->tableView()), 0);
}

// A book changed in place has its row read afresh: the new row's when it moved, else the old one's; other
// changes and a row that is not shown tell nothing.
TEST_F(FLLibraryBooksListViewControllerAccessibility, ABookChangedInPlaceIsReadAfresh) {
    ASSERT_TRUE(list());
    list()->setSortType_persistChoice(1, false);
    settle();
    FLLibraryTableDataSource* source = list()->dataSource();
    Ref<OBIndexPath> shown = OBIndexPath::indexPathForRow_inSection(0, 0);
    // Far past the three books, so the table has no cell to give for it.
    Ref<OBIndexPath> beyond = OBIndexPath::indexPathForRow_inSection(40, 0);
    Ref<FLLibraryAsset> book = source->objectAtIndexPath(shown.get());
    ASSERT_TRUE(book);
    struct Case {
        int32_t type;
        OBIndexPath *from, *to;
        size_t layoutChanges;
    };
    // The first two cases show either path being enough on its own. The third has the right type
    // but no visible row, and the last three have a visible row but another type.
    for (const Case& c : {Case{3, nullptr, shown.get(), 1}, Case{3, shown.get(), nullptr, 1}, Case{3, beyond.get(), nullptr, 0},
                          Case{0, nullptr, shown.get(), 0}, Case{1, shown.get(), nullptr, 0}, Case{2, shown.get(), shown.get(), 0}}) {
        // Made anew for each case, so the count holds that case's notifications alone.
        FLAXNotificationRecorder recorder;
        list()->dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(source, book.get(), c.from, c.type, c.to);
        EXPECT_EQ(recorder.count(UXAccessibilityLayoutChangedNotification), c.layoutChanges) << c.type;
    }
}
