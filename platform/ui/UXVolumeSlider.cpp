/*
 * Ties a slider to the shared audio session, which is looked up by name at each use and called
 * through selectors, so its type is not needed here. Initialisation sets the range, hooks up the
 * slider's own value event and the session's notification, then reads the starting volume. After
 * that, moves go out through _valueChanged and outside changes come in through updateFromSession.
 */
#include "platform/ui/UXVolumeSlider.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(UXVolumeSlider);

Ref<OBObject> UXVolumeSlider::audioSession() {
    static const OBSel shared = obSel("sharedInstance");
    OBClass* cls = obClassNamed(UXVolumeSliderSessionClassName);
    if (!cls || !obRespondsToSelector(cls, shared)) return nullptr;
    return obSendBoxed(cls, shared).object();
}

UXVolumeSlider::~UXVolumeSlider() {
    // Only a slider that went through initWithFrame: has an observer to remove.
    if (_bound) OBNotificationCenter::defaultCenter()->removeObserver(this);
}

void UXVolumeSlider::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXSlider>(), OB_SEL("initWithFrame:"), frame);
    // Made by name, a view hears this once more: it binds the first time only.
    if (_bound) return;
    _bound = true;
    // The range is set before the first read, so the session's volume lands on a 0 to 1 scale.
    setMinimumValue(0);
    setMaximumValue(1);
    addTarget_action_forControlEvents(this, OB_SEL("_valueChanged:"), UXControlEventValueChanged);
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        this, OB_SEL("_outputVolumeDidChange:"), UXVolumeSliderVolumeDidChangeNotification, nullptr);
    updateFromSession();
}

void UXVolumeSlider::updateFromSession() {
    static const OBSel volume = obSel("outputVolume");
    Ref<OBObject> session = audioSession();
    // Without a session the slider is disabled and keeps its last value; a later call enables it
    // once a session is found.
    setEnabled(session != nullptr);
    if (!session) return;
    const double v = obSendBoxed(session.get(), volume).doubleValue();
    // A NaN or infinite volume is dropped and the slider stays where it was.
    if (std::isfinite(v)) setValue(float(v));
}

void UXVolumeSlider::_valueChanged(UXVolumeSlider*) {
    static const OBSel setVolume = obSel("setOutputVolume:");
    if (Ref<OBObject> session = audioSession()) obSendBoxed(session.get(), setVolume, {OBValue(double(value()))});
}

void UXVolumeSlider::_outputVolumeDidChange(OBNotification*) {
    // The finger wins over the echoes of its own changes.
    if (!isTracking()) updateFromSession();
}

void UXVolumeSlider::obRegister(OBRegistry& r) {
    r.def<UXVolumeSlider, UXSlider>("UXVolumeSlider")
        .exposed("updateFromSession", &UXVolumeSlider::updateFromSession)
        .exposed("_valueChanged:", &UXVolumeSlider::_valueChanged)
        .exposed("_outputVolumeDidChange:", &UXVolumeSlider::_outputVolumeDidChange)
        .dispatched("initWithFrame:", &UXVolumeSlider::impl_initWithFrame);
}
