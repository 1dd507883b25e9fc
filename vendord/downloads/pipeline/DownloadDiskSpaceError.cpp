/*
 * Builds the alert for a full device and acts on its answer. The text depends on whether the error
 * has a title and how many downloads it stands for; the default button then leads to the settings
 * URL through an operation on the main queue.
 */
#include "vendord/downloads/pipeline/DownloadDiskSpaceError.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIOpenURLOperation.h"
#include "platform/frameworks/storefw/VIOpenURLRequest.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIUserNotification.h"

OB_REGISTERS(DownloadDiskSpaceError);

Ref<DownloadDiskSpaceError> DownloadDiskSpaceError::make() { return adopt(new DownloadDiskSpaceError()); }
// Lets the base's copy() produce this class, and with it this alert and action.
Ref<DownloadError> DownloadDiskSpaceError::_newInstance() const { return make(); }

// The class alone decides; download kinds are not compared, so failures of different kinds share
// one alert.
bool DownloadDiskSpaceError::canCoalesceWithError(const DownloadError* error) const { return isSameClassAs(error); }

Ref<VIUserNotification> DownloadDiskSpaceError::copyUserNotification() const {
    std::string message;
    // An unset or empty title would leave a hole in the specific texts, so it takes the general
    // ones. One download titled "Atlas" is named; one without a title becomes "this item".
    if (downloadTitle() && !downloadTitle()->empty())
        message = countedString(false, "NOT_ENOUGH_SPACE_SPECIFIC_%@", "NOT_ENOUGH_SPACE_SPECIFIC_PLUS_ONE_%@",
                                "NOT_ENOUGH_SPACE_SPECIFIC_PLURAL_%@_%ld");
    else
        message = storeServicesString(downloadCount() == 1 ? "NOT_ENOUGH_SPACE_SINGULAR" : "NOT_ENOUGH_SPACE_PLURAL");
    return makeNotification(storeServicesString("NOT_ENOUGH_SPACE_TITLE"), message, storeServicesString("NOT_ENOUGH_SPACE_SETTINGS"),
                            false, storeFrameworkString("OK"));
}

void DownloadDiskSpaceError::performActionForResponseFlags(int64_t flags) {
    // Any other answer, such as the alternate "OK" button, ends here and changes nothing.
    if (flags != VIUserNotificationResponseDefault) return;
    Ref<VIOpenURLRequest> request = VIOpenURLRequest::initWithURL(OBURL::URLWithString(std::string(DownloadDiskSpaceErrorSettingsURL)));
    request->setMelodexStoreURL(false);
    VIOperationQueue::mainQueue()->addOperation(VIOpenURLOperation::initWithOpenURLRequest(request.get()).get());
}

void DownloadDiskSpaceError::obRegister(OBRegistry& r) { r.def<DownloadDiskSpaceError, DownloadError>("DownloadDiskSpaceError"); }
