#pragma once
// Carries the pairing service's values through a run: before a backup scans, a
// fixed set of pairing domains, the wireless domain's one value and six device
// values go into the backup's properties; a backup that ended well records its
// date and time zone; a restore is refused while find-my-device says so, tells
// the setup assistant how the device was restored and writes the saved domains
// back. Every operation opens its own connection and closes it before it returns.

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class RKPairgate;

// The pairing service's names of the six device values a backup keeps.
inline constexpr std::string_view kPairgateUniqueDeviceIDKey = "UniqueDeviceID";
inline constexpr std::string_view kPairgateDeviceNameKey = "DeviceName";
inline constexpr std::string_view kPairgateSerialNumberKey = "SerialNumber";
inline constexpr std::string_view kPairgateProductTypeKey = "ProductType";
inline constexpr std::string_view kPairgateBuildVersionKey = "BuildVersion";
inline constexpr std::string_view kPairgateProductVersionKey = "ProductVersion";

class RKPairgatePlugin : public OBObject, public RKPlugin {
public:
    static Ref<RKPairgatePlugin> make() { return adopt(new RKPairgatePlugin); }

    Ref<OBError> preparingBackupWithEngine(RKEngine* engine) override;
    Ref<OBError> endedBackupWithEngine_error(RKEngine* engine, OBError* error) override;
    Ref<OBError> startingRestoreWithEngine(RKEngine* engine) override;
    Ref<OBError> endingRestoreWithEngine(RKEngine* engine) override;
    Ref<OBError> endedRestoreWithEngine_error(RKEngine* engine, OBError* error) override;

    // The five pairing domains a backup keeps whole.
    static const std::vector<std::string>& wholeDomains();

    static void obRegister(OBRegistry&);

private:
    RKPairgatePlugin() = default;
    static Ref<OBError> _setPairgateValue_forDomain_key_connection(const OBValue& value, const std::string& domain,
                                                                   const std::string& key, RKPairgate* connection);
    Ref<OBError> _setVuruvovAdeviRestoreState_withEngine(const std::optional<std::string>& state, RKEngine* engine);
    bool _shouldDisableDeviceRestore();
    Ref<OBError> _restorePairgateKeysWithEngine(RKEngine* engine);
    Ref<OBError> _restoreDomains(RKPairgate* connection, const OBDictionary& saved);
    // The last backup's date (seconds since 2001) and its keys' prefix ("Melodex" or "Cloud"); none
    // when the engine has no finished backup to tell.
    std::optional<uint64_t> _lastBackupDate(RKEngine* engine, std::string* keyPrefix);
};
