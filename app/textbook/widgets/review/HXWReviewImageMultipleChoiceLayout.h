#pragma once
// The layout of a multiple-choice review question whose answers are pictures:
// a grid of picture buttons, one per choice, its rows and columns chosen from
// the number of choices, the layout mode and the pictures' shape, shrunk into
// the room the widget gives it and centred there. A short last row is centred
// by half a cell.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <vector>


class HXWReviewImageMultipleChoiceLayout : public HXWContainerLayout, public RVDLayoutGeometryProvider {
public:
    static constexpr double kGap = 6;
    static constexpr uint64_t kAnswerTag = 0;

    static Ref<HXWReviewImageMultipleChoiceLayout> makeWithQuestion_index_delegate(HXWReviewQuestion* question, uint64_t index,
                                                                                  OBObject* delegate);
    void initWithQuestion_index_delegate(OBObject* question, uint64_t index, OBObject* delegate);
    ~HXWReviewImageMultipleChoiceLayout() override;

    uint64_t questionIndex() const noexcept { return _questionIndex; }
    HXWReviewQuestion* question() const noexcept { return _question.get(); }
    OBObject* questionObject() const;  // "question", as the widget asks it
    const std::vector<Ref<HXWButtonControlLayout>>& answerLayouts() const noexcept { return _answerLayouts; }
    OBObject* delegate() const { return _delegate.lock().get(); }

    GFSize minContentSize() const;
    GFRect contentFrame();
    uint64_t rowCount();
    uint64_t columnCount();
    void invalidateSize();
    std::vector<Ref<RVDLayout>> dependentLayouts();
    OBObject* layoutForChoiceIndex(uint64_t index) const;
    void reviewQuestionAnswerUpdated() {}
    // Dispatched, so a stand-in can give picture sizes without decoding pictures.
    GFSize p_imageSize();
    GFRect p_frameForChoiceIndex(uint64_t index);

    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

protected:
    HXWReviewImageMultipleChoiceLayout() = default;

private:
    void setUp(HXWReviewQuestion* question, uint64_t index, OBObject* delegate);
    void p_layoutContentFrame();
    void chooseRowsAndColumns(uint64_t n, int64_t mode, GFSize image);
    GFSize impl_imageSize();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout() { return {}; }
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    OBClass* impl_repClassOverride();
    bool impl_dependentsRelyOnSize() { return true; }

    uint64_t _questionIndex = 0;
    Ref<HXWReviewQuestion> _question;
    uint64_t _rowCount = 0;
    uint64_t _columnCount = 0;
    std::vector<Ref<HXWButtonControlLayout>> _answerLayouts;
    Weak<OBObject> _delegate;
    GFRect _contentFrame = GFRectNull;
};
