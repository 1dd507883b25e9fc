#include "vendord/downloads/pipeline/DownloadGenericError.h"

#include "platform/core/OBError.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSDevice.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"

#include <map>

OB_REGISTERS(DownloadGenericError);

namespace {

const std::string kClassName = "DownloadGenericError";

const char* titleKeyForKind(const std::string& kind) {
    static const std::map<std::string_view, const char*> keys{
        {VSDownloadKindAudiobook, "DOWNLOAD_FAILED_TITLE_AUDIOBOOK"},
        {VSDownloadKindMovie, "DOWNLOAD_FAILED_TITLE_MOVIE"},
        {VSDownloadKindMusic, "DOWNLOAD_FAILED_TITLE_SONG"},
        {VSDownloadKindCoachedAudio, "DOWNLOAD_FAILED_TITLE_SONG"},
        {VSDownloadKindMusicVideo, "DOWNLOAD_FAILED_TITLE_MUSIC_VIDEO"},
        {VSDownloadKindPodcast, "DOWNLOAD_FAILED_TITLE_PODCAST"},
        {VSDownloadKindVideoPodcast, "DOWNLOAD_FAILED_TITLE_PODCAST"},
        {VSDownloadKindRingtone, "DOWNLOAD_FAILED_TITLE_RINGTONE"},
        {VSDownloadKindSoftwareApplication, "DOWNLOAD_FAILED_TITLE_APPLICATION"},
        {VSDownloadKindTelevisionEpisode, "DOWNLOAD_FAILED_TITLE_TV"},
        {VSDownloadKindTone, "DOWNLOAD_FAILED_TITLE_TONE"},
    };
    auto found = keys.find(kind);
    return found != keys.end() ? found->second : "DOWNLOAD_FAILED_TITLE_GENERIC";
}

}  // namespace

Ref<DownloadGenericError> DownloadGenericError::initWithError(Ref<OBError> error) {
    Ref<DownloadGenericError> made = adopt(new DownloadGenericError());
    made->_error = std::move(error);
    return made;
}

Ref<DownloadError> DownloadGenericError::_newInstance() const { return adopt(new DownloadGenericError()); }

void DownloadGenericError::_copyOwnFieldsTo(DownloadError* copy) const { static_cast<DownloadGenericError*>(copy)->_error = _error; }

bool DownloadGenericError::_isInstallError(const OBError* error) {
    return error && (error->domain() == VSSetterlingErrorDomain || (error->domain() == VSErrorDomain && error->code() == 10));
}

bool DownloadGenericError::canCoalesceWithError(const DownloadError* error) const {
    if (!isSameClassAs(error) || error->downloadKind() != downloadKind()) return false;
    return _isInstallError(_error.get()) == _isInstallError(static_cast<const DownloadGenericError*>(error)->_error.get());
}

std::string DownloadGenericError::_notificationTitle() const {
    std::string key = titleKeyForKind(downloadKind());
    if (downloadCount() >= 2) key += "_PLURAL";
    return storeFrameworkString(key);
}

std::string DownloadGenericError::_notificationBody() const {
    if (downloadTitle()) {
        if (_isInstallError(_error.get()))
            return countedString(true, "INSTALL_FAILED_BODY_FORMAT_%@", "INSTALL_FAILED_BODY_FORMAT_ONE_%@",
                                 "INSTALL_FAILED_BODY_FORMAT_PLURAL_%@_%ld");
        return countedString(true, "DOWNLOAD_FAILED_BODY_FORMAT_%@", "DOWNLOAD_FAILED_BODY_FORMAT_ONE_%@",
                             "DOWNLOAD_FAILED_BODY_FORMAT_PLURAL_%@_%ld");
    }
    if (downloadCount() == 1) return storeFrameworkString("DOWNLOAD_FAILED_BODY_GENERIC");
    std::string count = OBNumberFormatter::localizedStringFromNumber_numberStyle(int64_t(downloadCount()), OBNumberFormatterDecimalStyle);
    return obStringWithFormat(storeFrameworkString("DOWNLOAD_FAILED_BODY_GENERIC_PLURAL_%@"), count);
}

Ref<VIUserNotification> DownloadGenericError::copyUserNotification() const {
    return makeNotification(_notificationTitle(), _notificationBody(), storeFrameworkString("DOWNLOAD_FAILED_RETRY"), false,
                            storeFrameworkString("DOWNLOAD_FAILED_DONE"));
}

void DownloadGenericError::_retryDownloads() const {
    VSDebugLog(2, "%@: Retry downloads from error alert", kClassName);
    DownloadIDOrderedSet ids = downloadIdentifiers();
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock(
        [&](DownloadsTransaction* transaction) { return transaction->resetDownloadsWithIdentifiers(ids); });
}

void DownloadGenericError::_cancelDownloads() const {
    VSDebugLog(2, "%@: Cancel downloads from error alert", kClassName);
    DownloadIDOrderedSet ids = downloadIdentifiers();
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        for (int64_t id : ids)
            if (!transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseCanceled, false)) return false;
        return true;
    });
}

void DownloadGenericError::performActionForResponseFlags(int64_t flags) {
    if (flags == VIUserNotificationResponseDefault) return _retryDownloads();
    OBValue deviceClass = PSDevice::currentDevice()->propertyForKey("DeviceClassNumber");
    if (flags == VIUserNotificationResponseAlternate && (deviceClass.isNull() ? -1 : deviceClass.longLongValue()) == 4) _cancelDownloads();
}

void DownloadGenericError::obRegister(OBRegistry& r) {
    r.def<DownloadGenericError, DownloadError>("DownloadGenericError").exposed("error", &DownloadGenericError::error);
}
