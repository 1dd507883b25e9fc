#pragma once
// The sample settings plug-in the host's tests load: a pane with a dictation
// row kept in the wrist copy of "com.orivane.Sample", repeat-alert titles made
// in code, a mirrored group, and the syncs a mirror switch makes.

#include "platform/frameworks/pemtopreferencessync/PPSDomainAccessor.h"
#include "platform/frameworks/pemtopreferencessync/PPSManager.h"
#include "platform/frameworks/spanletpreferences/SPSNotificationAppController.h"

class OBRegistry;

inline constexpr const char* SSSampleDomain = "com.orivane.Sample";
inline constexpr const char* SSSampleAlertCountKey = "AlertCount";
inline constexpr const char* SSSampleDictationModeKey = "DictationMode";

class SSSampleController : public SPSNotificationAppController {
public:
    static Ref<SSSampleController> make() { return makeController<SSSampleController>(); }
    ~SSSampleController() override;

    OBValue dictationMode();                                           // "dictationMode"
    void setDictationMode_specifier(OBValue mode, SPSSpecifier* row);  // "setDictationMode:specifier:"

    static void obRegister(OBRegistry&);

private:
    friend class UXViewController;
    SSSampleController() = default;
    OBBundle* bundle();
    PPSDomainAccessor* domainAccessor();
    PPSManager* syncManager();

    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    std::string impl_localizedPaneTitle();
    std::string impl_applicationBundleIdentifier() { return "com.orivane.SampleApp"; }
    SPSSpecifierList impl_applicationGroupSpecifiers();
    SPSSpecifierList impl_notificationApplicationSpecifiers();
    SPSSpecifierList impl_mirroredApplicationGroupSpecifiers();
    std::string impl_localizedMirroringDetailFooter();
    int64_t impl_alertType() { return 2; }
    void impl_mirrorSettingsChanged(bool mirroring);

    bool _groupLoaded = false;
    bool _alertsLoaded = false;
    bool _mirroredLoaded = false;
    SPSSpecifierList _group;
    SPSSpecifierList _alerts;
    SPSSpecifierList _mirrored;
    Ref<PPSDomainAccessor> _domainAccessor;
    Ref<PPSManager> _syncManager;
};
