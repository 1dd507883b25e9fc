#include "tools/folians-book/folians-book-read.h"
#include "tools/folians-book/folians-book-read-accessibility.h"

#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/pageturning/FLBookContainerView.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/pageturning/FLSwitcherContent.h"
#include "app/reader/shell/navigation/FLPageCurl.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "app/reader/pageturning/FLTOCViewController.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include "platform/web/dom/DOMDocument.h"

#include "platform/core/OBISO8601DateFormatter.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <iostream>
#include <set>

namespace {

constexpr const char* kReadUsage =
    "usage: folians-book read BOOK (--page P | --toc N | --cfi C) [--width W --height H] "
    "[--layout paged|vertical|horizontal] [--size-step N] [--theme white|sepia|gray|night] [--annotations STORE] "
    "[--turn next|previous] [--curl F] [--contents [--list contents|bookmarks|notes]] [--png FILE] "
    "[--accessibility [--json] [--swipe N] [--activate] [--action NAME] [--scroll left|right|next|previous] [--appearance]]";
// Characters of the page's text printed.
constexpr size_t kTextCharacters = 80;

struct ReadOptions {
    std::string book, png, cfi;
    std::optional<int64_t> page, toc;
    bool contents = false;  // then the directory over the page: its entries printed, the window painted
    int64_t list = 0;       // the directory's list: 0 contents, 1 bookmarks, 2 notes
    std::optional<int64_t> turn;  // 0 next, 1 previous: a tap in that side's zone
    std::optional<double> curl;   // a finger's curl this far across, painted
    FoliansBookReaderOptions reader;
    FoliansBookAccessibilityOptions accessibility;
};

ReadOptions parseRead(ToolArguments& args) {
    ReadOptions o;
    while (!args.atEnd()) {
        if (o.reader.take(args) || o.accessibility.take(args)) continue;
        if (args.take("--page")) o.page = args.takeInteger("--page", 1, INT32_MAX);
        else if (args.take("--toc")) o.toc = args.takeInteger("--toc", 0, INT32_MAX);
        else if (args.take("--cfi")) o.cfi = args.takeName("--cfi C");
        else if (args.take("--png")) o.png = args.takeName("--png FILE");
        else if (args.take("--contents")) o.contents = true;
        else if (args.take("--list")) {
            const std::string list = args.takeWord("--list (contents, bookmarks or notes)");
            if (list == "contents") o.list = 0;
            else if (list == "bookmarks") o.list = 1;
            else if (list == "notes") o.list = 2;
            else ToolArguments::fail("--list takes contents, bookmarks or notes");
        } else if (args.take("--turn")) {
            const std::string side = args.takeWord("--turn (next or previous)");
            if (side != "next" && side != "previous") ToolArguments::fail("--turn takes next or previous");
            o.turn = side == "next" ? 0 : 1;
        } else if (args.take("--curl")) o.curl = args.takeNumber("--curl", 0.01, 0.99);
        else if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("BOOK");
        else args.failUnexpected();
    }
    if (o.book.empty()) ToolArguments::fail("read needs a BOOK");
    if (int(o.page.has_value()) + int(o.toc.has_value()) + int(!o.cfi.empty()) != 1)
        ToolArguments::fail("read needs one of --page P, --toc N or --cfi C");
    if (o.list != 0 && !o.contents) ToolArguments::fail("--list needs --contents");
    if (const std::string problem = o.accessibility.problem(); !problem.empty()) ToolArguments::fail(problem);
    o.reader.usesAnnotations = o.list != 0;
    if (o.curl && o.png.empty()) ToolArguments::fail("--curl F needs --png FILE");
    if ((o.turn || o.curl) && o.reader.layout != FLFlowingBookViewController::LayoutPaged)
        ToolArguments::fail("--turn and --curl need the paged layout");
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
    if (!page && !*error) *problem = o.book + " has fewer than " + std::to_string(*o.page) + " pages";
    return page;
}

// Opens the directory over the reader at the list; its rows go into the output and the window into the PNG.
bool showContents(FoliansBookReaderRun& run, int64_t list, const std::string& png, OBDictionary* out, Ref<OBError>* error) {
    run.reader->setSection_animated(1, false);
    auto* switcher = dynamic_cast<FLSwitcherContent*>(run.reader->directorySwitcher());
    if (switcher && list != 0) {
        // The lists are the switch's pages in their order; a book whose contents run vertically shows them otherwise.
        for (size_t i = 0; i < switcher->pages().size(); ++i)
            if (auto* page = dynamic_cast<FLTOCViewController*>(switcher->pages()[i].get()); page && page->tocContentType() == list)
                switcher->setSelectedIndex(int64_t(i));
    }
    auto* contents = switcher ? dynamic_cast<FLTOCViewController*>(switcher->selectedViewController()) : nullptr;
    if (!contents || contents->tocContentType() != list) {
        *error = OBError::make("folians-book", 3, "The reader has no directory");
        return false;
    }
    run.window->layoutIfNeeded();
    contents->reloadEntries();
    run.window->layoutIfNeeded();
    OBArray rows;
    for (const FLTOCViewController::Entry& entry : contents->entries()) {
        OBDictionary row{{"title", OBValue(entry.title)},
                         {"page", entry.pageNumber == FLTOCViewController::NotFoundPage ? OBValue() : OBValue(entry.pageNumber)}};
        if (entry.annotation) {
            row.set("text", OBValue(entry.text));
            row.set("note", OBValue(entry.note));
            row.set("date", OBValue(OBISO8601DateFormatter::make()->stringFromDate(entry.date)));
        }
        rows.push_back(OBValue(std::move(row)));
    }
    out->set(list == 0 ? "contents" : list == 1 ? "bookmarks" : "notes", OBValue(std::move(rows)));
    return png.empty() || foliansBookPaintWindow(run.window.get(), png, error);
}

// Turns a page as a tap in that side's zone does (the side that goes forward in the book's direction for
// next) and waits for the curl to end and the page to show; false when nothing turned.
bool tapToTurn(FoliansBookReaderRun& run, int64_t turn) {
    FLPageTurningViewController* pages = run.reader->navigationController();
    UXView* container = pages ? pages->bookContainerView() : nullptr;
    FLContentViewController* before = run.reader->firstContent();
    if (!container || !before) return false;
    const int64_t ordinal = before->ordinal(), offset = before->pageOffset();
    const bool right = (turn == 0) != (run.reader->layoutDirection() == 1);
    const GFRect b = container->bounds();
    UXTouchDriver::driverForWindow(run.window.get())
        ->tap(container->convertPoint_toView({right ? b.size.width - 10 : 10, b.size.height / 2}, nullptr));
    return foliansBookRunUntil(
        [&] {
            FLContentViewController* now = run.reader->firstContent();
            return pages->pageCurlManager()->numberOfQueuedCurls() == 0 && now && now->isContentLoaded() &&
                   (now->ordinal() != ordinal || now->pageOffset() != offset);
        },
        kFoliansBookLoadBound);
}

// A finger's curl from the forward side's edge until that part of the page has gone over (0.5: half of it),
// painted while it is held; then let go.
bool paintCurl(FoliansBookReaderRun& run, double fraction, const std::string& png, Ref<OBError>* error) {
    FLPageTurningViewController* pages = run.reader->navigationController();
    FLBookContainerView* container = pages ? pages->bookContainerView() : nullptr;
    const bool right = run.reader->layoutDirection() != 1;
    const GFRect b = container ? container->bounds() : GFRect{};
    Ref<FLPageCurl> curl =
        container ? pages->bookContainerView_beginManualCurl_atLocation(container, right, {right ? b.size.width + 20 : -20, b.size.height / 2})
                  : nullptr;
    if (!curl) {
        *error = OBError::make("folians-book", 4, "The reader turned no page here");
        return false;
    }
    // The page turns about its spine edge: F of it has gone over when it stands at acos(1 - F) of its half-turn,
    // which the finger's travel across the page gives. The finger travels there in steps, as a finger does.
    const GFFloat travel = b.size.width * GFFloat(std::acos(1 - fraction) / std::numbers::pi);
    const GFFloat from = right ? b.size.width + 20 : -20, to = right ? from - travel : from + travel;
    for (int step = 1; step <= 60; ++step)
        pages->bookContainerView_updateManualCurl_toLocation(container, curl.get(),
                                                             {from + (to - from) * std::min(1.0, step / 20.0), b.size.height / 2});
    foliansBookRunUntil([] { return false; }, 0.1);
    const bool painted = foliansBookPaintWindow(run.window.get(), png, error);
    pages->bookContainerView_cancelManualCurl(container, curl.get());
    foliansBookRunUntil([&] { return pages->pageCurlManager()->numberOfQueuedCurls() == 0; }, 5);
    return painted;
}

// The later content of a spread of two documents, in reading order; none for one.
FLContentViewController* otherPageOfSpread(FoliansBookReaderRun& run) {
    FLContentViewController* second = run.reader->lastContent();
    return second != run.reader->firstContent() ? second : nullptr;
}

// The work on the reader started on the book and laid out as the window's root, in a scratch device root.
int withShownReader(const std::string& book, const FoliansBookReaderOptions& o,
                    const std::function<int(FoliansBookReaderRun&, Reading&, Ref<OBError>&)>& work) {
    FoliansBookScratch scratch;
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    Ref<OBError> error;
    std::optional<FoliansBookReaderRun> run = foliansBookStartReader(book, o, &error);
    if (!run) return foliansBookFailed(error);
    run->window->setRootViewController(run->reader.get());
    run->window->layoutIfNeeded();
    Reading reading(*run);
    return work(*run, reading, error);
}

// The page shown once a turn has ended: its chapter laid out and no curl queued.
std::optional<int64_t> pageAfterTurn(FoliansBookReaderRun& run, Reading& reading) {
    FLPageTurningViewController* pages = run.reader->navigationController();
    foliansBookRunUntil(
        [&] {
            FLContentViewController* now = run.reader->firstContent();
            return now && now->isContentLoaded() && (!pages || pages->pageCurlManager()->numberOfQueuedCurls() == 0);
        },
        kFoliansBookLoadBound);
    FLEPubContentViewController* chapter = reading.chapter();
    Ref<OBError> error;
    return chapter ? reading.pageNumber(chapter->ordinal(), chapter->pageOffset(), &error) : std::nullopt;
}

// The appearance popover opened from the reader's font button, once it shows in the window.
bool showAppearance(FoliansBookReaderRun& run, Ref<OBError>* error) {
    FLFlowingBookViewController* reader = run.reader.get();
    reader->setControlsVisible_animated(true, false);
    obSend<void>(reader, obSel("showFontPicker:"), static_cast<OBObject*>(reader->fontButton()));
    const bool shown = foliansBookRunUntil(
        [&] {
            UXViewController* shown = reader->presentedViewController();
            return shown && shown->isViewLoaded() && shown->view()->window();
        },
        kFoliansBookLoadBound);
    if (!shown) *error = OBError::make("folians-book", 4, "The appearance popover did not open");
    run.window->layoutIfNeeded();
    return shown;
}

int readPage(const ReadOptions& o) {
    // On before the reader opens, so its views are made with their categories installed.
    FoliansBookScreenReader screenReader(o.accessibility);
    return withShownReader(o.book, o.reader, [&](FoliansBookReaderRun& shown, Reading& reading, Ref<OBError>& error) {
        FoliansBookReaderRun* run = &shown;
        std::string problem;
        Ref<FLLocation> target = targetOf(o, reading, run->reader->book(), &error, &problem);
        if (!problem.empty()) return foliansBookUsageError(problem, kReadUsage);
        if (!target) return foliansBookFailed(error);
        if (!reading.go(target.get(), &error)) return foliansBookFailed(error);
        if (o.turn && !tapToTurn(*run, *o.turn))
            return foliansBookFailed(OBError::make("folians-book", 4, "The page did not turn: the book ends there"));
        FLEPubContentViewController* chapter = reading.chapter();
        const int64_t ordinal = chapter->ordinal(), offset = chapter->pageOffset();
        // The text before numbering: numbering from chapter counts lays the other chapters out.
        const std::string text = foliansBookVisibleText(chapter);
        std::optional<int64_t> page = reading.pageNumber(ordinal, offset, &error);
        if (!page) return foliansBookFailed(error);
        if (!o.png.empty()) {
            // Numbering may have shown other chapters: the page is shown again to be painted.
            if (reading.go(FLPageLocation::makeWithOrdinal_andOffset(ordinal, offset).get(), &error))
                if (FLContentViewController* second = otherPageOfSpread(*run))
                    foliansBookRunUntil([&] { return second->isContentLoaded(); }, kFoliansBookLoadBound);
            if (error) return foliansBookFailed(error);
            if (o.curl) {
                if (!paintCurl(*run, *o.curl, o.png, &error)) return foliansBookFailed(error);
            } else if (!o.contents && !foliansBookPaintPage(reading.chapter(), run->window.get(), offset, o.png, &error)) {
                return foliansBookFailed(error);
            }
        }
        OBDictionary out{{"ordinal", OBValue(ordinal)},
                         {"pageOffset", OBValue(offset)},
                         {"page", *page == int64_t(OBNotFound) ? OBValue() : OBValue(*page)},
                         {"text", OBValue(text)}};
        // A spread that ends a document shows the next one's first page beside it.
        if (FLContentViewController* second = otherPageOfSpread(*run))
            out.set("secondary", OBValue(OBDictionary{{"ordinal", OBValue(second->ordinal())}, {"pageOffset", OBValue(second->pageOffset())}}));
        if (o.contents && !showContents(*run, o.list, o.png, &out, &error)) return foliansBookFailed(error);
        const int status = foliansBookPrintJSON(out);
        if (o.accessibility.enabled) {
            // Numbering may have shown other chapters: the page is shown again for the screen reader.
            if (!reading.go(FLPageLocation::makeWithOrdinal_andOffset(ordinal, offset).get(), &error)) return foliansBookFailed(error);
            run->window->layoutIfNeeded();
            if (o.accessibility.appearance) {
                // The popover is modal: the chrome behind it is read before it opens.
                screenReader.printElements(run->window.get());
                if (!showAppearance(*run, &error)) return foliansBookFailed(error);
            }
            if (!screenReader.run(run->window.get(), [&] { return pageAfterTurn(*run, reading); })) return 1;
        }
        return status;
    });
}

constexpr const char* kAnnotateUsage =
    "usage: folians-book annotate BOOK [--width W --height H] [--annotations STORE] "
    "(--bookmark-page P | --highlight WORDS [--note TEXT])";

struct AnnotateOptions {
    std::string book, words, note;
    std::optional<int64_t> page;
    bool hasNote = false;
    FoliansBookReaderOptions reader;
};

AnnotateOptions parseAnnotate(ToolArguments& args) {
    AnnotateOptions o;
    while (!args.atEnd()) {
        if (o.reader.take(args)) continue;
        if (args.take("--bookmark-page")) o.page = args.takeInteger("--bookmark-page", 1, INT32_MAX);
        else if (args.take("--highlight")) o.words = args.takeName("--highlight WORDS");
        else if (args.take("--note")) o.note = args.takeName("--note TEXT"), o.hasNote = true;
        else if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("BOOK");
        else args.failUnexpected();
    }
    if (o.book.empty()) ToolArguments::fail("annotate needs a BOOK");
    if (o.page.has_value() == !o.words.empty()) ToolArguments::fail("annotate needs one of --bookmark-page P or --highlight WORDS");
    if (o.hasNote && o.words.empty()) ToolArguments::fail("--note goes with --highlight");
    o.reader.usesAnnotations = true;
    return o;
}

// UTF-16 units of a UTF-8 prefix, as the page's offsets count.
uint64_t utf16Length(std::string_view text) {
    uint64_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

// The first place in the book's reading order where the words stand within one run of text, shown.
Ref<FLLocation> findWords(Reading& reading, DXBookInfo* book, const std::string& words, Ref<OBError>* error) {
    for (const Ref<FLDocument>& document : book->linearDocuments()) {
        if (!reading.go(FLLocation::makeWithOrdinal(document->documentOrdinal()).get(), error)) return nullptr;
        FLEPubContentViewController* chapter = reading.chapter();
        WebFrame* frame = chapter && chapter->webView() ? chapter->webView()->browserView()->mainFrame() : nullptr;
        DOMDocument* dom = frame ? frame->DOMDocument() : nullptr;
        for (DOMNode* n = dom; n; n = n->traverseNext(dom)) {
            auto* text = dynamic_cast<DOMText*>(n);
            const size_t at = text ? text->data().find(words) : std::string::npos;
            if (at == std::string::npos) continue;
            Ref<DOMRange> range = dom->createRange();
            const uint64_t start = utf16Length(std::string_view(text->data()).substr(0, at));
            range->setStart_offset(text, start);
            range->setEnd_offset(text, start + utf16Length(words));
            return Ref<FLLocation>(locationForRange_inOrdinal(range.get(), document->documentOrdinal()));
        }
    }
    return nullptr;
}

int annotateBook(const AnnotateOptions& o) {
    return withShownReader(o.book, o.reader, [&](FoliansBookReaderRun& shown, Reading& reading, Ref<OBError>& error) {
        FoliansBookReaderRun* run = &shown;
        FLFlowingBookViewController* reader = run->reader.get();
        DXBookInfo* book = reader->book();
        Ref<DXAnnotation> made;
        if (o.page) {
            Ref<FLLocation> page = reading.locationOfPage(*o.page, &error);
            if (!page && !error) return foliansBookUsageError(o.book + " has fewer than " + std::to_string(*o.page) + " pages", kAnnotateUsage);
            if (!page || !reading.go(page.get(), &error)) return foliansBookFailed(error);
            // As the reader's bookmark button does, on the page shown.
            const std::vector<Ref<DXAnnotation>> before = reader->visiblePageBookmarks();
            if (before.empty()) reader->bookmarkPage(nullptr);
            const std::vector<Ref<DXAnnotation>> after = reader->visiblePageBookmarks();
            if (!after.empty()) made = after.front();
        } else {
            Ref<FLLocation> place = findWords(reading, book, o.words, &error);
            if (!place && error) return foliansBookFailed(error);
            if (!place) return foliansBookUsageError("the book has no \"" + o.words + "\" within one run of text", kAnnotateUsage);
            made = reader->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeHighlight, place.get(), o.words, o.words);
            if (made && o.hasNote) made->setAnnotationNote(o.note);
            DXAnnotationProvider* provider = book->annotationProvider();
            if (made && provider && !provider->saveManagedObjectContext(made->managedObjectContext(), &error)) return foliansBookFailed(error);
        }
        if (!made) return foliansBookFailed(OBError::make("folians-book", 5, "The reader stored no annotation"));
        Ref<FLLocation> place = ::location(made.get());
        // Numbered as "read" numbers pages, once the whole book is.
        if (place) reading.locationOfPage(1, &error);
        const int64_t page = place ? reader->pageNumberForAnnotation(made.get()) : int64_t(OBNotFound);
        OBDictionary out{{"type", OBValue(o.page ? "bookmark" : "highlight")},
                         {"ordinal", OBValue(place ? place->ordinal() : -1)},
                         {"page", page == int64_t(OBNotFound) ? OBValue() : OBValue(page)},
                         {"text", OBValue(made->annotationSelectedText())},
                         {"note", OBValue(made->annotationNote())},
                         {"store", OBValue(o.reader.annotationStorePath())}};
        return foliansBookPrintJSON(out);
    });
}

}  // namespace

std::string foliansBookVisibleText(FLEPubContentViewController* chapter) {
    Ref<DOMRange> visible = chapter ? DOMRangeForVisibleContent(chapter->webView()) : nullptr;
    return firstCharacters(visible ? textOfRange(visible.get()) : std::string(), kTextCharacters);
}

int foliansBookAnnotate(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kAnnotateUsage, &parseAnnotate, &annotateBook);
}

int foliansBookRead(const std::vector<std::string>& args) { return foliansBookRunCommand(args, kReadUsage, &parseRead, &readPage); }
