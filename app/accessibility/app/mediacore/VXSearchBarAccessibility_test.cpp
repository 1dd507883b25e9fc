// The library's search bar over the real library screen: with switch access it hides while the books are
// scrolled down, and scrolling it into view takes the books back to their top.
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityTesting.h"
#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/screen/FLLibraryScreenTesting.h"
#include "app/mediacore/tables/VXSearchBar.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

class VXSearchBarAccessibility : public FLLibraryScreenTest {
protected:
    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        vxaxInstallMediaCoreCategories();
    }
    void TearDown() override {
        UXAccessibilityStatus::setSwitchAccessRunning(false);
        FLLibraryScreenTest::TearDown();
    }
};

TEST_F(VXSearchBarAccessibility, HiddenFromSwitchAccessWhileTheBooksAreScrolledDown) {
    std::vector<std::pair<std::string, OBDictionary>> books;
    for (int i = 0; i < 40; ++i) books.push_back({std::to_string(i), {}});
    addBooks(device.get(), books);
    show();
    VXSearchBar* bar = screen->embeddedHeaderSearchField();
    ASSERT_TRUE(bar);
    EXPECT_EQ(obSend<Ref<OBObject>>(bar, obSel("_vxaxToolbar")).get(), screen->embeddedHeaderToolbar());
    UXScrollView* books_ = screen->topViewController()->i_libraryScrollView();
    ASSERT_TRUE(books_);
    EXPECT_EQ(obSend<Ref<OBObject>>(bar, obSel("_vxaxLibraryScrollView")).get(), books_);

    books_->setContentOffset({0, 300});
    EXPECT_FALSE(UXAccessibility::elementsHidden(bar));  // the screen reader alone: the bar's own answer
    UXAccessibilityStatus::setSwitchAccessRunning(true);
    EXPECT_TRUE(UXAccessibility::elementsHidden(bar));
    EXPECT_TRUE(obSend<bool>(bar, obSel("accessibilityScrollToVisible")));
    EXPECT_EQ(books_->contentOffset().y, -books_->contentInset().top);
    EXPECT_FALSE(UXAccessibility::elementsHidden(bar));

    // Outside a library toolbar there is nothing to scroll.
    Ref<VXSearchBar> loose = UXView::makeWithFrame<VXSearchBar>({{0, 0}, {200, 44}});
    EXPECT_FALSE(obSend<Ref<OBObject>>(loose.get(), obSel("_vxaxLibraryScrollView")));
    EXPECT_FALSE(obSend<bool>(loose.get(), obSel("accessibilityScrollToVisible")));
}
