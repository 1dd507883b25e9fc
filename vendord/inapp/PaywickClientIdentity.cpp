/*
 * Fills an identity from one of two sources and hands out copies of it. An application's own queue
 * client record sets the descriptive fields, the behaviour flags and the sandbox choice but not
 * the account, while an installed application's record sets the account and store values but
 * neither flags nor sandbox. Each filler overwrites what it covers, so when both run on one
 * identity the later one wins for the bundle and store fields. The static lookup returns the kind
 * of record the second filler reads.
 */
#include "vendord/inapp/PaywickClientIdentity.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/system/PSApplicationProxy.h"
#include "vendord/installs/AppExtensionSupport.h"

OB_REGISTERS(PaywickClientIdentity);

namespace {

// A value of another type counts as absent, so a malformed record gives an empty field instead of
// a wrong one.
std::optional<std::string> stringOf(const OBValue& value) {
    if (!value.isString()) return std::nullopt;
    return value.string();
}

// Booleans are refused explicitly, so a true in the record can't end up as an identifier.
OBValue numberOf(const OBValue& value) { return value.isNumber() && !value.isBool() ? value : OBValue(); }

}  // namespace

void PaywickClientIdentity::setValuesWithPaymentQueueClient(const VKPaymentQueueClient* client) {
    // Without a client nothing changes, and _usesIdentityAttributes keeps its earlier value too.
    if (!client) return;
    _bundleIdentifier = client->bundleIdentifier();
    _bundleVersion = client->bundleVersion();
    _vendorIdentifier = client->vendorIdentifier();
    _storeIdentifier = client->storeItemIdentifier().value_or(OBValue());
    _storeVersion = client->storeExternalVersion().value_or(OBValue());
    // Reads the two fields just assigned, so it has to stay below them. One missing value is
    // enough: item 1 with no version counts as missing.
    const bool storeValueMissing = _storeIdentifier.isNull() || _storeVersion.isNull();
    switch (client->environmentType()) {
    case VKPaymentQueueEnvironmentSandbox: _sandboxed = true; break;
    case VKPaymentQueueEnvironmentProduction: _sandboxed = false; break;
    // An environment that is neither of the two named ones is judged by the store values: with
    // both present it is production, otherwise sandbox.
    default: _sandboxed = storeValueMissing; break;
    }
    _allowsBootstrapCellularData = client->allowsBootstrapCellularData();
    _hidesConfirmationDialogs = client->hidesConfirmationDialogs();
    _ignoresInAppPurchaseRestriction = client->ignoresInAppPurchaseRestriction();
    _requiresAuthenticationForPayment = client->requiresAuthenticationForPayment();
    _usesIdentityAttributes = true;
}

void PaywickClientIdentity::setValuesWithSoftwareApplication(const OBValue& application) {
    // These five fields are replaced even when the record lacks them, so a key that is absent
    // clears what an earlier fill had set.
    _accountIdentifier = numberOf(application["accountDSID"]);
    _bundleIdentifier = stringOf(application["bundleIdentifier"]);
    _bundleVersion = stringOf(application["bundleVersion"]);
    _storeIdentifier = numberOf(application["itemIdentifier"]);
    _storeVersion = numberOf(application["versionIdentifier"]);
    // The platform lookup needs a bundle identifier; without one the previous vendor identifier
    // stays.
    if (!_bundleIdentifier) return;
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier(*_bundleIdentifier);
    std::string vendor = proxy ? proxy->deviceIdentifierForVendor() : std::string();
    // An empty answer doesn't erase a vendor identifier that is already known.
    if (!vendor.empty()) _vendorIdentifier = vendor;
}

OBValue PaywickClientIdentity::installedApplicationForBundleIdentifier(const VISoftwareMap* map,
                                                                       const std::string& bundleIdentifier) {
    if (bundleIdentifier.empty()) return {};
    // The map is asked first, so its record wins over an extension of the same identifier.
    if (map)
        if (OBValue application = map->applicationForBundleIdentifier(bundleIdentifier); !application.isNull())
            return application;
    return AppExtensionSupport::supportedExtensionForBundleIdentifier(bundleIdentifier);
}

// Copies field by field, so a field added to the class must be added here too or copies will carry
// its default.
Ref<PaywickClientIdentity> PaywickClientIdentity::copy() const {
    auto identity = make();
    identity->_accountIdentifier = _accountIdentifier;
    identity->_bundleIdentifier = _bundleIdentifier;
    identity->_bundleVersion = _bundleVersion;
    identity->_storeIdentifier = _storeIdentifier;
    identity->_storeVersion = _storeVersion;
    identity->_vendorIdentifier = _vendorIdentifier;
    identity->_allowsBootstrapCellularData = _allowsBootstrapCellularData;
    identity->_hidesConfirmationDialogs = _hidesConfirmationDialogs;
    identity->_ignoresInAppPurchaseRestriction = _ignoresInAppPurchaseRestriction;
    identity->_requiresAuthenticationForPayment = _requiresAuthenticationForPayment;
    identity->_sandboxed = _sandboxed;
    identity->_usesIdentityAttributes = _usesIdentityAttributes;
    return identity;
}

// Absent values print as (null) and the sandbox flag as 0 or 1. The account, vendor identifier and
// other flags are not printed.
std::string PaywickClientIdentity::description() const {
    // The bracket stays open, as the daemon's logs have always had it.
    return OBObject::description() + ": [bid: " + _bundleIdentifier.value_or("(null)") +
           ", bv: " + _bundleVersion.value_or("(null)") + ", sid: " +
           (_storeIdentifier.isNull() ? "(null)" : _storeIdentifier.stringValue()) + ", sv: " +
           (_storeVersion.isNull() ? "(null)" : _storeVersion.stringValue()) + ", sbox: " + std::to_string(int(_sandboxed));
}

void PaywickClientIdentity::obRegister(OBRegistry& r) {
    r.def<PaywickClientIdentity, OBObject>("PaywickClientIdentity")
        .exposed("isSandboxed", &PaywickClientIdentity::isSandboxed)
        .exposed("setSandboxed:", &PaywickClientIdentity::setSandboxed)
        .exposed("usesIdentityAttributes", &PaywickClientIdentity::usesIdentityAttributes);
}
