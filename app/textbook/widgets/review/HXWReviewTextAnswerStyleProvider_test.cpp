/*
 * Checks the answer style provider against a small two-line text: the list style is made once and
 * then shared, an answer's first paragraph carries a number and label while its second does not,
 * and the paragraph style indents the text without changing its font size. The steps run in
 * sequence within one test, since the later provider relies on the list style that the first one
 * left in the stylesheet.
 */
#include "app/textbook/widgets/review/HXWReviewTextAnswerStyleProvider.h"

#include "app/textbook/widgets/review/HXWReviewTesting.h"

#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"

#include <gtest/gtest.h>

TEST(HXWReviewTextAnswerStyleProvider, TheFirstAnswerMakesTheSharedListStyleAndLaterOnesFindIt) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVWPStorage> text = hxwReviewTestText(context.get(), "One\nTwo", std::string("Georgia"), 14.0);
    // The style has to be absent beforehand; otherwise finding it afterwards would not prove that
    // the first provider made it.
    ASSERT_EQ(text->stylesheet()->styleWithIdentifier(HXWReviewTextAnswerStyleProvider::kListStyleIdentifier), nullptr);
    Ref<RVSStyle> label = RVSStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "label", nullptr, false);
    Ref<HXWReviewTextAnswerStyleProvider> first = HXWReviewTextAnswerStyleProvider::makeWithIndex_storage_listLabelStyle(0, text.get(), label.get());
    ASSERT_NE(dynamic_cast<RVWPListStyle*>(first->listStyle()), nullptr);
    EXPECT_EQ(text->stylesheet()->styleWithIdentifier(HXWReviewTextAnswerStyleProvider::kListStyleIdentifier).get(), first->listStyle());
    Ref<HXWReviewTextAnswerStyleProvider> third = HXWReviewTextAnswerStyleProvider::makeWithIndex_storage_listLabelStyle(2, text.get(), label.get());
    EXPECT_EQ(third->listStyle(), first->listStyle()) << "found, not made again";
    EXPECT_EQ(third->listStyleAtParIndex(1), first->listStyle()) << "every paragraph";

    struct Case {
        HXWReviewTextAnswerStyleProvider* provider;
        uint64_t paragraph, number;
        bool continues;
        RVSStyle* labelStyle;
    };
    // Index 0 gives number 1 and starts the list, index 2 gives 3 and continues it; the last row
    // expects 0 and no label for a second paragraph.
    for (Case c : {Case{first.get(), 0, 1, false, label.get()}, Case{third.get(), 0, 3, true, label.get()},
                   Case{third.get(), 1, 0, false, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.provider->index()) + " paragraph " + std::to_string(c.paragraph));
        // The record starts with a label type and level that no row expects, so a field the call
        // leaves unwritten fails the checks below.
        RVWPListNumberingData data{9, 9, true};
        EXPECT_EQ(c.provider->listNumberAtParIndex_numberingData(c.paragraph, &data), c.number);
        EXPECT_EQ(data.continuesList, c.continues);
        EXPECT_EQ(data.labelType, c.number ? 3 : 0);
        EXPECT_EQ(data.level, 0u);
        EXPECT_EQ(c.provider->listLabelParagraphStyleOverrideAtParIndex(c.paragraph), c.labelStyle);
        EXPECT_EQ(c.provider->paragraphLevelAtParIndex(c.paragraph), 0u);
    }
    EXPECT_EQ(first->listNumberAtParIndex_numberingData(0, nullptr), 1u) << "no record to fill";

    // The answer's paragraphs leave 47 points for the number and the radio button.
    Ref<RVSStyle> style = first->paragraphStyleAtParIndex_effectiveRange(0, nullptr);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->floatValueForProperty(80), 0) << "the first line as far in as the others";
    EXPECT_EQ(style->floatValueForProperty(81), 47);
    EXPECT_EQ(style->floatValueForProperty(82), 0);
    EXPECT_EQ(style->intValueForProperty(86), 0);
    EXPECT_EQ(style->intValueForProperty(93), 1);
    EXPECT_EQ(style->floatValueForProperty(17), 14) << "the text keeps its own font size";
}
