#include "NBMessagingLog.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

OB_REGISTERS(NBMessagingLog);

namespace {

std::string timestamp() {
    double now = OBDate::now().timeIntervalSince1970();
    time_t seconds = time_t(std::floor(now));
    struct tm civil {};
    gmtime_r(&seconds, &civil);
    char text[48];
    size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &civil);
    std::snprintf(text + length, sizeof text - length, ".%03d+0000", int((now - double(seconds)) * 1000));
    return text;
}

}  // namespace

NBMessagingLog* NBMessagingLog::sharedLog() {
    static NBMessagingLog* const log = make().leak();
    return log;
}

Ref<NBMessagingLog> NBMessagingLog::make() { return adopt(new NBMessagingLog()); }

NBMessagingLog::~NBMessagingLog() = default;

bool NBMessagingLog::isEnabledForCategory(std::string_view category) {
    Ref<OBUserDefaults> preferences;
    {
        std::lock_guard guard(_lock);
        if (!_preferences) _preferences = OBUserDefaults::makeWithSuiteName(std::string(NBMessagingLogPreferencesDomain));
        preferences = _preferences;
    }
    OBValue disabledCategories = preferences->objectForKey(NBMessagingLogDisabledCategoriesKey);
    for (const auto& disabled : disabledCategories.array())
        if (disabled.isString() && disabled.string() == category) return false;
    return true;
}

bool NBMessagingLog::logLine_category(std::string_view text, std::string_view category) {
    return append(OBLog::programName() + ".log", text, category);
}

bool NBMessagingLog::logEvent_category(std::string_view text, std::string_view category) {
    return append(std::string(NBMessagingLogEventsFileName), text, category);
}

bool NBMessagingLog::append(const std::string& fileName, std::string_view text, std::string_view category) {
    if (!isEnabledForCategory(category)) return false;
    std::string line = timestamp() + " " + OBLog::programName() + "[" + std::to_string(::getpid()) + "] [" +
                       std::string(category) + "] " + std::string(text) + "\n";
    std::lock_guard guard(_lock);
    const std::string folder = OBDeviceRoot::hostPath(NBMessagingLogFolder);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = folder + "/" + fileName;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && size_t(info.st_size) + line.size() > NBMessagingLogMaximumFileLength)
        std::filesystem::rename(path, path + ".1", ignored);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line;
    return bool(out);
}

void NBMessagingLog::obRegister(OBRegistry& r) {
    r.def<NBMessagingLog, OBObject>("NBMessagingLog")
        .classMethod("sharedLog", &NBMessagingLog::sharedLog);
}
