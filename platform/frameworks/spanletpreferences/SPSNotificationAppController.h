#pragma once
// The companion settings host's controller of a notification app's pane. It
// asks its subclass (a plug-in's principal class) for the pane's parts through
// dispatched hooks, and offers the subclass the settings mode, the mirror
// switch, specifier plists and reloading. The pane is the subclass's group
// specifiers, the mirror switch with the subclass's footer, then either the
// mirrored group (mirroring on) or the notification specifiers (off).

#include "platform/frameworks/spanletpreferences/SPSSpecifier.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <string>
#include <vector>

class OBBundle;
class OBRegistry;

using SPSSpecifierList = std::vector<Ref<SPSSpecifier>>;

// The host's own row: the switch that mirrors the phone's settings.
inline constexpr std::string_view SPSMirrorSettingsSpecifierIdentifier = "MIRROR_SETTINGS";

class SPSNotificationAppController : public UXViewController {
public:
    static Ref<SPSNotificationAppController> make() { return makeController<SPSNotificationAppController>(); }
    ~SPSNotificationAppController() override;

    // Dispatched hooks a subclass answers; the base answers empty ones (alert type 0).
    std::string localizedPaneTitle();                  // "localizedPaneTitle"
    std::string applicationBundleIdentifier();         // "applicationBundleIdentifier"
    SPSSpecifierList applicationGroupSpecifiers();     // "applicationGroupSpecifiers"
    SPSSpecifierList notificationApplicationSpecifiers();  // "notificationApplicationSpecifiers"
    SPSSpecifierList mirroredApplicationGroupSpecifiers(); // "mirroredApplicationGroupSpecifiers"
    std::string localizedMirroringDetailFooter();      // "localizedMirroringDetailFooter"
    int64_t alertType();                               // "alertType"
    void mirrorSettingsChanged(bool mirroring);        // "mirrorSettingsChanged:"

    // What the host offers its subclass. Settings modes other than 0 and 1 are the host's own.
    int64_t settingsMode() const noexcept { return _settingsMode; }
    void setSettingsMode(int64_t mode) { _settingsMode = mode; }
    bool mirrorSettings() const noexcept { return _mirrorSettings; }
    void setMirrorSettings(bool on) { _mirrorSettings = on; }
    // The user turned the switch: it is set and the subclass told.
    void mirrorSwitchTurned(bool on);
    // "loadSpecifiersFromPlistName:target:bundle:": "<name>.plist" of the bundle; none when it is missing.
    SPSSpecifierList loadSpecifiersFromPlistName_target_bundle(const std::string& name, OBObject* target, OBBundle* bundle);
    // "reloadSpecifiers": asks the hooks again for the whole pane.
    void reloadSpecifiers();
    const SPSSpecifierList& specifiers();
    int64_t reloadCount() const noexcept { return _reloads; }

    static void obRegister(OBRegistry&);

protected:
    SPSNotificationAppController() = default;

private:
    friend class UXViewController;
    std::string impl_localizedPaneTitle() { return {}; }
    std::string impl_applicationBundleIdentifier() { return {}; }
    SPSSpecifierList impl_noSpecifiers() { return {}; }
    std::string impl_localizedMirroringDetailFooter() { return {}; }
    int64_t impl_alertType() { return 0; }
    void impl_mirrorSettingsChanged(bool) {}

    int64_t _settingsMode = 0;
    bool _mirrorSettings = false;
    int64_t _reloads = 0;
    bool _loaded = false;
    SPSSpecifierList _specifiers;
};
