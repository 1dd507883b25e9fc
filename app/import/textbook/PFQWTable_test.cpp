#include "app/import/textbook/PFQWTable.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "app/import/textbook/PFQWPlacementTesting.h"
#include "app/textbook/model/HXTableInfo.h"

#include <gtest/gtest.h>

namespace {

using U = PFXStyleUtilities;

// A column break the table asks for stays one on the page and is a paragraph break in the flow.
TEST(PFQWTable, AColumnBreakIsKeptInThePaginatedLayoutOnly) {
    pfqwtest::ContentRead read = pfqwtest::readWithLayoutSheets(
        "table { break-after: column }", "table { break-after: column }",
        "<p>a</p><table><tr><td><p>b</p></td></tr></table><p>c</p>");
    EXPECT_NE(pfxtest::shownText(read.paginated()).find("⇥"), std::string::npos) << pfxtest::shownText(read.paginated());
    EXPECT_EQ(pfxtest::shownText(read.flow()).find("⇥"), std::string::npos) << pfxtest::shownText(read.flow());
}

// A table is a drawable: its box comes from its placement, a page slot floats it on the page only.
TEST(PFQWTable, ATablesPlacementGivesItsBoxAndItsLayouts) {
    const std::string table = "<table style=\"-folians-slot: t\"><tr><td><p>x</p></td><td><p>y</p></td></tr></table>";
    pfqwtest::PlacedRead read("<p>a</p>" + table + "<p>b</p>", 1,
                              {{0, "t", {{"left", {U::kPT, "10"}}, {"width", {U::kPT, "200"}}, {"height", {U::kPT, "40"}}}}});
    std::vector<Ref<OBObject>> floating = read.paginatedBody()->pages()[0]->floatingDrawables();
    ASSERT_EQ(floating.size(), 1u);
    auto* info = dynamic_cast<HXTableInfo*>(floating[0].get());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->geometry()->size().width, 200) << "the columns share the slot's width";
    EXPECT_EQ(info->tableModel()->numberOfColumns(), 2u);
    EXPECT_EQ(pfxtest::shownText(read.paginatedText()), "a¶b");
    EXPECT_EQ(pfxtest::shownText(read.flowText()), "a¶b") << "a slot's table is the page's only";
}

// After an inline table the paginated layout's next hint starts a line, and is used up.
TEST(PFQWTable, TheLineAfterAnInlineTableTakesTheNextHint) {
    pfqwtest::HintedRead read("<p>ab</p><table><tr><td><p>x</p></td></tr></table><p>cd</p>", {pfqwtest::at(1000)});
    // Hinted after the table's character, the line moves behind the break that follows: "cd" starts it.
    EXPECT_EQ(pfxtest::shownText(read.paginated()), "ab¶\uFFFC¶cd");
    EXPECT_EQ(read.lineStarts(), (PFQWPresentationHintCollector::IndexSet{5}));
    EXPECT_EQ(read.state->paginatedState()->nextHintLocation(), PFXHtmlDocMediaState::kNotFound) << "the hint is used up";
    EXPECT_FALSE(read.state->existingHintCollectorOfStorage(read.flow())) << "the flow has no hints";
}

}  // namespace
