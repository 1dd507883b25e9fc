#pragma once
// The rep of a picture multiple-choice question: it keeps the question's
// state, makes one choice state per answer and gives each to its button as the
// button's delegate, passes the answers' marks to them, and lays the
// more-answers hint over the question while right answers are missing.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

#include <vector>

class HXWButtonControlRep;
class HXWReviewChoice;
class HXWReviewImageAnswerChoiceState;
class HXWReviewMoreAnswersLayer;

class HXWReviewImageMultipleChoiceRep : public RVDContainerRep {
public:
    ~HXWReviewImageMultipleChoiceRep() override;

    int32_t questionState() const noexcept { return _questionState; }
    void setQuestionState(int32_t state);
    const std::vector<Ref<HXWReviewImageAnswerChoiceState>>& choiceStates() const noexcept { return _choiceStates; }
    HXWReviewMoreAnswersLayer* moreAnswersLayer() const noexcept { return _moreAnswersLayer.get(); }
    OBObject* questionLayout() const;

    void p_updateChoiceStates();
    void screenScaleDidChange();
    void control_repWasAdded(OBObject* control, OBObject* rep);
    void control_repWillBeRemoved(OBObject* control, OBObject* rep);
    // The buttons take touches when the widget does.
    bool control_isInteractionEnabledForRep(OBObject* control, OBObject* rep);
    int32_t reviewQuestionStateForChoiceIndex(uint64_t index) const;
    void reviewQuestionUpdateChoiceIndex_withState(uint64_t index, int32_t state);
    void reviewQuestionAnswerUpdated();
    HXWReviewChoice* p_choiceAtIndex(uint64_t index) const;
    HXWButtonControlRep* p_repForChoiceIndex(uint64_t index) const;
    OBObject* p_questionHost() const;

    static void obRegister(OBRegistry&);

private:
    HXWReviewImageMultipleChoiceRep() = default;
    HXWReviewImageAnswerChoiceState* stateAt(uint64_t index) const;
    void impl_updateFromLayout();
    std::vector<Ref<UXLayer>> impl_overlayLayers();
    bool impl_directlyManagesLayerContent() { return true; }

    int32_t _questionState = 0;
    std::vector<Ref<HXWReviewImageAnswerChoiceState>> _choiceStates;
    Ref<HXWReviewMoreAnswersLayer> _moreAnswersLayer;
};
