#pragma once
// Fetches an application's icon from the store's thumbnail URL and hands it to
// the application's placeholder once the placeholder is installed, unless the
// placeholder already has icons of its own.

#include "platform/core/OBData.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/downloads/database/ApplicationHandle.h"

#include <optional>

class OBRegistry;
class OBURL;

class LoadSoftwareThumbnailOperation : public VIOperation {
public:
    // The most icon data handed to a placeholder, and how long the hand-over waits for its install.
    static constexpr size_t maximumIconBytes = size_t(1) << 20;
    static constexpr double installWait = 60;

    static Ref<LoadSoftwareThumbnailOperation> initWithApplicationHandle_thumbnailURL(const ApplicationHandle* handle, Ref<OBURL> thumbnailURL);

    ApplicationHandle* applicationHandle() const noexcept { return _applicationHandle.get(); }
    void setApplicationHandle(const ApplicationHandle* handle);
    OBURL* thumbnailURL() const noexcept { return _thumbnailURL.get(); }
    bool isStoreDownload() const;
    void setStoreDownload(bool storeDownload);
    std::optional<OBData> _artworkDataWithError(Ref<OBError>* error);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    LoadSoftwareThumbnailOperation() = default;
    bool placeholderHasIcons() const;
    void handOver(const OBData& data);

    Ref<ApplicationHandle> _applicationHandle;
    Ref<OBURL> _thumbnailURL;
    mutable std::mutex _lock;
    bool _storeDownload = false;
};
