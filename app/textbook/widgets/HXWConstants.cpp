/*
 * Maps widget mode numbers to their names, with an empty result for numbers outside the table.
 */
#include "app/textbook/widgets/HXWConstants.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

#include <array>

OB_REGISTERS(HXWConstants);

std::optional<std::string> HXWConstants::modeStringForMode(int64_t mode) {
    static constexpr std::array<const char*, 4> names{"uninitialized", "fixed", "gutter", "fullscreen"};
    // Negative modes are rejected before the unsigned conversion: 2 gives "gutter", while -1 and 4
    // give no name.
    if (mode < 0 || uint64_t(mode) >= names.size()) return std::nullopt;
    return names[size_t(mode)];
}

void HXWConstants::obRegister(OBRegistry& r) {
    r.def<HXWConstants, OBObject>("HXWConstants").classMethod("modeStringForMode:", +[](int64_t mode) -> OBValue {
        std::optional<std::string> name = modeStringForMode(mode);
        // By-name callers get an empty OBValue where C++ callers get an empty optional.
        return name ? OBValue(*name) : OBValue();
    });
}
