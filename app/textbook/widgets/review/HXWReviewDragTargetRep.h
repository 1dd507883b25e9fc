#pragma once
// Draws one target point of a drag-and-drop question: a round button centred
// on the point that grows while a placard hovers over it, shows a placard on
// it, and after a check shows whether that placard is right. A state outside
// the images' table is reported and drawn as an empty target. Main thread only.

#include "app/textbook/widgets/reps/HXContainerRep.h"

#include <string>

class HXWReviewDragTargetLayout;

class HXWReviewDragTargetRep : public HXContainerRep {
public:
    static constexpr const char* kPulseAnimationKey = "HXWReviewImageWithTargetsPulseAnimation";
    static constexpr const char* kRelaxAnimationKey = "HXWReviewImageWithTargetsRelaxAnimation";
    static constexpr double kPulseDuration = 0.3, kRelaxDuration = 0.15;

    // The button image for a choice state and a radio state ("QuizButton-…"); an empty target's outside the table.
    static std::string imageNameForStates(int32_t choiceState, int32_t radioState);

    ~HXWReviewDragTargetRep() override;

    HXWReviewDragTargetLayout* targetLayout() const;
    int32_t choiceState() const noexcept { return _choiceState; }
    void setChoiceState(int32_t state);
    int32_t radioState() const noexcept { return _radioState; }
    void setRadioState(int32_t state) { setRadioState_animated(state, true); }
    void setRadioState_animated(int32_t state, bool animated);
    UXLayer* buttonLayer() const noexcept { return _buttonLayer.get(); }
    const std::string& shownImageName() const noexcept { return _shownImageName; }
    void updateButtonLayer();

    static void obRegister(OBRegistry&);

private:
    HXWReviewDragTargetRep() = default;
    OBObject* questionHost() const;
    void pulse();
    void relax();
    double presentationScale() const;
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);

    int32_t _choiceState = 0;
    int32_t _radioState = 0;
    Ref<UXLayer> _buttonLayer;
    std::string _shownImageName;
};
