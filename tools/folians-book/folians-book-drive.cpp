/*
 * Turns a command line into a list of steps, opens the book in a scratch device root, and acts the
 * steps out on a live reader window in the order given. The whole command line is parsed and its
 * words checked before the book is opened, so limits that depend on the book, such as its page
 * count, are tested only when a step runs. The driver waits for the first page count, then runs
 * one step at a time and prints the reader's state as JSON after each one that succeeds. Steps
 * share one window and reader, so each starts from where the last left them, and the first step
 * that fails ends the run. Loads and animations are run out after a step, so the state printed is
 * that of a reader at rest.
 */
#include "tools/folians-book/folians-book-drive.h"

#include "tools/folians-book/folians-book-drive-links.h"
#include "tools/folians-book/folians-book-drive-marks.h"
#include "tools/folians-book/folians-book-drive-resize.h"
#include "tools/folians-book/folians-book-drive-search.h"

#include "tools/folians-book/folians-book-read.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/pageturning/FLBookContainerView.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/pageturning/FLSwitcherContent.h"
#include "app/reader/pageturning/FLTOCViewController.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <map>

namespace {

constexpr const char* kDriveUsage =
    "usage: folians-book drive BOOK [--width W --height H] [--layout paged|vertical|horizontal] [--size-step N] "
    "[--theme white|sepia|gray|night] [--annotations STORE] [--font-catalog FOLDER] STEP... where a STEP is tap X,Y | swipe left|right | "
    "swipe3 left|right | curl X1,Y1 X2,Y2 | key right|left|space|cmd-right|cmd-left|cmd-b | scrub N | theme NAME | "
    "layout NAME | size-step N | resize W H | toc | entry N | resume | back | ahead | png FILE | double-tap X,Y | "
    "hold X1,Y1 X2,Y2 | pen X1,Y1 X2,Y2 | menu copy|lookup|highlight|note|link|search|share|select|delete | note TEXT | "
    "sticky N | search WORDS | result N | font NAME | lookup X,Y";

// Read in both directions: a step looks up the value for its word with at(), which throws on an
// unknown word and so relies on checkStep having run, and state() searches for the word that
// belongs to the reader's current value.
const std::map<std::string, uint64_t> kLayouts = {{"paged", 1}, {"vertical", 2}, {"horizontal", 3}};
const std::map<std::string, int64_t> kThemes = {{"white", 0}, {"sepia", 1}, {"gray", 2}, {"night", 3}};

// After parsing, the name holds the step and its words joined by spaces, as in "tap 10,20", while
// the words are also kept apart for use. checkStep is handed a Step whose name is the bare first
// word instead.
struct Step {
    std::string name;                 // the words as given, for the output
    std::vector<std::string> words;
};

struct DriveOptions {
    std::string book;
    FoliansBookReaderOptions reader;
    std::string fontCatalog;  // font assets copied into the device's catalogue first
    std::vector<Step> steps;
};

// Splits at the first comma, so "10,20.5" gives x 10 and y 20.5. A part that is no number, or is
// too large for a double, makes stod throw and ends in the same message as a missing comma.
GFPoint pointOf(const std::string& word) {
    const size_t comma = word.find(',');
    if (comma == std::string::npos) ToolArguments::fail("a point is X,Y, not \"" + word + "\"");
    try {
        return {std::stod(word.substr(0, comma)), std::stod(word.substr(comma + 1))};
    } catch (const std::exception&) {
        ToolArguments::fail("a point is X,Y, not \"" + word + "\"");
    }
    return {};
}

// Both limits are included. The whole word has to be used up: for "3x" stoll reads one character
// of two, so the word is refused although it begins with a number. A value too large for long long
// throws and reaches the same message as one out of range.
int64_t integerOf(const std::string& word, int64_t low, int64_t high) {
    try {
        size_t used = 0;
        const long long n = std::stoll(word, &used);
        if (used == word.size() && n >= low && n <= high) return n;
    } catch (const std::exception&) {
    }
    ToolArguments::fail("\"" + word + "\" is not a number from " + std::to_string(low) + " to " + std::to_string(high));
    return 0;
}

// How many words after its name each step takes, and which words it accepts.
size_t argumentsOf(const std::string& name, const std::vector<std::string>& rest, size_t at) {
    // The index given is that of the first word after the name. For the words curl 1,2 3,4 toc it
    // is 1, and curl needs 2, so 1 + 2 is within the 4 words and toc is left for the next step.
    static const std::map<std::string, size_t> counts = {
        {"tap", 1}, {"swipe", 1}, {"swipe3", 1}, {"curl", 2}, {"key", 1}, {"scrub", 1}, {"theme", 1}, {"layout", 1},
        {"size-step", 1}, {"resize", 2}, {"toc", 0}, {"entry", 1}, {"resume", 0}, {"back", 0}, {"ahead", 0}, {"png", 1}};
    auto found = counts.find(name);
    if (std::optional<size_t> links = foliansBookDriveLinksArguments(name); links && at + *links <= rest.size()) return *links;
    // These two functions answer with a negative number for a name that is not theirs, and zero is
    // a real answer: a step that takes no words.
    for (const int own : {foliansBookMarksStepArguments(name), foliansBookSearchStepArguments(name)}) {
        if (own < 0) continue;
        if (at + size_t(own) > rest.size()) ToolArguments::fail(foliansBookStepNeedsWords(name, size_t(own)));
        return size_t(own);
    }
    if (found == counts.end()) ToolArguments::fail("unknown step \"" + name + "\"");
    if (at + found->second > rest.size()) ToolArguments::fail(foliansBookStepNeedsWords(name, size_t(found->second)));
    return found->second;
}

// Expects the bare name and as many words as argumentsOf counted, since it indexes them without
// looking at the size. Numbers and points converted here are thrown away; the conversion is made
// for its failure, and run() converts the words again.
void checkStep(const Step& s) {
    const std::string& n = s.name;
    const auto& w = s.words;
    if (foliansBookMarksStepArguments(n) >= 0) return foliansBookCheckMarksStep(n, w);
    if (foliansBookSearchStepArguments(n) >= 0) return foliansBookCheckSearchStep(n, w);
    if (n == "tap" || n == "double-tap") pointOf(w[0]);
    else if (n == "curl") pointOf(w[0]), pointOf(w[1]);
    else if ((n == "swipe" || n == "swipe3") && w[0] != "left" && w[0] != "right") ToolArguments::fail(n + " takes left or right");
    else if (n == "key" && w[0] != "right" && w[0] != "left" && w[0] != "space" && w[0] != "cmd-right" && w[0] != "cmd-left" && w[0] != "cmd-b")
        ToolArguments::fail("key takes right, left, space, cmd-right, cmd-left or cmd-b");
    else if (n == "scrub" || n == "entry") integerOf(w[0], n == "scrub" ? 1 : 0, INT32_MAX);
    else if (n == "size-step") integerOf(w[0], 0, 100);
    else if (n == "resize") foliansBookResizeStepSize(w);
    else if (n == "theme" && !kThemes.count(w[0])) ToolArguments::fail("theme takes white, sepia, gray or night");
    else if (n == "layout" && !kLayouts.count(w[0])) ToolArguments::fail("layout takes paged, vertical or horizontal");
}

// Options may stand before or after the book. Once the book is known, the first word that is not
// an option ends this loop, and everything from there on is taken as steps.
DriveOptions parseDrive(ToolArguments& args) {
    DriveOptions o;
    while (!args.atEnd() && (o.book.empty() || args.nextIsOption())) {
        if (o.reader.take(args)) continue;
        if (args.take("--font-catalog")) o.fontCatalog = args.takeName("--font-catalog FOLDER");
        else if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("BOOK");
        else args.failUnexpected();
    }
    if (o.book.empty()) ToolArguments::fail("drive needs a BOOK");
    std::vector<std::string> rest;
    while (!args.atEnd()) rest.push_back(args.takeName("STEP"));
    // Each round takes one step and its words. With tap 10,20 key right, the first round starts at
    // 0, counts one word and moves on by 2, so the second starts at key.
    for (size_t i = 0; i < rest.size();) {
        Step step{rest[i], {}};
        const size_t count = argumentsOf(rest[i], rest, i + 1);
        step.words.assign(rest.begin() + long(i) + 1, rest.begin() + long(i + 1 + count));
        for (const std::string& word : step.words) step.name += " " + word;
        // The step's own name has just been extended with its words, so the check gets a fresh
        // Step with the bare name; the comparisons in checkStep would match nothing otherwise.
        checkStep(Step{rest[i], step.words});
        o.steps.push_back(std::move(step));
        i += 1 + count;
    }
    // Set after the options have been read, so it holds whichever of them were given.
    o.reader.usesAnnotations = true;
    return o;
}

// Borrows the run and the reader inside it, so the run must outlive the driver. waitForPageCount
// comes first, and after that run() and state() are called in turn for each step.
class Driver {
public:
    explicit Driver(FoliansBookReaderRun& run) : _run(run), _reader(run.reader.get()) {}

    // The book counted by the pagination controller, as the reader asks for it when it appears.
    bool waitForPageCount() {
        static const OBSel totalSel = obSel("pageTotal");
        OBObject* pagination = _reader->paginationController();
        if (!pagination || !obRespondsToSelector(pagination, totalSel)) return false;
        auto total = [&] { return obSendBoxed(pagination, totalSel).longLongValue(); };
        // A count is asked for only when none is there yet; a total already known is used as it
        // stands.
        if (total() == int64_t(OBNotFound)) _reader->paginationUpdateRequired();
        // The wait is bounded and may end with no total, which is why the total is read once more
        // for the result.
        foliansBookRunUntil([&] { return total() != int64_t(OBNotFound); }, kFoliansBookLoadBound);
        _reader->setPageCount(total());
        settle();
        return total() != int64_t(OBNotFound);
    }

    // Animations run out and the pages shown are laid out.
    void settle() {
        FLPageTurningViewController* pages = _reader->navigationController();
        auto curling = [&] { return pages && pages->pageCurlManager()->numberOfQueuedCurls() > 0; };
        // Advancing the clock can finish a page turn or fade that brings in further content, so a
        // second round waits for loads that began during the first.
        for (int round = 0; round < 2; ++round) {
            foliansBookRunUntil(
                [&] {
                    // The first content must exist and be loaded. The last may be absent, and then
                    // it is not waited for.
                    FLContentViewController* first = _reader->firstContent();
                    FLContentViewController* last = _reader->lastContent();
                    return _reader->pendingContentLoads().empty() && first && first->isContentLoaded() &&
                           (!last || last->isContentLoaded());
                },
                kFoliansBookLoadBound);
            // Curls and fades (a theme's takes a second and a half) run out on the manual clock, at once.
            OBClock& clock = OBClock::shared();
            clock.useManualTime();
            // At least 32 advances of 0.05 make 1.6 seconds, just past the longest fade named
            // above, even when no curl is queued. Queued curls extend this to at most 100
            // advances, or 5 seconds, so a curl that never ends cannot hang the tool.
            for (int i = 0; i < 100 && (curling() || i < 32); ++i) clock.advance(0.05);
            // Real time has to be back before the next wait for loads and before the next step
            // sends touches.
            clock.useRealTime();
        }
        _run.window->layoutIfNeeded();
        _reader->updatePageNumber();
    }

    // Runs one step; false with the problem when it cannot be run here.
    bool run(const Step& s, std::string* problem) {
        // Cuts the joined name at its first space, so "key right" gives key. A name with no space,
        // such as toc, is kept whole because find then returns npos.
        const std::string& n = s.name.substr(0, s.name.find(' '));
        const auto& w = s.words;
        Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(_run.window.get());
        const GFRect b = _run.window->bounds();
        // Gives swipes their height. In a window 400 wide a left swipe starts at x 300 and a right
        // swipe at x 100, which leaves each room to travel its 120 points inside the window.
        const GFPoint middle{b.size.width / 2, b.size.height / 2};
        if (n == "tap") touch->tap(pointOf(w[0]));
        else if (n == "swipe") touch->swipe({w[0] == "left" ? b.size.width * 0.75 : b.size.width * 0.25, middle.y}, {w[0] == "left" ? -120.0 : 120.0, 0});
        else if (n == "swipe3") swipeWithThree(w[0] == "left" ? -160 : 160);
        else if (n == "curl") touch->pan(pointOf(w[0]), pointOf(w[1]), 1.0, 20);
        else if (n == "key") return press(w[0], problem);
        else if (foliansBookDriveLinksArguments(n)) {
            if (!foliansBookDriveLinksRun(_reader, _run.window.get(), n, pointOf(w[0]), problem)) return false;
        }
        else if (n == "scrub") {
            const int64_t page = integerOf(w[0], 1, INT32_MAX);
            // The parser could check only that the page is 1 or more; the upper limit is known
            // once the book has been counted.
            if (page > _reader->pageCount()) {
                *problem = "the book has " + std::to_string(_reader->pageCount()) + " pages";
                return false;
            }
            scrub(page);
        }
        else if (n == "theme") _reader->applyAppearanceStyle(kThemes.at(w[0]));
        else if (n == "layout") _reader->setLayout(kLayouts.at(w[0]));
        else if (n == "size-step") sizeStep(integerOf(w[0], 0, 100));
        else if (n == "resize") resize(foliansBookResizeStepSize(w));
        else if (n == "toc") _reader->setSection_animated(1, false);
        else if (n == "entry") return entry(integerOf(w[0], 0, INT32_MAX), problem);
        else if (n == "resume") _reader->setSection_animated(0, false);
        else if (n == "back") _reader->jumpBackSelected(nullptr);
        else if (n == "ahead") _reader->jumpAheadSelected(nullptr);
        else if (foliansBookMarksStepArguments(n) >= 0) {
            if (!foliansBookRunMarksStep(_reader, _run.window.get(), n, w, problem)) return false;
        }
        else if (foliansBookSearchStepArguments(n) >= 0) {
            // The search code is handed waitForPageCount as a callback, so it can have the book
            // counted again while its step is still running.
            if (!foliansBookRunSearchStep(_reader, _run.window.get(), n, w, [this] { waitForPageCount(); }, problem)) return false;
        }
        else if (n == "png") {
            Ref<OBError> error;
            // Runs before painting, so the picture shows a finished page and not a turn or fade
            // halfway.
            settle();
            if (!foliansBookPaintWindow(_run.window.get(), w[0], &error)) {
                *problem = error ? error->localizedDescription() : "the window was not painted";
                return false;
            }
        }
        // Shared by the branches that fall through to here. The key and entry steps return early
        // and settle in their own methods.
        settle();
        return true;
    }

    // Reads the reader as it stands and changes no page, so it belongs after run() has settled.
    // Fields with nothing to report are null, such as the ordinal when there is no first content,
    // while missing label text is an empty string.
    OBDictionary state(const Step& s) {
        FLContentViewController* first = _reader->firstContent();
        const OBRange pages = _reader->currentPages();
        // Searches a word table by value. A value that is not in the table gives an empty string.
        auto name = [](const auto& names, auto value) {
            for (const auto& [word, v] : names)
                if (v == value) return word;
            return std::string();
        };
        auto buttonText = [](UXBarButtonItem* item) {
            // Null stands for a button that is absent, of another kind, or faded out completely.
            // For one that shows, the title is taken from the state it is in, since the enabled
            // and disabled titles can differ.
            auto* button = item ? dynamic_cast<FLToolbarButton*>(item->customView()) : nullptr;
            if (!button || button->alpha() == 0) return OBValue();
            return OBValue(button->isEnabled() ? button->titleForState(UXControlStateNormal) : button->titleForState(UXControlStateDisabled));
        };
        FLScrubberControl* scrubber = _reader->scrubber();
        OBDictionary scrub{{"page", scrubber && scrubber->pageNumber() != FLScrubberControl::NotFound ? OBValue(scrubber->pageNumber()) : OBValue()},
                           {"hidden", OBValue(!scrubber || scrubber->isHidden() || scrubber->alpha() == 0)},
                           {"callout", OBValue(calloutText())}};
        // The visible text comes only from EPUB content that has loaded; for other content the
        // cast gives null and the text stays empty.
        auto* chapter = dynamic_cast<FLEPubContentViewController*>(first);
        OBDictionary line{
            {"step", OBValue(s.name)},
            {"section", OBValue(_reader->section())},
            {"layout", OBValue(name(kLayouts, _reader->layout()))},
            {"theme", OBValue(name(kThemes, _reader->appearanceStyle()))},
            {"ordinal", first ? OBValue(first->ordinal()) : OBValue()},
            {"pageOffset", first ? OBValue(first->pageOffset()) : OBValue()},
            {"pages", OBValue(OBArray{pages.location == OBNotFound ? OBValue() : OBValue(int64_t(pages.location)), OBValue(int64_t(pages.length))})},
            {"labels", OBValue(OBArray{OBValue(labelText(_reader->pageCountLabel())), OBValue(labelText(_reader->secondaryPageCountLabel()))})},
            {"chrome", OBValue(_reader->controlsVisible())},
            {"jumpBack", buttonText(_reader->jumpBackBarButtonItem())},
            {"jumpAhead", buttonText(_reader->jumpAheadBarButtonItem())},
            {"scrubber", OBValue(std::move(scrub))},
            {"bookmarked", OBValue(_reader->isPageBookmarked())},
            {"text", OBValue(chapter && chapter->isContentLoaded() ? foliansBookVisibleText(chapter) : std::string())},
        };
        // These helpers write into the same line, so it has to be built before they are called and
        // returned after them.
        foliansBookDriveLinksFields(_reader, line);
        foliansBookAddMarksState(_reader, _run.window.get(), line);
        foliansBookAddSearchState(_reader, line);
        return line;
    }

private:
    static std::string labelText(UXLabel* label) { return label ? label->text() : std::string(); }

    // Joins the callout's direct label subviews with single spaces, in subview order. A callout
    // that is absent or fully transparent gives an empty string.
    std::string calloutText() {
        std::string out;
        UXView* callout = _reader->scrubberCallout();
        if (!callout || callout->alpha() == 0) return out;
        for (const Ref<UXView>& sub : callout->subviews())
            if (auto* label = dynamic_cast<UXLabel*>(sub.get())) out += (out.empty() ? "" : " ") + label->text();
        return out;
    }

    void swipeWithThree(GFFloat by) {
        Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(_run.window.get());
        const GFRect b = _run.window->bounds();
        std::vector<size_t> fingers;
        // All three fingers go down before any moves, 60 points apart in height and starting at
        // the middle of the width, so they are held at the same time.
        for (int i = 0; i < 3; ++i) fingers.push_back(touch->touchDown({b.size.width / 2, b.size.height / 3 + 60.0 * i}));
        // Five equal moves. With -160 in a window 400 wide, x goes from 200 to 168, 136, 104, 72
        // and 40. Every finger moves before the wait, so they travel side by side.
        for (int step = 1; step <= 5; ++step) {
            for (size_t i = 0; i < fingers.size(); ++i)
                touch->touchMove(fingers[i], {b.size.width / 2 + by * step / 5, b.size.height / 3 + 60.0 * GFFloat(i)});
            touch->wait(0.02);
        }
        for (size_t finger : fingers) touch->touchUp(finger);
    }

    // The key command the reader offers for the key, performed as the keyboard does.
    bool press(const std::string& key, std::string* problem) {
        // A prefix test: "cmd-b" becomes the bare key b with Command held, and "right" stays as it
        // is without Command.
        const bool command = key.rfind("cmd-", 0) == 0;
        const std::string bare = command ? key.substr(4) : key;
        const std::string input = bare == "right"   ? std::string(UXKeyInputRightArrow)
                                  : bare == "left"  ? std::string(UXKeyInputLeftArrow)
                                  : bare == "space" ? std::string(" ")
                                                    : bare;
        for (const Ref<UXKeyCommand>& each : _reader->keyCommands()) {
            // The Command flag has to agree both ways, so the step right never runs the command
            // for cmd-right. Other modifiers are not compared, and the first match is the one
            // performed.
            if (each->input() != input || ((each->modifierFlags() & UXKeyModifierCommand) != 0) != command) continue;
            // The action goes straight to the reader, with the key command itself as the sender.
            obSend<void>(_reader, each->action(), static_cast<OBObject*>(each.get()));
            settle();
            return true;
        }
        *problem = "the reader offers no command for the key " + key + " here";
        return false;
    }

    // As the scrubber's thumb let go at the page does.
    void scrub(int64_t page) {
        static const OBSel scrubSel = obSel("scrub:");
        FLScrubberControl* scrubber = _reader->scrubber();
        // With no scrubber to move, the reader is turned to the page directly.
        if (!scrubber) return _reader->turnToPageNumber_animated(page, true);
        // A scrubber that has no pages yet gets the reader's count before its page number is set.
        if (scrubber->pageCount() < 1) scrubber->setPageCount(_reader->pageCount());
        // The number must be on the control before the action is sent, because the control is all
        // that the action receives.
        scrubber->setPageNumber(page);
        obSend<void>(_reader, scrubSel, static_cast<OBObject*>(scrubber));
    }

    // Walks the shared style manager one size at a time, as it has no call here that sets an
    // index. From index 3 to step 5 the first loop runs twice and the second not at all. A step
    // beyond the largest size ends at the largest without an error, and 100 rounds is the limit
    // either way.
    void sizeStep(int64_t step) {
        FLStyleManager* styles = FLStyleManager::sharedInstance();
        for (int i = 0; i < 100 && styles->index() < step && styles->canIncreaseFontSize(); ++i) styles->increaseFontSize();
        for (int i = 0; i < 100 && styles->index() > step && styles->canDecreaseFontSize(); ++i) styles->decreaseFontSize();
        // Pages hold a different amount of text at another size, so the count is brought up to
        // date before the step ends.
        waitForPageCount();
    }

    void resize(GFSize size) {
        const double width = size.width, height = size.height;
        // Fresh options that carry only the new size, made to tell the device about it before the
        // window and the reader change.
        FoliansBookReaderOptions o;
        o.width = width;
        o.height = height;
        foliansBookTakeDevice(o);
        _run.window->setFrame(GFRectMake(0, 0, width, height));
        // Told of the new size while its view still has the old frame; the view then takes the
        // window's bounds, and layout and the page count follow from those. There is no transition
        // coordinator, so null is passed.
        _reader->viewWillTransitionToSize_withTransitionCoordinator({width, height}, nullptr);
        _reader->view()->setFrame(_run.window->bounds());
        _run.window->layoutIfNeeded();
        waitForPageCount();
    }

    bool entry(int64_t n, std::string* problem) {
        auto* switcher = dynamic_cast<FLSwitcherContent*>(_reader->directorySwitcher());
        auto* contents = switcher ? dynamic_cast<FLTOCViewController*>(switcher->selectedViewController()) : nullptr;
        // Either test can fail alone: the switcher may have another list selected, or the contents
        // may be selected while the reader is in a different section.
        if (!contents || _reader->section() != 1) {
            *problem = "entry needs the contents shown (the step toc)";
            return false;
        }
        // Reloaded before the size is looked at, so the number is checked against the entries that
        // will be selected from. With 12 entries, 11 is the last accepted.
        contents->reloadEntries();
        if (n >= int64_t(contents->entries().size())) {
            *problem = "the contents have " + std::to_string(contents->entries().size()) + " entries, from 0";
            return false;
        }
        contents->selectEntryAtIndex(n);
        settle();
        return true;
    }

    // Both point into the run that drive() holds as a local, and neither is released here.
    FoliansBookReaderRun& _run;
    FLFlowingBookViewController* _reader;
};

int drive(const DriveOptions& o) {
    FoliansBookScratch scratch;
    // Comes before the fonts are installed and the reader started, so both work inside the scratch
    // folder. The scratch object is declared first and so destroyed last, after the driver and the
    // run.
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    if (std::string problem; !o.fontCatalog.empty() && !foliansBookInstallFontCatalog(o.fontCatalog, &problem))
        return foliansBookFailed(OBError::make("folians-book", 2, problem));
    Ref<OBError> error;
    std::optional<FoliansBookReaderRun> run = foliansBookStartReader(o.book, o.reader, &error);
    if (!run) return foliansBookFailed(error);
    run->window->setRootViewController(run->reader.get());
    run->window->layoutIfNeeded();
    Driver driver(*run);
    // Steps such as scrub compare against the page count, so none is run until the book has been
    // counted once.
    if (!driver.waitForPageCount()) return foliansBookFailed(OBError::make("folians-book", 3, "The book's pages were not counted"));
    for (const Step& step : o.steps) {
        std::string problem;
        // A failed step prints its problem and no state; the lines for the steps before it have
        // already been printed. A print that fails also ends the run, with its own status.
        if (!driver.run(step, &problem)) return foliansBookUsageError("step \"" + step.name + "\": " + problem, kDriveUsage);
        if (const int status = foliansBookPrintJSON(driver.state(step)); status != 0) return status;
    }
    return 0;
}

}  // namespace

int foliansBookDrive(const std::vector<std::string>& args) { return foliansBookRunCommand(args, kDriveUsage, &parseDrive, &drive); }
