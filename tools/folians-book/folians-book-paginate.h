#pragma once
// folians-book paginate: the whole book's page numbers through the pagination
// controller, stored in the book database (see folians-book.cpp).

#include <string>
#include <vector>

// The words of the command line from "paginate" on; answers the exit status.
int foliansBookPaginate(const std::vector<std::string>& args);
