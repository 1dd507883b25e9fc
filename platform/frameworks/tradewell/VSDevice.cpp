/*
 * Keeps the store's device facts as entries in one shared defaults suite and holds no copy in the
 * VSDevice object, so each getter for a stored value reads the suite again. Setters write to the
 * same keys, and the storefront setter also posts a notification after a real change. The thinning
 * variant and the user agent are built from PSDevice instead. Prompt entries are keyed by a fixed
 * prefix plus the prompt's identifier, which keeps prompts apart from one another.
 */
#include "platform/frameworks/tradewell/VSDevice.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/system/PSDevice.h"

OB_REGISTERS(VSDevice);

namespace {

OBUserDefaults* storeDefaults() {
    // Made on first use and leaked on purpose, so it is never destroyed and stays usable while
    // other statics are torn down at exit.
    static OBUserDefaults* defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain)).leak();
    return defaults;
}

}  // namespace

VSDevice* VSDevice::currentDevice() {
    static VSDevice* device = adopt(new VSDevice()).leak();
    return device;
}

std::string VSDevice::storeFrontIdentifier() const { return storeDefaults()->objectForKey("StorefrontIdentifier").string(); }

bool VSDevice::storeFrontIsTransient() const { return storeDefaults()->objectForKey("StorefrontIsTransient").boolValue(); }

void VSDevice::setStoreFrontIdentifier_isTransient(std::string identifier, bool transient) {
    // Must be worked out before the two writes below, because both getters read the very entries
    // that those writes replace.
    bool changed = identifier != storeFrontIdentifier() || transient != storeFrontIsTransient();
    storeDefaults()->setObject(identifier.empty() ? OBValue() : OBValue(identifier), "StorefrontIdentifier");
    storeDefaults()->setBool(transient, "StorefrontIsTransient");
    // The same storefront set again (every sign-in's answer carries one) is no change.
    if (changed) OBNotificationCenter::defaultCenter()->postNotificationName_object(VSDeviceStoreFrontChangedNotification, this);
}

OBValue VSDevice::availableItemKinds() const {
    OBValue kinds = storeDefaults()->objectForKey("AvailableItemKinds");
    return kinds.isArray() ? kinds : OBValue();
}

void VSDevice::setAvailableItemKinds(const OBValue& kinds) {
    storeDefaults()->setObject(kinds.isArray() ? kinds : OBValue(), "AvailableItemKinds");
}

// An entry counts only if it is a boolean: {"3": true} turns capability 3 on, {"0": false} turns
// Wi-Fi off, and anything else falls through to the default, where 0 alone is supported.
bool VSDevice::supportsDeviceCapability(int64_t capability) const {
    OBValue set = storeDefaults()->objectForKey("DeviceCapabilities")[std::to_string(capability)];
    if (set.isBool()) return set.boolValue();
    return capability == VSDeviceCapabilityWiFi;
}

std::optional<std::string> VSDevice::thinnedApplicationVariantIdentifier() const {
    OBValue variant = PSDevice::currentDevice()->propertyForKey("ThinningVariantIdentifier");
    if (!variant.isString() || variant.string().empty()) return std::nullopt;
    return variant.string();
}

// An empty version becomes "1.0", so the bundle part keeps its name/version shape.
std::string VSDevice::userAgentWithBundleIdentifier_version(std::string_view bundleIdentifier, std::string_view version) const {
    PSDevice* device = PSDevice::currentDevice();
    return std::string(bundleIdentifier) + "/" + std::string(version.empty() ? "1.0" : version) + " Vyn/" +
           device->systemVersion() + " model/" + device->propertyForKey("ProductType").stringValue() + " build/" +
           device->buildVersion();
}

namespace {
std::string promptKey(std::string_view prefix, std::string_view identifier) { return std::string(prefix) + std::string(identifier); }
}  // namespace

bool VSDevice::promptNeedsDisplay(std::string_view identifier) const {
    OBValue marked = storeDefaults()->objectForKey(promptKey("PromptNeedsDisplay:", identifier));
    // A prompt that was never marked has a null entry and still needs display; a stored false is
    // what stops it for good.
    if (!marked.isNull() && !marked.boolValue()) return false;
    double last = lastPromptAttemptDate(identifier);
    // An attempt at 1000 blocks the prompt until 87400 (1000 + 86400), when the difference reaches
    // the interval and it may show again.
    return last <= 0 || OBDate::now().timeIntervalSinceReferenceDate() - last >= VSDevicePromptRetryInterval;
}

void VSDevice::setPromptWithIdentifier_needsDisplay(std::string_view identifier, bool needsDisplay) {
    storeDefaults()->setBool(needsDisplay, promptKey("PromptNeedsDisplay:", identifier));
}

double VSDevice::lastPromptAttemptDate(std::string_view identifier) const {
    return storeDefaults()->doubleForKey(promptKey("PromptLastAttemptDate:", identifier));
}

void VSDevice::setLastPromptAttemptDate_forPromptWithIdentifier(double date, std::string_view identifier) {
    storeDefaults()->setDouble(date, promptKey("PromptLastAttemptDate:", identifier));
}

void VSDevice::synchronizePreferences() { storeDefaults()->synchronize(); }

void VSDevice::obRegister(OBRegistry& r) {
    r.def<VSDevice, OBObject>("VSDevice")
        .classMethod("currentDevice", &VSDevice::currentDevice)
        .exposed("supportsDeviceCapability:", &VSDevice::supportsDeviceCapability);
}
