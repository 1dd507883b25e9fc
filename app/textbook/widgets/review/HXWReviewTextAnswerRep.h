#pragma once
// The rep of one text answer: the round radio button in front of the numbered
// text, showing the answer's mark and whether it is chosen or pressed. A press
// rocks the answer about the point 47 points in (the pressed side dips, the
// other grows); a press that ends on the answer chooses it through the host.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

class HXWReviewTextAnswerLayout;
class UXLayer;

class HXWReviewTextAnswerRep : public RVDContainerRep, public RVDGestureTarget {
public:
    enum PressTarget : int32_t { kNoPress = 0, kRadioSide = 1, kTextSide = 2 };
    static constexpr double kTextPressScale = 0.85, kRadioPressScale = 0.7;

    ~HXWReviewTextAnswerRep() override;

    HXWReviewTextAnswerLayout* answerLayout() const;
    bool pressed() const noexcept { return _pressed; }
    void setPressed(bool pressed);
    int32_t state() const noexcept { return _state; }
    void setState(int32_t state);
    int32_t radioState() const noexcept { return _radioState; }
    void setRadioState(int32_t radioState);
    int32_t pressTarget() const noexcept { return _pressTarget; }
    void setPressTarget(int32_t target);
    UXLayer* radioButtonLayer() const noexcept { return _radioButtonLayer.get(); }

    void updateRadioState();
    uint64_t p_choiceIndex() const;
    void p_selectAnswer();
    std::string p_answerText() const;
    std::string p_answerAccessibilityDescription() const;
    OBObject* p_questionRep() const;
    OBObject* p_questionHost() const;
    bool allowTrackingContainedRep(OBObject*) const { return false; }

    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;

    static void obRegister(OBRegistry&);

private:
    HXWReviewTextAnswerRep() = default;
    int32_t pressTargetAt(GFPoint natural) const;
    void invalidateCanvasLayers();
    UXLayer* textLayer() const;
    void impl_wasAddedToParent();
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);
    bool impl_directlyManagesLayerContent() { return true; }
    uint32_t impl_hitTestOptions() { return RVDHitTestSelf; }

    bool _pressed = false;
    int32_t _state = 0;
    int32_t _radioState = 0;
    int32_t _pressTarget = kNoPress;
    Ref<UXLayer> _radioButtonLayer;
};
