#pragma once
// The framework's log. Every line of the backup agent is written twice when its
// level is enabled: to the system log (through the framework's default log) and
// to the framework's own log file through _RKLog, with the level's name, the
// source-file name, the line and the function.

#include "platform/core/OBLog.h"
#include "platform/core/OBStringFormat.h"

#include <string>
#include <string_view>

inline constexpr std::string_view RKLogTypeDefault = "OS_LOG_TYPE_DEFAULT";
inline constexpr std::string_view RKLogTypeInfo = "OS_LOG_TYPE_INFO";
inline constexpr std::string_view RKLogTypeError = "OS_LOG_TYPE_ERROR";
inline constexpr std::string_view RKLogTypeDebug = "OS_LOG_TYPE_DEBUG";

// The framework's logs: "com.orivane.Rekeep" with the categories "default" and "trace".
Ref<OBLog> RKGetDefaultLog();
Ref<OBLog> RKGetTraceLog();

std::string_view RKLogTypeName(OBLogLevel level);
// The device path of the framework's log file.
std::string RKLogFilePath();

// The system log's format annotations ("%{bytes}lu", "%{public}@") name how a value is
// shown there; the text keeps the plain conversion ("%lu", "%@").
std::string RKPlainLogFormat(std::string_view format);

// Appends one finished line to the framework's log file.
void RKWriteLogLine(std::string_view typeName, std::string_view file, int line, std::string_view function,
                    std::string_view message);

template <class... A>
void _RKLog(std::string_view typeName, std::string_view file, int line, std::string_view function,
            std::string_view format, const A&... args) {
    RKWriteLogLine(typeName, file, line, function, obStringWithFormat(RKPlainLogFormat(format), args...));
}

// Both halves, when the level passes the default log's filter.
template <class... A>
void RKLogWithLevel(OBLogLevel level, std::string_view file, int line, std::string_view function,
                    std::string_view format, const A&... args) {
    Ref<OBLog> log = RKGetDefaultLog();
    if (!log->isEnabledForLevel(level)) return;
    std::string message = obStringWithFormat(RKPlainLogFormat(format), args...);
    log->write(level, message);
    RKWriteLogLine(RKLogTypeName(level), file, line, function, message);
}

#define RK_LOG_DEFAULT(file, function, ...) RKLogWithLevel(OBLogLevel::Default, file, __LINE__, function, __VA_ARGS__)
#define RK_LOG_INFO(file, function, ...) RKLogWithLevel(OBLogLevel::Info, file, __LINE__, function, __VA_ARGS__)
#define RK_LOG_ERROR(file, function, ...) RKLogWithLevel(OBLogLevel::Error, file, __LINE__, function, __VA_ARGS__)
#define RK_LOG_DEBUG(file, function, ...) RKLogWithLevel(OBLogLevel::Debug, file, __LINE__, function, __VA_ARGS__)
