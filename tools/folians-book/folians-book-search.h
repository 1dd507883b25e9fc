#pragma once
// folians-book search: the pages of a book that hold a word, found through the
// book's text index (see folians-book.cpp).

#include <string>
#include <vector>

// The words of the command line from "search" on; answers the exit status.
int foliansBookSearch(const std::vector<std::string>& args);
