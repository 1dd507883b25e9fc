/*
 * Checks the cell's starting text, its message for each kind, and its centring after a layout.
 */
#include "app/textbook/search/HXSearchTableViewNoResultsCell.h"

#include "platform/ui/UXLabel.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(HXSearchTableViewNoResultsCell, SaysWhichKindFoundNothingCentredOnTheRow) {
    Ref<HXSearchTableViewNoResultsCell> cell =
        HXSearchTableViewNoResultsCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, "none");
    EXPECT_EQ(cell->textLabel()->text(), "Search Completed");
    EXPECT_EQ(cell->selectionStyle(), UXTableViewCellSelectionStyleNone);
    struct Case {
        int64_t kind;
        // Kind 7 shows that any value other than 0 gives the media message.
        const char* text;
    } cases[] = {{0, "No matches in text found."}, {1, "No matches in media found."}, {7, "No matches in media found."}};
    for (const Case& c : cases) {
        cell->setSearchKind(c.kind);
        EXPECT_EQ(cell->textLabel()->text(), c.text);
    }
    // An odd width puts the middle on a half point, so the rounding is put to the test.
    cell->setFrame({{0, 0}, {321, 60}});
    cell->layoutIfNeeded();
    const GFRect f = cell->textLabel()->frame();
    // Rounding the origin and the width can move the centre by up to 0.75, hence the tolerance of
    // 1.
    EXPECT_NEAR(f.origin.x + f.size.width / 2, 160.5, 1) << "centred on the row's middle";
    EXPECT_EQ(f.origin.x, std::round(f.origin.x)) << "on whole points";
}
