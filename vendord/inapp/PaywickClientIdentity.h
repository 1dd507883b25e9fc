#pragma once
// Which application an in-app request is for and how the store treats it:
// bundle, store identity, sandbox or production, the account it was bought
// with and four behaviour flags. A plain value, filled from the application's
// own payment-queue client record or from what the device knows of it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;
class VISoftwareMap;
class VKPaymentQueueClient;

class PaywickClientIdentity : public OBObject {
public:
    static Ref<PaywickClientIdentity> make() { return adopt(new PaywickClientIdentity()); }

    const OBValue& accountIdentifier() const noexcept { return _accountIdentifier; }
    const std::optional<std::string>& bundleIdentifier() const noexcept { return _bundleIdentifier; }
    const std::optional<std::string>& bundleVersion() const noexcept { return _bundleVersion; }
    const OBValue& storeIdentifier() const noexcept { return _storeIdentifier; }
    const OBValue& storeVersion() const noexcept { return _storeVersion; }
    const std::optional<std::string>& vendorIdentifier() const noexcept { return _vendorIdentifier; }
    bool allowsBootstrapCellularData() const noexcept { return _allowsBootstrapCellularData; }
    bool hidesConfirmationDialogs() const noexcept { return _hidesConfirmationDialogs; }
    bool ignoresInAppPurchaseRestriction() const noexcept { return _ignoresInAppPurchaseRestriction; }
    bool requiresAuthenticationForPayment() const noexcept { return _requiresAuthenticationForPayment; }
    bool isSandboxed() const noexcept { return _sandboxed; }
    bool usesIdentityAttributes() const noexcept { return _usesIdentityAttributes; }

    void setAccountIdentifier(OBValue value) { _accountIdentifier = std::move(value); }
    void setBundleIdentifier(std::optional<std::string> value) { _bundleIdentifier = std::move(value); }
    void setBundleVersion(std::optional<std::string> value) { _bundleVersion = std::move(value); }
    void setStoreIdentifier(OBValue value) { _storeIdentifier = std::move(value); }
    void setStoreVersion(OBValue value) { _storeVersion = std::move(value); }
    void setVendorIdentifier(std::optional<std::string> value) { _vendorIdentifier = std::move(value); }
    void setAllowsBootstrapCellularData(bool value) noexcept { _allowsBootstrapCellularData = value; }
    void setHidesConfirmationDialogs(bool value) noexcept { _hidesConfirmationDialogs = value; }
    void setIgnoresInAppPurchaseRestriction(bool value) noexcept { _ignoresInAppPurchaseRestriction = value; }
    void setRequiresAuthenticationForPayment(bool value) noexcept { _requiresAuthenticationForPayment = value; }
    void setSandboxed(bool value) noexcept { _sandboxed = value; }
    void setUsesIdentityAttributes(bool value) noexcept { _usesIdentityAttributes = value; }

    // From the application's own description; the account is left as it was.
    void setValuesWithPaymentQueueClient(const VKPaymentQueueClient* client);
    // From an installed application's record of the software map ("bundleIdentifier",
    // "bundleVersion", "itemIdentifier", "versionIdentifier", "accountDSID"); the vendor identifier
    // comes from the platform's record of the application when it has one.
    void setValuesWithSoftwareApplication(const OBValue& application);
    // The installed application of a bundle identifier as the map has it, or, when the identifier is one of
    // the application extensions the store serves, the application that ships it; null when neither. Without
    // a map (it could not be loaded) only the extensions are asked.
    static OBValue installedApplicationForBundleIdentifier(const VISoftwareMap* map, const std::string& bundleIdentifier);

    Ref<PaywickClientIdentity> copy() const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    PaywickClientIdentity() = default;

    OBValue _accountIdentifier;
    std::optional<std::string> _bundleIdentifier;
    std::optional<std::string> _bundleVersion;
    OBValue _storeIdentifier;
    OBValue _storeVersion;
    std::optional<std::string> _vendorIdentifier;
    bool _allowsBootstrapCellularData = false;
    bool _hidesConfirmationDialogs = false;
    bool _ignoresInAppPurchaseRestriction = false;
    bool _requiresAuthenticationForPayment = false;
    bool _sandboxed = false;
    bool _usesIdentityAttributes = false;
};
