#pragma once
// folians-book drive PACKAGE --accessibility: the screen reader over the book's window.
// Its steps, each printing JSON lines before the step line: ax (the elements in reading order,
// one {"label", "value", "hint", "traits", "frame"} line each, with "lines" for running text),
// ax-swipe N and ax-previous N (the focus moved N elements on, or back, from the focused one;
// with none focused the first swipe lands on the first element; each element focused printed),
// ax-activate, ax-increment, ax-decrement, ax-escape, ax-scroll next|previous (the three-finger
// scroll from the focused element, else the first of the book's content), ax-rotor TITLE (the title in any case)
// ({"rotor", "items": [labels]} of the focused element's rotor) and ax-rotor-activate TITLE N
// (item N, from 0, followed). Every step then prints the focused element and every
// notification it caused ({"notification", "text"}: the text spoken, or the label of the
// element a notification moves the focus to).
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXWindow.h"

#include <optional>
#include <string>
#include <vector>

class UXAccessibilityDriver;

// The device's "ReportValidationErrors" and "CrashOnValidationErrors" ("com.orivane.Accessibility"), read and
// written back, so a run in a scratch device reports (on standard error) as the device asks.
OBDictionary foliansBookTextbookAccessibilityPreferences();
void foliansBookSetTextbookAccessibilityPreferences(const OBDictionary& preferences);

// How many words the step takes; none when it is not a screen reader step.
std::optional<size_t> foliansBookTextbookAccessibilityStepWords(const std::string& name);
// Fails the command line on words the step does not take.
void foliansBookCheckTextbookAccessibilityStep(const std::string& name, const std::vector<std::string>& words);

class FoliansBookTextbookScreenReader {
public:
    // The screen reader on and the app's and the textbook controller's categories installed.
    FoliansBookTextbookScreenReader();
    ~FoliansBookTextbookScreenReader();
    FoliansBookTextbookScreenReader(const FoliansBookTextbookScreenReader&) = delete;
    FoliansBookTextbookScreenReader& operator=(const FoliansBookTextbookScreenReader&) = delete;

    // The driver over the book's window, made once the book is open.
    void attach(UXWindow* window);
    // Runs the step's gesture; false with the problem when it cannot be run here.
    bool run(const std::string& name, const std::vector<std::string>& words, std::string* problem);
    // Once the step settled: the focused element and what was spoken, after the lines run printed.
    void report();

private:
    bool focusPage();
    std::string rotorTitle(const std::string& asked) const;
    bool _wasRunning = false;
    Weak<UXWindow> _window;
    Ref<UXAccessibilityDriver> _driver;
};
