/*
 * Registers the recovery response with the object runtime, exposing its download identifier and
 * result by name; the error and the setters are not exposed.
 */
#include "vendord/downloads/pipeline/ExpiredDownloadRecoveryResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(ExpiredDownloadRecoveryResponse);

void ExpiredDownloadRecoveryResponse::obRegister(OBRegistry& r) {
    r.def<ExpiredDownloadRecoveryResponse, OBObject>("ExpiredDownloadRecoveryResponse")
        .exposed("downloadIdentifier", &ExpiredDownloadRecoveryResponse::downloadIdentifier)
        .exposed("result", &ExpiredDownloadRecoveryResponse::result);
}
