/*
 * Builds bookmark rows, fills in their two labels and checks the one sentence they read as, along
 * with the added trait.
 */
#include "app/accessibility/textbook/bookview/HXBookViewAccessibilityTesting.h"

#include "app/textbook/navigation/HXBookmarkMenuTableViewCell.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

class HXBookmarkMenuTableViewCellAccessibility : public HXBookViewAccessibilityTest {};

TEST_F(HXBookmarkMenuTableViewCellAccessibility, ARowReadsItsTitleThenItsPageLeavingOutEmptyParts) {
    struct Case { const char* title; const char* page; const char* label; };
    // The middle rows leave out one part each, and no stray comma may remain. The last row holds
    // format signs in both texts, which must come out as they are: "%@" as a page reads "page %@".
    const Case cases[] = {
        {"Atoms", "12", "Atoms, page 12"},
        {"Atoms", "", "Atoms"},
        {"", "7", "page 7"},
        {"100%@ sure", "%@", "100%@ sure, page %@"},
    };
    for (const Case& c : cases) {
        Ref<HXBookmarkMenuTableViewCell> cell = HXBookmarkMenuTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "bookmark");
        cell->bookmarkTitleLabel()->setText(c.title);
        // The page label is reached by its property name, the same way the category reads it.
        obSend<void>(rvaxValueForKey(cell.get(), "pageNumberLabel").object().get(), obSel("setText:"), std::string(c.page));
        EXPECT_EQ(UXAccessibility::label(cell.get()), c.label) << c.title;
        EXPECT_NE(UXAccessibility::traits(cell.get()) & UXAccessibilityTraitStartsMediaSession, 0u);
    }
}

}  // namespace
