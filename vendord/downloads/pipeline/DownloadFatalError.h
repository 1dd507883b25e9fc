#pragma once
// A download that cannot succeed: one alert for every such failure at once.

#include "vendord/downloads/pipeline/DownloadError.h"

class DownloadFatalError : public DownloadError {
public:
    static Ref<DownloadFatalError> make();
    bool canCoalesceWithError(const DownloadError* error) const override;
    Ref<VIUserNotification> copyUserNotification() const override;
    static void obRegister(OBRegistry&);

protected:
    DownloadFatalError() = default;
    Ref<DownloadError> _newInstance() const override;
};
