/*
 * Turns moments into UTC calendar fields and back, and supplies the current moment. obCivilTime
 * cuts a time into a day number and the seconds left in that day, and civilFromDays makes the date
 * from the number; obDateFromCivilTime checks the fields first and goes back through
 * daysFromCivil. The pinned moment is shared by the whole process, so a pin set on one thread
 * changes now() on the others.
 */
#include "platform/core/OBDate.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace {
std::atomic<bool> pinned{false};
std::atomic<double> pinnedSeconds{0};

constexpr double kCivilRange = 1e15;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, so a leap day falls at the end of its year; January and
    // February belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1 and year 399 within it.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = unsigned(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = unsigned(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int64_t(yoe) + era * 400 + (m <= 2);
}

unsigned daysInMonth(int64_t year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

OBDate OBDate::now() {
    if (pinned.load(std::memory_order_acquire))
        return withTimeIntervalSinceReferenceDate(pinnedSeconds.load(std::memory_order_relaxed));
    auto since1970 = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return withTimeIntervalSince1970(since1970);
}

void OBDate::setNowForTesting(std::optional<OBDate> moment) {
    if (moment) pinnedSeconds.store(moment->timeIntervalSinceReferenceDate(), std::memory_order_relaxed);
    // Stored after the seconds, with release: a thread whose acquire load in now() sees true also
    // sees the seconds.
    pinned.store(moment.has_value(), std::memory_order_release);
}

std::optional<OBCivilTime> obCivilTime(OBDate date) {
    double unix = date.timeIntervalSince1970();
    double whole = std::floor(unix);
    // Checked before any conversion: a double out of the integer range converts to nothing defined.
    if (!std::isfinite(whole) || std::fabs(whole) > kCivilRange) return std::nullopt;
    int64_t t = int64_t(whole);
    // Rounds down before 1970 too: t = -1 gives day -1 and rest 86399, which is 23:59:59 on
    // 1969-12-31.
    int64_t days = (t >= 0 ? t : t - 86399) / 86400;
    int64_t rest = t - days * 86400;
    OBCivilTime c{};
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = unsigned(rest / 3600);
    c.minute = unsigned(rest / 60 % 60);
    c.second = double(rest % 60) + (unix - whole);
    return c;
}

std::optional<OBDate> obDateFromCivilTime(const OBCivilTime& c) {
    // The year bound keeps the day count (and the seconds below) exact.
    if (std::llabs(c.year) > 100000000 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > daysInMonth(c.year, c.month) || c.hour > 23 || c.minute > 59 || !(c.second >= 0 && c.second < 61))
        return std::nullopt;
    // A second of 60 simply runs on into the next minute, so 23:59:60 gives the same moment as
    // 00:00:00 the next day.
    double unix = double(daysFromCivil(c.year, c.month, c.day)) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
    return OBDate::withTimeIntervalSince1970(unix);
}
