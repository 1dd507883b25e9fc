#pragma once
// A widget's pop-up as the pop-over sees it: its background colour (set by the
// host when the theme forces colours), its frame view settings, whose
// "frameViewSize" is the content's natural size, and its pop-over theme.

class OBObject;
class RVUColor;
class RVWPopoverTheme;

class RVWPopUpInfo {
public:
    virtual ~RVWPopUpInfo() = default;
    virtual void updateBackgroundColor(RVUColor* color) = 0;  // "updateBackgroundColor:"
    virtual OBObject* frameViewSettings() = 0;                // "frameViewSettings"
    virtual RVWPopoverTheme* popoverTheme() = 0;              // "popoverTheme"
};
