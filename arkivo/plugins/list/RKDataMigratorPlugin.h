#pragma once
// Hands a backup's passcode state to its properties, and at a restore's end
// tells the data-migration service where the data came from, keeps only the
// agent's own preferences worth restoring (adding when and what was restored),
// and writes the preference values the agent was asked to restore
// ("RestoredDefaults") into the restored preference files.

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

// Under the restore's staging folder.
inline constexpr std::string_view RKRekeepPreferencesPath = "/var/root/Library/Preferences/com.orivane.Rekeep.plist";

class RKDataMigratorPlugin : public OBObject, public RKPlugin {
public:
    static Ref<RKDataMigratorPlugin> make() { return adopt(new RKDataMigratorPlugin); }

    Ref<OBError> preparingBackupWithEngine(RKEngine* engine) override;
    Ref<OBError> endingRestoreWithEngine(RKEngine* engine) override;

    // Whether a "RestoredDefaults" domain names a preference file: a plain name (no "/", "..",
    // NUL, not empty).
    static bool isPlainDomainName(std::string_view domain);

    static void obRegister(OBRegistry&);

private:
    RKDataMigratorPlugin() = default;
    Ref<OBError> _setDMContextWithEngine(RKEngine* engine);
    Ref<OBError> _updateRekeepPreferencesWithEngine(RKEngine* engine);
    Ref<OBError> _restoreDefaultsWithEngine(RKEngine* engine);
    void _restoreDefault(const std::string& stagingDir, const std::string& domain, const std::string& key,
                         const OBValue& value);
};
