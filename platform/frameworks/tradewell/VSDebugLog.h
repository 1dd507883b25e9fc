#pragma once
// Tradewell's debug log: texts with a numeric level (0 refusals and given-up
// work, 1 failures, 2 progress, 3 detail) that go to the program's log and,
// once file logging is set up, to "<directory>/<base name>.log".

#include "platform/core/OBLog.h"

#include <string>
#include <string_view>

struct VSLogFileOptions {
    std::string baseName;       // "vendord"
    std::string logDirectory;   // a host path
};

void VSDebugSetFileLoggingOptions(const VSLogFileOptions& options);
// Where file logging writes, or "" when it is off.
std::string VSDebugLogFilePath();
void VSSetIsDaemon(bool isDaemon);
bool VSIsDaemon();

const Ref<OBLog>& VSDebugLogHandle();
OBLogLevel VSDebugLogLevelFor(int level);

template <class... A>
void VSDebugLog(int level, std::string_view format, const A&... args) {
    VSDebugLogHandle()->log(VSDebugLogLevelFor(level), format, args...);
}
