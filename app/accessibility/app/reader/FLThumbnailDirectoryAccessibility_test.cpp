/*
 * Checks the spoken page names of the thumbnail grid at two levels. The first test configures
 * single cells directly, without a window, so it isolates the step from index to label. The second
 * lays out the whole grid and collects its elements as the screen reader would, which also covers
 * their order and the joined names of spreads.
 */
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "app/reader/thumbnails/FLPageThumbnailDirectory.h"
#include "app/reader/thumbnails/FLThumbnailDirectoryCell.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class FLThumbnailDirectoryAccessibility : public FLReaderControlAccessibilityTest {};

TEST_F(FLThumbnailDirectoryAccessibility, EachThumbnailSaysItsPageCountedFromOne) {
    Ref<FLPageThumbnailDirectory> directory = FLPageThumbnailDirectory::make();
    struct Case {
        int64_t index;
        const char* label;
    };
    // Index 9 checks the step to two digits, and 1233 checks that the number is grouped as
    // "1,234".
    for (const Case& c : {Case{0, "Page 1"}, Case{9, "Page 10"}, Case{1233, "Page 1,234"}}) {
        Ref<FLThumbnailDirectoryCell> cell = FLThumbnailDirectoryCell::make({{0, 0}, {100, 140}});
        directory->configureCell_atIndex(cell.get(), c.index);
        EXPECT_EQ(UXAccessibility::label(cell.get()), c.label) << c.index;
    }
}

// The page grid laid out in a window: the screen reader reads the thumbnails in grid order, spreads by their pages.
TEST_F(FLThumbnailDirectoryAccessibility, TheLaidOutGridReadsItsPagesInOrder) {
    struct Case {
        bool spreads;
        std::vector<std::string> read;
    };
    // With spreads on, page 1 stands alone and the rest pair up, so five pages give three
    // thumbnails.
    for (const Case& c : {Case{false, {"Page 1", "Page 2", "Page 3", "Page 4", "Page 5"}},
                          Case{true, {"Page 1", "Pages 2 and 3", "Pages 4 and 5"}}}) {
        Ref<FLPageThumbnailDirectory> directory = FLPageThumbnailDirectory::make();
        directory->setShowSpreads(c.spreads);
        directory->setPageCount(5);
        Ref<UXWindow> window = UXWindow::make({{0, 0}, {375, 667}});
        window->setRootViewController(directory.get());
        window->makeKeyAndVisible();
        // Layout has to run before the elements are gathered, since the grid is read as laid out.
        window->layoutIfNeeded();
        std::vector<std::string> read;
        for (const Ref<OBObject>& element : UXAccessibility::elementsInReadingOrder(window.get()))
            read.push_back(UXAccessibility::label(element.get()));
        // The whole lists are compared, so a missing, extra or misplaced element fails the case.
        EXPECT_EQ(read, c.read) << c.spreads;
        window->setRootViewController(nullptr);
    }
}
