/*
 * Reads a stylesheet and a body through the table fixture, then looks up the list style stored at
 * a given word. The first test covers label kinds, number types and running numbers, the second
 * the limits on starts and nesting and the unit of text indents.
 */
#include "PFXList.h"

#include "app/import/drawables/PFXTablesTesting.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"

#include <gtest/gtest.h>

namespace {

// Finds paragraphs by the first occurrence of a word, so the words in a body must not be contained
// in earlier text.
struct ListRead : pfxtables::Read {
    using pfxtables::Read::Read;
    // The list style of the paragraph holding the word.
    Ref<RVSStyle> listStyle(const std::string& word) {
        const size_t at = storage->string().find(word);
        return at == std::string::npos ? nullptr : storage->listStyleAtCharIndex_effectiveRange(at, nullptr);
    }
    OBValue level(const std::string& word, int32_t property, size_t level) {
        Ref<RVSStyle> style = listStyle(word);
        const OBValue value = style ? style->valueForProperty(property) : OBValue();
        // A missing style, a value that is not an array or a level past its end gives an empty
        // value instead of an out-of-range access.
        return value.isArray() && value.array().size() > level ? value.array()[level] : OBValue();
    }
};

// These repeat the property numbers private to PFXList.cpp and must change with them. kLabelNumber
// here is the property 184, not the label kind PFXList::kLabelNumber, which is 3.
constexpr int32_t kLabelTypes = 180, kNumberTypes = 181, kLabelStrings = 183, kTextIndents = 178, kLabelNumber = 184;

}  // namespace

TEST(PFXList, AnOrderedListNumbersItsItemsFromItsCounterResetWithTheNumberTypeItsCssSays) {
    ListRead read("ol { list-style-type: decimal; counter-reset: item 4 } .r { list-style-type: lower-roman;"
                  " -folians-list-numeric-format: -folians-right-paren } .none { list-style-type: disc }",
                  "<ol><li>five</li><li>six</li></ol><ol class=\"r\"><li>roman</li></ol><ol class=\"none\"><li>plain</li></ol>"
                  "<ul style=\"-folians-custom-bullet: '*'\"><li>starred</li></ul>");
    EXPECT_EQ(read.level("five", kLabelTypes, 0).longLongValue(), PFXList::kLabelNumber);
    EXPECT_EQ(read.level("five", kNumberTypes, 0).longLongValue(), 0);
    // The reset gives 4 and each item advances it before its label is made, hence 5 and then 6.
    EXPECT_EQ(read.listStyle("five")->valueForProperty(kLabelNumber).longLongValue(), 5);
    EXPECT_EQ(read.listStyle("six")->valueForProperty(kLabelNumber).longLongValue(), 6);
    EXPECT_EQ(read.level("roman", kNumberTypes, 8).longLongValue(), 8) << "lower-roman with a right paren, all nine levels";
    // disc is not a number type, so an ordered list with it has no label at all.
    EXPECT_EQ(read.level("plain", kLabelTypes, 0).longLongValue(), PFXList::kLabelNone);
    // The bullet is declared on the ul and reaches the item through the lookup in the parent.
    EXPECT_EQ(read.level("starred", kLabelTypes, 0).longLongValue(), PFXList::kLabelBullet);
    EXPECT_EQ(read.level("starred", kLabelStrings, 0).string(), "*");
}

TEST(PFXList, StartsAreHeldNestingStaysAtTheNinthLevelAndTextIndentsAreInFontSizes) {
    struct Case { const char* reset; int64_t start; };
    for (const Case& c : {Case{"item 4", 4}, Case{"item 99999999999999999999", 2147483647}, Case{"item -3", -3},
                          Case{"other 4", 0}, Case{"item", 0}, Case{"item 4 5", 0}}) {
        ListRead read(std::string("ol { counter-reset: ") + c.reset + " }", "<ol><li>x</li></ol>");
        // The one item has advanced the number by one. For the held start this is 2147483648,
        // which fits because the count is kept in 64 bits.
        EXPECT_EQ(read.state->currentHtmlDocMediaState()->listStart(), c.start + 1) << c.reset << ", after one item";
    }
    std::string nested, closed;
    for (int i = 0; i < 12; ++i) nested += "<ol>", closed += "</ol>";
    ListRead deep("ol { list-style-type: decimal }", nested + "<li>deep</li>" + closed + "<p>after</p>");
    EXPECT_EQ(deep.storage->paragraphLevelAtCharIndex(deep.storage->string().find("deep")), 8u)
        << "a list twelve deep stays at the ninth level";
    EXPECT_EQ(deep.level("deep", kLabelTypes, 8).longLongValue(), PFXList::kLabelNumber);
    // Twelve ends must balance twelve starts, including the three past the ninth level, or the
    // paragraph after them would still count as listed.
    EXPECT_FALSE(deep.state->currentHtmlDocMediaState()->inList());

    ListRead indent("p { font-size: 10pt } .t { -folians-list-text-indent: 20pt }", "<p class=\"t\">hang</p><p>flat</p>");
    EXPECT_DOUBLE_EQ(indent.level("hang", kTextIndents, 0).doubleValue(), 2) << "20 points at 10 points a font size";
    // Without an indent no variation is made, so the paragraph has the very same style object as
    // the document's default.
    EXPECT_EQ(indent.listStyle("flat"), Ref<RVSStyle>(indent.state->currentHtmlDocMediaState()->defaultNoneListStyle()));
}
