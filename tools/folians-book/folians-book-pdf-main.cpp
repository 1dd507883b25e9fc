// folians-book-pdf: the commands of folians-book on a PDF book that need the PDF reader and nothing more (read
// without the screen reader, drive, info, paginate and thumbnails; see folians-book.cpp, which starts it for them).
// It links the PDF reader's libraries alone, so its start-up registers and loads a third of folians-book-reader's;
// the screen reader's categories and the other books' readers stay there.

#include "tools/folians-book/folians-book-drive-pdf.h"
#include "tools/folians-book/folians-book-pdf.h"
#include "tools/folians-book/folians-book-read-pdf.h"
#include "tools/folians-book/folians-book-scratch.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    foliansBookBeginProgram();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string command = args.empty() ? std::string() : args[0];
    const bool pdf = foliansBookNamesPdf(args);
    if (command == "read" && pdf) foliansBookEndProgram(foliansBookReadPdf(args, nullptr));
    if (command == "drive" && pdf) return foliansBookDrivePdf(args);
    if (command == "info" && pdf) return foliansBookPdfInfo(args);
    if (command == "paginate" && pdf) return foliansBookPdfPaginate(args);
    if (command == "thumbnails") return foliansBookThumbnails(args, nullptr);
    const std::string problem = command.empty() ? "no command given"
                                : pdf           ? "unknown command \"" + command + "\""
                                                : "folians-book-pdf reads PDF books only";
    return foliansBookUsageError(problem, kFoliansBookUsage);
}
