#pragma once
// ux-render's screen reader: the controls' keys of a tree and what the tool
// prints of the elements.
//
// A "UXButton" shows "title" and "image" (a PNG file, relative to the tree's file; an image-only
// button speaks the words for its file name), a "UXSlider" takes "value" (0 to 1), a "UXScrollView"
// "pages" (its content that many widths wide, paging), and beside it an "RVKPageControl" (the engine's dots,
// any page control alike) "pages" and "page" (from 0), which the scroll view's status speaks.
//
// --accessibility turns the screen reader on as the settings stand-in does (so the engine's support, and the
// textbook's with its canvas and widget categories, loads) and prints the elements in reading order. --swipe N focuses the first element, moves forward N
// times and prints each focused element after them; --activate then activates it, prints the notifications
// it posted and, half a second later (what it animates at rest), the element again; --increment N / --decrement N then swipe up or down N times on it (an adjustable element), each
// step printing the element again and the notifications it posted; the picture is drawn after all of them.
// --action NAME (after --activate, before the swipes up or down) performs the focused element's custom
// action of that name (the first element's when nothing is focused) and prints the notifications it posted
// and the element again; an element without it, or an action that declines, fails the tool.
// --json prints each line as JSON ({"label", "value", "hint", "traits", "frame", "actions": the custom
// actions' names}, a text rep's hyperlinks as
// "links": [{"range": [location, length], "url"}], and {"notification", "argument"}). The screen reader's
// setting is put back when the tool ends.

#include <optional>
#include <string>

class OBValue;
class UXView;
class UXWindow;

struct UXRenderAccessibilityOptions {
    bool enabled = false;
    bool json = false;
    std::optional<int> swipes;
    bool activate = false;
    std::optional<std::string> action;
    int increments = 0, decrements = 0;
};

// The control keys above; false, with a line on standard error, when an image cannot be read.
// Answers through handled whether the view's "image" was taken as the button's.
bool applyAccessibilityControlKeys(UXView* view, const OBValue& d, const std::string& folder, bool& handled);

// While it lives, the screen reader is on (when asked for) and the engine's support loaded.
class UXRenderScreenReader {
public:
    explicit UXRenderScreenReader(const UXRenderAccessibilityOptions& options);
    ~UXRenderScreenReader();  // puts the setting back
    UXRenderScreenReader(const UXRenderScreenReader&) = delete;
    UXRenderScreenReader& operator=(const UXRenderScreenReader&) = delete;
    // Prints the elements (and the swipe, activation and action) of the window; false when the
    // action asked for was not performed.
    bool print(UXWindow* window) const;

private:
    UXRenderAccessibilityOptions _options;
    bool _wasRunning = false;
};
