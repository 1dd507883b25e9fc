/*
 * Builds a system button inside a vibrancy view inside a blur view, and can rearrange them to work
 * without the blur. The three parts are made once, at initialisation, and update() then only moves
 * them about and sets or clears the blur's mask according to _includeBlur.
 */
#include "DXVibrancyButton.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBlurEffect.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXVibrancyEffect.h"
#include "platform/ui/UXVisualEffectView.h"

OB_REGISTERS(DXVibrancyButton);

namespace {

constexpr uint64_t kFlexibleSize = UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight;

// The mask makes the part follow later size changes, so a view created with an empty frame still
// fills out when it is resized.
void fill(UXView* view, GFRect bounds) {
    view->setFrame(bounds);
    view->setAutoresizingMask(kFlexibleSize);
}

}  // namespace

DXVibrancyButton::DXVibrancyButton() = default;
DXVibrancyButton::~DXVibrancyButton() = default;

void DXVibrancyButton::impl_initWithFrame(GFRect frame) {
    // The base runs first, because commonInit sizes the parts from bounds().
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    // Made by name, a view hears this once more: its parts are made the first time only.
    if (!_button) commonInit();
}

void DXVibrancyButton::commonInit() {
    _includeBlur = true;
    setBackgroundColor(UXColor::clearColor());
    const GFRect b = bounds();
    Ref<UXBlurEffect> blur = UXBlurEffect::effectWithStyle(UXBlurEffectStyleExtraLight);
    _blurView = UXVisualEffectView::makeWithEffect(blur.get());
    fill(_blurView.get(), b);
    addSubview(_blurView.get());
    // The vibrancy effect is derived from the same blur effect that it is shown over.
    _vibrancyView = UXVisualEffectView::makeWithEffect(UXVibrancyEffect::effectForBlurEffect(blur.get()).get());
    fill(_vibrancyView.get(), b);
    // Subviews of an effect view go into its contentView, not into the view itself.
    _blurView->contentView()->addSubview(_vibrancyView.get());
    _button = UXButton::buttonWithType(UXButtonTypeSystem);
    _button->setTitle_forState("", UXControlStateNormal);
    fill(_button.get(), b);
    _vibrancyView->contentView()->addSubview(_button.get());
}

// Does nothing until the parts exist. Both effect views are detached first, so either arrangement
// is built from the same start and repeated calls are harmless.
void DXVibrancyButton::update() {
    if (!_blurView || !_vibrancyView || !_button) return;
    _vibrancyView->removeFromSuperview();
    _blurView->removeFromSuperview();
    if (_includeBlur) {
        addSubview(_blurView.get());
        _blurView->contentView()->addSubview(_vibrancyView.get());
        // The blur shows only where the button draws.
        _blurView->layer()->setMask(_button->layer());
    } else {
        // Without the blur, the vibrancy view hangs directly from this view and the blur view
        // stays detached, though still owned for a later switch back.
        addSubview(_vibrancyView.get());
        _blurView->layer()->setMask(nullptr);
        // A layer taken for a mask left its place in the tree: the button draws again from its view.
        _vibrancyView->contentView()->addSubview(_button.get());
    }
}

void DXVibrancyButton::obRegister(OBRegistry& r) {
    using C = DXVibrancyButton;
    r.def<C, UXView>("DXVibrancyButton")
        .ivar("includeBlur", &C::_includeBlur)
        .ivar("button", &C::_button)
        .ivar("blurView", &C::_blurView)
        .ivar("vibrancyView", &C::_vibrancyView)
        .property("includeBlur", &C::includeBlur, &C::setIncludeBlur)
        .exposed("button", &C::button)
        .exposed("blurView", &C::blurView)
        .exposed("vibrancyView", &C::vibrancyView)
        .exposed("commonInit", &C::commonInit)
        .exposed("update", &C::update)
        .dispatched("initWithFrame:", &C::impl_initWithFrame);
}
