/*
 * A title change can add a fade to the button's layer before the title itself is set. The
 * compact-bar state is only stored when it arrives and takes effect in the next layout pass, as a
 * scale on the image view.
 */
#include "app/reader/shell/controls/FLToolbarButton.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerTransition.h"

OB_REGISTERS(FLToolbarButton);

void FLToolbarButton::setTitle_forState_allowAnimation(std::string title, uint64_t state, bool allowAnimation) {
    // The normal state counts as shown even while the button is in another state, such as
    // highlighted.
    const bool shown = state == this->state() || state == UXControlStateNormal;
    // The old title must be compared before the new one is stored, or they would always match.
    // Outside a window the title simply changes.
    if (allowAnimation && shown && window() && title != titleForState(state)) {
        Ref<UXLayerTransition> fade = UXLayerTransition::animation();
        fade->setType(std::string(UXTransitionFade));
        fade->setDuration(titleFadeDuration);
        layer()->addAnimation_forKey(fade.get(), "FLToolbarButtonTitle");
    }
    setTitle_forState(std::move(title), state);
}

void FLToolbarButton::VXToolbarUpdateForMiniBarState(bool miniBar) {
    if (miniBar == _miniBar) return;
    _miniBar = miniBar;
    setNeedsLayout();
}

void FLToolbarButton::impl_layoutSubviews() {
    // The superclass lays out first; the image is scaled afterwards.
    obSendSuper<void>(this, obClassOf<VXTouchInsetsButton>(), OB_SEL("layoutSubviews"));
    if (UXImageView* image = imageView()) {
        const GFFloat s = _miniBar ? miniBarImageScale : 1;
        // The transform is set outright, not multiplied into the old one, so repeated layouts stay
        // at 0.75 and leaving the compact bar returns to exactly 1.
        image->setTransform(GFAffineTransformMakeScale(s, s));
    }
}

void FLToolbarButton::obRegister(OBRegistry& r) {
    using C = FLToolbarButton;
    r.def<C, VXTouchInsetsButton>("FLToolbarButton")
        .ivar("_miniBar", &C::_miniBar)
        .exposed("setTitle:forState:allowAnimation:", &C::setTitle_forState_allowAnimation)
        .exposed("VXToolbarUpdateForMiniBarState:", &C::VXToolbarUpdateForMiniBarState)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
