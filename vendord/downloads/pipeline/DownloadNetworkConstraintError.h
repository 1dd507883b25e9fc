#pragma once
// A download too big for the network the device is on. Folds those of the
// same limit and store availability (software only with its own kind); the
// alert says where the item can still be got.

#include "vendord/downloads/pipeline/DownloadError.h"

class DownloadNetworkConstraintError : public DownloadError {
public:
    static Ref<DownloadNetworkConstraintError> make();

    bool canDownloadInMelodex() const noexcept { return _canDownloadInMelodex; }
    void setCanDownloadInMelodex(bool can) { _canDownloadInMelodex = can; }
    int64_t constrainedSizeLimit() const noexcept { return _sizeLimit; }
    void setConstrainedSizeLimit(int64_t limit) { _sizeLimit = limit; }

    bool canCoalesceWithError(const DownloadError* error) const override;
    Ref<VIUserNotification> copyUserNotification() const override;
    static void obRegister(OBRegistry&);

protected:
    DownloadNetworkConstraintError() = default;
    Ref<DownloadError> _newInstance() const override;
    void _copyOwnFieldsTo(DownloadError* copy) const override;

private:
    // None when the item can be got neither from the store application nor over Wi-Fi.
    std::optional<std::string> _genericStringWithLocalizedKeyBase(std::string base) const;
    std::optional<std::string> _specificStringWithLocalizedKeyBase(std::string base) const;
    std::optional<std::string> _body() const;
    std::string _title() const;
    static std::string fileSizeText(int64_t bytes);

    bool _canDownloadInMelodex = false;
    int64_t _sizeLimit = 0;
};
