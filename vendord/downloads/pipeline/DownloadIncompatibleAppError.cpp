#include "vendord/downloads/pipeline/DownloadIncompatibleAppError.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIUserNotification.h"

OB_REGISTERS(DownloadIncompatibleAppError);

Ref<DownloadIncompatibleAppError> DownloadIncompatibleAppError::make() { return adopt(new DownloadIncompatibleAppError()); }
Ref<DownloadError> DownloadIncompatibleAppError::_newInstance() const { return make(); }

Ref<VIUserNotification> DownloadIncompatibleAppError::copyUserNotification() const {
    Ref<OBError> error = VIDeviceIncompatibleAppErrorWithAppTitle(downloadTitle().value_or(std::string()));
    std::string reason = error->userInfo()[OBLocalizedFailureReasonErrorKey].stringValue();
    return makeNotification(reason, std::string(), storeFrameworkString("OK"), true);
}

void DownloadIncompatibleAppError::obRegister(OBRegistry& r) {
    r.def<DownloadIncompatibleAppError, DownloadError>("DownloadIncompatibleAppError");
}
