#include "platform/frameworks/tradewell/VSDebugLog.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex gLock;
std::string gFilePath;
std::atomic<bool> gIsDaemon{false};

}  // namespace

const Ref<OBLog>& VSDebugLogHandle() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Tradewell", "debug");
    return log;
}

OBLogLevel VSDebugLogLevelFor(int level) {
    switch (level) {
    case 0: return OBLogLevel::Error;    // refusals and given-up work must be seen
    case 1: return OBLogLevel::Default;  // a failure the log keeps; the program's own errors say what the user meets
    case 2: return OBLogLevel::Default;
    default: return OBLogLevel::Info;
    }
}

void VSDebugSetFileLoggingOptions(const VSLogFileOptions& options) {
    std::lock_guard lock(gLock);
    if (!gFilePath.empty()) OBLog::removeFileSink(gFilePath);
    gFilePath.clear();
    if (options.logDirectory.empty() || options.baseName.empty()) return;
    std::string path = options.logDirectory + "/" + options.baseName + ".log";
    if (OBLog::addFileSink(path, nullptr)) gFilePath = path;
}

std::string VSDebugLogFilePath() {
    std::lock_guard lock(gLock);
    return gFilePath;
}

void VSSetIsDaemon(bool isDaemon) { gIsDaemon = isDaemon; }
bool VSIsDaemon() { return gIsDaemon; }
