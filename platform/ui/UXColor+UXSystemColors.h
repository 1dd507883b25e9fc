#pragma once
// The toolkit's named colours beyond the basic ones: the system red, the table
// cell's blue text, the light table separator, the grouped table background
// and the external system's neutral greys. UXColor registers them as its class methods.

#include "platform/core/OBObject.h"

class UXColor;

Ref<UXColor> systemRedColor();                    // "systemRedColor"
Ref<UXColor> tableCellBlueTextColor();            // "tableCellBlueTextColor"
Ref<UXColor> tableSeparatorLightColor();          // "tableSeparatorLightColor"
Ref<UXColor> groupTableViewBackgroundColor();     // "groupTableViewBackgroundColor"
Ref<UXColor> externalSystemMidGrayColor();        // "externalSystemMidGrayColor": lighter than the next
Ref<UXColor> externalSystemExtraDarkGrayColor();  // "externalSystemExtraDarkGrayColor"
