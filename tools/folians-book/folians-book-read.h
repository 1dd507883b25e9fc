#pragma once
// folians-book read: the book opened in the flowing-book reader at a whole-book
// page, a contents entry or a CFI, through the chapter controller (see folians-book.cpp).
#include <string>
#include <vector>

// The words of the command line from "read" on; answers the exit status.
int foliansBookRead(const std::vector<std::string>& args);
