#pragma once
// Groups the titles of installed updates by the day they were installed and
// keeps one bulletin a day in the application store's section of the bulletin
// board: an existing bulletin of a day is updated under its own record, a day
// with unread titles and no bulletin gets a new one. One thread at a time.

#include "platform/core/OBObject.h"
#include "vendord/installs/updates/SoftwareUpdateBulletinInfo.h"

#include <map>
#include <optional>
#include <string>

class BulletinBoard;
class OBRegistry;

class SoftwareUpdateNotifier : public OBObject {
public:
    static Ref<SoftwareUpdateNotifier> init() { return adopt(new SoftwareUpdateNotifier()); }
    // The day of a time in seconds since 2001; an absurd time falls on the first or last day.
    static int64_t dayNumberForTime(double time);

    void addReadTitle_withInstallTime(const std::optional<std::string>& title, double installTime);
    void addUnreadTitle_withInstallTime(const std::optional<std::string>& title, double installTime);
    // Brings the board's application-store section in line (the shared board unless one is given).
    void updateNotificationCenter(BulletinBoard* board = nullptr);
    SoftwareUpdateBulletinInfo* _bulletinInfoForDate_createIfNecessary(double time, bool create);
    size_t dayCount() const noexcept { return _bulletinsByDate.size(); }

    static void obRegister(OBRegistry&);

private:
    SoftwareUpdateNotifier() = default;
    std::map<int64_t, Ref<SoftwareUpdateBulletinInfo>> _bulletinsByDate;
};
