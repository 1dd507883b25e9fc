#pragma once
// The named font sizes ("xx-small" 7 to "xx-large" 24 points) and the relative
// "larger" and "smaller", which step to the next named size from the one nearest
// the parent's (past the ends, by a factor of 1.2).

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBRegistry;

class PFSFontSizeNameMap : public OBObject {
public:
    static constexpr double kNoSize = -65536.0;
    // Under the lower-cased name, for the process (the seven sizes are there from the start).
    static void addFontSize_forName(double size, std::string_view name);
    // The size under exactly that key, or kNoSize.
    static double floatValueForKey(std::string_view key);
    static double fontSizeForName_parentSize(std::string_view name, double parentSize);
    static void obRegister(OBRegistry&);

private:
    PFSFontSizeNameMap() = default;
};
