#pragma once
// The reader shell's page turning in a ux-render tree.

class OBValue;
class UXView;
class UXViewController;

// A view with "curlPercent" (0…1) stops a forward curl there on a two-page spine: its first two
// subviews are the left and right pages, a third (when there is one) the back page, and "backColor"
// colours a plain back when there is none. Answers NO, with a message, for a view without two pages.
bool applyPageCurlKeys(UXView* view, const OBValue& d);

// An "FLPageScrollerViewController" shows "pages", one colour ("#RRGGBB") a page, each a page of
// "pageSize" [width, height] (the screen's when absent), turned to "pageOffset" (0 when absent).
// Answers NO, with a message, for an offset outside the pages.
bool applyPageScrollerKeys(UXViewController* controller, const OBValue& d);
