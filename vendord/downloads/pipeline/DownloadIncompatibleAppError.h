#pragma once
// An application this device cannot run. Never folds.

#include "vendord/downloads/pipeline/DownloadError.h"

class DownloadIncompatibleAppError : public DownloadError {
public:
    static Ref<DownloadIncompatibleAppError> make();
    Ref<VIUserNotification> copyUserNotification() const override;
    static void obRegister(OBRegistry&);

protected:
    DownloadIncompatibleAppError() = default;
    Ref<DownloadError> _newInstance() const override;
};
