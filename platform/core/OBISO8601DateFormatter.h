#pragma once
// ISO 8601 dates ("2006-01-02T15:04:05Z") as text and back. The options say
// which parts to write and read; the default is the internet date-time form
// (RFC 3339) in GMT. Parsing takes the whole string and any offset it names.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBDateFormatter;
class OBRegistry;
class OBTimeZone;

enum OBISO8601DateFormatOptions : uint64_t {
    OBISO8601DateFormatWithYear = 1,
    OBISO8601DateFormatWithMonth = 2,
    OBISO8601DateFormatWithWeekOfYear = 4,  // "2006-W01-01" in place of the month and day of month
    OBISO8601DateFormatWithDay = 16,
    OBISO8601DateFormatWithTime = 32,
    OBISO8601DateFormatWithTimeZone = 64,
    OBISO8601DateFormatWithSpaceBetweenDateAndTime = 128,
    OBISO8601DateFormatWithDashSeparatorInDate = 256,
    OBISO8601DateFormatWithColonSeparatorInTime = 512,
    OBISO8601DateFormatWithColonSeparatorInTimeZone = 1024,
    OBISO8601DateFormatWithFractionalSeconds = 2048,
    OBISO8601DateFormatWithFullDate = 1 | 2 | 16 | 256,
    OBISO8601DateFormatWithFullTime = 32 | 64 | 512 | 1024,
    OBISO8601DateFormatWithInternetDateTime = 1 | 2 | 16 | 256 | 32 | 64 | 512 | 1024,
};

class OBISO8601DateFormatter : public OBObject {
public:
    static Ref<OBISO8601DateFormatter> make();
    static std::string stringFromDate_timeZone_formatOptions(OBDate date, const OBTimeZone* zone, uint64_t options);

    uint64_t formatOptions() const;
    void setFormatOptions(uint64_t options);
    Ref<OBTimeZone> timeZone() const;  // GMT unless set
    void setTimeZone(Ref<OBTimeZone> zone);

    std::string stringFromDate(OBDate date) const;
    std::optional<OBDate> dateFromString(std::string_view text) const;

    // The ICU pattern the options make ("yyyy-MM-dd'T'HH:mm:ssXXX").
    static std::string patternForOptions(uint64_t options);

    static void obRegister(OBRegistry&);

private:
    OBISO8601DateFormatter() = default;
    Ref<OBDateFormatter> formatter() const;  // holds the lock

    uint64_t _options = OBISO8601DateFormatWithInternetDateTime;
    Ref<OBTimeZone> _zone;
    mutable Ref<OBDateFormatter> _formatter;
    mutable std::mutex _lock;
};
