/*
 * Measures a three-choice question with real answer layouts at a generous width and then at a
 * narrow one. The bounds are relative to the first measurement, so the test does not depend on
 * exact font metrics.
 */
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceLayoutHelper.h"

#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerStyleProvider.h"

#include <gtest/gtest.h>

// The answers are the real text answers: each indented for its number and radio button, 20 points apart.
TEST(HXWReviewTextMultipleChoiceLayoutHelper, MeasuresTheWidestAnswerAndTheSpacedStackOncePerWidth) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewQuestion> question = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 0, 0});
    // The last choice is made much longer than the others, so it sets the widest text and is the
    // one to wrap later.
    question->choiceAtIndex(2)->setContent(hxwReviewTestText(context.get(), "A much longer answer than the others by far", std::string("Georgia"), 14.0));
    Ref<HXWReviewTextMultipleChoiceLayoutHelper> helper = HXWReviewTextMultipleChoiceLayoutHelper::makeWithQuestion(question.get());
    ASSERT_EQ(helper->answerLayouts().size(), 3u) << "one per choice";
    EXPECT_EQ(helper->reviewTextAnswerLayoutListLabelParagraphStyle(nullptr), question->choiceNumberStyle());
    const GFSize wide = helper->answerStackSizeForWidth(2000);
    EXPECT_GT(wide.width, HXWReviewTextAnswerStyleProvider::kTextIndent) << "the widest answer's text after its indent";
    EXPECT_LT(wide.width, 2000);
    // Three answers have two gaps, 2 * 20 = 40 points, so anything above 40 is the height of the
    // text itself.
    EXPECT_GT(wide.height, 2 * HXWReviewTextMultipleChoiceLayoutHelper::kAnswerSpacing) << "three lines, 20 apart";
    EXPECT_EQ(helper->reviewTextAnswerLayoutWidth(nullptr), 2000);
    EXPECT_EQ(helper->answerStackSizeForWidth(2000).width, wide.width) << "the same width is remembered";

    // Derived from the wide result: a widest text of 300 would give 180 here, too little for that
    // text on one line.
    const GFSize narrow = helper->answerStackSizeForWidth(wide.width / 2 + 30);
    EXPECT_LE(narrow.width, wide.width / 2 + 30);
    EXPECT_GT(narrow.height, wide.height) << "the long answer wraps";
}
