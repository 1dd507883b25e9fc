#pragma once
// The download button of a library row: a radial progress button whose ring follows a library
// progress status and which looks paused (selected) while a download is paused.
#include "app/mediacore/views/VXRadialProgressButton.h"

class OBKeyValueObservation;

class FLLibraryRadialProgressView : public VXRadialProgressButton {
public:
    FLLibraryRadialProgressView();
    ~FLLibraryRadialProgressView() override;

    // An object adopting FLLibraryProgressStatus, or nil.
    const Ref<OBObject>& progressStatus() const noexcept { return _progressStatus; }
    void setProgressStatus(Ref<OBObject> status);

    static void obRegister(OBRegistry&);

private:
    void impl_setProgressStatus(Ref<OBObject> status);
    void _updateProgress();
    void _updatePaused();

    Ref<OBObject> _progressStatus;
    Ref<OBKeyValueObservation> _progressObservation;
    Ref<OBKeyValueObservation> _stateObservation;
};
