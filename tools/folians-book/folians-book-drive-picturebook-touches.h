#pragma once
// folians-book drive's touch steps on a fixed-layout book, as a reader's finger
// makes them: a tap at a side or a point, a double tap, a swipe, and a finger
// curl (held at the first point, then dragged to the second).
#include <string>
#include <vector>

class UXWindow;

// How many words follow the step's name; -1 for a step that is not one of these.
int foliansBookPictureBookTouchStepWords(const std::string& name);
// Throws the tool's usage error for words the step does not take.
void foliansBookCheckPictureBookTouchStep(const std::string& name, const std::vector<std::string>& words);
// Runs the step on the window's reader; the caller lets the curls and loads run out after it.
void foliansBookRunPictureBookTouchStep(UXWindow* window, const std::string& name, const std::vector<std::string>& words);

// The words of these steps for the usage text.
inline constexpr const char* kFoliansBookPictureBookTouchUsage =
    "tap left|right|X,Y | double-tap left|right|X,Y | swipe left|right | curl X1,Y1 X2,Y2";
