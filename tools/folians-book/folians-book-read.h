#pragma once
// folians-book read: the book opened in the flowing-book reader at a whole-book
// page, a contents entry or a CFI, through the chapter controller (see folians-book.cpp).
#include <string>
#include <vector>

class FLEPubContentViewController;

// The words of the command line from "read" on; answers the exit status.
int foliansBookRead(const std::vector<std::string>& args);
// folians-book annotate: a bookmark of a page or a highlight of words (with a note) stored in the
// annotation store, as the reader stores them.
int foliansBookAnnotate(const std::vector<std::string>& args);
// The first 80 characters of the chapter's page shown, blanks folded, its blocks apart by a blank.
std::string foliansBookVisibleText(FLEPubContentViewController* chapter);
