#pragma once
// What the library screen's popover screens (the collections list, the upload status) share of their look:
// their navigation controller's bars in the theme, and the bookshelf theme following the light.

class UXNavigationController;
class VXTheme;
class VXViewController;

// The navigation bar's and the toolbar's tint, bar tint and translucency from the theme.
void FLLibraryPopoverThemeBars(UXNavigationController* navigation, VXTheme* theme);
// While on, the controller takes the night bookshelf theme in low light with automatic night mode on, else
// the day one; `following` keeps whether it is on.
void FLLibraryPopoverFollowLightLevel(VXViewController* controller, bool on, bool& following);
