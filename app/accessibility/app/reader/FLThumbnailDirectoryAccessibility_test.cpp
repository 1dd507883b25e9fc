#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "app/reader/thumbnails/FLPageThumbnailDirectory.h"
#include "app/reader/thumbnails/FLThumbnailDirectoryCell.h"

#include <gtest/gtest.h>

class FLThumbnailDirectoryAccessibility : public FLReaderControlAccessibilityTest {};

TEST_F(FLThumbnailDirectoryAccessibility, EachThumbnailSaysItsPageCountedFromOne) {
    Ref<FLPageThumbnailDirectory> directory = FLPageThumbnailDirectory::make();
    struct Case {
        int64_t index;
        const char* label;
    };
    for (const Case& c : {Case{0, "Page 1"}, Case{9, "Page 10"}, Case{1233, "Page 1,234"}}) {
        Ref<FLThumbnailDirectoryCell> cell = FLThumbnailDirectoryCell::make({{0, 0}, {100, 140}});
        directory->configureCell_atIndex(cell.get(), c.index);
        EXPECT_EQ(UXAccessibility::label(cell.get()), c.label) << c.index;
    }
}
