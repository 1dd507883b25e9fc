#pragma once
// The rep of a review's button row: it draws the two arrows (hidden at once the
// first time, faded in and out over 0.15 s afterwards) and styles the
// check-answer button for its state (a blue fill to check, an outline to try
// again, clear or start over) with its label. Presses of a visible arrow or of
// the enabled check-answer button go to its delegate, the widget's rep
// ("reviewControls:buttonPressed:", with the button's tag). Main thread only.

#include "app/textbook/widgets/canvas/HXWControlContainerRep.h"
#include "app/textbook/widgets/review/HXWReviewCheckButtonState.h"

#include <cstdint>

class HXWButtonControlRep;
class HXWLabelLayer;
class HXWReviewControlsLayout;
class RVUImage;

class HXWReviewControlsRep : public HXWControlContainerRep {
public:
    static constexpr double kArrowFade = 0.15;

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);

    HXWReviewControlsLayout* controlsLayout() const;
    // The delegate (the container's, "delegate"): the widget's rep, told of presses.

    bool prevButtonHidden() const noexcept { return _prevButtonHidden; }
    void setPrevButtonHidden(bool hidden);
    bool nextButtonHidden() const noexcept { return _nextButtonHidden; }
    void setNextButtonHidden(bool hidden);
    bool checkAnswerButtonDisabled() const noexcept { return _checkAnswerButtonDisabled; }
    void setCheckAnswerButtonDisabled(bool disabled);
    int32_t checkAnswerButtonState() const noexcept { return _checkAnswerButtonState; }
    void setCheckAnswerButtonState(int32_t state);
    bool prevButtonHiddenStateChanged() const noexcept { return _prevButtonHiddenStateChanged; }
    void setPrevButtonHiddenStateChanged(bool changed) { _prevButtonHiddenStateChanged = changed; }
    bool nextButtonHiddenStateChanged() const noexcept { return _nextButtonHiddenStateChanged; }
    void setNextButtonHiddenStateChanged(bool changed) { _nextButtonHiddenStateChanged = changed; }
    bool animatePrevButton() const noexcept { return _animatePrevButton; }
    void setAnimatePrevButton(bool animate) { _animatePrevButton = animate; }
    bool animateNextButton() const noexcept { return _animateNextButton; }
    void setAnimateNextButton(bool animate) { _animateNextButton = animate; }
    HXWLabelLayer* checkAnswerButtonLabel() const noexcept { return _checkAnswerButtonLabel.get(); }
    // The rep of the button of that tag on the canvas, none when it has none.
    HXWButtonControlRep* buttonRepForTag(uint64_t tag) const;

    // Its buttons' questions and news.
    bool control_isInteractionEnabledForRep(OBObject* control, OBObject* rep);
    void control_repWasAdded(OBObject* control, OBObject* rep);
    void control_repWillBeRemoved(OBObject*, OBObject*) {}
    void buttonControlWasPressed(OBObject* button);
    Ref<RVUImage> buttonControl_imageForState_highlighted(OBObject* button, int64_t state, bool highlighted);
    bool buttonControlUseContentsScaleForImageCache(OBObject*) const { return true; }
    bool buttonControlAdjustImageWhenHighlighted(OBObject*) const { return false; }
    void buttonControl_didUpdateLayer(OBObject* button, UXLayer* layer);
    void p_animateButtonLayer_hide(UXLayer* layer, bool hide);

    static void obRegister(OBRegistry&);

private:
    HXWReviewControlsRep() = default;
    double viewScale() const;
    double contentsScale() const;
    void updateArrowLayer(UXLayer* layer, bool hidden, bool& changed, bool& animate);
    void updateCheckAnswerLayer(HXWButtonControlRep* button, UXLayer* layer);
    void updateCheckAnswerLabel(UXLayer* layer);

    bool _prevButtonHidden = false;
    bool _nextButtonHidden = false;
    bool _checkAnswerButtonDisabled = true;
    bool _prevButtonHiddenStateChanged = false;
    bool _nextButtonHiddenStateChanged = false;
    bool _animatePrevButton = false;
    bool _animateNextButton = false;
    int32_t _checkAnswerButtonState = HXWReviewCheckButtonStateCheckAnswer;
    Ref<HXWLabelLayer> _checkAnswerButtonLabel;
};
