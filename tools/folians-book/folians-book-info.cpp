// folians-book-info: folians-book's info of an EPUB book (a folder or a zip), and its usage errors; folians-book,
// which routes every command (see folians-book.cpp, where the commands are described), starts it for them.
// It links only the book model.

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLLandmarkInfo.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "tools/folians-book/folians-book-book.h"
#include "tools/folians-book/folians-book-scratch.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options {
    std::string path;
    // Stays at the default limit unless --max-unpacked-size is given.
    uint64_t maxUnpackedSize = kFoliansBookMaxUnpackedSize;
};

// "1048576", "512K", "64M", "1G"; none for anything else, zero or past 2^64.
std::optional<uint64_t> parseSize(std::string_view text) {
    // The suffix becomes a shift of 10, 20 or 30 bits; a bare number keeps 0 and is taken as it
    // is. Only capitals count, so "64m" is refused further down.
    uint64_t shift = 0;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K': shift = 10; break;
        case 'M': shift = 20; break;
        case 'G': shift = 30; break;
        default: break;
        }
        // Cut only when a suffix was recognised; an unknown letter stays in the text and stops the
        // number parse short of the end.
        if (shift) text.remove_suffix(1);
    }
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole remaining text must be digits: "64MB" stops at M, and "K" alone leaves nothing to
    // parse. Comparing with the maximum shifted right catches an overflow before it happens: with
    // G the largest count is 17179869183, as one more would reach 2^64.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0 ||
        value > (UINT64_MAX >> shift))
        return std::nullopt;
    // "64M" gives 64 << 20, which is 67108864.
    return value << shift;
}

// The options of a command line, or what was wrong with it.
std::optional<Options> parseArguments(const std::vector<std::string>& args, std::string& problem) {
    // Sets problem and yields the empty result in one step; on success problem is left untouched,
    // so it has meaning only when no options come back.
    auto wrong = [&](std::string what) -> std::optional<Options> {
        problem = std::move(what);
        return std::nullopt;
    };
    if (args.empty()) return wrong("no command given");
    if (args[0] != "info") return wrong("unknown command \"" + args[0] + "\"");
    Options options;
    bool havePath = false, optionsEnd = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After the first -- a word is taken as a path even if it starts with a dash, and so is a
        // second --.
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (arg == "--max-unpacked-size" || arg.rfind("--max-unpacked-size=", 0) == 0)) {
            // The branch admits only the bare option or the form with =, so a longer word means
            // the value is joined to it. Otherwise ++i consumes the next word, whatever it looks
            // like, and parseSize judges it.
            const bool joined = arg.size() > std::string_view("--max-unpacked-size").size();
            if (!joined && i + 1 == args.size()) return wrong("--max-unpacked-size needs a size");
            const std::string value = joined ? arg.substr(arg.find('=') + 1) : args[++i];
            auto size = parseSize(value);
            if (!size) return wrong("--max-unpacked-size takes a size such as 512M, not \"" + value + "\"");
            options.maxUnpackedSize = *size;
        } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
            // A lone - is too short to count as an option and is taken as the path.
            return wrong("unknown option \"" + arg + "\"");
        } else if (havePath) {
            return wrong("unexpected argument \"" + arg + "\"");
        } else {
            options.path = arg;
            havePath = true;
        }
    }
    // havePath is tracked apart from the text so that an empty word still counts as the one path;
    // it is refused here.
    if (!havePath || options.path.empty()) return wrong("info needs a PATH");
    return options;
}

// Lets a key stay in the output with a null value where the book has no such text.
OBValue textOrNull(const std::string& s) { return s.empty() ? OBValue() : OBValue(s); }

OBDictionary describe(DXBookInfo* book) {
    OBArray authors, documents, toc, landmarks;
    for (const auto& name : book->authorNames()) authors.push_back(name);
    for (const auto& d : book->readingDocuments()) {
        // The flag is turned round: linear is true for a document whose nonlinearElement is false.
        documents.push_back(OBValue::dictionary(
            {{"href", d->href()}, {"ordinal", d->documentOrdinal()}, {"linear", !d->nonlinearElement()}}));
    }
    for (const auto& entry : book->navigationInfos())
        toc.push_back(OBValue::dictionary(
            {{"title", entry->name().stringValue()}, {"href", entry->href()}, {"level", entry->indentationLevel()}}));
    for (const auto& landmark : book->landmarks())
        landmarks.push_back(OBValue::dictionary({{"title", landmark->name().stringValue()}, {"href", landmark->href()}}));

    OBDictionary out;
    out.set("title", book->bookTitle());
    out.set("authors", std::move(authors));
    out.set("language", book->bookLanguage());
    out.set("documents", std::move(documents));
    out.set("toc", std::move(toc));
    out.set("databaseKey", book->databaseKey());
    out.set("sortTitle", textOrNull(book->sortTitle()));
    out.set("sortAuthor", textOrNull(book->sortAuthor()));
    out.set("publisher", textOrNull(book->publisherName()));
    out.set("uniqueIdentifier", textOrNull(book->bookEpubId()));
    out.set("pageProgressionDirection", textOrNull(book->pageProgressionDirection()));
    out.set("fixedLayout", book->isFixedLayout());
    out.set("cover", book->embeddedArtHref());
    out.set("tocPageHref", book->tocPageHref());
    out.set("landmarks", std::move(landmarks));
    // A book without a page map still gets the key, holding an empty array.
    out.set("physicalPages", book->physicalPageMap() ? OBValue(*book->physicalPageMap()) : OBValue(OBArray{}));
    out.set("hasMediaOverlays", book->hasMediaOverlayElements());
    return out;
}

int info(const Options& options) {
    FoliansBookScratch scratch;
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    Ref<OBError> error;
    std::optional<FoliansBookOpened> opened = foliansBookParse(options.path, options.maxUnpackedSize, &error);
    if (!opened) {
        // The archive's own errors do not say which book they are about.
        const std::string why = error ? error->localizedDescription() : std::string("it did not open");
        // An error that already names the path is passed on unchanged; any other is wrapped below,
        // so the message names the book either way.
        if (why.find(options.path) != std::string::npos) return foliansBookFailed(error);
        return foliansBookFailed(OBError::make("folians-book", 1, "The book at " + options.path + " could not be opened: " + why));
    }
    return foliansBookPrintIndentedJSON(OBValue(describe(opened->book.get())));
}

}  // namespace

int main(int argc, char** argv) {
    foliansBookBeginProgram();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string problem;
    auto options = parseArguments(args, problem);
    if (!options) return foliansBookUsageError(problem, kFoliansBookUsage);
    // info returns before foliansBookEndProgram is entered, so its scratch object and the opened
    // book are already destroyed by then.
    foliansBookEndProgram(info(*options));
}
