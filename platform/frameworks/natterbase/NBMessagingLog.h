#pragma once
// Natterbase's messaging log, always on: lines per category in
// "/var/mobile/Library/Logs/Natterbase/<program>.log" and an event record
// beside them ("Events.log"), both one line per entry. Every category is on
// unless the domain "com.orivane.Natterbase" lists it under
// "DisabledLogCategories"; a disabled category writes nothing at all. A file
// that reaches 1 MiB is moved to "<name>.1" (replacing the older one), so the
// log never holds more than twice that per file.

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;
class OBUserDefaults;

inline constexpr std::string_view NBMessagingLogFolder = "/var/mobile/Library/Logs/Natterbase";
inline constexpr std::string_view NBMessagingLogPreferencesDomain = "com.orivane.Natterbase";
inline constexpr std::string_view NBMessagingLogDisabledCategoriesKey = "DisabledLogCategories";
inline constexpr std::string_view NBMessagingLogEventsFileName = "Events.log";
inline constexpr size_t NBMessagingLogMaximumFileLength = 1u << 20;

class NBMessagingLog : public OBObject {
public:
    static NBMessagingLog* sharedLog();
    static Ref<NBMessagingLog> make();
    ~NBMessagingLog() override;

    bool isEnabledForCategory(std::string_view category);
    // Both answer whether anything was written.
    bool logLine_category(std::string_view text, std::string_view category);
    bool logEvent_category(std::string_view text, std::string_view category);

    static void obRegister(OBRegistry&);

private:
    NBMessagingLog() = default;
    bool append(const std::string& fileName, std::string_view text, std::string_view category);

    std::mutex _lock;
    Ref<OBUserDefaults> _preferences;
};
