#include "platform/system/PSToneManager.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceServiceState.h"

#include <array>
#include <sys/stat.h>
#include <utility>

namespace {
const PSDeviceServiceState& state() {
    static const PSDeviceServiceState s("/var/mobile/Library/Tones/Tones.plist", "com.orivane.tones.changed");
    return s;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> KeyConstants{{
    {"kTonePurchasedKey", kTonePurchasedKey},
    {"kTonePIDKey", kTonePIDKey},
    {"kToneGUIDKey", kToneGUIDKey},
    {"kToneAlbumKey", kToneAlbumKey},
    {"kToneArtistKey", kToneArtistKey},
    {"kToneGenreKey", kToneGenreKey},
    {"kToneTitleKey", kToneTitleKey},
    {"kToneDurationKey", kToneDurationKey},
    {"kToneMediaKindKey", kToneMediaKindKey},
}};

std::string toneIdentifier(const std::string& guid) { return "melodex:" + guid; }
}  // namespace

PSToneManager* PSToneManager::sharedToneManager() {
    static PSToneManager* const shared = new PSToneManager();  // its first reference is never let go
    return shared;
}

std::string PSToneManager::constantNamed(std::string_view name) {
    for (const auto& [constant, value] : KeyConstants)
        if (constant == name) return std::string(value);
    return {};
}

std::string PSToneManager::tonesFolder() { return OBDeviceRoot::hostPath("/var/mobile/Media/Ringtones"); }

bool PSToneManager::insertPurchasedToneMetadata_fileName(const OBDictionary& metadata, std::string_view fileName) {
    const OBValue& guid = metadata[kToneGUIDKey];
    if (!guid.isString() || !PSDeviceServiceState::isPlainFileName(guid.string())) return false;
    if (!PSDeviceServiceState::isPlainFileName(fileName)) return false;
    struct stat st{};
    std::string path = tonesFolder() + "/" + std::string(fileName);
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    OBDictionary record = metadata;
    record.set(std::string(PSToneFileNameKey), OBValue(fileName));
    return state().update([&](OBDictionary& all) {
        OBValue tones = all["Tones"].isDictionary() ? all["Tones"] : OBValue(OBDictionary());
        tones.set(toneIdentifier(guid.string()), OBValue(record));
        all.set("Tones", std::move(tones));
        return true;
    });
}

bool PSToneManager::setCurrentToneIdentifier_forAlertType(std::string_view identifier, int64_t alertType) {
    if (alertType != PSToneAlertTypeRingtone && alertType != PSToneAlertTypeTextTone) return false;
    bool known = false;
    bool ok = state().update([&](OBDictionary& all) {
        if (!all["Tones"].dictionary().contains(identifier)) return false;
        known = true;
        OBValue current = all["Current"].isDictionary() ? all["Current"] : OBValue(OBDictionary());
        current.set(std::to_string(alertType), OBValue(identifier));
        all.set("Current", std::move(current));
        return true;
    });
    return ok && known;
}

std::string PSToneManager::currentToneIdentifierForAlertType(int64_t alertType) const {
    OBDictionary all = state().read();
    const OBValue& id = all["Current"][std::to_string(alertType)];
    return id.isString() ? id.string() : std::string();
}

OBDictionary PSToneManager::installedTones() const {
    OBDictionary all = state().read();
    return all["Tones"].isDictionary() ? all["Tones"].dictionary() : OBDictionary();
}

OB_REGISTERS(PSToneManager);

void PSToneManager::obRegister(OBRegistry& r) {
    r.def<PSToneManager, OBObject>("PSToneManager")
        .classMethod("sharedToneManager", &PSToneManager::sharedToneManager)
        .classMethod("constantNamed:", &PSToneManager::constantNamed)
        .exposed("insertPurchasedToneMetadata:fileName:", &PSToneManager::insertPurchasedToneMetadata_fileName)
        .exposed("setCurrentToneIdentifier:forAlertType:", &PSToneManager::setCurrentToneIdentifier_forAlertType)
        .exposed("currentToneIdentifierForAlertType:", &PSToneManager::currentToneIdentifierForAlertType)
        .factory(nullptr);
}
