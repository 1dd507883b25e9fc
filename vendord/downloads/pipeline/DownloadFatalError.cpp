#include "vendord/downloads/pipeline/DownloadFatalError.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIUserNotification.h"

OB_REGISTERS(DownloadFatalError);

Ref<DownloadFatalError> DownloadFatalError::make() { return adopt(new DownloadFatalError()); }
Ref<DownloadError> DownloadFatalError::_newInstance() const { return make(); }

bool DownloadFatalError::canCoalesceWithError(const DownloadError* error) const { return isSameClassAs(error); }

Ref<VIUserNotification> DownloadFatalError::copyUserNotification() const {
    std::string header = storeFrameworkString(downloadCount() < 2 ? "DOWNLOAD_FAILED_TITLE_GENERIC" : "DOWNLOAD_FAILED_TITLE_GENERIC_PLURAL");
    std::string message = downloadTitle() ? countedString(true, "DOWNLOAD_FATAL_MESSAGE_%@", "DOWNLOAD_FATAL_MESSAGE_ONE_%@",
                                                          "DOWNLOAD_FATAL_MESSAGE_PLURAL_%@_%ld")
                                          : std::string();
    return makeNotification(header, message, storeFrameworkString("DOWNLOAD_FAILED_DONE"), false);
}

void DownloadFatalError::obRegister(OBRegistry& r) { r.def<DownloadFatalError, DownloadError>("DownloadFatalError"); }
