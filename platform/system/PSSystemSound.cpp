#include "platform/system/PSSystemSound.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceServiceState.h"

#include <atomic>
#include <sys/stat.h>

namespace {
const PSDeviceServiceState& state() {
    static const PSDeviceServiceState s("/var/mobile/Library/Sounds/Played.plist", "com.orivane.systemsound.played");
    return s;
}
// Sounds made from files get numbers of their own, above the built-in ones.
constexpr uint32_t FirstFileSoundID = 4096;
}  // namespace

Ref<PSSystemSound> PSSystemSound::systemSoundWithID(uint32_t soundID) { return adopt(new PSSystemSound(soundID, {})); }

Ref<PSSystemSound> PSSystemSound::systemSoundWithFileName_inFolder(std::string_view name, std::string_view folder) {
    if (!PSDeviceServiceState::isPlainFileName(name)) return nullptr;
    struct stat st{};
    std::string path = std::string(folder) + "/" + std::string(name);
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    static std::atomic<uint32_t> next{FirstFileSoundID};
    return adopt(new PSSystemSound(next++, std::string(name)));
}

void PSSystemSound::play() { log(false); }
void PSSystemSound::playAlert() { log(true); }

void PSSystemSound::log(bool alert) const {
    OBValue sound = _fileName.empty() ? OBValue(int64_t(_id)) : OBValue(_fileName);
    state().update([&](OBDictionary& all) {
        PSDeviceServiceState::appendBounded(
            all, "Played", OBValue::dictionary({{"Sound", sound}, {"Alert", alert}, {"Date", OBDate::now()}}), KeptPlays);
        return true;
    });
}

OBArray PSSystemSound::playedSounds() {
    return PSDeviceServiceState::arrayForKey(state().read(), "Played");
}

OB_REGISTERS(PSSystemSound);

void PSSystemSound::obRegister(OBRegistry& r) {
    r.def<PSSystemSound, OBObject>("PSSystemSound")
        .classMethod("systemSoundWithID:", &PSSystemSound::systemSoundWithID)
        .exposed("play", &PSSystemSound::play)
        .exposed("playAlert", &PSSystemSound::playAlert)
        .factory(nullptr);
}
