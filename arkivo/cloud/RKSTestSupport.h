#pragma once
// For the cloud library's tests: the reason of the exception a body raises.

#include "platform/core/OBException.h"

#include <functional>
#include <string>

inline std::string rksReasonRaisedBy(const std::function<void()>& body) {
    try {
        body();
    } catch (const OBException& e) {
        return e.reason();
    }
    return "(nothing raised)";
}
