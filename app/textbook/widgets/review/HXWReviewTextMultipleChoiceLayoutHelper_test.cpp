#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceLayoutHelper.h"

#include "app/textbook/widgets/canvas/HXWControlLayout.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// An answer whose text is 40 points wide per place in the list; it counts how often it is measured.
class TAnswerLayout : public HXWControlLayout {
public:
    void initWithChoice_index_delegate(OBObject*, uint64_t index, OBObject* delegate) {
        initWithInfo(nullptr);
        _index = index;
        _delegate = Weak<OBObject>(delegate);
    }
    double textWidth() {
        ++measured;
        return 40.0 * double(_index + 1);
    }
    static inline int measured = 0;
    uint64_t _index = 0;
    Weak<OBObject> _delegate;
};

void registerAnswerOnce() {
    static const bool once = [] {
        if (!obClassNamed("HXWReviewTextAnswerLayout"))
            OBRegistry::shared()
                .def<TAnswerLayout, HXWControlLayout>("HXWReviewTextAnswerLayout")
                .factory([] { return Ref<OBObject>(adopt(new TAnswerLayout())); })
                .exposed("initWithChoice:index:delegate:", &TAnswerLayout::initWithChoice_index_delegate)
                .exposed("textWidth", &TAnswerLayout::textWidth);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(HXWReviewTextMultipleChoiceLayoutHelper, MeasuresTheWidestAnswerAndTheSpacedStackOncePerWidth) {
    registerAnswerOnce();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewQuestion> question = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 0, 0});
    Ref<HXWReviewTextMultipleChoiceLayoutHelper> helper = HXWReviewTextMultipleChoiceLayoutHelper::makeWithQuestion(question.get());
    ASSERT_EQ(helper->answerLayouts().size(), 3u) << "one per choice";
    EXPECT_EQ(helper->reviewTextAnswerLayoutListLabelParagraphStyle(nullptr), question->choiceNumberStyle());
    const GFSize size = helper->answerStackSizeForWidth(300);
    EXPECT_EQ(size.width, 120) << "the widest answer's text";
    EXPECT_EQ(size.height, 2 * HXWReviewTextMultipleChoiceLayoutHelper::kAnswerSpacing) << "answers 20 apart";
    EXPECT_EQ(helper->reviewTextAnswerLayoutWidth(nullptr), 300);
    const int measured = TAnswerLayout::measured;
    EXPECT_EQ(helper->answerStackSizeForWidth(300).width, 120);
    EXPECT_EQ(TAnswerLayout::measured, measured) << "the same width is remembered";
    helper->answerStackSizeForWidth(200);
    EXPECT_GT(TAnswerLayout::measured, measured);
}
