/*
 * Builds one answer layout per choice and measures them, stacked, in a short-lived layout tree at
 * a requested width. The helper makes itself the delegate of both the stack and the answers, so
 * the width, the spacing and the children they lay out with come from its own fields. That makes
 * the order in a measurement matter: the width is stored first, then the tree is built and read.
 * Only the resulting numbers outlive the tree, kept until another width is asked for.
 */
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceLayoutHelper.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <algorithm>
#include <cmath>
#include <functional>

OB_REGISTERS(HXWReviewTextMultipleChoiceLayoutHelper);

namespace {
constexpr const char* kSource = "Classes/Widgets/Review/HXWReviewTextMultipleChoiceLayoutHelper";

// "temporaryLayoutControllerForInfos:useInBlock:": a layout tree of its own for the infos, validated, for
// the block's length.
void temporaryLayoutControllerForInfos_useInBlock(const std::vector<Ref<RVDInfo>>& infos,
                                                  const std::function<void(RVDLayoutController*)>& block) {
    Ref<RVDLayoutController> controller = RVDLayoutController::makeWithCanvas(nullptr);
    controller->setInfos(infos);
    controller->validateLayouts();
    // The controller is passed as a bare pointer that is good only during this call. Right after
    // it the tree is emptied and the controller released, so a block must copy out the numbers it
    // wants and keep no layout.
    block(controller.get());
    controller->setInfos({});
}
}  // namespace

Ref<HXWReviewTextMultipleChoiceLayoutHelper> HXWReviewTextMultipleChoiceLayoutHelper::makeWithQuestion(HXWReviewQuestion* question) {
    Ref<HXWReviewTextMultipleChoiceLayoutHelper> helper = adopt(new HXWReviewTextMultipleChoiceLayoutHelper());
    helper->_question = Ref<HXWReviewQuestion>(question);
    OBClass* answer = obClassNamed("HXWReviewTextAnswerLayout");
    // A null question or an answer class that is not registered gives 0 choices, so the helper
    // comes back usable but with an empty stack.
    const uint64_t n = question && answer ? question->choiceCount() : 0;
    for (uint64_t i = 0; i < n; ++i) {
        Ref<OBObject> layout = answer->makeInstance();
        if (!layout) continue;
        // The class is known only by name here, so the layout is set up through its selector. The
        // index passed is the choice's own, even if an earlier instance could not be made and the
        // vector is shorter.
        obSend<void>(layout.get(), OB_SEL("initWithChoice:index:delegate:"), static_cast<OBObject*>(question->choiceAtIndex(i)), i,
                     static_cast<OBObject*>(helper.get()));
        helper->_answerLayouts.push_back(std::move(layout));
    }
    return helper;
}

HXWReviewTextMultipleChoiceLayoutHelper::~HXWReviewTextMultipleChoiceLayoutHelper() = default;

RVSStyle* HXWReviewTextMultipleChoiceLayoutHelper::reviewTextAnswerLayoutListLabelParagraphStyle(OBObject*) const {
    return _question ? _question->choiceNumberStyle() : nullptr;
}

GFFloat HXWReviewTextMultipleChoiceLayoutHelper::stackedControlContainer_minHeightForChildLayout(OBObject*, RVDLayout* child) {
    // A child that does not answer the selector gets -1, which cannot be mistaken for a measured
    // height of 0.
    return hxwAnswers(child, "answerHeight") ? GFFloat(hxwAsk<double>(child, "answerHeight")) : -1;
}

GFSize HXWReviewTextMultipleChoiceLayoutHelper::answerStackSizeForWidth(double width) {
    // The width is the whole key: asking for 2000 twice measures once, and going to 500 and back
    // to 2000 measures three times, since one result is kept.
    if (width == _answerLayoutWidth) return _answerStackSize;
    // Must be stored before the tree is validated, because the delegate methods for the stack's
    // and the answers' width return this field.
    _answerLayoutWidth = width;
    Ref<HXWStackedControlContainer> stack =
        HXWStackedControlContainer::makeWithContext_delegate(_question ? _question->context().get() : nullptr, this);
    GFFloat widest = 0, height = 0;
    temporaryLayoutControllerForInfos_useInBlock({Ref<RVDInfo>(stack)}, [&](RVDLayoutController* controller) {
        RVDLayout* layout = controller->layoutForInfo(stack.get());
        // Without a layout both numbers stay 0, and that empty size is remembered for the width
        // too.
        if (!layout) return;
        height = layout->geometry() ? layout->geometry()->size().height : 0;
        for (const Ref<RVDAbstractLayout>& child : layout->children()) {
            if (!hxwAnswers(child.get(), "textWidth")) {
                OBAssertionHandler::reportFormat("-[HXWReviewTextMultipleChoiceLayoutHelper answerStackSizeForWidth:]", kSource, 70,
                                                 "invalid nil value for '%s'", "answerLayout");
                continue;
            }
            const auto text = GFFloat(hxwAsk<double>(child.get(), "textWidth"));
            // An infinite text would win the maximum. With texts of 120, infinity and 90 the
            // widest stays 120.
            if (std::isfinite(text)) widest = std::max(widest, text);
        }
    });
    _answerStackSize = {widest, height};
    return _answerStackSize;
}

void HXWReviewTextMultipleChoiceLayoutHelper::obRegister(OBRegistry& r) {
    using C = HXWReviewTextMultipleChoiceLayoutHelper;
    r.def<C, OBObject>("HXWReviewTextMultipleChoiceLayoutHelper")
        .adopts("HXWStackedControlContainerLayoutDelegate")
        .adopts("HXWReviewTextAnswerLayoutDelegate")
        .exposed("question", &C::question)
        .exposed("answerLayoutWidth", &C::answerLayoutWidth)
        .exposed("answerStackSize", &C::answerStackSize)
        .exposed("answerStackSizeForWidth:", &C::answerStackSizeForWidth)
        .exposed("reviewTextAnswerLayoutWidth:", &C::reviewTextAnswerLayoutWidth)
        .exposed("reviewTextAnswerLayoutListLabelParagraphStyle:", &C::reviewTextAnswerLayoutListLabelParagraphStyle);
}
