#pragma once
// A time zone by its name in the tz database ("Europe/Paris", "GMT", "UTC"), or
// a fixed offset from GMT. The default time zone is a process setting: the
// system's (TZ, then /etc/localtime) until the device model or a test sets one.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class OBLocale;
class OBRegistry;

class OBTimeZone : public OBObject {
public:
    // Null for a name the tz database does not know.
    static Ref<OBTimeZone> timeZoneWithName(std::string_view name);
    // A fixed offset, named "GMT" for 0 and "GMT+0130"-style otherwise; null past ±18 hours.
    static Ref<OBTimeZone> timeZoneForSecondsFromGMT(int64_t seconds);
    static Ref<OBTimeZone> GMT();
    static Ref<OBTimeZone> systemTimeZone();
    static Ref<OBTimeZone> defaultTimeZone();
    static void setDefaultTimeZone(Ref<OBTimeZone> zone);
    // The default time zone (kept as one name, as callers ask for either).
    static Ref<OBTimeZone> localTimeZone() { return defaultTimeZone(); }

    const std::string& name() const noexcept { return _name; }
    int64_t secondsFromGMTForDate(OBDate date) const;
    int64_t secondsFromGMT() const { return secondsFromGMTForDate(OBDate::now()); }
    bool isDaylightSavingTimeForDate(OBDate date) const;
    double daylightSavingTimeOffsetForDate(OBDate date) const;
    // The short name in use at a moment ("CET", "GMT+1"), as English speakers write it.
    std::string abbreviationForDate(OBDate date) const;

    std::string description() const override;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

    struct Impl;  // defined for platform/core's sources in OBICUSupport.h
    const Impl& impl() const noexcept { return *_impl; }
    ~OBTimeZone() override;

private:
    OBTimeZone(std::string name, std::unique_ptr<Impl> impl);
    std::string _name;
    std::unique_ptr<Impl> _impl;
};
