#pragma once
// The rep of a text multiple-choice question: it keeps the question's state
// (fetched from the host the first time), passes each answer's mark to its
// answer rep, keeps the radio buttons in step with the stored answer and lays
// the more-answers hint over the question while right answers are missing.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

#include <map>

class HXWReviewMoreAnswersLayer;
class HXWReviewTextAnswerRep;

class HXWReviewTextMultipleChoiceRep : public RVDContainerRep {
public:
    ~HXWReviewTextMultipleChoiceRep() override;

    int32_t questionState() const noexcept { return _questionState; }
    void setQuestionState(int32_t state);
    HXWReviewMoreAnswersLayer* moreAnswersLayer() const noexcept { return _moreAnswersLayer.get(); }
    OBObject* questionLayout() const;

    int32_t reviewQuestionStateForChoiceIndex(uint64_t index) const;
    void reviewQuestionUpdateChoiceIndex_withState(uint64_t index, int32_t state);
    void reviewQuestionAnswerUpdated();
    void screenScaleDidChange();
    HXWReviewTextAnswerRep* p_repForChoiceIndex(uint64_t index) const;
    OBObject* p_questionHost() const;
    // A mark given before its answer's rep was on the canvas, taken once by that rep.
    int32_t p_takePendingStateForChoiceIndex(uint64_t index);
    void control_repWasAdded(OBObject*, OBObject*) {}
    void control_repWillBeRemoved(OBObject*, OBObject*) {}

    static void obRegister(OBRegistry&);

private:
    HXWReviewTextMultipleChoiceRep() = default;
    uint64_t choiceCount() const;
    void impl_updateFromLayout();
    std::vector<Ref<UXLayer>> impl_overlayLayers();
    bool impl_directlyManagesLayerContent() { return true; }

    int32_t _questionState = 0;
    Ref<HXWReviewMoreAnswersLayer> _moreAnswersLayer;
    std::map<uint64_t, int32_t> _pendingStates;
};
