#pragma once
// A download that failed for a reason the user may retry. Folds failures of
// the same kind, install errors apart from the rest; retry resets the
// downloads, and the alternate button cancels them where the device offers it.

#include "vendord/downloads/pipeline/DownloadError.h"

class OBError;

class DownloadGenericError : public DownloadError {
public:
    static Ref<DownloadGenericError> initWithError(Ref<OBError> error);
    OBError* error() const noexcept { return _error.get(); }

    bool canCoalesceWithError(const DownloadError* error) const override;
    Ref<VIUserNotification> copyUserNotification() const override;
    void performActionForResponseFlags(int64_t flags) override;
    // An error of installing, not of downloading.
    static bool _isInstallError(const OBError* error);

    static void obRegister(OBRegistry&);

protected:
    DownloadGenericError() = default;
    Ref<DownloadError> _newInstance() const override;
    void _copyOwnFieldsTo(DownloadError* copy) const override;

private:
    std::string _notificationTitle() const;
    std::string _notificationBody() const;
    void _retryDownloads() const;
    void _cancelDownloads() const;
    Ref<OBError> _error;
};
