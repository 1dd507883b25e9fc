#pragma once
// Measures the answer list of a text multiple-choice question for its layout:
// one answer layout per choice, stacked 20 points apart at a given width in a
// layout tree of its own; the widest answer text and the stack's height. The
// last measurement is remembered for its width.

#include "app/textbook/widgets/HXWStackedControlContainerLayoutDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <vector>

class HXWReviewQuestion;
class OBRegistry;
class RVDLayout;
class RVSStyle;

class HXWReviewTextMultipleChoiceLayoutHelper : public OBObject, public HXWStackedControlContainerLayoutDelegate {
public:
    static constexpr GFFloat kAnswerSpacing = 20;

    // "initWithQuestion:": the answer layouts are the review controls' own ("HXWReviewTextAnswerLayout"), made
    // by name; none until that class exists.
    static Ref<HXWReviewTextMultipleChoiceLayoutHelper> makeWithQuestion(HXWReviewQuestion* question);
    ~HXWReviewTextMultipleChoiceLayoutHelper() override;

    HXWReviewQuestion* question() const noexcept { return _question.get(); }
    const std::vector<Ref<OBObject>>& answerLayouts() const noexcept { return _answerLayouts; }
    double answerLayoutWidth() const noexcept { return _answerLayoutWidth; }
    GFSize answerStackSize() const noexcept { return _answerStackSize; }
    GFSize answerStackSizeForWidth(double width);

    // The answers' stack.
    std::vector<Ref<OBObject>> controlContainerChildrenForLayout(OBObject*) override { return _answerLayouts; }
    GFFloat stackedControlContainerWidth(OBObject*) override { return GFFloat(_answerLayoutWidth); }
    GFFloat stackedControlContainer_verticalPaddingAfter(OBObject*, RVDLayout*) override { return kAnswerSpacing; }
    int64_t stackedControlContainerVerticalAlignment(OBObject*) override { return 1; }
    // An answer has no info to size it: it is as tall as its text.
    GFFloat stackedControlContainer_minHeightForChildLayout(OBObject*, RVDLayout* child) override;

    // The answers.
    double reviewTextAnswerLayoutWidth(OBObject*) const { return _answerLayoutWidth; }
    RVSStyle* reviewTextAnswerLayoutListLabelParagraphStyle(OBObject*) const;

    static void obRegister(OBRegistry&);

private:
    HXWReviewTextMultipleChoiceLayoutHelper() = default;

    Ref<HXWReviewQuestion> _question;
    std::vector<Ref<OBObject>> _answerLayouts;
    double _answerLayoutWidth = -1;  // nothing measured yet
    GFSize _answerStackSize{0, 0};
};
