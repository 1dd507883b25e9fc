#pragma once
// The textbook drive's touch steps on the page's text: a finger's drag that highlights word by word, a press
// held on a word that selects it and brings up the edit menu, and a tap on one of that menu's items by its title; and
// the selection and the menu's items for the step's line.

#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <string>

class HXDocumentViewController;
class UXWindow;

// Held past the quarter second a highlight waits for, then moved to the end in steps and lifted.
bool foliansBookTextbookDrag(HXDocumentViewController* pages, UXWindow* window, GFPoint from, GFPoint to, std::string* problem);
// Pressed and held until the long press takes it; fails when none does.
bool foliansBookTextbookSelect(HXDocumentViewController* pages, UXWindow* window, GFPoint at, std::string* problem);
// Fails, naming what the menu offers, when it is hidden or has no such item.
bool foliansBookTextbookMenu(UXWindow* window, const std::string& title, std::string* problem);
// [location, length] of the canvas editor's selection; none without one.
OBValue foliansBookTextbookSelection(HXDocumentViewController* pages);
// The titles the edit menu offers now, in order; empty while it is hidden.
OBValue foliansBookTextbookMenuTitles();
