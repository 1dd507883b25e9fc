#pragma once
// folians-book's commands on PDF books: info, paginate and thumbnails (see folians-book.cpp).

#include "platform/draw/geometry/GFGeometry.h"
#include "tools/folians-book/folians-book-words.h"

#include <string>
#include <vector>

// Whether the command names a PDF book (its first word after the command ends in ".pdf", any case).
inline bool foliansBookNamesPdf(const std::vector<std::string>& args) { return foliansBookWordsNamePdf(args, args.size()); }
// The words of the command line from the command on; each answers the exit status.
int foliansBookPdfInfo(const std::vector<std::string>& args);
int foliansBookPdfPaginate(const std::vector<std::string>& args);
// Thumbnails of a book that is no PDF go to fixedLayout (the picture-book reader's, which the PDF program
// does not hold: without it such a book is refused).
using FoliansBookFixedLayoutThumbnails = int (*)(const std::string& book, GFSize size, const std::string& dir);
int foliansBookThumbnails(const std::vector<std::string>& args, FoliansBookFixedLayoutThumbnails fixedLayout);
