/*
 * Reads and writes the accessibility switches in the preference domain and sets off what follows
 * from them. Each set call goes through change, which stores and posts, and then loads the support
 * or sets up quick speak when turned on. The launch observer does the same for switches that were
 * already on. Nothing is cached here, so each question goes back to the domain.
 */
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

Ref<OBUserDefaults> domain() { return OBUserDefaults::makeWithSuiteName(std::string(UXAccessibilityPreferenceDomain)); }

// Writes the key and tells the process when the value changed; whether it did.
bool change(std::string_view key, bool value, std::string_view notification) {
    Ref<OBUserDefaults> d = domain();
    // An equal value is neither written nor posted, so setting true twice in a row notifies once.
    if (d->boolForKey(key) == value) return false;
    // Stored before posting, so an observer that asks for the status in its handler gets the new
    // value.
    d->setBool(value, key);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(notification, nullptr);
    return true;
}

void setUpQuickSpeak() {
    // Without an application object yet there is nothing to set up; the launch observer covers
    // that case.
    if (UXApplication* app = UXApplication::sharedApplication()) app->_accessibilitySetUpQuickSpeak();
}

}  // namespace

OB_REGISTERS_FN(uxRegisterAccessibilityStatus);

// An app launched while the screen reader or switch access already runs loads the support once it has launched,
// as one that is running when either is turned on does.
void uxRegisterAccessibilityStatus(OBRegistry&) {
    // The static keeps the observer for the life of the process and makes a repeated registration
    // add no second one.
    static Ref<OBObject> launched = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXApplicationDidFinishLaunchingNotification, nullptr, nullptr, [](OBNotification*) {
            // Read when the notification arrives, not at registration, so a switch changed in
            // between counts.
            if (UXAccessibilityStatus::isScreenReaderRunning() || UXAccessibilityStatus::isSwitchAccessRunning())
                UXAccessibility::loadSupport();
            if (UXAccessibilityStatus::isSpeakSelectionEnabled()) setUpQuickSpeak();
        });
}

bool UXAccessibilityStatus::isScreenReaderRunning() { return domain()->boolForKey(ScreenReaderKey); }
bool UXAccessibilityStatus::isSwitchAccessRunning() { return domain()->boolForKey(SwitchAccessKey); }
bool UXAccessibilityStatus::isSpeakSelectionEnabled() { return domain()->boolForKey(SpeakSelectionKey); }

void UXAccessibilityStatus::setScreenReaderRunning(bool running) {
    change(ScreenReaderKey, running, UXAccessibilityScreenReaderStatusDidChangeNotification);
    // Does not depend on what change answers: the domain may already say true from before this
    // process, and the support must still be loaded.
    if (running) UXAccessibility::loadSupport();
}

void UXAccessibilityStatus::setSwitchAccessRunning(bool running) {
    change(SwitchAccessKey, running, UXAccessibilitySwitchAccessStatusDidChangeNotification);
    if (running) UXAccessibility::loadSupport();
}

void UXAccessibilityStatus::setSpeakSelectionEnabled(bool enabled) {
    // change stands first so that turning off is stored and posted too; the setup runs only on a
    // real step from off to on.
    if (change(SpeakSelectionKey, enabled, UXAccessibilityQuickSpeakEnabledNotification) && enabled) setUpQuickSpeak();
}

std::vector<std::string> UXAccessibilityStatus::preferredCaptioningMediaCharacteristics() {
    std::vector<std::string> names;
    // Entries that are not strings, or are empty, are skipped: a stored list of "a", "" and 3 is
    // read as just "a".
    for (const OBValue& v : domain()->arrayForKey(PreferredCaptioningCharacteristicsKey))
        if (v.isString() && !v.stringValue().empty()) names.push_back(v.stringValue());
    return names;
}

void UXAccessibilityStatus::setPreferredCaptioningMediaCharacteristics(const std::vector<std::string>& characteristics) {
    OBArray names;
    for (const std::string& c : characteristics) names.push_back(OBValue(c));
    Ref<OBUserDefaults> d = domain();
    // An empty list removes the key instead of storing an empty array, which puts the preference
    // back to unset.
    if (names.empty()) d->removeObjectForKey(PreferredCaptioningCharacteristicsKey);
    else d->setObject(OBValue(std::move(names)), PreferredCaptioningCharacteristicsKey);
}
