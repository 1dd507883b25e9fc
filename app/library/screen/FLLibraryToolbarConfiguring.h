#pragma once
// What the library's books views ask of the configuration published above
// them about the screen's toolbar and embedded header.

#include "platform/draw/GFGeometry.h"

#include <string_view>

inline constexpr std::string_view FLLibraryToolbarConfiguringProtocolName = "FLLibraryToolbarConfiguring";

class FLLibraryToolbarConfiguring {
public:
    virtual ~FLLibraryToolbarConfiguring() = default;
    virtual GFFloat topLayoutGuide() = 0;
    virtual GFFloat searchBarTopLayoutGuide() = 0;
    virtual GFFloat bottomOfToolbar() = 0;
    virtual GFFloat embeddedHeaderHeight() = 0;
    virtual GFFloat embeddedHeaderDistanceUnfurled() = 0;
    virtual GFRect mainToolbarFrame() = 0;
    virtual GFFloat bottomLayoutGuide() = 0;
};
