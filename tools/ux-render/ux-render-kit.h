#pragma once
// The media-core kit's keys of a ux-render tree.

class OBValue;
class UXView;

// "segments" (titles) and "selectedSegment" of a VXSegmentedControl, "progress" of a
// VXRadialProgressButton, "leftItems", "rightItems" (titles) and "title" of a VXToolbar,
// "arrowDirection", "arrowPosition" and "templateName" of a VXPopoverView, "controls" (titles) and the
// arrow's "arrowDirection" and "arrowPosition" of a VXCalloutBar.
// Answers whether the view was one of the kit's, so the toolkit's own bar keys stay off it.
bool applyKitKeys(UXView* view, const OBValue& d);

// The tree's "theme" (a theme identifier such as "VXThemePageNight") applied to the window's root and
// the views below it that a theme styles; false, with a line on standard error, for an unknown one.
bool applyKitTheme(UXView* root, const OBValue& tree);
