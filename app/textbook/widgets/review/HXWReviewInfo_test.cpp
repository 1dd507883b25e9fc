/*
 * Checks the review widget's model on its own, with no layout or canvas. One test covers the
 * stored identifiers, the other the question list, the runtime names and the handling of values
 * that are refused.
 */
#include "app/textbook/widgets/review/HXWReviewInfo.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <limits>

TEST(HXWReviewInfo, IdentifiersNameTheNodeTheWidgetAndEachQuestionsPlace) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    std::vector<Ref<HXWReviewQuestion>> questions;
    for (int i = 0; i < 3; ++i) questions.push_back(hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 0}));
    // The helper passes the widget and node names on, so the identifiers are already set when it
    // returns.
    Ref<HXWReviewInfo> info = hxwReviewTestInfo(context.get(), questions, "w1", "G");
    EXPECT_EQ(info->reviewID(), "rwi:G:w1");
    EXPECT_EQ(info->questionAtIndex(2)->questionID(), "rwiqd:G:w1:2");
    EXPECT_EQ(info->questionAtIndex(0)->questionID(), "rwiqd:G:w1:0");
    // The importer's identifiers may hold any characters; they are kept as given.
    info->updateWithUniqueID_contentNodeGUID("a'b\"%@", "g:h");
    EXPECT_EQ(info->reviewID(), "rwi:g:h:a'b\"%@");
    EXPECT_EQ(info->questionAtIndex(1)->questionID(), "rwiqd:g:h:a'b\"%@:1");
}

TEST(HXWReviewInfo, QuestionsAreKeptInOrderAndTheInfoNamesItsLayoutAndRep) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewQuestion> first = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {1});
    Ref<HXWReviewInfo> info = hxwReviewTestInfo(context.get(), {first});
    info->addQuestion(nullptr);
    ASSERT_EQ(info->questionCount(), 1u);
    EXPECT_EQ(info->indexOfQuestion(first.get()), 0u);
    EXPECT_EQ(info->indexOfQuestion(nullptr), OBNotFound);
    EXPECT_EQ(info->questionAtIndex(1), nullptr);
    // Both classes are found by name in the runtime, so this also fails if either is not
    // registered.
    EXPECT_EQ(info->layoutClass(), obClassNamed("HXWReviewLayout"));
    EXPECT_EQ(info->repClass(), obClassNamed("HXWReviewRep"));
    EXPECT_FALSE(info->primaryColor());
    EXPECT_TRUE(info->childEnumerator().empty()) << "only the adornment is a child";
    info->setAdornmentInfo(HXWWidgetAdornmentInfo::make());
    ASSERT_EQ(info->childEnumerator().size(), 1u);
    info->setContentPadding(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(info->contentPadding(), 0);
    // Sent as a message, which checks that the method is registered under its selector as well as
    // callable from C++.
    EXPECT_EQ(obSend<std::string>(info.get(), obSel("reviewID")), "rwi:G:w1");
    // One question is already held and 1,027 more are offered: the first 1,023 fill the list to
    // 1,024 and the last four are dropped.
    for (uint64_t i = 0; i < HXWReviewMaximumQuestionCount + 3; ++i)
        info->addQuestion(hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeUnknown, {}));
    EXPECT_EQ(info->questionCount(), HXWReviewMaximumQuestionCount);
}
