/*
 * These tests read small documents through the PlacedRead and HintedRead helpers and check what
 * PFQWDrawablePlacement leaves in the content state. One covers line hints: a property set names a
 * start and a count, and the answer is a collection or none. The other two cover slots: an image
 * whose style names a slot of a page becomes a floating drawable of that page and is cached there
 * under the slot's z-index. Page and map indices are used directly, so the reads must make at
 * least the pages a test looks at.
 */
#include "app/import/textbook/PFQWDrawablePlacement.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "app/import/textbook/PFQWPlacementTesting.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "app/textbook/model/HXModelPageInfo.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::HintedRead;
using pfqwtest::at;
using pfqwtest::lineHintsProperty;
using pfqwtest::records;

TEST(PFQWDrawablePlacement, LineHintsComeFromTheDocumentsHintData) {
    struct Case {
        std::vector<std::string> values;
        int64_t count;  // -1: none
    } cases[] = {
        {{"box", "p", "hints.plist", "1", "2"}, 2},
        {{"box", "p", "hints.plist", "0", "4"}, 4},
        {{"box", "p", "hints.plist", "3", "2"}, -1},   // past the hints
        {{"box", "p", "hints.plist", "-1", "2"}, -1},  // negative
        {{"box", "p", "hints.plist", "1", "-2"}, -1},
        {{"box", "p", "hints.plist", "1", "x"}, -1},
        {{"box", "p", "hints.plist", "1"}, -1},         // four values
        {{"box", "p", "", "1", "2"}, -1},
    };
    // Four hint records are loaded. Start 1 with count 2 and start 0 with count 4 fit within them,
    // while start 3 with count 2 would need a fifth and gives no collection.
    HintedRead read("<p>abcdef</p>", {at(0), at(2), at(4)}, records(4));
    for (const Case& c : cases) {
        Ref<RVWPLineHintCollection> hints = PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
            lineHintsProperty(c.values).get(), read.paginated(), read.state.get());
        // A missing collection is compared as -1, so it can't be confused with a collection of no
        // hints.
        EXPECT_EQ(hints ? int64_t(hints->count()) : -1, c.count) << c.values.size() << " " << c.values.back();
    }
    // The collections made are the storage's, each known by its shape.
    PFQWHintCollector* collector = read.state->existingHintCollectorOfStorage(read.paginated());
    ASSERT_TRUE(collector);
    const PFQWPresentationHintCollector* p = collector->presentations().at("p").get();
    // Two of the cases above succeed, and the refused ones must leave nothing behind in the
    // presentation, hence exactly two.
    ASSERT_EQ(p->hintCollections().size(), 2u);
    EXPECT_EQ(p->idrefOfHintCollection(p->hintCollections()[1].get()), "box");
    EXPECT_EQ(p->idrefOfHintCollection(nullptr), "");
    EXPECT_FALSE(read.state->existingHintCollectorOfStorage(read.flow())) << "no hints recorded for the flow body";
    // The property set is well formed here; what is missing is hint data in the second read's
    // state, so the answer must be none and not an empty collection.
    EXPECT_FALSE(PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
        lineHintsProperty({"box", "p", "other.plist", "0", "1"}).get(), read.paginated(),
        pfqwtest::ContentRead("<p>a</p>").state.get()))
        << "no hint data";
}

using pfqwtest::PlacedRead;
using U = PFXStyleUtilities;

// The page index isn't checked, so it must be below the number of paginated pages; the tests here
// ask for page 0 or 1 of a two-page read, or page 0 of a one-page read.
std::vector<Ref<OBObject>> floating(const PlacedRead& read, uint64_t page) {
    return read.paginatedBody()->pages()[page]->floatingDrawables();
}

TEST(PFQWDrawablePlacement, ASlotFloatsItsFigureOnThePageThatHoldsIt) {
    struct Case {
        const char* name;
        std::string body;
        size_t onPage0, onPage1;
        const char* paginatedText;
    };
    const Case cases[] = {
        {"a slot on the second page", "<p>a</p><img style=\"-folians-slot: fig\"/><p>b</p>", 0, 1, "a¶b"},
        {"a slot no page holds stays inline", "<p>a<img style=\"-folians-slot: nowhere\"/>b</p>", 0, 0,
         "a\xEF\xBF\xBC" "b"},
        {"no slot is inline", "<p>a<img/>b</p>", 0, 0, "a\xEF\xBF\xBC" "b"},
        {"an aside around the slot keeps it off the page", "<aside><div><img style=\"-folians-slot: fig\"/></div></aside>",
         0, 0, ""},
    };
    for (const Case& c : cases) {
        // Both pages exist, but the slot "fig" belongs to page index 1. The image is therefore
        // expected on page 1 even though the text before it has no page break.
        PlacedRead read(c.body, 2, {{1, "fig", {{"left", {U::kPT, "30"}}, {"width", {U::kPT, "200"}}, {"height", {U::kPT, "100"}}}}});
        EXPECT_EQ(floating(read, 0).size(), c.onPage0) << c.name;
        EXPECT_EQ(floating(read, 1).size(), c.onPage1) << c.name;
        EXPECT_EQ(pfxtest::shownText(read.paginatedText()), c.paginatedText) << c.name;
        // The remaining checks need the floated figure, which only the first case has.
        if (c.onPage1 != 1) continue;
        auto* figure = dynamic_cast<RVDInfo*>(floating(read, 1)[0].get());
        ASSERT_TRUE(figure);
        EXPECT_EQ(figure->geometry()->position().x, 30) << "bounds from the slot";
        EXPECT_EQ(figure->geometry()->size().width, 200);
        EXPECT_EQ(read.paginatedBody()->relativePageIndexForInfo(figure), 1u);
        EXPECT_EQ(read.state->paginatedState()->currentPageIndex(), 1);
        // Floated in the paginated layout only: the flow has no character for it.
        EXPECT_EQ(pfxtest::shownText(read.flowText()), "a¶b");
    }
}

TEST(PFQWDrawablePlacement, SlotDrawablesAreCachedByZIndex) {
    // Document order gives z-indexes 3, 1 and "auto". The expected 0, 1, 3 can then come only from
    // the map's own ordering and not from the order of placement.
    PlacedRead read("<img id=\"high\" style=\"-folians-slot: top\"/><img id=\"low\" style=\"-folians-slot: under\"/>"
                    "<img id=\"none\" style=\"-folians-slot: plain\"/>",
                    1,
                    {{0, "top", {{"z-index", {U::kNumber, "3"}}}},
                     {0, "under", {{"z-index", {U::kNumber, "1"}}}},
                     {0, "plain", {{"z-index", {U::kIdent, "auto"}}}}});
    const auto& maps = read.state->paginatedState()->pageDrawableMaps();
    ASSERT_FALSE(maps.empty());
    std::vector<int64_t> order;
    // Writes each z-index once per drawable filed under it, so two drawables sharing an index
    // would show up as a repeated number.
    for (const auto& [z, drawables] : maps[0]) order.insert(order.end(), drawables.size(), z);
    EXPECT_EQ(order, (std::vector<int64_t>{0, 1, 3})) << "an index that is no number is 0";
    EXPECT_EQ(floating(read, 0).size(), 3u);
}

}  // namespace
