/*
 * Drives a fixed-layout book through steps from the command line, printing a JSON line after each.
 * Touch steps have their word counts, checks and running in the touches helper; key, scrub and png
 * are handled here. Both kinds end in settle, which runs animations out on a manual clock and then
 * waits for the pages, so state describes a spread at rest. The book is settled once before the
 * first step as well.
 */
#include "tools/folians-book/folians-book-drive-picturebook.h"

#include "tools/folians-book/folians-book-drive-picturebook-touches.h"
#include "tools/folians-book/folians-book-read-picturebook.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/picturebook/FLPictureBookNavigationController.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "app/reader/thumbnails/FLThumbnailScrubber.h"
#include "platform/dispatch/OBClock.h"

#include <cerrno>
#include <map>

namespace {

const std::string kDrivePictureBookUsageText =
    std::string("usage: folians-book drive BOOK.epub [--width W --height H] STEP... where a STEP is key right|left|space | "
                "scrub N | png FILE | ") + kFoliansBookPictureBookTouchUsage;
// Points into the string above, which therefore has to be defined first and must not change.
const char* const kDrivePictureBookUsage = kDrivePictureBookUsageText.c_str();

struct PictureBookStep {
    std::string name;
    std::vector<std::string> words;
};

struct PictureBookDriveOptions {
    std::string book;
    FoliansBookReaderOptions reader;
    std::vector<PictureBookStep> steps;
};

// Only the steps handled in this file; the touch steps' counts come from
// foliansBookPictureBookTouchStepWords.
const std::map<std::string, size_t> kStepWords = {{"key", 1}, {"scrub", 1}, {"png", 1}};

PictureBookDriveOptions parseDrive(ToolArguments& args) {
    PictureBookDriveOptions o;
    while (!args.atEnd()) {
        if (o.reader.take(args)) continue;
        if (o.book.empty() && !args.nextIsOption()) {
            o.book = args.takeName("BOOK");
        } else if (!args.nextIsOption()) {
            PictureBookStep step;
            step.name = args.takeWord("STEP");
            const int touchWords = foliansBookPictureBookTouchStepWords(step.name);
            auto it = kStepWords.find(step.name);
            if (it == kStepWords.end() && touchWords < 0) ToolArguments::fail("unknown step " + step.name);
            // A name found in neither place has already failed, so the iterator is valid whenever
            // touchWords is -1.
            const size_t words = touchWords >= 0 ? size_t(touchWords) : it->second;
            for (size_t i = 0; i < words; ++i) step.words.push_back(args.takeName(step.name + " needs its words"));
            // Comes after the words are taken, since the check indexes them.
            if (touchWords >= 0) foliansBookCheckPictureBookTouchStep(step.name, step.words);
            if (step.name == "key" && step.words[0] != "right" && step.words[0] != "left" && step.words[0] != "space")
                ToolArguments::fail("key takes right, left or space");
            if (step.name == "scrub") {
                try {
                    size_t used = 0;
                    // The whole word must be a number: "3x" is refused because one of its two
                    // characters is used. The throw joins stoll's own failures in the catch below,
                    // giving one message for all. The upper limit has to wait until the book is
                    // open.
                    if (std::stoll(step.words[0], &used) < 1 || used != step.words[0].size()) throw std::invalid_argument("");
                } catch (const std::exception&) {
                    ToolArguments::fail("scrub takes a page number from 1");
                }
            }
            o.steps.push_back(std::move(step));
        } else {
            args.failUnexpected();
        }
    }
    if (o.book.empty()) ToolArguments::fail("drive needs a BOOK");
    return o;
}

// The zoom of the spread as its class reads: the whole spread, one page, past one page, or in between.
std::string zoomName(FLPictureBookNavigationController* nav) {
    // Without a loaded view there is no zoom to read, so it counts as the whole spread.
    if (!nav || !nav->isViewLoaded()) return "spread";
    switch (FLPictureBookNavigationController::zoomClass(nav->zoomReading())) {
    case FLPictureBookNavigationController::ZoomClass::Spread: return "spread";
    case FLPictureBookNavigationController::ZoomClass::SinglePage: return "page";
    case FLPictureBookNavigationController::ZoomClass::BeyondPage: return "beyond";
    case FLPictureBookNavigationController::ZoomClass::Free: return "free";
    }
    return "free";
}

// Borrows the run and must not outlive it. run leaves the reader settled, and state is meant to be
// read after that.
class PictureBookDriver {
public:
    explicit PictureBookDriver(FoliansBookPictureBookRun& run) : _run(run) {}

    // Null when the reader has no such controller at the moment; it is looked up afresh on each
    // use rather than kept.
    FLPictureBookNavigationController* navigation() {
        return dynamic_cast<FLPictureBookNavigationController*>(_run.reader->pictureBookNavigationController());
    }

    // Curls and slides run out on the manual clock, then the pages shown load.
    bool settle(std::string* problem) {
        FLPictureBookNavigationController* nav = navigation();
        OBClock& clock = OBClock::shared();
        clock.useManualTime();
        // Advances at least 24 times, 24 x 0.05 = 1.2 seconds of clock time, then goes on while
        // curls are queued. The limit of 100, or 5 seconds, keeps a queue that never empties from
        // hanging the tool.
        for (int i = 0; i < 100 && (i < 24 || (nav && nav->pageCurlManager()->numberOfQueuedCurls() > 0)); ++i) clock.advance(0.05);
        // Real time must be back before the wait for the pages, and before any return, or later
        // waits would run on a stopped clock.
        clock.useRealTime();
        Ref<OBError> error;
        if (foliansBookPictureBookPagesShown(_run, &error)) return true;
        *problem = error ? error->localizedDescription() : "the pages did not load";
        return false;
    }

    bool run(const PictureBookStep& s, std::string* problem) {
        const auto& w = s.words;
        if (foliansBookPictureBookTouchStepWords(s.name) >= 0) {
            foliansBookRunPictureBookTouchStep(_run.window.get(), s.name, w);
        } else if (s.name == "key") {
            // The arrows turn one visual step, as the spread's own turns do; space reads on.
            FLPictureBookNavigationController* nav = navigation();
            // Right means the next page whatever the book's direction. In a right-to-left book
            // reading on goes the other way, so there space turns to the previous page.
            const bool forward = w[0] == "right" || (w[0] == "space" && !(nav && nav->isRightToLeft()));
            if (nav) forward ? nav->turnToNextPage() : nav->turnToPreviousPage();
            else _run.reader->turnPages_animated(forward ? 1 : -1, true);
        } else if (s.name == "scrub") {
            // The parser has already shown that this is a whole number from 1, so only the upper
            // limit is left to test.
            const int64_t page = std::stoll(w[0]);
            // The qualified name calls that class's own count, passing by any override in the
            // reader's class.
            const int64_t count = _run.reader->FLBookViewController::pageCount();
            if (page > count) {
                *problem = "the book has " + std::to_string(count) + " pages";
                return false;
            }
            // As the scrubber's thumb let go at the page does.
            FLThumbnailScrubber* scrubber = _run.reader->FLThumbnailBookViewController::scrubber();
            // The page is set before either call, as both read the scrubber they are given. The
            // value change comes first and the scrub that lets go comes second.
            scrubber->setPageNumber(page);
            _run.reader->scrubValueChanged(scrubber);
            _run.reader->scrub(scrubber);
        } else if (s.name == "png") {
            // Animations must be over and the pages loaded before painting, or the picture could
            // catch a turn halfway.
            if (!settle(problem)) return false;
            Ref<OBError> error;
            if (!foliansBookPaintWindow(_run.window.get(), w[0], &error)) {
                *problem = error ? error->localizedDescription() : "the window was not painted";
                return false;
            }
        }
        return settle(problem);
    }

    // Starts from the dictionary of the pages shown and adds the step as typed, the zoom and the
    // page mode. Without a navigation controller these last two read "spread" and false.
    OBValue state(const PictureBookStep& s) {
        OBDictionary out = foliansBookPictureBookPages(_run);
        std::string step = s.name;
        for (const std::string& word : s.words) step += " " + word;
        out.set("step", OBValue(step));
        FLPictureBookNavigationController* nav = navigation();
        out.set("zoom", OBValue(zoomName(nav)));
        out.set("singlePage", OBValue(nav && nav->inSinglePageMode()));
        return OBValue(out);
    }

private:
    FoliansBookPictureBookRun& _run;
};

int drivePictureBook(const PictureBookDriveOptions& o) {
    FoliansBookScratch scratch;
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    Ref<OBError> error;
    std::optional<FoliansBookPictureBookRun> run = foliansBookStartPictureBookReader(o.book, o.reader, &error);
    if (!run) return foliansBookFailed(error);
    PictureBookDriver driver(*run);
    std::string problem;
    // The first step needs pages that have loaded. A failure here belongs to the book and not to a
    // step, so it is reported without the usage text.
    if (!driver.settle(&problem)) return foliansBookFailed(OBError::make("folians-book", 3, problem));
    for (const PictureBookStep& s : o.steps) {
        // The first step that fails ends the drive; the lines of the steps before it are already
        // out.
        if (!driver.run(s, &problem)) return foliansBookUsageError("step \"" + s.name + "\": " + problem, kDrivePictureBookUsage);
        if (const int status = foliansBookPrintJSON(driver.state(s)); status != 0) return status;
    }
    return 0;
}

}  // namespace

int foliansBookDrivePictureBook(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kDrivePictureBookUsage, &parseDrive, &drivePictureBook);
}
