// folians-book-reader: the commands of folians-book that open the book in the
// reader or serve its pages (open, read, drive, paginate, search, resource; see
// folians-book.cpp). folians-book starts it for them, so a run of "info" loads
// none of the reader, web engine and drawing layers these link.

#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/web/FLBookURLProtocol.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "tools/folians-book/folians-book-book.h"
#include "tools/folians-book/folians-book-drive.h"
#include "tools/folians-book/folians-book-open.h"
#include "tools/folians-book/folians-book-paginate.h"
#include "tools/folians-book/folians-book-drive-pdf.h"
#include "tools/folians-book/folians-book-drive-textbook.h"
#include "tools/folians-book/folians-book-info-textbook.h"
#include "tools/folians-book/folians-book-read-pdf.h"
#include "tools/folians-book/folians-book-read-picturebook.h"
#include "tools/folians-book/folians-book-drive-picturebook.h"
#include "tools/folians-book/folians-book-pdf.h"
#include "tools/folians-book/folians-book-read.h"
#include "tools/folians-book/folians-book-read-accessibility.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/folians-book/folians-book-search.h"
#include "tools/folians-book/folians-book-search-textbook.h"
#include "tools/folians-book/folians-book-thumbnails-picturebook.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ResourceOptions {
    std::string book;
    std::string href;
    std::string scheme = "folians";
    std::string out;
};

// "resource BOOK HREF [--scheme S] [--out FILE]", or what was wrong with it.
std::optional<ResourceOptions> parseResourceArguments(const std::vector<std::string>& args, std::string& problem) {
    // Stores the message for main's usage error and yields the empty optional, so each check below
    // can fail in a single return.
    auto wrong = [&](std::string what) -> std::optional<ResourceOptions> {
        problem = std::move(what);
        return std::nullopt;
    };
    ResourceOptions options;
    std::vector<std::string> positional;
    // Starts at 1 because args[0] is the command word itself.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--scheme" || arg == "--out") {
            // The next word is the value whatever it looks like: "--out -x" names a file "-x".
            // Only an option standing last, with nothing after it, is refused.
            if (i + 1 == args.size()) return wrong(arg + " needs a value");
            (arg == "--scheme" ? options.scheme : options.out) = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short to count as an option and goes on as a positional word.
            return wrong("unknown option \"" + arg + "\"");
        } else {
            positional.push_back(arg);
        }
    }
    // Checked after the loop, so when --scheme is given twice the last value is the one judged and
    // used.
    if (options.scheme != "folians" && options.scheme != "foliansimg")
        return wrong("--scheme takes folians or foliansimg, not \"" + options.scheme + "\"");
    if (positional.size() != 2 || positional[0].empty() || positional[1].empty()) return wrong("resource needs a BOOK and an HREF");
    options.book = positional[0];
    options.href = positional[1];
    return options;
}

// Answers one resource of the book through the reader's own URL protocol. The scratch folder must
// become the device root before the parse, which expects to run inside one, and it is declared
// first so that it outlives the opened book.
int resource(const ResourceOptions& options) {
    FoliansBookScratch scratch;
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    Ref<OBError> error;
    std::optional<FoliansBookOpened> opened = foliansBookParse(options.book, kFoliansBookMaxUnpackedSize, &error);
    if (!opened) return foliansBookFailed(error);
    // The protocol answers from this shared cache, so it must know the book's source before the
    // request is made.
    FLBookProtocolCache::sharedInstance()->setInfoSource(opened->source);
    // HREF is taken as a plain path and escaped here: "a b.xhtml" becomes "a%20b.xhtml".
    // Unescaped, a "#" or "?" in a file name would end the URL's path early.
    const std::string escaped = obStringByAddingPercentEncodingWithAllowedCharacters(
        options.href, *OBCharacterSet::URLPathAllowedCharacterSet());
    Ref<OBURL> url = OBURL::URLWithString(options.scheme + "://" + opened->book->databaseKey() + "/" + escaped);
    if (!url) return foliansBookFailed(OBError::make("folians-book", 1, "Not a path of the book: " + options.href));
    OBURLSchemeAnswer answer = FLBookURLProtocol::answerForRequest(OBURLRequest::requestWithURL(url).get());
    // The cache is shared by the whole process while the book belongs to this call, so the source
    // is withdrawn once the answer is in hand, ahead of the returns below.
    FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr);
    // The URL layer's words name no file: the sentence names the resource and its book.
    if (answer.error)
        return foliansBookFailed(OBError::make("folians-book", 1, options.href + " cannot be read from " + options.book + ": " +
                                                                   answer.error->localizedDescription()));
    // Without --out nothing is written, and the description is still printed.
    if (!options.out.empty() && !answer.data.writeToFile_atomically(options.out, true))
        return foliansBookFailed(OBError::posix(errno, options.out));
    // The output describes the resource and leaves out its bytes; a resource with no known type
    // gets an empty mimeType.
    return foliansBookPrintIndentedJSON(OBValue::dictionary({{"url", url->absoluteString()},
                                                             {"mimeType", answer.MIMEType.value_or("")},
                                                             {"length", int64_t(answer.data.length())}}));
}

// The screen reader over a PDF's read, on while the answer lives.
FoliansBookPdfScreenReader pdfScreenReader(const FoliansBookAccessibilityOptions& options) {
    // The returned function shares ownership of the screen reader, so copies of it work on the
    // same one and the last copy to go ends it.
    auto reader = std::make_shared<FoliansBookScreenReader>(options);
    return [reader](UXWindow* window, const std::function<std::optional<int64_t>()>& pageAfter) { reader->run(window, pageAfter); };
}

}  // namespace

// Picks the command from the first word and, for most commands, the kind of book. The tests run
// top to bottom and the order matters: a line for one kind of book must stand before the general
// line for the same command, which takes whatever is left.
int main(int argc, char** argv) {
    foliansBookBeginProgram();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string command = args.empty() ? std::string() : args[0];
    // This is no return statement: were foliansBookEndProgram to come back, control would go on to
    // the read lines below.
    if (command == "read" && foliansBookNamesPdf(args)) foliansBookEndProgram(foliansBookReadPdf(args, &pdfScreenReader));
    if (command == "read" && foliansBookNamesFixedLayout(args)) return foliansBookReadPictureBook(args);
    if (command == "read") return foliansBookRead(args);
    if (command == "drive" && foliansBookNamesPdf(args)) return foliansBookDrivePdf(args);
    if (command == "drive" && foliansBookNamesTextbook(args)) return foliansBookDriveTextbook(args);
    if (command == "drive" && foliansBookNamesFixedLayout(args)) return foliansBookDrivePictureBook(args);
    if (command == "drive") return foliansBookDrive(args);
    if (command == "annotate") return foliansBookAnnotate(args);
    if (command == "open") return foliansBookOpen(args);
    if (command == "info" && foliansBookNamesTextbook(args)) return foliansBookTextbookInfo(args);
    // Textbooks asking for "info" have left on the line above, so the PDF function gets the
    // remaining books. "paginate" enters only for a PDF; for another book it falls through to the
    // general line below.
    if (command == "info" || command == "thumbnails" || (command == "paginate" && foliansBookNamesPdf(args)))
        return command == "info" ? foliansBookPdfInfo(args) : command == "paginate" ? foliansBookPdfPaginate(args)
                                                                                   : foliansBookThumbnails(args, &foliansBookPictureBookThumbnails);
    if (command == "paginate") return foliansBookPaginate(args);
    if (command == "search" && foliansBookNamesTextbook(args)) return foliansBookSearchTextbook(args);
    if (command == "search") return foliansBookSearch(args);
    // Prepared for a missing or unknown command. For "resource" the parser replaces it with what
    // was wrong in the arguments, so the usage error at the end serves all three cases.
    std::string problem = command.empty() ? "no command given" : "unknown command \"" + command + "\"";
    if (command == "resource") {
        auto options = parseResourceArguments(args, problem);
        if (options) return resource(*options);
    }
    return foliansBookUsageError(problem, kFoliansBookUsage);
}
