#include "vendord/downloads/pipeline/DownloadNetworkConstraintError.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

OB_REGISTERS(DownloadNetworkConstraintError);

Ref<DownloadNetworkConstraintError> DownloadNetworkConstraintError::make() { return adopt(new DownloadNetworkConstraintError()); }
Ref<DownloadError> DownloadNetworkConstraintError::_newInstance() const { return make(); }

void DownloadNetworkConstraintError::_copyOwnFieldsTo(DownloadError* copy) const {
    auto* constraint = static_cast<DownloadNetworkConstraintError*>(copy);
    constraint->_canDownloadInMelodex = _canDownloadInMelodex;
    constraint->_sizeLimit = _sizeLimit;
}

bool DownloadNetworkConstraintError::canCoalesceWithError(const DownloadError* error) const {
    if (!isSameClassAs(error)) return false;
    auto* other = static_cast<const DownloadNetworkConstraintError*>(error);
    if (other->_sizeLimit != _sizeLimit || other->_canDownloadInMelodex != _canDownloadInMelodex) return false;
    bool software = VSDownloadKindIsSoftwareKind(downloadKind()) || VSDownloadKindIsSoftwareKind(other->downloadKind());
    return !software || other->downloadKind() == downloadKind();
}

namespace {

// The base unchanged when the item can be got both from the store application and over Wi-Fi, with
// what is missing named otherwise, and none when neither.
std::optional<std::string> withAvailability(std::string base, bool melodex) {
    bool wifi = VSDevice::currentDevice()->supportsDeviceCapability(VSDeviceCapabilityWiFi);
    if (melodex && wifi) return base;
    if (wifi) return base + "_NO_MELODEX";
    if (melodex) return base + "_NO_WIFI";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> DownloadNetworkConstraintError::_specificStringWithLocalizedKeyBase(std::string base) const {
    auto key = withAvailability(std::move(base), _canDownloadInMelodex);
    if (!key) return std::nullopt;
    return countedString(false, *key + "_%@", *key + "_PLUS_ONE_%@", *key + "_PLURAL_%@_%d");
}

std::optional<std::string> DownloadNetworkConstraintError::_genericStringWithLocalizedKeyBase(std::string base) const {
    auto key = withAvailability(std::move(base), _canDownloadInMelodex);
    if (!key) return std::nullopt;
    if (downloadCount() != 1) *key += "_PLURAL";
    return storeServicesString(*key);
}

std::optional<std::string> DownloadNetworkConstraintError::_body() const {
    if (downloadTitle() && !downloadTitle()->empty()) return _specificStringWithLocalizedKeyBase("TOO_BIG_FOR_NETWORK_SPECIFIC");
    return _genericStringWithLocalizedKeyBase(VSDownloadKindIsSoftwareKind(downloadKind()) ? "TOO_BIG_FOR_NETWORK_BODY"
                                                                                            : "ITEM_TOO_BIG_FOR_NETWORK_BODY");
}

std::string DownloadNetworkConstraintError::_title() const {
    std::string key = VSDownloadKindIsSoftwareKind(downloadKind()) ? "TOO_BIG_FOR_NETWORK_TITLE" : "ITEM_TOO_BIG_FOR_NETWORK_TITLE";
    if (downloadCount() != 1) key += "_PLURAL";
    return storeServicesString(key);
}

// Sizes as files show them: powers of 1,000, one decimal from a megabyte on.
std::string DownloadNetworkConstraintError::fileSizeText(int64_t bytes) {
    const double value = double(bytes);
    if (value < 1e3) return obStringWithFormat("%lld bytes", (long long)bytes);
    if (value < 1e6) return obStringWithFormat("%.0f KB", value / 1e3);
    if (value < 1e9) return obStringWithFormat("%.1f MB", value / 1e6);
    return obStringWithFormat("%.2f GB", value / 1e9);
}

Ref<VIUserNotification> DownloadNetworkConstraintError::copyUserNotification() const {
    std::string body = _body().value_or(std::string());
    std::string ok = storeFrameworkString("OK");
    if (_sizeLimit >= 2) return makeNotification(obStringWithFormat(_title(), fileSizeText(_sizeLimit)), body, ok, true);
    return makeNotification(body, std::string(), ok, true);
}

void DownloadNetworkConstraintError::obRegister(OBRegistry& r) {
    r.def<DownloadNetworkConstraintError, DownloadError>("DownloadNetworkConstraintError")
        .exposed("canDownloadInMelodex", &DownloadNetworkConstraintError::canDownloadInMelodex)
        .exposed("constrainedSizeLimit", &DownloadNetworkConstraintError::constrainedSizeLimit);
}
