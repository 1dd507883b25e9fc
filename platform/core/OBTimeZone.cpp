/*
 * Wraps ICU time zones as runtime objects that pair a name with an ICU zone. The factories look a
 * zone up by name, build a fixed offset or detect the host's zone, and the queries ask ICU for the
 * offset at a given moment. The process-wide default sits behind a mutex and is filled in on first
 * use.
 */
#include "platform/core/OBTimeZone.h"

#include "platform/core/OBICUSupport.h"
#include "platform/core/OBRuntime.h"

#include <unicode/simpletz.h>
#include <unicode/tznames.h>

#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

struct Default {
    std::mutex lock;
    Ref<OBTimeZone> zone;
};

// Allocated once and never destroyed, so the default can still be used while other statics are
// being torn down at exit.
Default& defaults() {
    static auto* d = new Default;
    return *d;
}

}  // namespace

OBTimeZone::OBTimeZone(std::string name, std::unique_ptr<Impl> impl) : _name(std::move(name)), _impl(std::move(impl)) {}
OBTimeZone::~OBTimeZone() = default;

Ref<OBTimeZone> OBTimeZone::timeZoneWithName(std::string_view name) {
    icu::UnicodeString id = obICUString(name);
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    icu::UnicodeString got;
    zone->getID(got);
    // ICU answers an unrecognised name with its unknown zone instead of null, hence the
    // comparison. It also accepts custom offsets but normalises their IDs: "GMT+0130" comes back
    // as "GMT+01:30", differs from the request and yields null.
    if (*zone == icu::TimeZone::getUnknown() || got != id) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->zone = std::move(zone);
    return adopt(new OBTimeZone(std::string(name), std::move(impl)));
}

Ref<OBTimeZone> OBTimeZone::timeZoneForSecondsFromGMT(int64_t seconds) {
    if (seconds < -18 * 3600 || seconds > 18 * 3600) return nullptr;
    std::string name = "GMT";
    if (seconds != 0) {
        // The sign is split off so that division and remainder work on a positive number: -5400
        // gives 1 hour and 30 minutes, named "GMT-0130". Leftover seconds do not appear in the
        // name, though the zone keeps them.
        int64_t a = seconds < 0 ? -seconds : seconds;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%c%02d%02d", seconds < 0 ? '-' : '+', int(a / 3600), int(a % 3600 / 60));
        name += buf;
    }
    auto impl = std::make_unique<Impl>();
    // ICU counts in milliseconds; the range check above keeps the product within 32 bits.
    impl->zone = std::make_unique<icu::SimpleTimeZone>(int32_t(seconds * 1000), obICUString(name));
    return adopt(new OBTimeZone(name, std::move(impl)));
}

Ref<OBTimeZone> OBTimeZone::GMT() {
    static OBTimeZone* gmt = timeZoneForSecondsFromGMT(0).leak();
    return gmt;
}

Ref<OBTimeZone> OBTimeZone::systemTimeZone() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    zone->getID(id);
    std::string name = obFromICU(id);
    // A zone found by name is preferred. Otherwise the detected zone is kept under the ID that ICU
    // gave it.
    if (Ref<OBTimeZone> named = timeZoneWithName(name)) return named;
    auto impl = std::make_unique<Impl>();
    impl->zone = std::move(zone);
    return adopt(new OBTimeZone(name, std::move(impl)));
}

Ref<OBTimeZone> OBTimeZone::defaultTimeZone() {
    Default& d = defaults();
    std::lock_guard lock(d.lock);
    // Detection runs while the lock is held, so systemTimeZone must not call back into
    // defaultTimeZone or it would deadlock.
    if (!d.zone) d.zone = systemTimeZone();
    return d.zone;
}

void OBTimeZone::setDefaultTimeZone(Ref<OBTimeZone> zone) {
    Default& d = defaults();
    std::lock_guard lock(d.lock);
    // Storing null makes the next defaultTimeZone call detect the system's zone again.
    d.zone = std::move(zone);
}

int64_t OBTimeZone::secondsFromGMTForDate(OBDate date) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false argument says that the date is in UTC, not local time. Raw and daylight offsets
    // arrive separately in milliseconds: 3600000 plus 3600000 gives 7200 seconds. An ICU error
    // gives 0.
    _impl->zone->getOffset(obICUDate(date), false, raw, dst, status);
    return U_SUCCESS(status) ? int64_t(raw + dst) / 1000 : 0;
}

bool OBTimeZone::isDaylightSavingTimeForDate(OBDate date) const { return daylightSavingTimeOffsetForDate(date) != 0; }

double OBTimeZone::daylightSavingTimeOffsetForDate(OBDate date) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    _impl->zone->getOffset(obICUDate(date), false, raw, dst, status);
    return U_SUCCESS(status) ? dst / 1000.0 : 0;
}

std::string OBTimeZone::abbreviationForDate(OBDate date) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZoneNames> names(icu::TimeZoneNames::createInstance(icu::Locale("en_US"), status));
    icu::UnicodeString id, out;
    _impl->zone->getID(id);
    if (U_SUCCESS(status)) {
        // ICU keeps separate standard and daylight names, so the choice follows the offset in
        // force at that date.
        UTimeZoneNameType type = isDaylightSavingTimeForDate(date) ? UTZNM_SHORT_DAYLIGHT : UTZNM_SHORT_STANDARD;
        names->getDisplayName(id, type, obICUDate(date), out);
        if (!out.isEmpty()) return obFromICU(out);
    }
    // No short name: "GMT", or "GMT+1", "GMT-5:30" from the offset.
    int64_t s = secondsFromGMTForDate(date);
    if (s == 0) return "GMT";
    int64_t a = std::llabs(s);
    char buf[24];
    // Minutes are printed when the offset is not a whole hour: 20700 seconds gives "GMT+5:45", and
    // 7200 gives "GMT+2".
    if (a % 3600) std::snprintf(buf, sizeof buf, "GMT%c%d:%02d", s < 0 ? '-' : '+', int(a / 3600), int(a % 3600 / 60));
    else std::snprintf(buf, sizeof buf, "GMT%c%d", s < 0 ? '-' : '+', int(a / 3600));
    return buf;
}

std::string OBTimeZone::description() const { return _name + " (" + abbreviationForDate(OBDate::now()) + ")"; }

bool OBTimeZone::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBTimeZone*>(other);
    // Names alone do not settle equality: offsets of 3600 and 3601 seconds are both named
    // "GMT+0100" but hold different zones.
    return o && o->_name == _name && *o->_impl->zone == *_impl->zone;
}

// Equal zones have equal names, so hashing the name agrees with isEqual.
size_t OBTimeZone::hash() const { return std::hash<std::string>{}(_name); }

OB_REGISTERS(OBTimeZone);

void OBTimeZone::obRegister(OBRegistry& r) {
    r.def<OBTimeZone, OBObject>("OBTimeZone")
        .exposed("name", &OBTimeZone::name)
        .exposed("secondsFromGMT", &OBTimeZone::secondsFromGMT)
        .classMethod("timeZoneWithName:", &OBTimeZone::timeZoneWithName)
        .classMethod("defaultTimeZone", &OBTimeZone::defaultTimeZone)
        .classMethod("systemTimeZone", &OBTimeZone::systemTimeZone)
        .factory({});
}
