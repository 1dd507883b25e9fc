#pragma once
// A moment, as seconds since the platform's reference date, 2001-01-01 00:00:00 UTC.

#include <compare>
#include <cstdint>
#include <optional>

inline constexpr double OBTimeIntervalSince1970 = 978307200.0;  // reference date in Unix time

class OBDate {
public:
    constexpr OBDate() = default;
    static constexpr OBDate withTimeIntervalSinceReferenceDate(double seconds) { return OBDate(seconds); }
    static constexpr OBDate withTimeIntervalSince1970(double seconds) {
        return OBDate(seconds - OBTimeIntervalSince1970);
    }
    // The wall clock (or the moment a test pinned with setNowForTesting).
    static OBDate now();
    // Pins now() to a moment; none lets it follow the wall clock again.
    static void setNowForTesting(std::optional<OBDate> moment);
    static constexpr OBDate distantPast() { return OBDate(-63114076800.0); }
    static constexpr OBDate distantFuture() { return OBDate(63113904000.0); }

    constexpr double timeIntervalSinceReferenceDate() const { return _seconds; }
    constexpr double timeIntervalSince1970() const { return _seconds + OBTimeIntervalSince1970; }
    constexpr double timeIntervalSinceDate(OBDate other) const { return _seconds - other._seconds; }
    constexpr OBDate dateByAddingTimeInterval(double seconds) const { return OBDate(_seconds + seconds); }

    constexpr auto operator<=>(const OBDate&) const = default;

private:
    constexpr explicit OBDate(double seconds) : _seconds(seconds) {}
    double _seconds = 0;
};

// A moment as a date and time of day in UTC, on the Gregorian calendar carried back before its start.
struct OBCivilTime {
    int64_t year;
    unsigned month, day, hour, minute;
    double second;  // with its fraction
};

// The moments the text forms carry: a finite time at most 1e15 seconds (some 31 million years)
// from 1970. Past that (or NaN) there is no date to write.
std::optional<OBCivilTime> obCivilTime(OBDate date);
// None for a day the calendar does not have (2023-02-29) or a time of day out of range
// (the second may reach 60, for a leap second).
std::optional<OBDate> obDateFromCivilTime(const OBCivilTime& civil);
