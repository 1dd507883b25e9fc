#pragma once
// Tradewell's view of the current device: the storefront it shops in, the
// item kinds the store offers there (cached from the last bag), and the user
// agent the store's requests carry. Kept in the store's shared preference
// domain "com.orivane.melodexstore", so every store program sees one device.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view VSStorePreferenceDomain = "com.orivane.melodexstore";

// Posted in process (object: the device) when the storefront or its transient flag changes.
inline constexpr std::string_view VSDeviceStoreFrontChangedNotification = "VSDeviceStoreFrontChangedNotification";

inline constexpr int64_t VSDeviceCapabilityWiFi = 0;
// The automatic-downloads discovery prompt.
inline constexpr std::string_view VSDevicePromptIdentifierAutomaticDownloadsAvailable = "VSDevicePromptIdentifierAutomaticDownloadsAvailable";
// A prompt tried and not shown waits this long before it is tried again.
inline constexpr double VSDevicePromptRetryInterval = 86400;

class VSDevice : public OBObject {
public:
    static VSDevice* currentDevice();

    std::string storeFrontIdentifier() const;
    bool storeFrontIsTransient() const;
    // Posts VSDeviceStoreFrontChangedNotification when either value changes.
    void setStoreFrontIdentifier_isTransient(std::string identifier, bool transient);

    // Null when none are cached.
    OBValue availableItemKinds() const;
    void setAvailableItemKinds(const OBValue& kinds);

    // Capability 0 is Wi-Fi, which every device model has. The store preferences' "DeviceCapabilities"
    // (a dictionary from the capability's number, as text, to a boolean) overrides any capability.
    bool supportsDeviceCapability(int64_t capability) const;

    std::string userAgentWithBundleIdentifier_version(std::string_view bundleIdentifier, std::string_view version) const;
    // The variant of thinned applications that fits the device (its "ThinningVariantIdentifier"), or none.
    std::optional<std::string> thinnedApplicationVariantIdentifier() const;

    // Prompt bookkeeping: a prompt needs display until it is marked shown, except within
    // VSDevicePromptRetryInterval of its last attempt (seconds since 2001, 0 for none).
    bool promptNeedsDisplay(std::string_view identifier) const;
    void setPromptWithIdentifier_needsDisplay(std::string_view identifier, bool needsDisplay);
    double lastPromptAttemptDate(std::string_view identifier) const;
    void setLastPromptAttemptDate_forPromptWithIdentifier(double date, std::string_view identifier);
    // Reads what other processes wrote to the store's domain.
    void synchronizePreferences();

    static void obRegister(OBRegistry&);

private:
    VSDevice() = default;
};
