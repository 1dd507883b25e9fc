#pragma once
// The audio popover: one slider that sets the audio session's output volume
// and follows it when the volume changes elsewhere.

#include "app/reader/shell/base/FLViewController.h"
#include "platform/ui/UXSlider.h"

class FLAudioController : public FLViewController {
public:
    FLAudioController() = default;
    ~FLAudioController() override;
    static Ref<FLAudioController> make() { return makeController<FLAudioController>(); }

    // Made on first use, at the session's output volume.
    UXSlider* volumeSlider();
    // "changeVolume:": the slider's value becomes the session's output volume.
    void changeVolume(OBObject* sender);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_viewDidLoad();
    void impl_releaseViews();
    void stopFollowingVolume();

    Ref<UXSlider> _volumeSlider;
    Ref<OBObject> _volumeObserver;
};
