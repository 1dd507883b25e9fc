/*
 * Formats each message with the last component of its source path and sends it to one log object
 * held by a shared logger.
 */
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

OB_REGISTERS(VXLogger);

VXLogger::VXLogger() : _log(OBLog::logWithSubsystem_category(OBLog::programName(), "VXCommonCore")) {}

VXLogger* VXLogger::sharedLogger() {
    // Built once on first use, then leaked so it is never destroyed at exit.
    static VXLogger* shared = adopt(new VXLogger()).leak();
    return shared;
}

void VXLogger::write(std::string_view file, int line, const std::string& message) {
    _log->notice("%@:%d %@", obLastPathComponent(file), line, message);
}

void VXLogger::obRegister(OBRegistry& r) {
    r.def<VXLogger, OBObject>("VXLogger").classMethod("sharedLogger", &VXLogger::sharedLogger).factory({});
}
