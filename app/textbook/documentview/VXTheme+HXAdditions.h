#pragma once
// What the textbook asks of the media-core themes: the colours of its toolbar
// (`HXToolbarThemeDelegate`, answered by every theme) and of the footer under
// the pages and the strip behind the status bar (`HXTheme`, answered by the
// page, night page and classic textbook themes). Registered by name on the
// theme classes, so the book view reaches them through the runtime; these
// helpers send them the same way.

#include "platform/core/OBObject.h"

class UXColor;
class VXTheme;

// "footerBackgroundColor" and "statusBarBackgroundColor": null for a theme that
// does not adopt `HXTheme`.
Ref<UXColor> hx_footerBackgroundColor(VXTheme* theme);
Ref<UXColor> hx_statusBarBackgroundColor(VXTheme* theme);
