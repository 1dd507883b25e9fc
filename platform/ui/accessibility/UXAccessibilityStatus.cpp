#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

Ref<OBUserDefaults> domain() { return OBUserDefaults::makeWithSuiteName(std::string(UXAccessibilityPreferenceDomain)); }

// Writes the key and tells the process when the value changed.
void change(std::string_view key, bool value, std::string_view notification) {
    Ref<OBUserDefaults> d = domain();
    if (d->boolForKey(key) == value) return;
    d->setBool(value, key);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(notification, nullptr);
}

}  // namespace

OB_REGISTERS_FN(uxRegisterAccessibilityStatus);

// An app launched while the screen reader or switch access already runs loads the support once it has launched,
// as one that is running when either is turned on does.
void uxRegisterAccessibilityStatus(OBRegistry&) {
    static Ref<OBObject> launched = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXApplicationDidFinishLaunchingNotification, nullptr, nullptr, [](OBNotification*) {
            if (UXAccessibilityStatus::isScreenReaderRunning() || UXAccessibilityStatus::isSwitchAccessRunning())
                UXAccessibility::loadSupport();
        });
}

bool UXAccessibilityStatus::isScreenReaderRunning() { return domain()->boolForKey(ScreenReaderKey); }
bool UXAccessibilityStatus::isSwitchAccessRunning() { return domain()->boolForKey(SwitchAccessKey); }
bool UXAccessibilityStatus::isSpeakSelectionEnabled() { return domain()->boolForKey(SpeakSelectionKey); }

void UXAccessibilityStatus::setScreenReaderRunning(bool running) {
    change(ScreenReaderKey, running, UXAccessibilityScreenReaderStatusDidChangeNotification);
    if (running) UXAccessibility::loadSupport();
}

void UXAccessibilityStatus::setSwitchAccessRunning(bool running) {
    change(SwitchAccessKey, running, UXAccessibilitySwitchAccessStatusDidChangeNotification);
    if (running) UXAccessibility::loadSupport();
}

void UXAccessibilityStatus::setSpeakSelectionEnabled(bool enabled) {
    change(SpeakSelectionKey, enabled, UXAccessibilityQuickSpeakEnabledNotification);
}
