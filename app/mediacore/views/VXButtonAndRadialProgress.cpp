/*
 * Stacks a button and a progress ring in one control and shows at most one of them, as the mode
 * says. Initialisation creates both parts, and nearly every other method relies on them being
 * there. Layout stretches the button over the bounds and centres the ring at its fixed minimum
 * size. Titles, images and targets go to the button and progress goes to the ring, while the
 * ring's colour comes from an explicit progress colour or else from the tint.
 */
#include "app/mediacore/views/VXButtonAndRadialProgress.h"

#include "app/mediacore/views/VXRadialProgressButton.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"

OB_REGISTERS(VXButtonAndRadialProgress);

// The parts are null if the control was never initialised, hence the tests.
VXButtonAndRadialProgress::~VXButtonAndRadialProgress() {
    if (_button) _button->removeFromSuperview();
    if (_radialProgress) _radialProgress->removeFromSuperview();
}

void VXButtonAndRadialProgress::impl_initWithFrame(GFRect frame) {
    // The superclass initialiser goes first, because the common part adds subviews to a view that
    // must already be set up.
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    _commonInitWithFrame(frame);
}

void VXButtonAndRadialProgress::_commonInitWithFrame(GFRect frame) {
    _button = UXButton::buttonWithType(UXButtonTypeCustom);
    _button->setFrame(frame);
    _radialProgress = UXView::makeWithFrame<VXRadialProgressButton>(_centeredProgressFrameWithBounds(frame));
    // The ring starts hidden and the button visible, so a new control reads as mode 1 before any
    // mode is set.
    _radialProgress->setHidden(true);
    _disableInteraction = false;
    addSubview(_button.get());
    // Added after the button, so the ring lies above it.
    addSubview(_radialProgress.get());
}

// Only the size of the bounds is used; their origin is left out. For example, a ring box of 20 by
// 20 in bounds of 100 by 30 gets the origin (40, 5).
GFRect VXButtonAndRadialProgress::_centeredProgressFrameWithBounds(GFRect b) const {
    GFSize box = VXRadialProgressButton::minimumBoundingBox();
    return {{b.size.width / 2 - box.width / 2, b.size.height / 2 - box.height / 2}, box};
}

// The ring keeps its own size whatever the control's size, so a control smaller than the ring's
// box gets a negative origin and the ring sticks out evenly on both sides.
void VXButtonAndRadialProgress::impl_layoutSubviews() {
    _button->setFrame(bounds());
    _radialProgress->setFrame(_centeredProgressFrameWithBounds(bounds()));
}

void VXButtonAndRadialProgress::sizeToFit() {
    _button->sizeToFit();
    // The control takes its size from the button alone; the ring's box is not taken into account.
    // The button must be sized before its bounds are read.
    setBounds(_button->bounds());
    _radialProgress->setFrame(_centeredProgressFrameWithBounds(bounds()));
}

// A colour kept here also stops the ring from following later tint changes.
void VXButtonAndRadialProgress::setProgressColor(Ref<UXColor> color) {
    _progressColor = std::move(color);
    _radialProgress->setProgressColor(_progressColor);
}

void VXButtonAndRadialProgress::impl_tintColorDidChange() {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("tintColorDidChange"));
    // The tint reaches the ring only while no progress colour is set. The ring is tested too,
    // because a tint change can arrive before the common initialiser has made it.
    if (!_progressColor && _radialProgress) _radialProgress->setProgressColor(tintColor());
}

void VXButtonAndRadialProgress::setDisableInteraction(bool on) {
    // Returning early on an unchanged value leaves the ring's images and the control's interaction
    // flag alone, so something else that set them is not overridden by a repeated call.
    if (on == _disableInteraction) return;
    _disableInteraction = on;
    // Disabling takes the images out of the ring as well as blocking touches on the whole control,
    // the button included.
    _radialProgress->setShowImages(!on);
    setUserInteractionEnabled(!on);
}

// Visibility and enabling are set afresh on each call, so modes may follow one another in any
// order. For example, going from 2 to 3 hides the ring and shows the button, still disabled.
void VXButtonAndRadialProgress::setModeState(int32_t mode) {
    const bool buttonShown = mode == 1 || mode == 3;
    _button->setHidden(!buttonShown);
    _button->setEnabled(mode == 1);
    _radialProgress->setHidden(mode != 2);
    // The ring never takes taps of its own.
    _radialProgress->setEnabled(false);
}

// Worked out from what is visible, not from a stored mode, so the value doesn't round-trip: after
// setting 2 or 3 this reads 1, and after setting 0 it reads 0. Code that must tell the ring from
// the button has to look at the parts.
int32_t VXButtonAndRadialProgress::modeState() const {
    return (_button->isHidden() && _radialProgress->isHidden()) ? 0 : 1;
}

GFEdgeInsets VXButtonAndRadialProgress::contentEdgeInsets() const { return _button->contentEdgeInsets(); }
void VXButtonAndRadialProgress::setContentEdgeInsets(GFEdgeInsets insets) { _button->setContentEdgeInsets(insets); }
void VXButtonAndRadialProgress::setTitle_forState(std::string title, uint64_t state) {
    _button->setTitle_forState(std::move(title), state);
}
void VXButtonAndRadialProgress::setTitleColor_forState(Ref<UXColor> color, uint64_t state) {
    _button->setTitleColor_forState(std::move(color), state);
}
void VXButtonAndRadialProgress::setBackgroundImage_forState(Ref<UXImage> image, uint64_t state) {
    _button->setBackgroundImage_forState(std::move(image), state);
}
UXLabel* VXButtonAndRadialProgress::titleLabel() const { return _button->titleLabel(); }
// The target is registered on the inner button, so removal must go through the matching forwarder
// below to find it again.
void VXButtonAndRadialProgress::addTarget_action_forControlEvents(OBObject* target, OBSel action, uint64_t events) {
    _button->addTarget_action_forControlEvents(target, action, events);
}
void VXButtonAndRadialProgress::removeTarget_action_forControlEvents(OBObject* target, OBSel action, uint64_t events) {
    _button->removeTarget_action_forControlEvents(target, action, events);
}
float VXButtonAndRadialProgress::progress() const { return _radialProgress->progress(); }
void VXButtonAndRadialProgress::setProgress(float progress) { _radialProgress->setProgress(progress); }

// The impl_ methods are tied here to the selectors they answer, such as impl_layoutSubviews to
// "layoutSubviews". Entries marked as properties pair a getter with its setter, so modeState read
// through the runtime gives the same reduced answer as the direct call.
void VXButtonAndRadialProgress::obRegister(OBRegistry& r) {
    r.def<VXButtonAndRadialProgress, UXControl>("VXButtonAndRadialProgress")
        .ivar("_button", &VXButtonAndRadialProgress::_button)
        .ivar("_radialProgress", &VXButtonAndRadialProgress::_radialProgress)
        .ivar("_progressColor", &VXButtonAndRadialProgress::_progressColor)
        .ivar("_disableInteraction", &VXButtonAndRadialProgress::_disableInteraction)
        .exposed("button", &VXButtonAndRadialProgress::button)
        .exposed("radialProgress", &VXButtonAndRadialProgress::radialProgress)
        .property("progressColor", &VXButtonAndRadialProgress::progressColor, &VXButtonAndRadialProgress::setProgressColor)
        .property("disableInteraction", &VXButtonAndRadialProgress::disableInteraction,
                  &VXButtonAndRadialProgress::setDisableInteraction)
        .property("modeState", &VXButtonAndRadialProgress::modeState, &VXButtonAndRadialProgress::setModeState)
        .property("contentEdgeInsets", &VXButtonAndRadialProgress::contentEdgeInsets,
                  &VXButtonAndRadialProgress::setContentEdgeInsets)
        .exposed("setTitle:forState:", &VXButtonAndRadialProgress::setTitle_forState)
        .exposed("setTitleColor:forState:", &VXButtonAndRadialProgress::setTitleColor_forState)
        .exposed("setBackgroundImage:forState:", &VXButtonAndRadialProgress::setBackgroundImage_forState)
        .exposed("titleLabel", &VXButtonAndRadialProgress::titleLabel)
        .exposed("addTarget:action:forControlEvents:", &VXButtonAndRadialProgress::addTarget_action_forControlEvents)
        .exposed("removeTarget:action:forControlEvents:",
                 &VXButtonAndRadialProgress::removeTarget_action_forControlEvents)
        .property("progress", &VXButtonAndRadialProgress::progress, &VXButtonAndRadialProgress::setProgress)
        .exposed("sizeToFit", &VXButtonAndRadialProgress::sizeToFit)
        .exposed("_centeredProgressFrameWithBounds:", &VXButtonAndRadialProgress::_centeredProgressFrameWithBounds)
        .exposed("_commonInitWithFrame:", &VXButtonAndRadialProgress::_commonInitWithFrame)
        .dispatched("initWithFrame:", &VXButtonAndRadialProgress::impl_initWithFrame)
        .dispatched("layoutSubviews", &VXButtonAndRadialProgress::impl_layoutSubviews)
        .dispatched("tintColorDidChange", &VXButtonAndRadialProgress::impl_tintColorDidChange);
}
