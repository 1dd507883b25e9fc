/*
 * Shortens the source path of a failed expectation and passes the report on to the platform's
 * handler. One shared handler serves all callers.
 */
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVUAssertionHandler);

RVUAssertionHandler* RVUAssertionHandler::currentHandler() {
    // Leaked on purpose of lifetime: with no owner to release it, the handler stays usable while
    // static objects are destroyed at exit.
    static RVUAssertionHandler* shared = adopt(new RVUAssertionHandler()).leak();
    return shared;
}

std::string RVUAssertionHandler::sourcePathFromClasses(std::string_view file) {
    // The last "Classes/" counts when a path has several.
    const size_t classes = file.rfind("Classes/");
    if (classes == std::string_view::npos) return std::string(file);
    // Keep the project folder in front of "Classes/" when there is one.
    size_t start = classes;
    // Needs a character before the slash, which also keeps classes - 2 from wrapping below zero;
    // "/Classes/X.mm" gives "Classes/X.mm".
    if (classes >= 2 && file[classes - 1] == '/') {
        const size_t slash = file.rfind('/', classes - 2);
        start = slash == std::string_view::npos ? 0 : slash + 1;
    }
    return std::string(file.substr(start));
}

void RVUAssertionHandler::report(std::string_view function, std::string_view file, int line,
                                 const std::string& description) {
    OBAssertionHandler::report({std::string(function), sourcePathFromClasses(file), line, description});
}

void RVUAssertionHandler::obRegister(OBRegistry& r) {
    r.def<RVUAssertionHandler, OBObject>("RVUAssertionHandler")
        .classMethod("currentHandler", &RVUAssertionHandler::currentHandler)
        .factory({});
}
