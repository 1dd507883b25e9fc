/*
 * Keeps one slider and the shared audio session's output volume in step in both directions. A drag
 * sends changeVolume:, which writes the session; an observer added in viewDidLoad writes the
 * session's volume back to the slider. Releasing the views or destroying the controller removes
 * the observer, and a later load builds a new slider and observes again.
 */
#include "app/reader/shell/appearance/FLAudioController.h"

#include "app/reader/shell/appearance/FLPopoverSlider.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/media/OBAudioSession.h"

OB_REGISTERS(FLAudioController);

FLAudioController::~FLAudioController() { stopFollowingVolume(); }

UXSlider* FLAudioController::volumeSlider() {
    if (!_volumeSlider)
        _volumeSlider = flMakePopoverSlider(this, OB_SEL("changeVolume:"), OBAudioSession::sharedInstance()->outputVolume());
    return _volumeSlider.get();
}

void FLAudioController::changeVolume(OBObject* sender) {
    if (auto* control = dynamic_cast<UXSlider*>(sender)) OBAudioSession::sharedInstance()->setOutputVolume(control->value());
}

void FLAudioController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    setPreferredContentSize(kFLPopoverSliderSize);
}

void FLAudioController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLoad"));
    flPlacePopoverSlider(this, volumeSlider());
    // One observer is enough across repeated loads, because its block looks up _volumeSlider when
    // it runs instead of capturing a slider.
    if (_volumeObserver) return;
    // The volume also changes from the device's buttons while the popover shows.
    Weak<FLAudioController> weak(this);
    _volumeObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBAudioSessionOutputVolumeDidChangeNotification, OBAudioSession::sharedInstance(), nullptr, [weak](OBNotification*) {
            // The weak reference keeps the notification center from holding the controller alive
            // through the block. The slider is checked too, since it is null once the views are
            // released.
            if (Ref<FLAudioController> self = weak.lock(); self && self->_volumeSlider)
                self->_volumeSlider->setValue(OBAudioSession::sharedInstance()->outputVolume());
        });
}

void FLAudioController::stopFollowingVolume() {
    // May run twice, from releaseViews and then from the destructor: the second call finds null
    // and removes nothing.
    if (_volumeObserver) OBNotificationCenter::defaultCenter()->removeObserver(_volumeObserver.get());
    _volumeObserver = nullptr;
}

void FLAudioController::impl_releaseViews() {
    // Following stops before the slider is dropped, and the superclass releases its views last.
    stopFollowingVolume();
    _volumeSlider = nullptr;
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("releaseViews"));
}

void FLAudioController::obRegister(OBRegistry& r) {
    using C = FLAudioController;
    r.def<C, FLViewController>("FLAudioController")
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .exposed("changeVolume:", &C::changeVolume)
        .ivar("_volumeSlider", &C::_volumeSlider);
}
