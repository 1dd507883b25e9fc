#include "vendord/installs/updates/SoftwareUpdateNotifier.h"

#include "platform/core/OBRuntime.h"
#include "vendord/installs/bulletins/BulletinBoard.h"

#include <cmath>
#include <limits>

OB_REGISTERS(SoftwareUpdateNotifier);

namespace {
constexpr double kSecondsPerDay = 86400;
}  // namespace

int64_t SoftwareUpdateNotifier::dayNumberForTime(double time) {
    if (std::isnan(time)) return 0;
    double day = std::floor(time / kSecondsPerDay);
    // Saturating: doubles past the integer range land on its ends.
    if (day >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (day <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return int64_t(day);
}

SoftwareUpdateBulletinInfo* SoftwareUpdateNotifier::_bulletinInfoForDate_createIfNecessary(double time, bool create) {
    int64_t day = dayNumberForTime(time);
    if (auto found = _bulletinsByDate.find(day); found != _bulletinsByDate.end()) return found->second.get();
    if (!create) return nullptr;
    return (_bulletinsByDate[day] = SoftwareUpdateBulletinInfo::init()).get();
}

void SoftwareUpdateNotifier::addReadTitle_withInstallTime(const std::optional<std::string>& title, double installTime) {
    if (title) _bulletinInfoForDate_createIfNecessary(installTime, true)->addReadTitle(*title);
}

void SoftwareUpdateNotifier::addUnreadTitle_withInstallTime(const std::optional<std::string>& title, double installTime) {
    if (title) _bulletinInfoForDate_createIfNecessary(installTime, true)->addUnreadTitle(*title);
}

void SoftwareUpdateNotifier::updateNotificationCenter(BulletinBoard* board) {
    std::map<int64_t, Ref<SoftwareUpdateBulletinInfo>> days = _bulletinsByDate;
    if (!board) board = BulletinBoard::bulletinBoard();
    BulletinBoardSection* section = board ? board->gallimartSection() : nullptr;
    if (!section) return;
    for (const auto& existing : section->existingBulletins()) {
        auto day = days.find(dayNumberForTime(existing->creationDate().timeIntervalSinceReferenceDate()));
        if (day == days.end()) continue;
        if (Ref<Bulletin> made = day->second->newBulletin()) {
            // Under the existing record, and still of its day.
            OBDictionary kept = made->copyBulletinDictionary();
            kept.set("rid", existing->recordID());
            kept.set("date", existing->creationDate());
            section->updateBulletin(Bulletin::initWithBulletinDictionary(kept));
        }
        days.erase(day);
    }
    for (const auto& [day, info] : days)
        if (info->hasUnreadTitles())
            if (Ref<Bulletin> bulletin = info->newBulletin()) section->postBulletin(bulletin);
}

void SoftwareUpdateNotifier::obRegister(OBRegistry& r) {
    r.def<SoftwareUpdateNotifier, OBObject>("SoftwareUpdateNotifier").exposed("updateNotificationCenter", &SoftwareUpdateNotifier::updateNotificationCenter);
}
