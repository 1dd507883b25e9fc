#include "app/textbook/widgets/review/HXWReviewTextAnswerLayout.h"

#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerStyleProvider.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

#include <gtest/gtest.h>

namespace {

Ref<HXWReviewChoice> textChoice(RVPObjectContext* context, std::string_view text) {
    Ref<HXWReviewChoice> choice = HXWReviewChoice::make();
    choice->setContent(hxwReviewTestText(context, text, std::string("Georgia"), 14.0));
    choice->setContentType(HXWReviewContentTypeStorage);
    return choice;
}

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
    EXPECT_EQ(answer->textLayout()->styleProvider(), answer->styleProvider()) << "the answer's styles";
    EXPECT_GT(answer->textWidth(), HXWReviewTextAnswerStyleProvider::kTextIndent) << "its indent and its words";
    EXPECT_LE(answer->textWidth(), 100);
    const GFRect label = answer->labelFrame();
    ASSERT_FALSE(GFRectIsNull(label));
    EXPECT_GT(label.size.height, 0) << "as tall as the first line";
    answer->setHorizontalOffset(10);
    EXPECT_EQ(answer->labelFrame().origin.x, label.origin.x + 10);
    EXPECT_EQ(answer->layoutGeometryForLayout(answer->textLayout())->frame().origin.x, 10);
    EXPECT_EQ(answer->autosizedFrameForTextLayout_textSize(nullptr, {30, 20}), (GFRect{{10, 0}, {30, 20}}));
}

TEST(HXWReviewTextAnswerLayout, OneColumnIsDescribedAndAnotherIndexIsReported) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewChoice> choice = textChoice(context.get(), "x");
    Ref<HXWReviewTextAnswerLayout> answer = HXWReviewTextAnswerLayout::makeWithChoice_index_delegate(choice.get(), 0, nullptr);
    double width = -1, gap = -1;
    EXPECT_EQ(answer->positionForColumnIndex_bodyWidth_outWidth_outGap(0, 240, &width, &gap), 0);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(gap, 0);
    OBAssertionCapture capture;
    EXPECT_EQ(answer->positionForColumnIndex_bodyWidth_outWidth_outGap(1, 240, &width, &gap), 0);
    EXPECT_EQ(width, 240) << "the single column still";
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "unexpected column index");
    EXPECT_EQ(capture.reports()[0].line, 258);
    EXPECT_EQ(answer->columnCount(), 1u);
    EXPECT_EQ(answer->autosizeFlagsForTextLayout(nullptr), 7u);
}

}  // namespace
