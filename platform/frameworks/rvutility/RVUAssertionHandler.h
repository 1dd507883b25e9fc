#pragma once
// The utility library's assertion handler: a broken expectation is reported with
// the function, the source path (from the project's "Classes/" folder on), the
// line and a description; it reports and returns, and the caller carries on.
// Reports reach the platform's handler, so tests capture them.

#include "platform/core/OBObject.h"
#include "platform/core/OBStringFormat.h"

#include <string>
#include <string_view>

class OBRegistry;

class RVUAssertionHandler : public OBObject {
public:
    static RVUAssertionHandler* currentHandler();

    // "handleFailureInFunction:file:lineNumber:description:"
    template <class... A>
    void handleFailureInFunction_file_lineNumber_description(std::string_view function, std::string_view file, int line,
                                                            std::string_view format, const A&... args) {
        report(function, file, line, obStringWithFormat(format, args...));
    }
    void report(std::string_view function, std::string_view file, int line, const std::string& description);

    // The path from the folder that holds "Classes/" on ("Tamble/Classes/…"); a
    // path without one is kept whole.
    static std::string sourcePathFromClasses(std::string_view file);

    static void obRegister(OBRegistry&);

private:
    RVUAssertionHandler() = default;
};

#define RVU_ASSERT_FAILURE(function, ...) \
    RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(function, __FILE__, __LINE__, __VA_ARGS__)
