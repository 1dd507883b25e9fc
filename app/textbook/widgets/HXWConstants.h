#pragma once
// The widget mode names told to a web widget's page ("willEnterWidgetMode",
// "didEnterWidgetMode"): "fixed" on the page, "fullscreen" when expanded.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;

class HXWConstants : public OBObject {
public:
    // "modeStringForMode:": 0 "uninitialized", 1 "fixed", 2 "gutter", 3 "fullscreen"; none otherwise.
    static std::optional<std::string> modeStringForMode(int64_t mode);
    static void obRegister(OBRegistry&);
};
