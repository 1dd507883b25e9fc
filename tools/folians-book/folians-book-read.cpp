#include "tools/folians-book/folians-book-read.h"

#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/pageturning/FLSwitcherContent.h"
#include "app/reader/pageturning/FLTOCContentViewController.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"

#include <algorithm>
#include <iostream>
#include <set>

namespace {

constexpr const char* kReadUsage =
    "usage: folians-book read BOOK (--page P | --toc N | --cfi C) [--width W --height H] "
    "[--layout paged|vertical|horizontal] [--size-step N] [--theme white|sepia|gray|night] [--contents] [--png FILE]";
// Characters of the page's text printed.
constexpr size_t kTextCharacters = 80;

struct ReadOptions {
    std::string book, png, cfi;
    std::optional<int64_t> page, toc;
    bool contents = false;  // then the directory over the page: its entries printed, the window painted
    FoliansBookReaderOptions reader;
};

ReadOptions parseRead(ToolArguments& args) {
    ReadOptions o;
    while (!args.atEnd()) {
        if (o.reader.take(args)) continue;
        if (args.take("--page")) o.page = args.takeInteger("--page", 1, INT32_MAX);
        else if (args.take("--toc")) o.toc = args.takeInteger("--toc", 0, INT32_MAX);
        else if (args.take("--cfi")) o.cfi = args.takeName("--cfi C");
        else if (args.take("--png")) o.png = args.takeName("--png FILE");
        else if (args.take("--contents")) o.contents = true;
        else if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("BOOK");
        else args.failUnexpected();
    }
    if (o.book.empty()) ToolArguments::fail("read needs a BOOK");
    if (int(o.page.has_value()) + int(o.toc.has_value()) + int(!o.cfi.empty()) != 1)
        ToolArguments::fail("read needs one of --page P, --toc N or --cfi C");
    return o;
}

// The page's text, blanks folded, cut after a number of characters (never inside one).
std::string firstCharacters(const std::string& text, size_t count) {
    std::string out;
    size_t characters = 0;
    bool blank = false;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            blank = !out.empty();
            ++i;
            continue;
        }
        const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (characters + (blank ? 2 : 1) > count || i + length > text.size()) break;
        if (blank) out += ' ', ++characters;
        out.append(text, i, length);
        ++characters;
        blank = false;
        i += length;
    }
    return out;
}

// The element a text node's line belongs to: its nearest ancestor that is not an inline element.
const DOMNode* blockOf(const DOMNode* node) {
    static const std::set<std::string> inlines = {"a",   "abbr", "b",    "bdi", "bdo",  "cite",  "code", "em",  "i",
                                                  "kbd", "mark", "q",    "rb",  "rp",   "rt",    "ruby", "s",   "samp",
                                                  "small", "span", "strong", "sub", "sup", "time", "u", "var", "wbr"};
    const DOMNode* n = node ? node->parentElement() : nullptr;
    while (n && inlines.count(n->localName())) n = n->parentElement();
    return n;
}

// The range's text, its pieces of different blocks apart by a blank (the blocks of a page are lines).
std::string textOfRange(DOMRange* range) {
    std::string out;
    const DOMNode* lastBlock = nullptr;
    DOMNode* root = range->commonAncestorContainer();
    for (DOMNode* n = root; n; n = n->traverseNext(root)) {
        if (!dynamic_cast<DOMText*>(n) || !range->intersectsNode(n)) continue;
        Ref<DOMRange> piece = range->cloneRange();
        if (n != range->startContainer()) piece->setStartBefore(n);
        if (n != range->endContainer()) piece->setEndAfter(n);
        const DOMNode* block = blockOf(n);
        if (!out.empty() && block != lastBlock) out += ' ';
        out += piece->text();
        lastBlock = block;
    }
    return out;
}

// Reads pages of the book: whole-book numbers from the pagination controller once it has them, else
// from the chapters' own counts, each chapter laid out in turn.
class Reading {
public:
    Reading(FoliansBookReaderRun& run) : _run(run) {}

    FLEPubContentViewController* chapter() {
        return dynamic_cast<FLEPubContentViewController*>(_run.reader->firstContent());
    }

    // Goes to the location and waits for its chapter; false (with the error) when it does not lay out.
    bool go(FLLocation* location, Ref<OBError>* error) { return foliansBookGoTo(_run.reader.get(), location, error); }

    // The page count of each linear document before the ordinal (all of them with NotFound).
    std::optional<int64_t> pagesBefore(int64_t ordinal, Ref<OBError>* error) {
        int64_t pages = 0;
        for (const Ref<FLDocument>& document : _run.reader->book()->linearDocuments()) {
            if (document->documentOrdinal() == ordinal) break;
            if (!go(FLLocation::makeWithOrdinal(document->documentOrdinal()).get(), error)) return std::nullopt;
            pages += std::max<int64_t>(0, chapter()->totalPages());
        }
        return pages;
    }

    // The whole-book page of a page offset in a document.
    std::optional<int64_t> pageNumber(int64_t ordinal, int64_t offset, Ref<OBError>* error) {
        Ref<FLLocation> page = FLPageLocation::makeWithOrdinal_andOffset(ordinal, offset);
        if (paginated()) return _run.reader->pageNumberForLocation(page.get());
        std::optional<int64_t> before = pagesBefore(ordinal, error);
        if (!before || !go(page.get(), error)) return std::nullopt;
        return *before + offset + 1;
    }

    // The document and offset of a whole-book page; none past the book's last page.
    Ref<FLLocation> locationOfPage(int64_t number, Ref<OBError>* error) {
        if (paginated()) return _run.reader->pageLocationForPageNumber(number);
        int64_t first = 1;
        for (const Ref<FLDocument>& document : _run.reader->book()->linearDocuments()) {
            if (!go(FLLocation::makeWithOrdinal(document->documentOrdinal()).get(), error)) return nullptr;
            const int64_t count = std::max<int64_t>(0, chapter()->totalPages());
            if (number < first + count) return FLPageLocation::makeWithOrdinal_andOffset(document->documentOrdinal(), number - first);
            first += count;
        }
        return nullptr;
    }

private:
    // The pagination controller knows every document's pages (waited for as long as a chapter may take).
    bool paginated() {
        OBObject* pagination = _run.reader->paginationController();
        static const OBSel totalSel = obSel("pageTotal");
        if (!pagination || !obRespondsToSelector(pagination, totalSel)) return false;
        // Asked once: asking again while a batch runs would start it over.
        if (!_paginationAsked && obSendBoxed(pagination, totalSel).longLongValue() == int64_t(OBNotFound))
            _run.reader->paginationUpdateRequired();
        _paginationAsked = true;
        foliansBookRunUntil([&] { return obSendBoxed(pagination, totalSel).longLongValue() != int64_t(OBNotFound); }, kFoliansBookLoadBound);
        const int64_t total = obSendBoxed(pagination, totalSel).longLongValue();
        _run.reader->setPageCount(total);
        return total != int64_t(OBNotFound);
    }

    FoliansBookReaderRun& _run;
    bool _paginationAsked = false;
};

// The location the options name; none (and an error, or a usage problem) when there is none.
Ref<FLLocation> targetOf(const ReadOptions& o, Reading& reading, DXBookInfo* book, Ref<OBError>* error, std::string* problem) {
    if (!o.cfi.empty()) {
        Ref<FLEpubCFILocation> cfi = FLEpubCFILocation::makeWithCFI_error(o.cfi, error);
        if (!cfi && problem->empty()) *problem = "--cfi takes a CFI: " + (*error ? (*error)->localizedDescription() : "");
        // A CFI past the spine names no page, as a page past the last does not.
        if (cfi && !book->documentWithOrdinal(cfi->ordinal())) {
            *problem = "the CFI names no document: the book has " + std::to_string(book->documents().size()) + " documents, from 0";
            return nullptr;
        }
        return cfi;
    }
    if (o.toc) {
        std::vector<Ref<FLNavigationInfo>> entries = book->navigationInfos();
        if (size_t(*o.toc) >= entries.size()) {
            *problem = "the book has " + std::to_string(entries.size()) + " contents entries, from 0";
            return nullptr;
        }
        const std::string href = entries[size_t(*o.toc)]->href();
        if (href.empty()) *problem = "contents entry " + std::to_string(*o.toc) + " names no place in the book";
        return href.empty() ? nullptr : FLAnchorPathLocation::makeWithPath(href);
    }
    Ref<FLLocation> page = reading.locationOfPage(*o.page, error);
    if (!page && !*error) *problem = "the book has fewer than " + std::to_string(*o.page) + " pages";
    return page;
}

// Opens the directory over the reader; its contents entries go into the output and the window into the PNG.
bool showContents(FoliansBookReaderRun& run, const std::string& png, OBDictionary* out, Ref<OBError>* error) {
    run.reader->setSection_animated(1, false);
    auto* switcher = dynamic_cast<FLSwitcherContent*>(run.reader->directorySwitcher());
    auto* contents = switcher ? dynamic_cast<FLTOCContentViewController*>(switcher->selectedViewController()) : nullptr;
    if (!contents) {
        *error = OBError::make("folians-book", 3, "The reader has no directory");
        return false;
    }
    run.window->layoutIfNeeded();
    OBArray entries;
    for (const FLTOCContentViewController::Entry& entry : contents->entries())
        entries.push_back(OBValue(OBDictionary{
            {"title", OBValue(entry.title)},
            {"page", entry.pageNumber == FLTOCContentViewController::NotFoundPage ? OBValue() : OBValue(entry.pageNumber)}}));
    out->set("contents", OBValue(std::move(entries)));
    return png.empty() || foliansBookPaintWindow(run.window.get(), png, error);
}

// The later content of a spread of two documents, in reading order; none for one.
FLContentViewController* otherPageOfSpread(FoliansBookReaderRun& run) {
    FLContentViewController* second = run.reader->lastContent();
    return second != run.reader->firstContent() ? second : nullptr;
}

int readPage(const ReadOptions& o) {
    FoliansBookScratch scratch;
    if (scratch.path().empty()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    OBDeviceRoot::setPath(scratch.path() + "/device");
    Ref<OBError> error;
    std::optional<FoliansBookReaderRun> run = foliansBookStartReader(o.book, o.reader, &error);
    if (!run) return foliansBookFailed(error);
    run->window->setRootViewController(run->reader.get());
    run->window->layoutIfNeeded();
    Reading reading(*run);
    std::string problem;
    Ref<FLLocation> target = targetOf(o, reading, run->reader->book(), &error, &problem);
    if (!problem.empty()) return foliansBookUsageError(problem, kReadUsage);
    if (!target) return foliansBookFailed(error);
    if (!reading.go(target.get(), &error)) return foliansBookFailed(error);
    FLEPubContentViewController* chapter = reading.chapter();
    const int64_t ordinal = chapter->ordinal(), offset = chapter->pageOffset();
    // The text before numbering: numbering from chapter counts lays the other chapters out.
    Ref<DOMRange> visible = DOMRangeForVisibleContent(chapter->webView());
    const std::string text = firstCharacters(visible ? textOfRange(visible.get()) : std::string(), kTextCharacters);
    std::optional<int64_t> page = reading.pageNumber(ordinal, offset, &error);
    if (!page) return foliansBookFailed(error);
    if (!o.png.empty()) {
        // Numbering may have shown other chapters: the page is shown again to be painted.
        if (reading.go(FLPageLocation::makeWithOrdinal_andOffset(ordinal, offset).get(), &error))
            if (FLContentViewController* second = otherPageOfSpread(*run))
                foliansBookRunUntil([&] { return second->isContentLoaded(); }, kFoliansBookLoadBound);
        if (error ||
            (!o.contents && !foliansBookPaintPage(reading.chapter(), run->window.get(), offset, o.png, &error)))
            return foliansBookFailed(error);
    }
    OBDictionary out{{"ordinal", OBValue(ordinal)},
                     {"pageOffset", OBValue(offset)},
                     {"page", *page == int64_t(OBNotFound) ? OBValue() : OBValue(*page)},
                     {"text", OBValue(text)}};
    // A spread that ends a document shows the next one's first page beside it.
    if (FLContentViewController* second = otherPageOfSpread(*run))
        out.set("secondary", OBValue(OBDictionary{{"ordinal", OBValue(second->ordinal())}, {"pageOffset", OBValue(second->pageOffset())}}));
    if (o.contents && !showContents(*run, o.png, &out, &error)) return foliansBookFailed(error);
    return foliansBookPrintJSON(out);
}

}  // namespace

int foliansBookRead(const std::vector<std::string>& args) { return foliansBookRunCommand(args, kReadUsage, &parseRead, &readPage); }
