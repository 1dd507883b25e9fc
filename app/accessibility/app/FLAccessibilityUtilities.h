#pragma once
// The book app's accessibility toolbox: its string table, the guarded closure,
// the shared constants, and the open book's view controller with its page
// number and page count.
#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Posted with a dictionary whose "lineString" is the chapter chosen in the contents.
inline constexpr uint32_t FLAXUpdateCurrentContentReadingLineNotification = 1032;
// Posted with the page-scrolled notification when a page turn cannot be made.
inline constexpr std::string_view kFLAXPageScrollFailed = "AXPageScrollFailed";
// While true, the callout bar's category ignores requests to fade the bar.
extern bool FLAXDontHideCalloutBar;

// The text of the key in the table "Accessibility" of the app's bundle; empty when
// the table lacks it (with validation checks on, the process stops).
std::string FLAXLocString(std::string_view key);
// The text, or the empty string when the table lacks it.

// Runs the closure; an exception it raises is dropped.
void FLAccessibilityPerformSafeBlock(const std::function<void()>& block);

// The view controller of the open book (cast to its accessibility category), or none.
Ref<OBObject> _FLAccessibilityBookViewController();
// The open book's reader of any kind (a textbook's too), uncast; none with no book open.
Ref<OBObject> FLAccessibilityOpenAssetViewController();
// The first page shown, 0 with no open book.
int64_t _FLAccessibilityCurrentPageNumber();
// The book's page count: the scrubber's for picture books, PDF and flowing books,
// else the end of the shown range.
int64_t _FLAccessibilityPageCount();

// The same for a given controller (what the two functions answer for the open book's).
int64_t FLAccessibilityCurrentPageNumberOfController(const OBObject* controller);
int64_t FLAccessibilityPageCountOfController(const OBObject* controller);
