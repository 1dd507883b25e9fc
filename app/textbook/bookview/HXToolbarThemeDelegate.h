#pragma once
// The colours and height a theme gives the book's toolbar.

#include "platform/draw/GFGeometry.h"
#include "platform/core/OBObject.h"

class HXToolbar;
class UXColor;

class HXToolbarThemeDelegate {
public:
    virtual ~HXToolbarThemeDelegate() = default;
    virtual Ref<UXColor> foregroundTintColorForToolbar(HXToolbar* toolbar) = 0;  // "foregroundTintColorForToolbar:"
    virtual Ref<UXColor> backgroundColorForToolbar(HXToolbar* toolbar) = 0;      // "backgroundColorForToolbar:"
    virtual Ref<UXColor> titleColorForToolbar(HXToolbar* toolbar) = 0;           // "titleColorForToolbar:"
    virtual bool toolbarIsTranslucent(HXToolbar* toolbar) = 0;                   // "toolbarIsTranslucent:"
    virtual GFFloat contentHeightForToolbar(HXToolbar* toolbar) = 0;             // "contentHeightForToolbar:"
};
