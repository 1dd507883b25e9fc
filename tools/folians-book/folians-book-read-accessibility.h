#pragma once
// folians-book read's screen reader: --accessibility turns the screen reader on
// before the reader opens (the app's start-up constants set and its categories
// installed, the book pages' wrapper among them), then prints the elements of the reader's
// window in reading order, one a line (label, traits in hexadecimal, frame; with
// --json {"label", "value", "hint", "traits", "frame", "actions": the custom
// actions' names}). --swipe N focuses the first element and moves forward N
// times, printing each element focused; --activate then activates the focused
// one; --action NAME then performs its custom action of that name (the first
// element's when none is focused; failing the tool when none such acts);
// --scroll left|right|next|previous makes the screen reader's scroll gesture on
// the page (left turns forward; a PDF page takes next and previous). An element
// that reads running text (a PDF page) also prints its lines ({"lines"} with --json). After each
// step every announcement and page-scrolled text is printed ("notification:
// NAME TEXT", with --json {"notification", "text"}), and after a scroll the page
// shown ({"page"}). --appearance prints the reader's elements, then opens the reader's
// appearance popover, which is modal (the reader behind it is not read), and reads its controls. The screen reader's setting is put back when the tool ends.
#include "tools/folians-book/folians-book-accessibility-options.h"

#include <cstdint>
#include <optional>
#include <string>

class UXWindow;

class OBObject;

// One element as a JSON line: {"label", "value", "hint", "traits", "frame", "actions"}, and "lines" when it
// reads running text line by line.
std::string foliansBookAccessibilityElementJSON(OBObject* element);

// While it lives, the screen reader is on (when asked for) and the categories installed.
class FoliansBookScreenReader {
public:
    explicit FoliansBookScreenReader(const FoliansBookAccessibilityOptions& options);
    ~FoliansBookScreenReader();
    FoliansBookScreenReader(const FoliansBookScreenReader&) = delete;
    FoliansBookScreenReader& operator=(const FoliansBookScreenReader&) = delete;

    // Prints the elements, then runs and prints the swipes, the activation, the action and the scroll;
    // pageAfter answers the page shown once a scroll has been made (none when unknown); settled, when
    // given, waits for what the activation set going before its result is printed. False when the
    // action asked for was not performed.
    bool run(UXWindow* window, const std::function<std::optional<int64_t>()>& pageAfter,
             const std::function<void()>& settled = {}) const;
    // Prints the window's elements in reading order, one a line.
    void printElements(UXWindow* window) const;

private:
    FoliansBookAccessibilityOptions _options;
    bool _wasRunning = false;
};
