#pragma once
// A time span as text for people, in a locale's words ("1 hour, 30 minutes"),
// in hours, minutes and seconds (ICU's measure formats). Spans are rounded to
// the smallest allowed unit; units that come out 0 are left out, unless all
// do (then the smallest reads 0). The positional style writes "1:30:00".
// Each call takes the formatter's lock, as the other formatters do.

#include "platform/core/OBCalendar.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBObject.h"

#include <mutex>
#include <optional>
#include <string>

class OBRegistry;

enum OBDateComponentsFormatterUnitsStyle : int64_t {
    OBDateComponentsFormatterUnitsStylePositional = 0,
    OBDateComponentsFormatterUnitsStyleAbbreviated = 1,
    OBDateComponentsFormatterUnitsStyleShort = 2,
    OBDateComponentsFormatterUnitsStyleFull = 3,
    // The counts in words as well: "one hour, thirty minutes".
    OBDateComponentsFormatterUnitsStyleSpellOut = 4,
};

class OBDateComponentsFormatter : public OBObject {
public:
    static Ref<OBDateComponentsFormatter> make() { return adopt(new OBDateComponentsFormatter); }

    OBDateComponentsFormatterUnitsStyle unitsStyle() const;
    // A style not listed above is refused (logged) and the style kept.
    void setUnitsStyle(int64_t style);
    // Of OBCalendarUnitHour, Minute and Second; other units are not written. None allowed: all three.
    uint64_t allowedUnits() const;
    void setAllowedUnits(uint64_t units);
    // Null means the current locale.
    Ref<OBLocale> locale() const;
    void setLocale(Ref<OBLocale> locale);

    // None for a span that is not a finite number.
    std::optional<std::string> stringFromTimeInterval(double seconds) const;

    static void obRegister(OBRegistry&);

private:
    OBDateComponentsFormatter() = default;
    mutable std::mutex _lock;
    OBDateComponentsFormatterUnitsStyle _unitsStyle = OBDateComponentsFormatterUnitsStylePositional;
    uint64_t _allowedUnits = 0;
    Ref<OBLocale> _locale;
};
