#pragma once
// The configuration classes' log lines, with the source file and line they come
// from, in the common-core framework's log.

#include "platform/core/OBLog.h"

#include <string_view>

template <class... A>
void vxConfigurationLog(std::string_view file, int line, std::string_view format, const A&... args) {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("VXCommonCore", "");
    if (!log->isEnabledForLevel(OBLogLevel::Default)) return;
    std::string_view name = file.substr(file.find_last_of('/') + 1);
    log->notice("%@:%d %@", name, line, obStringWithFormat(format, args...));
}
