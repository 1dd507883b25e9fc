#pragma once
// The DOM's exceptions: raised as OBException named "DOMException" (or
// "RangeException"), with the code in the user info under "code".
#include <cstdint>
#include <string_view>

enum DOMExceptionCode : int32_t {
    DOM_INDEX_SIZE_ERR = 1,
    DOM_HIERARCHY_REQUEST_ERR = 3,
    DOM_WRONG_DOCUMENT_ERR = 4,
    DOM_INVALID_CHARACTER_ERR = 5,
    DOM_NOT_FOUND_ERR = 8,
    DOM_NOT_SUPPORTED_ERR = 9,
    DOM_INVALID_STATE_ERR = 11,
    DOM_SYNTAX_ERR = 12,
    DOM_INVALID_MODIFICATION_ERR = 13,
    DOM_NAMESPACE_ERR = 14,
    DOM_INVALID_ACCESS_ERR = 15,
    DOM_SECURITY_ERR = 18,
    DOM_NETWORK_ERR = 19,
};

enum DOMRangeExceptionCode : int32_t {
    DOM_BAD_BOUNDARYPOINTS_ERR = 1,
    DOM_INVALID_NODE_TYPE_ERR = 2,
};

inline constexpr std::string_view DOMExceptionName = "DOMException";
inline constexpr std::string_view DOMRangeExceptionName = "RangeException";

[[noreturn]] void DOMRaise(DOMExceptionCode code);
[[noreturn]] void DOMRaiseRange(DOMRangeExceptionCode code);
// The code of a DOM or range exception, 0 for any other.
int32_t DOMExceptionCodeOf(const std::exception& error);
