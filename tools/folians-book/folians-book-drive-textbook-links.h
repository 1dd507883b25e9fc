#pragma once
// The textbook drive's link steps: a tap on the page's Nth link where the reader would tap it, and the page
// history's step back.

#include <cstdint>
#include <string>

class HXDocumentViewController;
class UXWindow;

// "N" of "tap-link N"; fails the arguments when it is not a count.
uint64_t foliansBookTextbookLinkIndexOf(const std::string& word);
// A tap on the middle of the first line of the page's Nth link (in text order over the page's text).
bool foliansBookTextbookTapLink(HXDocumentViewController* pages, UXWindow* window, uint64_t index, std::string* problem);
// The page history's step back, as the toolbar's back button takes it.
bool foliansBookTextbookBack(HXDocumentViewController* pages, std::string* problem);
