#pragma once
// The common core's assertion handler: a broken expectation is reported with
// the function, the source file, the line and a description, and the caller
// goes on. Reports reach the platform's assertion handler, so tests capture them.

#include "platform/core/OBObject.h"
#include "platform/core/OBStringFormat.h"

#include <string>
#include <string_view>

class OBRegistry;

class VXAssertionHandler : public OBObject {
public:
    static VXAssertionHandler* currentHandler();

    // "handleFailureInFunction:file:lineNumber:description:"
    template <class... A>
    void handleFailureInFunction_file_lineNumber_description(std::string_view function, std::string_view file, int line,
                                                            std::string_view format, const A&... args) {
        report(function, file, line, obStringWithFormat(format, args...));
    }
    void report(std::string_view function, std::string_view file, int line, const std::string& description);

    static void obRegister(OBRegistry&);

private:
    VXAssertionHandler() = default;
};

#define VX_ASSERT_FAILURE(function, ...) \
    VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(function, __FILE__, __LINE__, __VA_ARGS__)
