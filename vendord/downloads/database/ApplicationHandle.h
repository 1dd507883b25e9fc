#pragma once
// A download handle that also names the application bundle it installs.

#include "vendord/downloads/database/DownloadHandle.h"

#include <optional>

class ApplicationHandle : public DownloadHandle {
public:
    static Ref<ApplicationHandle> initWithTransactionIdentifier_downloadIdentifier(int64_t transactionID, int64_t downloadID);
    static Ref<ApplicationHandle> initWithDownloadHandle_bundleIdentifier(const DownloadHandle* handle,
                                                                          std::optional<std::string> bundleID);
    static Ref<ApplicationHandle> initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(
        int64_t transactionID, int64_t downloadID, std::optional<std::string> bundleID);

    const std::optional<std::string>& bundleID() const noexcept { return _bundleID; }
    std::string description() const override;
    size_t hash() const override;
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    ApplicationHandle(int64_t transactionID, int64_t downloadID, std::optional<std::string> bundleID)
        : DownloadHandle(transactionID, downloadID), _bundleID(std::move(bundleID)) {}
    const std::optional<std::string> _bundleID;
};
