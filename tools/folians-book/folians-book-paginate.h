#pragma once
// folians-book paginate: the whole book's page numbers through the pagination
// controller, stored in the book database (see folians-book.cpp).

#include "tools/folians-book/folians-book-reader.h"

#include "app/reader/pagination/FLPaginationController.h"

#include <optional>
#include <string>
#include <vector>

// The words of the command line from "paginate" on; answers the exit status.
int foliansBookPaginate(const std::vector<std::string>& args);

struct FoliansBookPagination {
    Ref<UXWindow> window;
    Ref<FLFlowingBookViewController> reader;
    Ref<FLPaginationController> controller;  // the reader's own
    bool fromCache = false;                  // every page number came from the stored records
};
// The book opened in the reader of a visible window, in the device's book database, and numbered whole
// by the reader's pagination controller; none with the error.
std::optional<FoliansBookPagination> foliansBookPaginateBook(const std::string& book, const FoliansBookReaderOptions& o,
                                                             Ref<OBError>* error);
