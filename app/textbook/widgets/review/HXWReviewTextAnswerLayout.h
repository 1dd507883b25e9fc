#pragma once
// The layout of one text answer of a multiple-choice review question: the
// choice's text laid out in one column as wide as its delegate allows, indented
// for the number and the radio button in front of it. Its delegate (the
// question's layout, or the helper that measures answer stacks) gives the
// width and the number's paragraph style.

#include "app/textbook/widgets/HXWContainerLayout.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class HXWReviewChoice;
class HXWReviewTextAnswerStyleProvider;
class RVWPLayout;

class HXWReviewTextAnswerLayout : public HXWContainerLayout, public RVDLayoutGeometryProvider {
public:
    static constexpr double kMinimumHeight = 6;
    static constexpr double kDefaultWidth = 100;  // without a delegate

    static Ref<HXWReviewTextAnswerLayout> makeWithChoice_index_delegate(HXWReviewChoice* choice, uint64_t index, OBObject* delegate);
    // "initWithChoice:index:delegate:", for instances made by class name.
    void initWithChoice_index_delegate(OBObject* choice, uint64_t index, OBObject* delegate);
    ~HXWReviewTextAnswerLayout() override;

    HXWReviewChoice* choice() const noexcept { return _choice.get(); }
    double horizontalOffset() const noexcept { return _horizontalOffset; }
    void setHorizontalOffset(double offset);  // moves the text with it
    uint64_t index() const noexcept { return _index; }
    OBObject* delegate() const { return _delegate.lock().get(); }
    HXWReviewTextAnswerStyleProvider* styleProvider() const noexcept { return _styleProvider.get(); }

    double p_maxTextWidth() const;
    // "p_wpLayout" / "textLayout": the choice's text laid out; none without text.
    RVWPLayout* textLayout() const noexcept { return _textLayout.get(); }
    // The widest line of the answer, its indent included.
    double textWidth();
    // As tall as its text, at least 6 points: what a stack of answers gives it.
    double answerHeight();
    // Where the first line's number label stands, in this layout's space; the null rectangle without lines.
    GFRect labelFrame();

    // The text layout's parent.
    uint64_t autosizeFlagsForTextLayout(OBObject*) const { return 7; }
    int64_t verticalAlignmentForTextLayout(OBObject*) const { return 0; }
    void invalidateForAutosizingTextLayout(OBObject*) { invalidate(); }
    GFRect nonAutosizedFrameForTextLayout(OBObject*) const { return GFRectZero; }
    GFRect autosizedFrameForTextLayout_textSize(OBObject*, GFSize textSize) const { return {{GFFloat(_horizontalOffset), 0}, textSize}; }
    double maxAutoGrowWidthForTextLayout(OBObject*) const { return p_maxTextWidth(); }
    std::vector<Ref<OBObject>> dependentsOfTextLayout(OBObject*) { return {Ref<OBObject>(this)}; }
    OBClass* repClassForTextLayout(OBObject*) const { return nullptr; }
    OBObject* styleProviderForLayout(OBObject*) const;
    bool shouldHyphenateTextLayout(OBObject*) const { return true; }

    // Column metrics: one column, the body's width.
    GFEdgeInsets adjustedInsets() const { return {0, 0, 0, 0}; }
    uint64_t columnCount() const { return 1; }
    double widthForColumnIndex_bodyWidth(uint64_t, double) const { return 0; }
    double gapForColumnIndex_bodyWidth(uint64_t, double) const { return 0; }
    double positionForColumnIndex_bodyWidth_outWidth_outGap(uint64_t index, double bodyWidth, double* outWidth, double* outGap) const;
    bool alwaysStartsNewTarget() const { return false; }
    bool shrinkTextToFit() const { return false; }
    bool columnsAreLeftToRight() const { return true; }

    // RVDLayoutGeometryProvider: the text at the horizontal offset, as tall as it lays out.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

private:
    HXWReviewTextAnswerLayout() = default;
    void setUp(HXWReviewChoice* choice, uint64_t index, OBObject* delegate);
    // Lays the text out at the width allowed; its size.
    GFSize measureText();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();
    OBClass* impl_repClassOverride();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();

    Ref<HXWReviewChoice> _choice;
    double _horizontalOffset = 0;
    uint64_t _index = 0;
    Weak<OBObject> _delegate;
    Ref<HXWReviewTextAnswerStyleProvider> _styleProvider;
    Ref<RVWPLayout> _textLayout;
};
