#pragma once
// Themes carried down the view-controller tree: a controller's theme is its
// own (when it answers "theme") or its parent's; a theme change is told to a
// controller and every controller below it.

#include "platform/core/OBObject.h"

class UXViewController;
class VXTheme;

// Its own theme, else its parent's; at the root a new default page theme.
Ref<VXTheme> vx_theme(UXViewController* controller);
// Its own theme when that is a bookshelf theme, else its parent's; at the root a new bookshelf theme
// (nil while the bookshelf's themes are not in the program).
Ref<VXTheme> vx_bookshelfTheme(UXViewController* controller);
// "vx_themeDidChange" to the controller, then to each child's subtree in order.
void vx_notifyThemeDidChange(UXViewController* controller);
