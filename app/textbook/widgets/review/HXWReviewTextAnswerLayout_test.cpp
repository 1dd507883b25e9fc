/*
 * Builds text answer layouts straight from a choice and an index, or through the multiple choice
 * helper, and checks the geometry and numbering that come out. Answers built directly get a null
 * delegate, so their text is limited to 100 points, while the numbering test lays out a whole
 * question at 400 points. Frames are read from the answer, and labels from the laid-out line
 * fragments that two small helpers fetch.
 */
#include "app/textbook/widgets/review/HXWReviewTextAnswerLayout.h"

#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerStyleProvider.h"
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceLayoutHelper.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/draw/GFLine.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The content type matters as much as the text: marked as storage, the choice gets a text layout,
// while the picture choice below, marked as data, gets none.
Ref<HXWReviewChoice> textChoice(RVPObjectContext* context, std::string_view text) {
    Ref<HXWReviewChoice> choice = HXWReviewChoice::make();
    choice->setContent(hxwReviewTestText(context, text, std::string("Georgia"), 14.0));
    choice->setContentType(HXWReviewContentTypeStorage);
    return choice;
}

// Without text the answer still takes up room: 100 points wide, the fallback when there is no
// delegate, and 6 points high. The label frame has to be the null rectangle, because the rep tests
// it with GFRectIsNull before it uses the label's middle.
TEST(HXWReviewTextAnswerLayout, AnAnswerWithoutTextIsSixPointsHighWithNoLabel) {
    Ref<HXWReviewChoice> picture = HXWReviewChoice::make();
    picture->setContentType(HXWReviewContentTypeData);
    Ref<HXWReviewTextAnswerLayout> answer = HXWReviewTextAnswerLayout::makeWithChoice_index_delegate(picture.get(), 0, nullptr);
    EXPECT_EQ(answer->textLayout(), nullptr);
    EXPECT_TRUE(GFRectIsNull(answer->labelFrame()));
    EXPECT_EQ(answer->answerHeight(), HXWReviewTextAnswerLayout::kMinimumHeight);
    EXPECT_EQ(answer->textWidth(), 0);
    EXPECT_EQ(answer->p_maxTextWidth(), 100) << "no delegate";
    EXPECT_EQ(answer->computeLayoutGeometry()->size(), (GFSize{100, 6}));
}

TEST(HXWReviewTextAnswerLayout, TheTextStandsAtTheOffsetAndTheLabelOnItsFirstLine) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewChoice> choice = textChoice(context.get(), "An answer");
    Ref<HXWReviewTextAnswerLayout> answer = HXWReviewTextAnswerLayout::makeWithChoice_index_delegate(choice.get(), 2, nullptr);
    ASSERT_NE(answer->textLayout(), nullptr);
    EXPECT_EQ(answer->styleProvider()->index(), 2u);
    // This compares pointers: the text must use the answer's own provider, since the index that
    // the number is made from lives there.
    EXPECT_EQ(answer->textLayout()->styleProvider(), answer->styleProvider()) << "the answer's styles";
    // The width counts the 47-point indent, so under the 100-point limit at most 53 points are
    // left for the words.
    EXPECT_GT(answer->textWidth(), HXWReviewTextAnswerStyleProvider::kTextIndent) << "its indent and its words";
    EXPECT_LE(answer->textWidth(), 100);
    const GFRect label = answer->labelFrame();
    ASSERT_FALSE(GFRectIsNull(label));
    EXPECT_GT(label.size.height, 0) << "as tall as the first line";
    // One offset moves both parts: the label shifts by 10 from where it was, and the text's frame
    // goes to x 10.
    answer->setHorizontalOffset(10);
    EXPECT_EQ(answer->labelFrame().origin.x, label.origin.x + 10);
    EXPECT_EQ(answer->layoutGeometryForLayout(answer->textLayout())->frame().origin.x, 10);
    // The given size is kept and just placed at the offset, so the text layout argument can be
    // null here.
    EXPECT_EQ(answer->autosizedFrameForTextLayout_textSize(nullptr, {30, 20}), (GFRect{{10, 0}, {30, 20}}));
}

// The first line of an answer's text, as laid out.
const RVWPLineFragment* firstLine(HXWReviewTextAnswerLayout* answer, uint64_t index = 0) {
    if (!answer || !answer->textLayout()) return nullptr;
    // The height is asked for its side effect and the result dropped: it gets the text laid out
    // before the columns are read.
    answer->answerHeight();
    const std::vector<Ref<RVWPColumn>> columns = answer->textLayout()->columns();
    // The index counts lines of the last column, not paragraphs, so 1 is the second paragraph when
    // the first one fits on a single line.
    return columns.empty() ? nullptr : columns.back()->lineFragmentAtIndex(index);
}

// A missing line and a line without a label both give an empty string, so a test that expects no
// label must first assert that the line exists.
std::string labelOf(const RVWPLineFragment* line) { return line && line->label ? line->label->attributedString().string() : ""; }

// Covers both sources of the list style: without a number type the provider makes its own, and
// with one it must take the book's. Choices 0, 1 and 2 carry the numbers 1, 2 and 3, so type 4
// prints "(I)", "(II)" and "(III)".
TEST(HXWReviewTextAnswerLayout, EachAnswerDrawsItsNumberInTheListsNumberingAndTheQuestionsNumberStyle) {
    struct Case {
        const char* name;
        std::optional<int64_t> bookNumberType;  // a "review-list-style" of the book's own, of this number type
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"made by the answers: letters", std::nullopt, {"A.", "B.", "C."}},
        {"the book's decimal", 0, {"1.", "2.", "3."}},
        {"the book's lower letters", 12, {"a.", "b.", "c."}},
        {"the book's roman in parentheses", 4, {"(I)", "(II)", "(III)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<RVPObjectContext> context = RVPObjectContext::make();
        Ref<HXWReviewQuestion> question = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 0, 0});
        // Just the paragraph style is wanted, so the text can be empty. Its 20 points differ from
        // the answers' 14 so that the ascent check below can tell which style the number was set
        // in.
        Ref<RVSStyle> numberStyle = hxwReviewTestText(context.get(), "", std::string("Georgia"), 20.0)->paragraphStyleAtParIndex_effectiveRange(0, nullptr);
        question->setChoiceNumberStyle(numberStyle);
        // The book's styles go in before the helper builds its answers, because a style provider
        // looks up its list style once, when it is made.
        if (c.bookNumberType)
            for (uint64_t i = 0; i < 3; ++i) {
                Ref<RVSStyle> list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Book list", nullptr, false);
                list->setValue_forProperty(OBValue::array({OBValue(3)}), 180);
                list->setValue_forProperty(OBValue::array({OBValue(*c.bookNumberType)}), 181);
                question->choiceAtIndex(i)->contentStorage()->stylesheet()->addStyle_withIdentifier(
                    list.get(), HXWReviewTextAnswerStyleProvider::kListStyleIdentifier);
            }
        Ref<HXWReviewTextMultipleChoiceLayoutHelper> helper = HXWReviewTextMultipleChoiceLayoutHelper::makeWithQuestion(question.get());
        helper->answerStackSizeForWidth(400);
        for (uint64_t i = 0; i < 3; ++i) {
            auto* answer = dynamic_cast<HXWReviewTextAnswerLayout*>(helper->answerLayouts()[i].get());
            const RVWPLineFragment* line = firstLine(answer);
            ASSERT_NE(line, nullptr) << i;
            EXPECT_EQ(labelOf(line), c.labels[i]) << i;
            EXPECT_EQ(line->labelX, HXWReviewTextAnswerStyleProvider::kTextIndent) << "the number after the radio button's room";
            EXPECT_GT(line->origin.x, line->labelX + line->label->width()) << "the text after its number";
            EXPECT_GT(line->label->ascent(), line->ascent) << "set in the question's 20-point number style, not the 14-point text";
            const GFRect frame = answer->labelFrame();
            EXPECT_EQ(frame.origin.x, line->labelX);
            EXPECT_EQ(frame.size.width, line->label->width());
            // The line's origin is on the baseline, so the box starts one label ascent above it: a
            // baseline at 30 and an ascent of 18 give a top of 12. The line's own smaller ascent
            // would put the box too low.
            EXPECT_EQ(frame.origin.y, line->origin.y - line->label->ascent()) << "the number's own box on the baseline";
        }
    }
}

TEST(HXWReviewTextAnswerLayout, OnlyAnAnswersFirstParagraphIsNumbered) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewChoice> choice = textChoice(context.get(), "First\nSecond");
    Ref<HXWReviewTextAnswerLayout> answer = HXWReviewTextAnswerLayout::makeWithChoice_index_delegate(choice.get(), 1, nullptr);
    EXPECT_EQ(labelOf(firstLine(answer.get(), 0)), "B.");
    ASSERT_NE(firstLine(answer.get(), 1), nullptr);
    EXPECT_EQ(labelOf(firstLine(answer.get(), 1)), "") << "a later paragraph of the same answer";
}

TEST(HXWReviewTextAnswerLayout, OneColumnIsDescribedAndAnotherIndexIsReported) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewChoice> choice = textChoice(context.get(), "x");
    Ref<HXWReviewTextAnswerLayout> answer = HXWReviewTextAnswerLayout::makeWithChoice_index_delegate(choice.get(), 0, nullptr);
    // Starting at -1 proves that the call writes both results, since neither expected value is
    // negative.
    double width = -1, gap = -1;
    EXPECT_EQ(answer->positionForColumnIndex_bodyWidth_outWidth_outGap(0, 240, &width, &gap), 0);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(gap, 0);
    // The capture has to exist before the bad call in order to collect its report.
    OBAssertionCapture capture;
    EXPECT_EQ(answer->positionForColumnIndex_bodyWidth_outWidth_outGap(1, 240, &width, &gap), 0);
    EXPECT_EQ(width, 240) << "the single column still";
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "unexpected column index");
    // The reported line number is pinned too, so this fails when that number changes even if the
    // message stays the same.
    EXPECT_EQ(capture.reports()[0].line, 258);
    EXPECT_EQ(answer->columnCount(), 1u);
    EXPECT_EQ(answer->autosizeFlagsForTextLayout(nullptr), 7u);
}

}  // namespace
