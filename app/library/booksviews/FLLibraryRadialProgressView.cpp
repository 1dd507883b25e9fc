/*
 * Drives a radial button from an observed progress status. Setting a status ends the old
 * observations, starts new ones and reads the values at once; after that each change reported by
 * the status leads back to the same two update methods. The status may be null, which shows as no
 * progress and not paused.
 */
#include "app/library/booksviews/FLLibraryRadialProgressView.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"

#include <cmath>

OB_REGISTERS(FLLibraryRadialProgressView);

FLLibraryRadialProgressView::FLLibraryRadialProgressView() = default;

// Going away is no status change: the observations end without telling anyone.
FLLibraryRadialProgressView::~FLLibraryRadialProgressView() { impl_setProgressStatus(nullptr); }

// Dispatched, so the screen reader's category hears each new status.
void FLLibraryRadialProgressView::setProgressStatus(Ref<OBObject> status) {
    obSend<void>(this, OB_SEL("setProgressStatus:"), std::move(status));
}

void FLLibraryRadialProgressView::impl_setProgressStatus(Ref<OBObject> status) {
    // Setting the same status again keeps the running observations.
    if (status == _progressStatus) return;
    // The observations watch the old status, so they end before the reference to it is replaced.
    _progressObservation = nullptr;
    _stateObservation = nullptr;
    _progressStatus = std::move(status);
    if (_progressStatus) {
        Weak<FLLibraryRadialProgressView> weak(this);
        // The view owns the observation, so the handler holds the view weakly; a strong reference
        // would keep the view alive through its own member.
        _progressObservation = obObserve(_progressStatus.get(), "progressValue", 0, [weak](OBObject*, const OBDictionary&) {
            if (Ref<FLLibraryRadialProgressView> self = weak.lock()) self->_updateProgress();
        });
        // Only a download has a state to follow; any other status just moves the ring.
        if (obCast<FLLibraryDownloadStatus>(_progressStatus))
            _stateObservation = obObserve(_progressStatus.get(), "state", 0, [weak](OBObject*, const OBDictionary&) {
                if (Ref<FLLibraryRadialProgressView> self = weak.lock()) self->_updatePaused();
            });
    }
    // Both are read straight away, so a new status shows without waiting for its first change, and
    // a null one clears the button.
    _updateProgress();
    _updatePaused();
}

void FLLibraryRadialProgressView::_updateProgress() {
    auto* status = dynamic_cast<FLLibraryProgressStatus*>(_progressStatus.get());
    // A missing status reads as 0. Infinite values are turned into 0 below as well, while 0.25
    // passes through as a quarter.
    const double value = status ? status->progressValue() : 0;
    // A value that is not a number draws no ring.
    setProgress(std::isfinite(value) ? float(value) : 0.f);
}

void FLLibraryRadialProgressView::_updatePaused() {
    Ref<FLLibraryDownloadStatus> download = obCast<FLLibraryDownloadStatus>(_progressStatus);
    // State 6 alone selects the button; a status that is no download leaves it unselected.
    setSelected(download && download->state() == 6);
}

void FLLibraryRadialProgressView::obRegister(OBRegistry& r) {
    using C = FLLibraryRadialProgressView;
    r.def<C, VXRadialProgressButton>("FLLibraryRadialProgressView")
        .ivar("_progressStatus", &C::_progressStatus, "@\"<FLLibraryProgressStatus>\"")
        .property("progressStatus", &C::progressStatus)
        .dispatched("setProgressStatus:", &C::impl_setProgressStatus);
}
