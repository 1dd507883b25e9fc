#pragma once
// folians-book open: a book through the plug-in registry into the flowing-book
// reader, one chapter laid out in pages (see folians-book.cpp).

#include <string>
#include <vector>

// The words of the command line from "open" on; answers the exit status.
int foliansBookOpen(const std::vector<std::string>& args);
