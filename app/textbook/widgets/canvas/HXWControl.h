#pragma once
// A widget's control (a button, page dots, a label, a sub-canvas) or control
// container: which control of its widget it is (`tag`) and which of a repeated
// kind (`index`); both OBNotFound when not set.

#include "platform/core/OBRange.h"

#include <cstdint>

inline constexpr const char* HXWControlProtocol = "HXWControl";

class HXWControl {
public:
    virtual ~HXWControl() = default;
    virtual uint64_t tag() const = 0;    // "tag"
    virtual uint64_t index() const = 0;  // "index"
};
