/*
 * Describes the download controller protocol to the runtime, pairing each required selector with
 * its C++ signature so that a class can adopt it by name.
 */
#include "FLBookDownloadController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterFLBookDownloadControllerProtocol);

void obRegisterFLBookDownloadControllerProtocol(OBRegistry& r) {
    // A class that adopts the protocol names this same string in its registration.
    r.protocol("FLBookDownloadController")
        .required<void()>("updateDownloadStatus")
        .required<void(const std::string&)>("pauseDownloadForAssetID:")
        .required<void(const std::string&)>("resumeDownloadForAssetID:")
        .required<void(const std::string&)>("cancelDownloadForAssetID:")
        .required<void(const std::string&)>("restartDownloadForAssetID:")
        .required<void(const std::string&, const std::string&)>("togglePausedForAssetID:orTemporaryAssetID:")
        .required<bool()>("explicitContentRestricted")
        .required<void(bool)>("setExplicitContentRestricted:");
}
