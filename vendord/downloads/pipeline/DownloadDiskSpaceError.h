#pragma once
// Not enough space on the device for a download; the default button opens
// the storage settings.

#include "vendord/downloads/pipeline/DownloadError.h"

inline constexpr std::string_view DownloadDiskSpaceErrorSettingsURL = "prefs:root=General&path=USAGE";

class DownloadDiskSpaceError : public DownloadError {
public:
    static Ref<DownloadDiskSpaceError> make();
    bool canCoalesceWithError(const DownloadError* error) const override;
    Ref<VIUserNotification> copyUserNotification() const override;
    void performActionForResponseFlags(int64_t flags) override;
    static void obRegister(OBRegistry&);

protected:
    DownloadDiskSpaceError() = default;
    Ref<DownloadError> _newInstance() const override;
};
