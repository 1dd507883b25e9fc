/*
 * Forwards failure reports to the platform's assertion handler and registers the class with the
 * runtime.
 */
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXAssertionHandler);

VXAssertionHandler* VXAssertionHandler::currentHandler() {
    // Made once, on first use, and deliberately never released, so the plain pointer stays valid
    // until the process ends.
    static VXAssertionHandler* shared = adopt(new VXAssertionHandler()).leak();
    return shared;
}

void VXAssertionHandler::report(std::string_view function, std::string_view file, int line,
                                const std::string& description) {
    // The views are copied into strings, so the report does not depend on the caller's buffers.
    OBAssertionHandler::report({std::string(function), std::string(file), line, description});
}

void VXAssertionHandler::obRegister(OBRegistry& r) {
    r.def<VXAssertionHandler, OBObject>("VXAssertionHandler")
        .classMethod("currentHandler", &VXAssertionHandler::currentHandler)
        .factory({});
}
