#pragma once
// The wrist device's messages pane in the companion settings app: the phone's
// repeat-alert and read-receipt settings when they are mirrored, the repeat
// alerts of the wrist device when they are not, the dictation mode, and the
// preference keys handed to the wrist-device sync when something changes.

#include "platform/frameworks/pemtopreferencessync/PPSDomainAccessor.h"
#include "platform/frameworks/pemtopreferencessync/PPSManager.h"
#include "platform/frameworks/spanletpreferences/SPSNotificationAppController.h"

#include <optional>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view DVQSMessagesDomain = "com.orivane.Chatterly";
inline constexpr std::string_view DVQSMessagingServiceDomain = "com.orivane.varnia";
inline constexpr std::string_view DVQSReadReceiptsEnabledKey = "ReadReceiptsEnabled";
inline constexpr std::string_view DVQSDictationModeKey = "DVPemtoDictationMode";
inline constexpr std::string_view DVQSStringsTable = "MessagesNotificationsSpecifiers";

class DVQSSettingsAppController : public SPSNotificationAppController {
public:
    static Ref<DVQSSettingsAppController> make() { return makeController<DVQSSettingsAppController>(); }
    ~DVQSSettingsAppController() override;

    std::string _mirroringReadReceiptsString();
    std::string _mirroringRepeatAlertsString();
    std::string _alertStringFromAlertCount(int64_t count);          // "_alertStringFromAlertCount:"
    std::string _mirroredAlertStringFromAlertCount(int64_t count);  // "_mirroredAlertStringFromAlertCount:"
    static int64_t _validateMirroredAlertCount(int64_t count);     // "_validateMirroredAlertCount:"

    // The dictation-mode row's getter and setter, found by name from the specifier plist.
    OBValue dictationMode();                                           // "dictationMode"
    void setDictationMode_specifier(OBValue mode, SPSSpecifier* row);  // "setDictationMode:specifier:"

    PPSDomainAccessor* domainAccessor();
    PPSManager* syncManager();

    static void obRegister(OBRegistry&);

private:
    friend class UXViewController;
    DVQSSettingsAppController() = default;
    std::string localized(std::string_view key);

    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    std::string impl_localizedPaneTitle() { return localized("PEMTO_APP_TITLE"); }
    std::string impl_applicationBundleIdentifier() { return "com.orivane.Chatterly"; }
    SPSSpecifierList impl_applicationGroupSpecifiers();
    SPSSpecifierList impl_notificationApplicationSpecifiers();
    SPSSpecifierList impl_mirroredApplicationGroupSpecifiers();
    std::string impl_localizedMirroringDetailFooter();
    int64_t impl_alertType() { return 2; }
    void impl_mirrorSettingsChanged(bool mirroring);
    SPSSpecifierList groupSpecifiers(std::optional<SPSSpecifierList>& cache, const char* plistName);

    std::optional<SPSSpecifierList> _pemtoSpecifiers;
    std::optional<SPSSpecifierList> _alertSpecifiers;
    std::optional<SPSSpecifierList> _mirroredSpecifiers;
    Ref<PPSDomainAccessor> _domainAccessor;
    Ref<PPSManager> _syncManager;
};
