#pragma once
// The layout of a multiple-choice review question whose answers are text: an
// optional reference picture and the stack of numbered answers, sized and
// placed for the room the review widget gives it, in its regular,
// compact-width (picture on top) and compact-height (picture at the right)
// modes. When the answers are too tall beside the picture, their width grows
// by a bounded search until they fit or reach their natural width.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWStackedControlContainerLayoutDelegate.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerLayout.h"
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceLayoutHelper.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <vector>

class RVSStyle;

class HXWReviewTextMultipleChoiceLayout : public HXWContainerLayout,
                                          public HXWStackedControlContainerLayoutDelegate,
                                          public RVDLayoutGeometryProvider {
public:
    static constexpr double kImageGap = 15;        // between the picture and the answers side by side
    static constexpr double kStackedImageGap = 6;  // between the picture and the answers on top of each other
    static constexpr double kMinimumAnswersWidth = 150;
    static constexpr double kAnswerSpacing = 20;
    static constexpr int kMaximumSearchSteps = 64;
    // The width the answers take without wrapping is measured at this width.
    static constexpr double kUnboundedWidth = 32767;

    static Ref<HXWReviewTextMultipleChoiceLayout> makeWithQuestion_index_delegate(HXWReviewQuestion* question, uint64_t index,
                                                                                 OBObject* delegate);
    // "initWithQuestion:index:delegate:", for instances made by class name.
    void initWithQuestion_index_delegate(OBObject* question, uint64_t index, OBObject* delegate);
    ~HXWReviewTextMultipleChoiceLayout() override;

    uint64_t questionIndex() const noexcept { return _questionIndex; }
    HXWReviewQuestion* question() const noexcept { return _question.get(); }
    OBObject* questionObject() const;  // "question", as the widget asks it
    HXWStackedControlContainer* answerStack() const noexcept { return _answerStack.get(); }
    const std::vector<Ref<HXWReviewTextAnswerLayout>>& answerLayouts() const noexcept { return _answerLayouts; }
    OBObject* delegate() const { return _delegate.lock().get(); }

    GFSize minContentSize() const;  // the room the widget gives the question's content, sanitised
    int64_t p_imagePlacement() const;
    bool imageIsAtSide() const;
    bool p_contentIsScrollable() const;
    // Dispatched, so a measuring stand-in can replace it.
    GFSize p_answersSizeForWidth(double width);
    double p_answersHeightForWidth(double width) { return p_answersSizeForWidth(width).height; }
    double p_binSearchAnswersWidth_maxWidth_naturalWidth_height(double lo, double hi, double natural, double height);
    GFSize p_maxSizeWithImageSize(GFSize size) const;
    GFSize answersSize();
    GFSize imageSize();
    GFSize contentSize();
    GFRect imageFrame();
    GFRect answersFrame();
    GFRect contentFrame();
    void invalidateSize();  // "invalidateSize": the base's, then the cached geometry
    std::vector<Ref<RVDLayout>> dependentLayouts();

    OBObject* layoutForChoiceIndex(uint64_t index) const;  // none out of range
    void reviewQuestionAnswerUpdated() {}

    // RVDLayoutGeometryProvider: the picture's frame for its layout.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    // The answers' stack.
    std::vector<Ref<OBObject>> controlContainerChildrenForLayout(OBObject*) override;
    GFFloat stackedControlContainerWidth(OBObject*) override { return answersFrame().size.width; }
    GFPoint stackedControlContainerOrigin(OBObject*) override { return answersFrame().origin; }
    GFEdgeInsets stackedControlContainerInsets(OBObject*) override { return {0, 0, 0, 0}; }
    GFFloat stackedControlContainer_verticalPaddingAfter(OBObject*, RVDLayout*) override { return GFFloat(kAnswerSpacing); }
    GFFloat stackedControlContainerMinHeight(OBObject*) override;
    int64_t stackedControlContainerVerticalAlignment(OBObject*) override { return 1; }
    GFFloat stackedControlContainer_minHeightForChildLayout(OBObject*, RVDLayout* child) override;

    // The answers.
    double reviewTextAnswerLayoutWidth(OBObject*) { return answersFrame().size.width; }
    RVSStyle* reviewTextAnswerLayoutListLabelParagraphStyle(OBObject*) const;

    static void obRegister(OBRegistry&);

protected:
    HXWReviewTextMultipleChoiceLayout() = default;

private:
    void setUp(HXWReviewQuestion* question, uint64_t index, OBObject* delegate);
    void p_setupAnswerLayouts();
    void p_invalidateCachedGeometry();
    int64_t mode() const;
    bool expanded() const;
    bool hasImage() const;
    GFSize naturalImageSize() const;
    double chooseAnswersWidth();
    // The rectangle of the size centred over the room, each origin coordinate at least 0.
    GFRect centred(GFSize size) const;
    void reportPlacement(const char* method, int line, int64_t placement) const;

    GFSize impl_answersSizeForWidth(double width);
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    OBClass* impl_repClassOverride();
    bool impl_dependentsRelyOnSize() { return true; }

    uint64_t _questionIndex = 0;
    Ref<HXWReviewQuestion> _question;
    Ref<HXWStackedControlContainer> _answerStack;
    std::vector<Ref<HXWReviewTextAnswerLayout>> _answerLayouts;
    Weak<OBObject> _delegate;
    Ref<HXWReviewTextMultipleChoiceLayoutHelper> _helper;
    GFSize _answersSize{0, 0};
    GFSize _imageSize{0, 0};
    GFSize _contentSize{0, 0};
    GFRect _imageFrame;
    GFRect _answersFrame;
    GFRect _contentFrame;
};
