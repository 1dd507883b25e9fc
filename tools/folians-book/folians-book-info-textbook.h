#pragma once
// folians-book info on a textbook package (a folder, or a zip named as a package), which the reader registry
// gives the textbook plug-in: the plug-in's cover description of it, the book summary the library shows
// without opening the book, printed as its "book-info-…" keys; --cover FILE decodes the cover and writes it as PNG.
#include <string>
#include <vector>

// The words of the command line from "info" on; answers the exit status.
int foliansBookTextbookInfo(const std::vector<std::string>& args);
