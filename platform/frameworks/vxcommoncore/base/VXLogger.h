#pragma once
// The common core's diagnostic logger: one line per call, with the source file
// and line it came from. Lines go to the process's log (subsystem: the
// program's name, category "VXCommonCore") at the default level.

#include "platform/core/OBObject.h"
#include "platform/core/OBStringFormat.h"

#include <string>
#include <string_view>

class OBLog;
class OBRegistry;

class VXLogger : public OBObject {
public:
    static VXLogger* sharedLogger();

    // "logFile:lineNumber:format:"
    template <class... A>
    void logFile_lineNumber_format(std::string_view file, int line, std::string_view format, const A&... args) {
        write(file, line, obStringWithFormat(format, args...));
    }
    // A finished message: "<file name>:<line> <message>".
    void write(std::string_view file, int line, const std::string& message);

    static void obRegister(OBRegistry&);

private:
    VXLogger();
    Ref<OBLog> _log;
};

#define VX_LOG(...) VXLogger::sharedLogger()->logFile_lineNumber_format(__FILE__, __LINE__, __VA_ARGS__)
