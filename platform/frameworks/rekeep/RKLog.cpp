/*
 * Writes finished lines to the framework's own log file and supplies the shared log objects, level
 * names and format clean-up that the logging templates use. A line is put together first, then
 * appended under a lock through a descriptor that stays open between calls. The descriptor follows
 * the device root: when the host path of the log changes, the old file is closed and the new one
 * opened. Failing to open or write drops text without telling the caller.
 */
#include "platform/frameworks/rekeep/RKLog.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBProcessInfo.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Guards gOpenPath and gFD; logDescriptor touches both and must be called with the lock held.
std::mutex gFileLock;
std::string gOpenPath;
int gFD = -1;

// The descriptor of the log file under the current root, reopened when the root moves.
int logDescriptor() {
    std::string host = OBDeviceRoot::hostPath(RKLogFilePath());
    if (gFD >= 0 && host == gOpenPath) return gFD;
    if (gFD >= 0) ::close(gFD);
    size_t slash = host.find_last_of('/');
    // The folder is created before the open, because O_CREAT makes the file but not its parents.
    OBFileManager::defaultManager()->createDirectoryAtPath(host.substr(0, slash), true);
    // With O_APPEND each write goes to the current end, so processes sharing the file do not
    // overwrite each other's lines.
    gFD = ::open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    // A failed open leaves an empty path and a descriptor of -1, so the next line tries again.
    gOpenPath = gFD >= 0 ? host : std::string();
    return gFD;
}

// Universal time, matching the fixed +0000. Microseconds are cut, not rounded, to milliseconds:
// 45,678 prints as .045.
std::string timestamp() {
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    struct tm tm;
    ::gmtime_r(&tv.tv_sec, &tm);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d+0000", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(tv.tv_usec / 1000));
    return text;
}

}  // namespace

Ref<OBLog> RKGetDefaultLog() {
    // Created on the first call and shared afterwards; initialisation of a local static is
    // thread-safe.
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.Rekeep", "default");
    return log;
}

Ref<OBLog> RKGetTraceLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.Rekeep", "trace");
    return log;
}

std::string_view RKLogTypeName(OBLogLevel level) {
    switch (level) {
        case OBLogLevel::Debug: return RKLogTypeDebug;
        case OBLogLevel::Info: return RKLogTypeInfo;
        case OBLogLevel::Error:
        case OBLogLevel::Fault: return RKLogTypeError;
        // Leaves the switch for the return below, which also names a value outside the listed
        // levels.
        case OBLogLevel::Default: break;
    }
    return RKLogTypeDefault;
}

std::string RKPlainLogFormat(std::string_view format) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        out += format[i];
        if (format[i] != '%') continue;
        // Both signs of "%%" are copied in one step, so the second is not taken for the start of a
        // conversion.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += format[++i];
        } else if (i + 1 < format.size() && format[i + 1] == '{') {
            // In "%{bytes}lu" the index jumps to the closing brace and the loop goes on at "l",
            // giving "%lu". Without a closing brace the text is kept as it is.
            size_t close = format.find('}', i + 1);
            if (close != std::string_view::npos) i = close;
        }
    }
    return out;
}

std::string RKLogFilePath() { return "/var/mobile/Library/Logs/Rekeep/Rekeep.log"; }

void RKWriteLogLine(std::string_view typeName, std::string_view file, int line, std::string_view function,
                    std::string_view message) {
    std::string text = timestamp() + " " + OBLog::programName() + "[" + std::to_string(::getpid()) + ":" +
                       std::to_string(long(::syscall(SYS_gettid))) + "] " + std::string(typeName) + " " +
                       std::string(file) + ":" + std::to_string(line) + " " + std::string(function) + ": " +
                       std::string(message);
    // Line breaks in a message become spaces, so one call always makes one line of the file.
    for (char& c : text)
        if (c == '\n') c = ' ';
    text += '\n';
    // Taken only once the text is complete, and held through the whole write so that threads
    // cannot mix their lines.
    std::lock_guard lock(gFileLock);
    int fd = logDescriptor();
    if (fd < 0) return;
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
}
