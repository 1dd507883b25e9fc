#pragma once
// What one picture answer's button asks of its question: its picture, whether
// it takes presses, what its press does, and the radio button at its lower
// left corner showing the answer's mark and whether it is chosen or pressed.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class HXWReviewChoice;
class OBRegistry;
class RVUImage;
class UXLayer;

class HXWReviewImageAnswerChoiceState : public OBObject {
public:
    // "initWithChoice:questionRep:questionHost:"
    static Ref<HXWReviewImageAnswerChoiceState> makeWithChoice_questionRep_questionHost(HXWReviewChoice* choice, OBObject* questionRep,
                                                                                        OBObject* questionHost);
    ~HXWReviewImageAnswerChoiceState() override;

    bool pressed() const noexcept { return _pressed; }
    void setPressed(bool pressed) { _pressed = pressed; }
    int32_t choiceState() const noexcept { return _choiceState; }
    void setChoiceState(int32_t state);
    int32_t radioState() const noexcept { return _radioState; }
    void setRadioState(int32_t state);
    OBObject* questionRep() const { return _questionRep.lock().get(); }
    OBObject* questionHost() const { return _questionHost.lock().get(); }
    HXWReviewChoice* choice() const noexcept { return _choice.get(); }
    UXLayer* radioButtonLayer() const noexcept { return _radioButtonLayer.get(); }
    bool selected() const;
    std::string choiceAccessibilityDescription() const;

    void updateRadioState();
    uint64_t p_choiceIndex() const;

    // The button's delegate.
    void buttonControlWasPressed(OBObject* button);
    int64_t buttonControlState(OBObject* button) const;
    Ref<RVUImage> buttonControl_imageForState_highlighted(OBObject* button, int64_t state, bool highlighted) const;
    void buttonControlHighlightedDidChange(OBObject* button);
    void p_setImagePressed_forButton(bool pressed, OBObject* button);
    void buttonControl_addAdditionalChildLayersToArray(OBObject* button, std::vector<Ref<UXLayer>>* layers);

    static void obRegister(OBRegistry&);

private:
    HXWReviewImageAnswerChoiceState() = default;

    bool _pressed = false;
    int32_t _choiceState = 0;
    int32_t _radioState = 0;
    Weak<OBObject> _questionRep;
    Weak<OBObject> _questionHost;
    Ref<HXWReviewChoice> _choice;
    Ref<UXLayer> _radioButtonLayer;
};
