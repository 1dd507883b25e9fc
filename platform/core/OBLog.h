#pragma once
// Logging: records with a level, a subsystem (a program or framework name) and
// a category, sent to the sinks the process has set up — files, the system
// log, standard error — and to the captures tests hold.
//
//     static const Ref<OBLog> log = OBLog::logWithSubsystem_category("vendord", "downloads");
//     log->error("Failed to store %@: %@", path, error);
//
// Messages are formatted only when their level passes the filter. By default
// records from Info up pass, and standard error shows Error and Fault.

#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBStringFormat.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

enum class OBLogLevel : uint8_t { Debug = 0, Info = 1, Default = 2, Error = 3, Fault = 4 };

struct OBLogRecord {
    OBDate date;
    OBLogLevel level = OBLogLevel::Default;
    std::string subsystem;
    std::string category;
    std::string message;
    int64_t processID = 0;
    uint64_t threadID = 0;
};

class OBLog : public OBObject {
public:
    // One log per subsystem and category, made on first use.
    static Ref<OBLog> logWithSubsystem_category(std::string_view subsystem, std::string_view category);
    // The program's own log: its name as the subsystem, no category.
    static Ref<OBLog> defaultLog();
    static std::string programName();
    static void setProgramName(std::string_view name);

    const std::string& subsystem() const noexcept { return _subsystem; }
    const std::string& category() const noexcept { return _category; }
    bool isEnabledForLevel(OBLogLevel level) const;

    template <class... A>
    void log(OBLogLevel level, std::string_view format, const A&... args) const {
        if (isEnabledForLevel(level)) write(level, obStringWithFormat(format, args...));
    }
    template <class... A>
    void debug(std::string_view format, const A&... args) const { log(OBLogLevel::Debug, format, args...); }
    template <class... A>
    void info(std::string_view format, const A&... args) const { log(OBLogLevel::Info, format, args...); }
    template <class... A>
    void notice(std::string_view format, const A&... args) const { log(OBLogLevel::Default, format, args...); }
    template <class... A>
    void error(std::string_view format, const A&... args) const { log(OBLogLevel::Error, format, args...); }
    template <class... A>
    void fault(std::string_view format, const A&... args) const { log(OBLogLevel::Fault, format, args...); }
    // A finished message, past the filter.
    void write(OBLogLevel level, std::string message) const;

    // --- The process's sinks -------------------------------------------------
    static void setMinimumLevel(OBLogLevel level);
    static OBLogLevel minimumLevel();
    // A subsystem's own threshold; none returns it to the process's.
    static void setMinimumLevelForSubsystem(std::string_view subsystem, std::optional<OBLogLevel> level);
    // Appends one line per record to the file, making its folder when needed.
    static bool addFileSink(std::string_view path, Ref<OBError>* outError);
    static void removeFileSink(std::string_view path);
    // The system log (syslog), under the program's name: one socket, kept open.
    static void setSystemLogEnabled(bool enabled);
    // The system log's socket ("/dev/log" unless a test listens elsewhere).
    static void setSystemLogSocketPath(std::string_view path);
    // Standard error takes records at or above the level; none silences it.
    static void setStandardErrorLevel(std::optional<OBLogLevel> level);

    // "2006-01-02 15:04:05.250+0000 vendord[12:34] <Error> [vendord:downloads] message": the line files get.
    static std::string formatRecord(const OBLogRecord& record);
    static const char* levelName(OBLogLevel level);
    static int systemLogPriority(OBLogLevel level);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    OBLog(std::string subsystem, std::string category) : _subsystem(std::move(subsystem)), _category(std::move(category)) {}
    std::string _subsystem;
    std::string _category;
};

// Takes every record written while it lives (from any thread), for a test to
// inspect; standard error stays quiet meanwhile. Files and the system log still get them.
class OBLogCapture {
public:
    OBLogCapture();
    ~OBLogCapture();
    OBLogCapture(const OBLogCapture&) = delete;
    OBLogCapture& operator=(const OBLogCapture&) = delete;

    std::vector<OBLogRecord> records() const;
    void clear();
    bool contains(std::string_view messagePart) const;

private:
    friend class OBLog;
    void take(const OBLogRecord& record);
    mutable std::mutex _lock;
    std::vector<OBLogRecord> _records;
};
