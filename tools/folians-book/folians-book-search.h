#pragma once
// folians-book search: the pages of a book that hold a word, found through the
// book's text index (see folians-book.cpp).

#include "platform/core/OBObject.h"

#include <set>
#include <string>
#include <vector>

class FLDocumentPageCount;

// What the book's text index says before a search: the documents it rules out and those it lacks.
struct FoliansBookIndexView {
    std::set<int64_t> skipped, missing;
};
FoliansBookIndexView foliansBookViewOfIndex(const std::string& key, const std::string& query,
                                            const std::vector<Ref<FLDocumentPageCount>>& documents);

// The words of the command line from "search" on; answers the exit status.
int foliansBookSearch(const std::vector<std::string>& args);
