/*
 * Turns DOM and range error codes into OBException objects and reads the code back out of a caught
 * one. Both raising functions go through raise(), so the name, the message and the "code" entry
 * that DOMExceptionCodeOf() looks up stay in step.
 */
#include "platform/web/dom/DOMException.h"
#include "platform/core/OBException.h"
#include "platform/core/OBValue.h"
#include <string>

namespace {

const char* codeName(DOMExceptionCode code) {
    switch (code) {
        case DOM_INDEX_SIZE_ERR: return "INDEX_SIZE_ERR";
        case DOM_HIERARCHY_REQUEST_ERR: return "HIERARCHY_REQUEST_ERR";
        case DOM_WRONG_DOCUMENT_ERR: return "WRONG_DOCUMENT_ERR";
        case DOM_INVALID_CHARACTER_ERR: return "INVALID_CHARACTER_ERR";
        case DOM_NOT_FOUND_ERR: return "NOT_FOUND_ERR";
        case DOM_NOT_SUPPORTED_ERR: return "NOT_SUPPORTED_ERR";
        case DOM_INVALID_STATE_ERR: return "INVALID_STATE_ERR";
        case DOM_SYNTAX_ERR: return "SYNTAX_ERR";
        case DOM_INVALID_MODIFICATION_ERR: return "INVALID_MODIFICATION_ERR";
        case DOM_NAMESPACE_ERR: return "NAMESPACE_ERR";
        case DOM_INVALID_ACCESS_ERR: return "INVALID_ACCESS_ERR";
        case DOM_SECURITY_ERR: return "SECURITY_ERR";
        case DOM_NETWORK_ERR: return "NETWORK_ERR";
    }
    // Reached only by a value that matches no case, such as 2.
    return "UNKNOWN_ERR";
}

// DOM_NOT_FOUND_ERR, for example, gives the message "NOT_FOUND_ERR: DOM Exception 8" and the user
// info code 8.
[[noreturn]] void raise(std::string_view name, const std::string& label, int32_t code, const char* kind) {
    throw OBException(name, label + ": " + kind + " " + std::to_string(code),
                      OBValue::dictionary({{"code", OBValue(int64_t(code))}}));
}

}  // namespace

void DOMRaise(DOMExceptionCode code) { raise(DOMExceptionName, codeName(code), code, "DOM Exception"); }

void DOMRaiseRange(DOMRangeExceptionCode code) {
    raise(DOMRangeExceptionName, code == DOM_BAD_BOUNDARYPOINTS_ERR ? "BAD_BOUNDARYPOINTS_ERR" : "INVALID_NODE_TYPE_ERR",
          code, "DOM Range Exception");
}

int32_t DOMExceptionCodeOf(const std::exception& error) {
    auto* ob = dynamic_cast<const OBException*>(&error);
    // Both names are accepted, so a result of 1 may be an index size error or a bad boundary
    // point; the exception's name tells them apart.
    if (!ob || (ob->name() != DOMExceptionName && ob->name() != DOMRangeExceptionName)) return 0;
    return int32_t(ob->userInfo()["code"].longLongValue());
}
