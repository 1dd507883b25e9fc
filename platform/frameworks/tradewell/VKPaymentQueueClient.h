#pragma once
// How an application describes its own payment queue to the daemon: its
// bundle, its store identity, which store it buys from and its options.

#include "VKWyre.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class OBRegistry;

enum VKPaymentQueueEnvironment : int64_t {
    VKPaymentQueueEnvironmentUnstated = 0,
    VKPaymentQueueEnvironmentProduction = 1,
    VKPaymentQueueEnvironmentSandbox = 2,
};

class VKPaymentQueueClient : public OBObject, public VKWyreEncodable {
public:
    static Ref<VKPaymentQueueClient> make() { return adopt(new VKPaymentQueueClient()); }
    static Ref<VKPaymentQueueClient> initWithWyreEncoding(const OBValue& encoding);

    const std::optional<std::string>& bundleIdentifier() const noexcept { return _bundleIdentifier; }
    const std::optional<std::string>& bundleVersion() const noexcept { return _bundleVersion; }
    const std::optional<OBValue>& storeItemIdentifier() const noexcept { return _storeItemIdentifier; }
    const std::optional<OBValue>& storeExternalVersion() const noexcept { return _storeExternalVersion; }
    const std::optional<std::string>& vendorIdentifier() const noexcept { return _vendorIdentifier; }
    int64_t environmentType() const noexcept { return _environmentType; }
    bool allowsBootstrapCellularData() const noexcept { return _allowsBootstrapCellularData; }
    bool hidesConfirmationDialogs() const noexcept { return _hidesConfirmationDialogs; }
    bool ignoresInAppPurchaseRestriction() const noexcept { return _ignoresInAppPurchaseRestriction; }
    bool requiresAuthenticationForPayment() const noexcept { return _requiresAuthenticationForPayment; }

    void setBundleIdentifier(std::optional<std::string> value) { _bundleIdentifier = std::move(value); }
    void setBundleVersion(std::optional<std::string> value) { _bundleVersion = std::move(value); }
    void setStoreItemIdentifier(std::optional<OBValue> value) { _storeItemIdentifier = std::move(value); }
    void setStoreExternalVersion(std::optional<OBValue> value) { _storeExternalVersion = std::move(value); }
    void setVendorIdentifier(std::optional<std::string> value) { _vendorIdentifier = std::move(value); }
    void setEnvironmentType(int64_t type) noexcept { _environmentType = type; }
    void setAllowsBootstrapCellularData(bool value) noexcept { _allowsBootstrapCellularData = value; }
    void setHidesConfirmationDialogs(bool value) noexcept { _hidesConfirmationDialogs = value; }
    void setIgnoresInAppPurchaseRestriction(bool value) noexcept { _ignoresInAppPurchaseRestriction = value; }
    void setRequiresAuthenticationForPayment(bool value) noexcept { _requiresAuthenticationForPayment = value; }

    Ref<VKPaymentQueueClient> copy() const;
    OBValue copyWyreEncoding() const override;

    static void obRegister(OBRegistry&);

private:
    VKPaymentQueueClient() = default;

    std::optional<std::string> _bundleIdentifier;
    std::optional<std::string> _bundleVersion;
    std::optional<OBValue> _storeItemIdentifier;
    std::optional<OBValue> _storeExternalVersion;
    std::optional<std::string> _vendorIdentifier;
    int64_t _environmentType = VKPaymentQueueEnvironmentUnstated;
    bool _allowsBootstrapCellularData = false;
    bool _hidesConfirmationDialogs = false;
    bool _ignoresInAppPurchaseRestriction = false;
    bool _requiresAuthenticationForPayment = false;
};
