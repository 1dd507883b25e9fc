#pragma once
// For the DOM's tests: the DOM exception code a call raises, 0 when it raises none.
#include "platform/core/OBException.h"
#include "platform/web/dom/DOMException.h"
#include <functional>

inline int32_t domExceptionCodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const OBException& e) {
        return DOMExceptionCodeOf(e);
    }
    return 0;
}
