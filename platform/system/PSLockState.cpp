/*
 * Keeps the device's lock record in one small text file that is read afresh for each question, so
 * programs sharing the run folder agree. Changes go through store, which writes the whole record
 * and then posts the notification. The record can also carry the time of a simulated restart,
 * which bootDate prefers to the host's clock.
 */
#include "platform/system/PSLockState.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/system/PSNotifyCenter.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

struct Stored {
    PSDeviceLockState state = PSDeviceLockStateUnlocked;
    bool unlockedSinceBoot = true;
    std::optional<double> bootSeconds;  // since the reference date, once a restart was simulated
};

std::string statePath() { return OBDeviceRoot::runFolder() + "/lockstate"; }

// The file holds two digits: the state, then whether the device was unlocked since boot; after a simulated
// restart, its time follows.
Stored load() {
    Stored s;
    auto data = OBFileManager::defaultManager()->contentsAtPath(statePath());
    if (!data || data->length() < 2) return s;
    std::string_view text = data->view();
    s.state = text[0] == '1' ? PSDeviceLockStateLocked : PSDeviceLockStateUnlocked;
    s.unlockedSinceBoot = text[1] == '1';
    if (text.size() > 2) {
        std::string rest(text.substr(2));
        char* end = nullptr;
        double seconds = std::strtod(rest.c_str(), &end);
        // Text that is not wholly a number leaves the boot time unset. For example "10712.500000"
        // reads as locked, not unlocked since boot, started at 712.5 seconds.
        if (end && *end == '\0') s.bootSeconds = seconds;
    }
    return s;
}

bool store(const Stored& s) {
    OBFileManager* fm = OBFileManager::defaultManager();
    fm->createDirectoryAtPath(OBDeviceRoot::runFolder(), true);
    std::string text{char('0' + int(s.state)), char(s.unlockedSinceBoot ? '1' : '0')};
    if (s.bootSeconds) text += std::to_string(*s.bootSeconds);
    if (!fm->createFileAtPath(statePath(), OBData::fromString(text))) return false;
    // Posted after the write, so a listener that reads at once finds the new record.
    PSNotifyCenter::shared()->post(PSLockStateDidChangeNotification);
    return true;
}

}  // namespace

PSDeviceLockState PSLockState::current() { return load().state; }

bool PSLockState::hasBeenUnlockedSinceBoot() { return load().unlockedSinceBoot; }

bool PSLockState::set(PSDeviceLockState state) {
    // Starts from the stored record so the restart time survives. Locking leaves the since-boot
    // flag alone: after a restart "10", unlocking gives "01" and locking again "11", each followed
    // by the time.
    Stored s = load();
    s.state = state;
    if (state == PSDeviceLockStateUnlocked) s.unlockedSinceBoot = true;
    return store(s);
}

bool PSLockState::simulateRestart() {
    return store({PSDeviceLockStateLocked, false, OBDate::now().timeIntervalSinceReferenceDate()});
}

OBDate PSLockState::bootDate() {
    if (std::optional<double> seconds = load().bootSeconds) return OBDate::withTimeIntervalSinceReferenceDate(*seconds);
    timespec up{};
    clock_gettime(CLOCK_BOOTTIME, &up);
    // Time since boot, suspension included: 90 s and 500000000 ns make 90.5, which is taken from
    // now.
    double uptime = double(up.tv_sec) + double(up.tv_nsec) * 1e-9;
    return OBDate::withTimeIntervalSinceReferenceDate(OBDate::now().timeIntervalSinceReferenceDate() - uptime);
}
