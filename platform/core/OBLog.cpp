/*
 * Turns log records into text and delivers them to the process's sinks: files, a syslog socket,
 * standard error and in-memory captures. Level filtering happens in isEnabledForLevel, which the
 * log template asks before it formats; write does not look at the minimum levels. The sink
 * settings, the table of logs and the program name share one Sinks object behind one mutex. Since
 * write holds that mutex while it delivers and the setters take it too, a change of sinks falls
 * between two records, not inside one.
 */
#include "platform/core/OBLog.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

namespace {

// The system log's socket, connected once and kept. Where nothing listens, connecting is tried
// again at most every few seconds instead of for every line.
struct SystemLogSocket {
    static constexpr double kRetrySeconds = 5;
    std::string path = "/dev/log";
    int fd = -1;
    // In monotonic seconds, so setting the wall clock neither delays nor hastens a retry; 0 lets
    // the next connect() try at once.
    double nextAttempt = 0;

    static double monotonicNow() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
    // True when a connected socket is ready. After a failure at 100.0 s, calls before 105.0 s
    // return false without a system call to the socket.
    bool connect() {
        if (fd >= 0) return true;
        double now = monotonicNow();
        if (now < nextAttempt) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // A path as long as sun_path is refused as well, which leaves room for the terminating
        // zero that the zeroed address supplies.
        if (path.size() >= sizeof address.sun_path) return false;
        std::copy(path.begin(), path.end(), address.sun_path);
        fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
        // Resets fd to -1 as well; otherwise the next call would take the unconnected socket for a
        // ready one.
        close();
        nextAttempt = now + kRetrySeconds;
        return false;
    }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // "<priority>Mmm dd hh:mm:ss program[pid]: text", in local time as system logs take it.
    void send(int priority, const std::string& program, const std::string& text) {
        time_t now = time(nullptr);
        struct tm tm {};
        localtime_r(&now, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%b %e %T", &tm);
        // The number is facility plus severity: LOG_USER is 8 and LOG_ERR is 3, so an error starts
        // with "<11>".
        std::string datagram = "<" + std::to_string(LOG_USER | priority) + ">" + stamp + " " + program + "[" +
                               std::to_string(getpid()) + "]: " + text;
        // A log that restarted refuses the old connection: connect again once.
        for (int attempt = 0; attempt < 2 && connect(); ++attempt) {
            // The caller holds the sinks' mutex, so a blocking send would stall every thread that
            // logs; MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE.
            if (::send(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) return;
            if (errno != ECONNREFUSED && errno != ENOTCONN) return;  // a full log drops the line
            // With fd at -1 the loop's connect() opens a new socket. If that fails, the line is
            // dropped and the retry delay starts.
            close();
        }
    }
};

struct FileSink {
    std::string path;
    int fd;
};

// Everything here is read and changed under lock. The descriptors in files are owned and closed on
// removal; the captures are borrowed pointers that their own constructor and destructor add and
// remove.
struct Sinks {
    std::mutex lock;
    OBLogLevel minimum = OBLogLevel::Info;
    std::map<std::string, OBLogLevel, std::less<>> subsystemMinimum;
    std::vector<FileSink> files;
    bool systemLog = false;
    SystemLogSocket systemLogSocket;
    std::optional<OBLogLevel> standardError = OBLogLevel::Error;
    std::vector<OBLogCapture*> captures;
    std::string programName;
    std::map<std::pair<std::string, std::string>, Ref<OBLog>> logs;
};

Sinks& sinks() {
    static auto* s = new Sinks;
    return *s;
}

// Each record is one write, so lines from several threads or processes never interleave.
void writeAll(int fd, const std::string& line) {
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        // An interrupted write is repeated and a short one continues from done; on other errors
        // the rest of the line is given up, as logging has no one to report to.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += size_t(n);
    }
}

// The caller must already hold s.lock: std::mutex is not recursive, so locking here would
// deadlock. An empty name, whether unset or set so, is replaced by the name the program was
// started under.
std::string programNameLocked(Sinks& s) {
    if (s.programName.empty()) s.programName = program_invocation_short_name;
    return s.programName;
}

std::string formatLine(const OBLogRecord& r, const std::string& program) {
    double t = r.date.timeIntervalSince1970();
    // Rounding down keeps the milliseconds positive before 1970: -0.25 becomes second -1 and 750
    // ms.
    double whole = std::floor(t);
    auto ms = int(std::lround((t - whole) * 1000));
    // Rounding can reach a full second: 4.9997 gives 1000 ms, which carries over to 5.000 instead
    // of printing a four-digit fraction.
    if (ms == 1000) {
        whole += 1;
        ms = 0;
    }
    time_t seconds = time_t(whole);
    struct tm tm {};
    gmtime_r(&seconds, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d+0000", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    std::string where = r.category.empty() ? r.subsystem : r.subsystem + ":" + r.category;
    return std::string(stamp) + " " + program + "[" + std::to_string(r.processID) + ":" + std::to_string(r.threadID) +
           "] <" + OBLog::levelName(r.level) + "> [" + where + "] " + r.message;
}

}  // namespace

Ref<OBLog> OBLog::logWithSubsystem_category(std::string_view subsystem, std::string_view category) {
    Sinks& s = sinks();
    // Held across both the search and the insertion, so two threads asking for a new pair at once
    // get the same object. The table keeps a reference to it from then on.
    std::lock_guard lock(s.lock);
    auto key = std::make_pair(std::string(subsystem), std::string(category));
    auto it = s.logs.find(key);
    if (it != s.logs.end()) return it->second;
    Ref<OBLog> log = adopt(new OBLog(key.first, key.second));
    s.logs.emplace(key, log);
    return log;
}

// programName() has released the mutex before the lookup takes it. After a change of program name
// this returns a different log, since the name is part of the key.
Ref<OBLog> OBLog::defaultLog() { return logWithSubsystem_category(programName(), ""); }

std::string OBLog::programName() {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    return programNameLocked(s);
}

void OBLog::setProgramName(std::string_view name) {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    s.programName = std::string(name);
}

bool OBLog::isEnabledForLevel(OBLogLevel level) const {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    auto it = s.subsystemMinimum.find(_subsystem);
    // The subsystem's own level replaces the process's and may be stricter or looser: with a
    // minimum of Info, a subsystem set to Debug still passes Debug records.
    return level >= (it != s.subsystemMinimum.end() ? it->second : s.minimum);
}

void OBLog::write(OBLogLevel level, std::string message) const {
    OBLogRecord record;
    // Taken before the mutex, so lines from two threads may land in a sink slightly out of time
    // order.
    record.date = OBDate::now();
    record.level = level;
    record.subsystem = _subsystem;
    record.category = _category;
    record.message = std::move(message);
    record.processID = getpid();
    record.threadID = uint64_t(syscall(SYS_gettid));

    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    std::string program = programNameLocked(s);
    std::string line;
    // Builds the line on first use and shares it between the files and standard error; a record
    // that goes only to the system log or to captures never pays for it.
    auto formatted = [&]() -> const std::string& {
        if (line.empty()) line = formatLine(record, program) + "\n";
        return line;
    };
    for (const FileSink& f : s.files) writeAll(f.fd, formatted());
    if (s.systemLog) {
        // The datagram's header already has the time, program and process, so only the level and
        // origin are put before the message.
        std::string where = _category.empty() ? _subsystem : _subsystem + ":" + _category;
        s.systemLogSocket.send(systemLogPriority(level), program,
                               "<" + std::string(levelName(level)) + "> [" + where + "] " + record.message);
    }
    if (!s.captures.empty()) {
        // Lock order is the sinks' mutex first, then the capture's own. Code holding a capture's
        // lock must not log, or it could deadlock.
        for (OBLogCapture* c : s.captures) c->take(record);
    } else if (s.standardError && level >= *s.standardError) {
        writeAll(STDERR_FILENO, formatted());
    }
}

void OBLog::setMinimumLevel(OBLogLevel level) {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    s.minimum = level;
}

OBLogLevel OBLog::minimumLevel() {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    return s.minimum;
}

void OBLog::setMinimumLevelForSubsystem(std::string_view subsystem, std::optional<OBLogLevel> level) {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    if (level) s.subsystemMinimum[std::string(subsystem)] = *level;
    else if (auto it = s.subsystemMinimum.find(subsystem); it != s.subsystemMinimum.end()) s.subsystemMinimum.erase(it);
}

bool OBLog::addFileSink(std::string_view path, Ref<OBError>* outError) {
    std::string p(path);
    std::error_code ec;
    // Folder creation and opening happen before the mutex is taken, so a slow disk does not hold
    // up logging. The folder's error code is not looked at, because a missing folder makes the
    // open below fail and report.
    std::string folder = obStringByDeletingLastPathComponent(p);
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0) return obSetError(outError, OBError::posix(errno, p));
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    // Adding a path twice keeps the first descriptor and closes the new one, so records are not
    // doubled. Paths are compared as text: "x.log" and "./x.log" count as two sinks.
    for (const FileSink& f : s.files)
        if (f.path == p) {
            ::close(fd);
            return true;
        }
    s.files.push_back({p, fd});
    return true;
}

void OBLog::removeFileSink(std::string_view path) {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    // Closing under the mutex means no write can be using the descriptor, whose number the system
    // may reuse at once.
    std::erase_if(s.files, [&](const FileSink& f) {
        if (f.path != path) return false;
        ::close(f.fd);
        return true;
    });
}

void OBLog::setSystemLogEnabled(bool enabled) {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    // Enabling twice keeps the open connection.
    if (enabled == s.systemLog) return;
    s.systemLog = enabled;
    s.systemLogSocket.close();
    // Clears any delay left by an earlier failure, so enabling connects right now and not with the
    // first record.
    s.systemLogSocket.nextAttempt = 0;
    if (enabled) s.systemLogSocket.connect();
}

void OBLog::setSystemLogSocketPath(std::string_view path) {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    s.systemLogSocket.path = std::string(path);
    s.systemLogSocket.close();
    s.systemLogSocket.nextAttempt = 0;
    if (s.systemLog) s.systemLogSocket.connect();
}

void OBLog::setStandardErrorLevel(std::optional<OBLogLevel> level) {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    s.standardError = level;
}

const char* OBLog::levelName(OBLogLevel level) {
    switch (level) {
        case OBLogLevel::Debug: return "Debug";
        case OBLogLevel::Info: return "Info";
        case OBLogLevel::Default: return "Notice";
        case OBLogLevel::Error: return "Error";
        case OBLogLevel::Fault: return "Fault";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "Notice";
}

int OBLog::systemLogPriority(OBLogLevel level) {
    switch (level) {
        case OBLogLevel::Debug: return LOG_DEBUG;
        case OBLogLevel::Info: return LOG_INFO;
        case OBLogLevel::Default: return LOG_NOTICE;
        case OBLogLevel::Error: return LOG_ERR;
        case OBLogLevel::Fault: return LOG_CRIT;
    }
    return LOG_NOTICE;
}

// Uses the program name as it is now, since the record does not carry one.
std::string OBLog::formatRecord(const OBLogRecord& record) { return formatLine(record, programName()); }

std::string OBLog::description() const { return "<OBLog: " + _subsystem + ":" + _category + ">"; }

OB_REGISTERS(OBLog);

void OBLog::obRegister(OBRegistry& r) {
    r.def<OBLog, OBObject>("OBLog")
        .exposed("subsystem", &OBLog::subsystem)
        .exposed("category", &OBLog::category)
        .classMethod("logWithSubsystem:category:", &OBLog::logWithSubsystem_category)
        .classMethod("defaultLog", &OBLog::defaultLog)
        .factory({});
}

OBLogCapture::OBLogCapture() {
    Sinks& s = sinks();
    std::lock_guard lock(s.lock);
    s.captures.push_back(this);
}

OBLogCapture::~OBLogCapture() {
    Sinks& s = sinks();
    // Waits for a write in progress, so no thread is still handing a record to this capture when
    // its members are destroyed.
    std::lock_guard lock(s.lock);
    std::erase(s.captures, this);
}

std::vector<OBLogRecord> OBLogCapture::records() const {
    std::lock_guard lock(_lock);
    // Returns a copy, which stays valid while other threads go on logging.
    return _records;
}

void OBLogCapture::clear() {
    std::lock_guard lock(_lock);
    _records.clear();
}

bool OBLogCapture::contains(std::string_view messagePart) const {
    std::lock_guard lock(_lock);
    return std::any_of(_records.begin(), _records.end(),
                       [&](const OBLogRecord& r) { return r.message.find(messagePart) != std::string::npos; });
}

void OBLogCapture::take(const OBLogRecord& record) {
    std::lock_guard lock(_lock);
    _records.push_back(record);
}
