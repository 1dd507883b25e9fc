/*
 * Drives a PDF reader from words on the command line. All steps are parsed and their words checked
 * before the book opens, so a misspelt step costs nothing. drivePdf then makes a scratch folder
 * the device root, starts the reader on page 1 and hands the run to a PdfDriver, which for each
 * step in turn calls run and then prints state as JSON. A step that fails ends the drive there,
 * with the earlier lines already printed.
 */
#include "tools/folians-book/folians-book-drive-pdf.h"

#include "tools/folians-book/folians-book-read-pdf.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/pdf/FLPdfContentViewController.h"
#include "app/reader/pdf/FLPdfLocation.h"
#include "app/reader/search/FLSearchResult.h"
#include "platform/pdf/GFPDFSelection.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

constexpr const char* kDrivePdfUsage =
    "usage: folians-book drive BOOK.pdf [--password PW] [--width W --height H] [--annotations STORE] STEP... where a "
    "STEP is key right|left|space | scrub N | tap X,Y | hold X1,Y1 X2,Y2 | search TEXT | menu highlight | png FILE";
// Long enough for the reader's delayed turns (0.1 s after a scrub, 0.2 s after a link).
constexpr double kSettleSeconds = 0.35;
// Runs in full after a tap, before the settle that ends every step: a tap step takes about 0.5 +
// 0.35 seconds.
constexpr double kDoubleTapWait = 0.5;

// Once parsed, words holds as many entries as kStepWords gives for name, so the driver reads w[0]
// and w[1] without checking the size.
struct PdfStep {
    std::string name;
    std::vector<std::string> words;
};

struct PdfDriveOptions {
    std::string book, password;
    // Kept apart from the password so that an empty one given on the command line still differs
    // from none given.
    bool hasPassword = false;
    std::vector<PdfStep> steps;
    FoliansBookReaderOptions reader;
};

// The number of words each step takes after its name, and also the list of names the parser
// accepts.
const std::map<std::string, size_t> kStepWords = {{"key", 1}, {"scrub", 1}, {"tap", 1}, {"hold", 2},
                                                  {"search", 1}, {"menu", 1}, {"png", 1}};

// Splits at the first comma: "12,40" gives x 12 and y 40. The parser calls it just to reject a bad
// point early; the driver calls it again for the value.
GFPoint pointOf(const std::string& word) {
    const size_t comma = word.find(',');
    if (comma == std::string::npos) ToolArguments::fail("a point is X,Y: " + word);
    try {
        return {std::stod(word.substr(0, comma)), std::stod(word.substr(comma + 1))};
    } catch (const std::exception&) {
        ToolArguments::fail("a point is X,Y: " + word);
    }
    return {};
}

PdfDriveOptions parseDrivePdf(ToolArguments& args) {
    PdfDriveOptions o;
    // The highlight step adds annotations and state reads them back, so this drive asks for them
    // whatever the options say.
    o.reader.usesAnnotations = true;
    while (!args.atEnd()) {
        // The order of these branches matters: options are tried first, then the first plain word
        // is the book, and the plain words after it are steps.
        if (o.reader.take(args)) continue;
        if (args.take("--password")) {
            o.password = args.takeName("--password PW");
            o.hasPassword = true;
        } else if (o.book.empty() && !args.nextIsOption()) {
            o.book = args.takeName("BOOK");
        } else if (!args.nextIsOption()) {
            PdfStep step;
            step.name = args.takeWord("STEP");
            auto it = kStepWords.find(step.name);
            if (it == kStepWords.end()) ToolArguments::fail("unknown step " + step.name);
            // Takes exactly the counted words, so "hold 10,20 30,40 key right" becomes a hold with
            // two points and then a key with one word.
            for (size_t i = 0; i < it->second; ++i) step.words.push_back(args.takeName(step.name + " needs its words"));
            // press relies on this check, since it sends any word other than right or left as a
            // space.
            if (step.name == "key" && step.words[0] != "right" && step.words[0] != "left" && step.words[0] != "space")
                ToolArguments::fail("key takes right, left or space");
            if (step.name == "menu" && step.words[0] != "highlight") ToolArguments::fail("menu takes highlight on a PDF");
            // The points are thrown away here; the calls are made for their failure on a malformed
            // word.
            if (step.name == "tap") pointOf(step.words[0]);
            if (step.name == "hold") pointOf(step.words[0]), pointOf(step.words[1]);
            o.steps.push_back(std::move(step));
        } else {
            args.failUnexpected();
        }
    }
    if (o.book.empty()) ToolArguments::fail("drive needs a BOOK");
    return o;
}

// Borrows the run, which must outlive it. Call state after run has succeeded, when the page it
// reports has loaded.
class PdfDriver {
public:
    explicit PdfDriver(FoliansBookPdfRun& run) : _run(run) {}

    // Page numbers count from 1, as scrub and turnToPageNumber_animated take them. Annotations and
    // search matches use an index from 0, so those calls add or subtract one.
    int64_t currentPage() { return int64_t(_run.reader->currentPages().location); }
    // Null when the current page has no controller yet or it is not a PDF one; callers test for
    // that.
    FLPdfContentViewController* shown() {
        return dynamic_cast<FLPdfContentViewController*>(_run.reader->existingContentViewControllerForPageNumber(currentPage()));
    }
    // The condition is never true, so this waits out the whole time while the reader's delayed
    // work runs.
    void settle() { foliansBookRunUntil([] { return false; }, kSettleSeconds); }

    // Answers false with the problem filled in when the step cannot be done. Steps that get
    // through share the wait and the page check at the end.
    bool run(const PdfStep& s, std::string* problem) {
        Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(_run.window.get());
        const auto& w = s.words;
        if (s.name == "key") {
            if (!press(w[0], problem)) return false;
        } else if (s.name == "scrub") {
            // Stays 0 when the word is not a number, so "scrub abc" fails the range test below
            // just as "scrub 0" does, with the same message.
            int64_t page = 0;
            try {
                page = std::stoll(w[0]);
            } catch (const std::exception&) {
            }
            if (page < 1 || page > _run.pageCount) {
                *problem = "the book has " + std::to_string(_run.pageCount) + " pages";
                return false;
            }
            FLThumbnailScrubber* scrubber = _run.reader->scrubber();
            // The number is set first because the reader is handed the scrubber, not the page.
            scrubber->setPageNumber(page);
            _run.reader->scrubValueChanged(scrubber);
        } else if (s.name == "tap") {
            touch->tap(pointOf(w[0]));
            // A single tap waits for the double tap to fail before the page hears it.
            foliansBookRunUntil([] { return false; }, kDoubleTapWait);
        } else if (s.name == "hold") {
            touch->pan(pointOf(w[0]), pointOf(w[1]), 0.3, 10);
        } else if (s.name == "search") {
            if (!search(w[0], problem)) return false;
        } else if (s.name == "menu") {
            FLPdfContentViewController* page = shown();
            // The selection has to be left by an earlier step, such as a hold; with no page, no
            // view or no selection there is nothing to highlight.
            if (!page || !page->pageView() || !page->pageView()->currentSelection()) {
                *problem = "nothing is selected";
                return false;
            }
            page->highlightSelection(nullptr);
        } else if (s.name == "png") {
            Ref<OBError> error;
            // A png may be the first step, and drivePdf has then waited only for page 1 to load,
            // not for delayed work to end.
            settle();
            if (!foliansBookPaintWindow(_run.window.get(), w[0], &error)) {
                *problem = error ? error->localizedDescription() : "the window was not painted";
                return false;
            }
        }
        settle();
        Ref<OBError> error;
        // The page is asked for after the wait, because a delayed turn may have changed it since
        // the step began.
        if (!foliansBookPdfPageShown(_run, currentPage(), &error)) {
            *problem = "the page did not load";
            return false;
        }
        return true;
    }

    // As an attached keyboard presses it: the key command found from the first responder (the reader
    // when nothing in it has taken that part) up the chain.
    bool press(const std::string& key, std::string* problem) {
        if (!_run.window->firstResponder()) _run.reader->becomeFirstResponder();
        const std::string input = key == "right" ? std::string(UXKeyInputRightArrow) : key == "left" ? std::string(UXKeyInputLeftArrow) : " ";
        if (UXKeyboardDriver::driverForWindow(_run.window.get(), true)->pressKey_modifierFlags(input, 0)) return true;
        *problem = "the reader offers no command for the key " + key + " here";
        return false;
    }

    // The first match in the book, shown as the search screen's result is.
    bool search(const std::string& text, std::string* problem) {
        Ref<GFPDFSelection> match;
        {
            // The lock covers the find alone. The block ends before the page is turned, so other
            // readers of the document need not wait while it loads.
            std::lock_guard g(_run.entry->lock());
            // No earlier selection is passed, so repeating a search finds the same match again
            // rather than the next one.
            match = _run.entry->document()->findString_fromSelection(text, nullptr);
        }
        if (!match || !match->page()) {
            *problem = "no match for " + text;
            return false;
        }
        // An index from 0: a match at index 4 is stored with offset 4 but shown by turning to page
        // 5.
        const int64_t offset = match->page()->index();
        Ref<FLSearchResult> result = FLSearchResult::make();
        result->setSearchString(text);
        result->setOrdinal(0);
        result->setPageOffset(offset);
        result->setLocation(FLPdfLocation::locationForSelection_offset(match.get(), offset).get());
        _run.reader->turnToPageNumber_animated(offset + 1, false);
        Ref<OBError> error;
        // The page must have loaded before the result is highlighted on it; if it does not load,
        // the reader is given no result.
        if (!foliansBookPdfPageShown(_run, offset + 1, &error)) {
            *problem = "the page did not load";
            return false;
        }
        _run.reader->setSearchResult(result.get());  // as the search screen sets its chosen result
        _run.reader->highlightSearchResult(result.get());
        return true;
    }

    // Gathers what the reader shows into one JSON object. With no page view the selection is an
    // empty string, the search highlights are an empty list and the link highlight is false, so
    // the keys stay the same.
    OBValue state(const PdfStep& s) {
        OBDictionary out;
        std::string step = s.name;
        for (const std::string& word : s.words) step += " " + word;
        out.set("step", OBValue(step));
        out.set("page", OBValue(currentPage()));
        FLPdfContentViewController* page = shown();
        FLPDFPageView* view = page ? page->pageView() : nullptr;
        {
            // The shown page's document (the view's entry), which the page-image cache also reads.
            std::unique_lock<std::recursive_mutex> held = view ? view->lockDocument() : std::unique_lock<std::recursive_mutex>();
            // Read while the document is held. Without a view the lock above owns no mutex and the
            // text is empty.
            out.set("selection", OBValue(view && view->currentSelection() ? view->currentSelection()->string() : std::string()));
            OBArray found;
            if (view)
                for (const Ref<GFPDFSelection>& hit : view->searchHighlights()) found.push_back(OBValue(hit->string()));
            out.set("searchHighlights", OBValue(OBValue(found)));
        }
        out.set("linkHighlight", OBValue(view && view->linkHighlightView()));
        OBArray stored;
        // Asked of the reader rather than the view, so stored highlights are listed even when no
        // view exists. Page 5 asks for index 4.
        for (const Ref<DXAnnotation>& a : _run.reader->dxAnnotationsFor(currentPage() - 1)) {
            Ref<FLLocation> where = location(a.get());
            stored.push_back(OBValue::dictionary({{"text", a->annotationSelectedText()},
                                                  {"location", dynamic_cast<FLPdfLocation*>(where.get()) ? "FLPdfLocation" : "other"}}));
        }
        out.set("highlights", OBValue(OBValue(stored)));
        return OBValue(out);
    }

private:
    FoliansBookPdfRun& _run;
};

// The scratch folder is declared before the run, so the reader is destroyed first and never
// outlives it.
int drivePdf(const PdfDriveOptions& o) {
    FoliansBookScratch scratch;
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    Ref<OBError> error;
    // A missing password goes in as no value, an empty one as an empty string.
    std::optional<FoliansBookPdfRun> run =
        foliansBookStartPdfReader(o.book, o.reader, o.hasPassword ? std::optional(o.password) : std::nullopt, &error);
    if (!run) return foliansBookFailed(error);
    run->reader->turnToPageNumber_animated(1, false);
    if (!foliansBookPdfPageShown(*run, 1, &error)) return foliansBookFailed(error);
    PdfDriver driver(*run);
    // Each step prints its line before the next one starts, so the output shows how far a failed
    // drive came.
    for (const PdfStep& step : o.steps) {
        std::string problem;
        if (!driver.run(step, &problem)) return foliansBookUsageError("step \"" + step.name + "\": " + problem, kDrivePdfUsage);
        if (const int status = foliansBookPrintJSON(driver.state(step)); status != 0) return status;
    }
    // Reached only once every step has run and printed; the returns above leave without this save.
    run->book->annotationsManagedObjectContext()->save(nullptr);
    return 0;
}

}  // namespace

int foliansBookDrivePdf(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kDrivePdfUsage, &parseDrivePdf, &drivePdf);
}
