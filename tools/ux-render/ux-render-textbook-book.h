#pragma once
// A top-level "textbook" of a ux-render tree: a textbook package opened as the
// app opens one (the textbook plug-in's book view in the presenting container,
// read by the textbook opener), then one of the book's screens brought up.
//
//     "textbook": {"package": PATH, "screen": NAME, …the screen's own keys}
//
// PATH is the package folder (relative to the tree's file unless absolute), which the
// opener reads; NAME is one of the screens ux-render-textbook-screens.h lists. The
// top-level "gestures" are replayed over the screen before it is drawn. After the
// drawing the screen prints one JSON line of what it shows.

#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class UXViewController;
class UXWindow;

bool isTextbookTree(const OBValue& tree);
// Checks the tree's keys and the package's path and makes the app's main controller for the window's root;
// none, with one line on standard error, for a value it cannot use.
Ref<UXViewController> buildTextbook(const OBValue& tree, const std::string& folder);
// With the window showing: opens the package into the book view and brings up the screen; false, with one
// line on standard error, when the book does not open or the screen cannot be shown.
bool openTextbook(UXWindow* window);
// Lets what the gestures set off run to its end (page loads, transitions) before the drawing.
void settleTextbook(UXWindow* window);
// Prints the screen's JSON line.
void finishTextbook();
