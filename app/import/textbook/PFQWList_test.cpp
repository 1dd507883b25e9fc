/*
 * Reads one list with a different sheet for each layout and checks that the labels follow the
 * layout's own sheet. The text is the same in both, so the differences are in the list styles
 * alone.
 */
#include "app/import/textbook/PFQWList.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <gtest/gtest.h>

namespace {

// Style property numbers the test looks up in the list style: the kind of label, the kind of
// number and the item's number.
constexpr int32_t kLabelTypes = 180, kNumberTypes = 181, kLabelNumber = 184;

// Gives a null value when the word or its style isn't found. Where a property holds an array, the
// first element is returned, which is the outermost level.
OBValue levelOf(RVWPStorage* storage, const std::string& word, int32_t property) {
    const size_t at = storage->string().find(word);
    Ref<RVSStyle> style = at == std::string::npos ? nullptr : storage->listStyleAtCharIndex_effectiveRange(at, nullptr);
    const OBValue value = style ? style->valueForProperty(property) : OBValue();
    return value.isArray() && !value.array().empty() ? value.array()[0] : value;
}

// Each layout numbers the list as its own sheet says.
TEST(PFQWList, EachLayoutLabelsTheItemsByItsSheet) {
    pfqwtest::ContentRead read = pfqwtest::readWithLayoutSheets(
        "ol { list-style-type: decimal; counter-reset: item 2 }", "ol { list-style-type: lower-roman }",
        "<ol><li>one</li><li>two</li></ol><p>after</p>");
    for (RVWPStorage* storage : {read.paginated(), read.flow()}) {
        EXPECT_EQ(pfxtest::shownText(storage), "one¶two¶after");
        EXPECT_EQ(levelOf(storage, "one", kLabelTypes).longLongValue(), PFXList::kLabelNumber);
    }
    EXPECT_EQ(levelOf(read.paginated(), "one", kNumberTypes).longLongValue(), 0) << "decimal";
    EXPECT_NE(levelOf(read.flow(), "one", kNumberTypes).longLongValue(), 0) << "lower-roman";
    // The paginated sheet resets the counter to 2, so "one" is numbered 3 and "two" is numbered 4.
    const size_t at = read.paginated()->string().find("two");
    EXPECT_EQ(read.paginated()->listStyleAtCharIndex_effectiveRange(at, nullptr)->valueForProperty(kLabelNumber).longLongValue(),
              4) << "counter-reset in the paginated sheet only";
    EXPECT_EQ(levelOf(read.paginated(), "after", kLabelTypes).longLongValue(), PFXList::kLabelNone);
}

}  // namespace
