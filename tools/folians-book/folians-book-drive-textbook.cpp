/*
 * Drives a textbook through its real book view from the command line and prints the state after
 * each step as JSON. Parsing checks the steps' words first, so that most mistakes end the command
 * before a window is made. The drive then sets up a scratch device, the app, a window and the
 * annotation store, and a driver object opens the book, runs the steps in order and reads the
 * state back from the live controllers. The classes must be registered before the plug-in is used,
 * and the shared annotation provider and app info must stand before the book opens; both are taken
 * away once the driver is gone.
 */
#include "tools/folians-book/folians-book-drive-textbook.h"

#include "tools/folians-book/folians-book-drive.h"
#include "tools/folians-book/folians-book-drive-resize.h"
#include "tools/folians-book/folians-book-drive-textbook-accessibility.h"
#include "tools/folians-book/folians-book-drive-textbook-highlights.h"
#include "tools/folians-book/folians-book-drive-textbook-links.h"
#include "tools/folians-book/folians-book-drive-textbook-rows.h"
#include "tools/folians-book/folians-book-drive-textbook-selection.h"
#include "tools/folians-book/folians-book-drive-textbook-widgets.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/import/textbook/HXDocumentRoot+CFIImport.h"  // the structure read the opener calls by name
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/navigation/HXFlowTOCViewController.h"
#include "app/textbook/navigation/HXTOCViewController.h"
#include "app/textbook/widgets/reps/RVWTableView.h"
#include "app/textbook/bookview/HXToolbarButton.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserController.h"
#include "app/textbook/bookview/chapterbrowser/HXPageThumbnailView.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"

#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

// The textbook's libraries are linked apart from the program's own list: their registrations are run
// here, as the app's launch runs every library's.
void obRegisterLibrary_app_textbook_bookview(OBRegistry&);
void obRegisterLibrary_app_import_textbook(OBRegistry&);
void obRegisterLibrary_app_shell_presenting(OBRegistry&);
void obRegisterLibrary_app_textbook_annotations_canvas(OBRegistry&);
void obRegisterLibrary_app_textbook_bookview_chapterbrowser(OBRegistry&);
void obRegisterLibrary_app_textbook_search(OBRegistry&);

namespace {

constexpr const char* kDriveTextbookUsage =
    "usage: folians-book drive PACKAGE [--width W --height H] [--annotations STORE] [--asset-id ID] [--textbook] STEP... where a STEP is open-at cfi C|page N|fragment F | "
    "entry N | toc | resume | tap X,Y | pinch X,Y FROM TO | swipe left|right | key right|left | highlight START,LENGTH[,STYLE] | remove-highlight | undo | redo | drag X1,Y1 X2,Y2 | select X,Y | menu TITLE | tap-link N | back | button close|toc-glossary|notes|display-settings|search|bookmark | row TEXT | resize W H | wait S | close | png FILE; with --accessibility also ax | ax-swipe N | ax-previous N | ax-activate | ax-increment | ax-decrement | ax-escape | ax-scroll next|previous | ax-rotor TITLE | ax-rotor-activate TITLE N";
// Long enough for the book view's switches and fades (the toolbar's 0.15 s, a half-second zoom).
constexpr double kSettleSeconds = 0.8;

// A package the flowing reader would claim (a reflowable textbook in an ".epub" folder) opens in the textbook's
// book view, as the library opens a textbook it lists.
constexpr const char* kTextbookOption = "--textbook";

// How many words follow each step's name. checkStep and TextbookDriver::run index the words
// without testing the count, so a number here must cover each index they use. A name missing here
// is looked up among the accessibility steps before it is refused.
const std::map<std::string, size_t> kStepWords = {{"open-at", 2}, {"entry", 1}, {"toc", 0},   {"resume", 0}, {"tap", 1},
                                                  {"pinch", 3},   {"wait", 1},  {"close", 0}, {"png", 1},
                                                  {"swipe", 1},   {"resize", 2}, {"key", 1},
                                                  {"highlight", 1}, {"remove-highlight", 0}, {"undo", 0}, {"redo", 0},
                                                  {"drag", 2}, {"select", 1}, {"menu", 1},
                                                  {"tap-link", 1}, {"back", 0}, {"button", 1}, {"row", 1}};

// The toolbar buttons a "button" step presses, by name.
const std::vector<std::string> kButtonNames = {"close", "toc-glossary", "notes", "display-settings", "search", "bookmark"};

// One step as typed: "pinch 400,300 100 200" has the name pinch and three words. The words stay
// text; checkStep tries them while parsing and run converts them again when the step's turn comes.
struct TextbookStep {
    std::string name;
    std::vector<std::string> words;
};

struct TextbookDriveOptions {
    std::string book;
    std::string assetID;  // as the library gives it; empty: the package's file name
    FoliansBookReaderOptions reader;
    bool accessibility = false;  // the screen reader on over the book's window
    std::vector<TextbookStep> steps;
};

// Splits at the first comma, so "120,300" gives x 120 and y 300. std::stod throws on a part with
// no number or one too large for a double, and both end in the same message as a missing comma.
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

// Takes the word only if the whole of it is a number: for "12px" stod reads two characters of
// four, so `used` differs from the length and the word is refused. isfinite turns away "inf" and
// "nan", which stod does read. Both limits are included: with 0 to 60, "60" passes and "61" does
// not. A word that throws and one out of range fall through to the same message.
double numberOf(const std::string& word, double low, double high) {
    try {
        size_t used = 0;
        const double n = std::stod(word, &used);
        if (used == word.size() && std::isfinite(n) && n >= low && n <= high) return n;
    } catch (const std::exception&) {
    }
    ToolArguments::fail("\"" + word + "\" is not a number from " + std::to_string(int64_t(low)) + " to " + std::to_string(int64_t(high)));
    return 0;
}

// Runs each step's words through the same readers that run uses and drops the results; the calls
// are made for their refusals. For swipe, key and button the test for a wrong word is part of the
// branch condition, so a right word matches no branch and passes. Steps with free text, such as
// menu, row and png, have no branch at all.
void checkStep(const TextbookStep& s) {
    const auto& w = s.words;
    if (foliansBookTextbookAccessibilityStepWords(s.name)) {
        foliansBookCheckTextbookAccessibilityStep(s.name, w);
    } else if (s.name == "open-at") {
        if (w[0] != "cfi" && w[0] != "page" && w[0] != "fragment") ToolArguments::fail("open-at takes cfi C, page N or fragment F");
        // Only a page is a number; a CFI or a fragment goes to the book view as typed.
        if (w[0] == "page") numberOf(w[1], 0, 1e9);
    } else if (s.name == "entry") {
        numberOf(w[0], 0, 1e9);
    } else if (s.name == "tap") {
        pointOf(w[0]);
    } else if (s.name == "pinch") {
        pointOf(w[0]), numberOf(w[1], 1, 8192), numberOf(w[2], 1, 8192);
    } else if (s.name == "wait") {
        numberOf(w[0], 0, 60);
    } else if (s.name == "swipe" && w[0] != "left" && w[0] != "right") {
        ToolArguments::fail("swipe takes left or right");
    } else if (s.name == "key" && w[0] != "right" && w[0] != "left") {
        ToolArguments::fail("key takes right or left");
    } else if (s.name == "resize") {
        foliansBookResizeStepSize(w);
    } else if (s.name == "highlight") {
        foliansBookTextbookHighlightOf(w[0]);
    } else if (s.name == "tap-link") {
        foliansBookTextbookLinkIndexOf(w[0]);
    } else if (s.name == "button" && std::find(kButtonNames.begin(), kButtonNames.end(), w[0]) == kButtonNames.end()) {
        ToolArguments::fail("button takes close, toc-glossary, notes, display-settings, search or bookmark");
    } else if (s.name == "drag") {
        pointOf(w[0]), pointOf(w[1]);
    } else if (s.name == "select") {
        pointOf(w[0]);
    }
}

// Options and steps may be mixed in any order. The first word that is no option is the package and
// each later one starts a step, which takes its own words at once: "Book toc --width 800 tap
// 10,20" gives the book, the width, and the steps toc and tap. The known options are tried before
// nextIsOption, which therefore only meets those this command does not have.
TextbookDriveOptions parseDriveTextbook(ToolArguments& args) {
    TextbookDriveOptions o;
    while (!args.atEnd()) {
        if (args.take("--width")) o.reader.width = args.takeNumber("--width", 100, 8192);
        else if (args.take("--height")) o.reader.height = args.takeNumber("--height", 100, 8192);
        else if (args.take("--annotations")) o.reader.annotations = args.takeName("--annotations STORE");
        else if (args.take("--asset-id")) o.assetID = args.takeName("--asset-id ID");
        else if (args.take(kTextbookOption)) continue;  // chose this path; nothing more to do here
        else if (args.take("--accessibility")) o.accessibility = true;
        else if (args.nextIsOption()) args.failUnexpected();
        else if (o.book.empty()) o.book = args.takeName("PACKAGE");
        else {
            TextbookStep step;
            step.name = args.takeWord("STEP");
            auto it = kStepWords.find(step.name);
            // An empty optional means that neither table knows the step. A count of zero is a
            // valid answer, as for toc, so the test below asks whether there is a value, not what
            // it is.
            std::optional<size_t> words = it == kStepWords.end() ? foliansBookTextbookAccessibilityStepWords(step.name) : it->second;
            if (!words) ToolArguments::fail("unknown step \"" + step.name + "\"");
            for (size_t i = 0; i < *words; ++i) {
                // Asked before each word, so a step cut short by the end of the command is refused
                // with the count it needs.
                if (args.atEnd()) ToolArguments::fail(foliansBookStepNeedsWords(step.name, *words));
                step.words.push_back(args.takeName("the step " + step.name + "'s word"));
            }
            checkStep(step);
            o.steps.push_back(std::move(step));
        }
    }
    if (o.book.empty()) ToolArguments::fail("drive needs a PACKAGE");
    // Done after the loop because --accessibility may stand behind the step that needs it.
    for (const TextbookStep& step : o.steps)
        if (foliansBookTextbookAccessibilityStepWords(step.name) && !o.accessibility)
            ToolArguments::fail("the step " + step.name + " goes with --accessibility");
    return o;
}

// The registry as the app fills it for "epub" and "folians": the flowing reader first, then the textbook.
Ref<DXPluginRegistry> textbookRegistry() {
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    registry->registerAssetEnginePlugin(DXEpubPlugin::make().get());
    registry->registerAssetEnginePlugin(HXOrivanePubAssetPlugin::sharedPlugin());
    return registry;
}

// The app's main view controller, which the textbook's alerts land on.
class TextbookAppInfo : public OBObject {
public:
    Ref<UXViewController> main;
    Ref<OBObject> mainViewController() { return main; }
};

// A place to open at as the library hands one: a CFI, an anchor or a page offset, each kind answering
// only its own selector, as the book view asks which one a location answers.
class TextbookLocation : public OBObject {
public:
    // The step's word as typed; the subclass decides which selector gives it out and in what form.
    std::string value;
};
class TextbookCFILocation : public TextbookLocation {
public:
    OBValue cfi() const { return OBValue(value); }
};
class TextbookAnchorLocation : public TextbookLocation {
public:
    OBValue anchor() const { return OBValue(value); }
};
class TextbookPageLocation : public TextbookLocation {
public:
    OBValue pageOffset() const { return OBValue(int64_t(std::stoll(value))); }
};

void registerToolClasses() {
    // The initializer of a function's static runs once, on the first call, and later calls pass
    // over it. Both foliansBookNamesTextbook and driveTextbook call this function, often in the
    // same run, so the registrations must not be repeated.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        obRegisterLibrary_app_textbook_bookview(r);
        obRegisterLibrary_app_import_textbook(r);
        obRegisterLibrary_app_shell_presenting(r);
        // The highlights the text reps draw, and the root's CFI answers.
        obRegisterLibrary_app_textbook_annotations_canvas(r);
        // The chapter browser, which the book view makes by class name.
        obRegisterLibrary_app_textbook_bookview_chapterbrowser(r);
        // The search popover's screen and the root's search controller, both made by name.
        obRegisterLibrary_app_textbook_search(r);
        r.def<TextbookAppInfo, OBObject>("FoliansBookTextbookAppInfo").exposed("mainViewController", &TextbookAppInfo::mainViewController);
        r.def<TextbookLocation, OBObject>("FoliansBookTextbookLocation");
        r.def<TextbookCFILocation, TextbookLocation>("FoliansBookTextbookCFILocation").exposed("cfi", &TextbookCFILocation::cfi);
        r.def<TextbookAnchorLocation, TextbookLocation>("FoliansBookTextbookAnchorLocation").exposed("anchor", &TextbookAnchorLocation::anchor);
        r.def<TextbookPageLocation, TextbookLocation>("FoliansBookTextbookPageLocation").exposed("pageOffset", &TextbookPageLocation::pageOffset);
        return true;
    }();
    (void)once;
}

// Whatever is not "cfi" or "fragment" becomes a page, which holds because checkStep lets only
// those three words through. For "page 12" the location answers pageOffset with the integer 12.
Ref<TextbookLocation> locationOf(const TextbookStep& s) {
    Ref<TextbookLocation> location = s.words[0] == "cfi"        ? Ref<TextbookLocation>(adopt(new TextbookCFILocation()))
                                     : s.words[0] == "fragment" ? Ref<TextbookLocation>(adopt(new TextbookAnchorLocation()))
                                                                : Ref<TextbookLocation>(adopt(new TextbookPageLocation()));
    location->value = s.words[1];
    return location;
}

// The marker for "no index" becomes null, so the JSON does not show it as a huge page number.
// Index 0 is a real one and stays 0.
OBValue indexValue(uint64_t index) { return index == OBNotFound ? OBValue() : OBValue(int64_t(index)); }

// Holds the open book and works it step by step. start must have succeeded before run, which uses
// the reader without asking whether there is one. The window and the app info are borrowed and
// must outlive the driver. What a step sets off is gathered while run is under way, and state
// reads it afterwards, so the two go in pairs.
class TextbookDriver {
public:
    TextbookDriver(UXWindow* window, TextbookAppInfo* appInfo) : _window(window), _appInfo(appInfo) {
        // Both notifications land in one list in the order they come: a change with reason R adds
        // "R", and calling it off adds "R cancelled". Observing begins in the constructor, so
        // changes made while the book opens are kept as well.
        for (std::string_view name : {HXVantageWillChangeNotification, HXVantageChangeWasCancelledNotification}) {
            _observers.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, nullptr, nullptr, [this, name](OBNotification* note) {
                    const std::string reason = HXVantageChangeReasonOfUserInfo(note->userInfo());
                    _vantage.push_back(name == HXVantageWillChangeNotification ? reason : reason + " cancelled");
                }));
        }
    }
    // The blocks hold a bare `this`. Left registered, they would write into a destroyed driver at
    // the next notification.
    ~TextbookDriver() {
        for (const Ref<OBObject>& observer : _observers) OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    }

    // The book's reader from the plug-in's helper, in the presenting container pushed on the app's stack; with an
    // asset ID, opened as the library opens the book it lists under that ID.
    bool start(const std::string& book, const std::string& givenID, const TextbookStep* openAt, Ref<OBError>* error) {
        // The path is made absolute and its dots folded without touching the disk: from /x/y,
        // "../a/./B" becomes "/x/a/B".
        Ref<OBURL> url = OBURL::fileURLWithPath(std::filesystem::absolute(book).lexically_normal().string());
        const std::string assetID = givenID.empty() ? foliansBookTextbookAssetID(book) : givenID;
        _helper = HXOrivanePubAssetPlugin::sharedPlugin()->helperForURL_withOptions(url.get(), {});
        // A given ID leaves `helper` null, which skips this way of opening and leads to the
        // library's way below. Without one the helper makes the view controller and may answer
        // later, so the run loop turns until the completion has run or the load bound is reached.
        if (DXHelper* helper = givenID.empty() ? DXHelper::of(_helper.get()) : nullptr) {
            bool answered = false;
            helper->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> made, Ref<OBError> e) {
                _reader = obCast<HXBookViewController>(made);
                *error = e;
                answered = true;
            });
            foliansBookRunUntil([&] { return answered; }, kFoliansBookLoadBound);
        }
        // The helper takes no folder that fails the book check (a mimetype not a book's): such a package
        // opens as the library opens a book it lists, described from its record, and its read decides.
        if (!_reader && !*error)
            _reader = obCast<HXBookViewController>(HXOrivanePubAssetPlugin::sharedPlugin()->viewControllerForBook(
                HXBookDescription::makeWithAsset_summary(HXAsset::assetWithURL_assetID(url, assetID), {}).get()));
        // An error the helper gave is kept; the general message is for a plug-in that made nothing
        // and said nothing.
        if (!_reader) {
            if (!*error) *error = OBError::make("folians-book", 2, "The textbook plug-in made no book view for " + book);
            return false;
        }
        // Set before the container is pushed, so that the book opens at the place itself instead
        // of opening elsewhere and jumping. The words have passed checkStep, so the last branch
        // can only be a page.
        if (openAt) {
            const std::string& value = openAt->words[1];
            if (openAt->words[0] == "cfi") _reader->setOpeningCFIOverride(value);
            else if (openAt->words[0] == "fragment") _reader->setOpeningFragmentOverride(value);
            else _reader->setOpeningAbsolutePageIndexOverride(uint64_t(std::stoll(value)));
        }
        _container = FLAssetPresentingViewController::initWithAssetID_assetViewController_helper_libraryAssetProvider(
            assetID, _reader.get(), _helper.get(), nullptr);
        // The cast relies on driveTextbook making the main controller a navigation controller.
        auto* stack = dynamic_cast<UXNavigationController*>(_appInfo->main.get());
        stack->pushViewController_animated(_container.get(), false);
        if (!waitForOpen(error)) return false;
        // What the container tells the reader once its open transition ends: the book's edits join the
        // window's undo manager then.
        _reader->assetViewControllerDidOpenAnimated(false);
        // Lets whatever the end of the opening set off finish before the first step or the first
        // state.
        settle();
        return true;
    }

    // The pages or the contents in front, or the read failed and its alert shows.
    bool waitForOpen(Ref<OBError>* error) {
        // front() says "none" while the book is open with no screen to show yet, so any other
        // answer ends the wait. An alert or a closing reader ends it too, which keeps a failed
        // read from using up the whole bound.
        foliansBookRunUntil([&] { return front() != "none" || alertText() || _reader->isClosing(); }, kFoliansBookLoadBound);
        settle();
        // Asked before front(), which knows nothing of alerts: the alert's text tells why the read
        // failed, and it would be lost behind the general message.
        if (std::optional<std::string> alert = alertText()) {
            *error = OBError::make("folians-book", 1, *alert);
            return false;
        }
        if (front() == "none") {
            *error = OBError::make("folians-book", 3, "The book did not open");
            return false;
        }
        return true;
    }

    // The condition is never true, so this runs the loop for the full time, 0.8 seconds, and
    // animations and delayed work go on meanwhile.
    void settle() { foliansBookRunUntil([] { return false; }, kSettleSeconds); }
    // A switch ends with its screen in front and no contents transition under way.
    void waitForFront(const std::string& wanted) {
        // Running into the bound is no failure here. The step goes on, and state shows the screen
        // that is really in front.
        foliansBookRunUntil([&] { return front() == wanted && !_reader->transitioningTOCSize(); }, kFoliansBookLoadBound);
    }

    void setScreenReader(FoliansBookTextbookScreenReader* reader) { _screenReader = reader; }

    // Performs one step and waits for it to settle. The records are cleared first, so that what
    // state reports afterwards belongs to this step alone. When a step cannot be done, run returns
    // false with the reason in *problem, and the drive stops without printing a state for it.
    bool run(const TextbookStep& s, std::string* problem) {
        _vantage.clear();
        // Only the count is kept; overscroll compares it with the count after the step to tell
        // whether a chapter transition began.
        _overscrollsBefore = documentView() ? documentView()->overscrollTransitionCount() : 0;
        const auto& w = s.words;
        Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(_window);
        const bool screenReaderStep = foliansBookTextbookAccessibilityStepWords(s.name).has_value();
        if (screenReaderStep) {
            // The parser already refuses such a step without --accessibility; this covers a driver
            // that was given no screen reader.
            if (!_screenReader) return fail(problem, "the step " + s.name + " goes with --accessibility");
            if (!_screenReader->run(s.name, w, problem)) return false;
        } else if (s.name == "open-at") {
            Ref<TextbookLocation> location = locationOf(s);
            _reader->openToLocation_animated(location.get(), false);
        } else if (s.name == "entry") {
            if (!entry(uint64_t(std::stoll(w[0])), problem)) return false;
            waitForFront("page");
        } else if (s.name == "toc") {
            if (!documentView()) return fail(problem, "the book has no pages to leave for the contents");
            _reader->showTOC();
            waitForFront("toc");
        } else if (s.name == "resume") {
            // The press fails when the button is not in the toolbar, so resume cannot be used
            // where the bar does not offer it.
            if (!pressToolbarButton(_reader->closeTOCButton(), "Resume", problem)) return false;
            waitForFront("page");
        } else if (s.name == "tap") {
            touch->tap(pointOf(w[0]));
        } else if (s.name == "pinch") {
            touch->pinch(pointOf(w[0]), std::stod(w[1]), std::stod(w[2]));
        } else if (s.name == "swipe") {
            // checkStep has let only "left" and "right" through, so not left means right. The key
            // step below relies on the same.
            if (!swipe(w[0] == "left", problem)) return false;
        } else if (s.name == "key") {
            if (!key(w[0] == "right", problem)) return false;
        } else if (s.name == "highlight") {
            if (!foliansBookTextbookAddHighlight(documentView(), foliansBookTextbookHighlightOf(w[0]), problem)) return false;
        } else if (s.name == "remove-highlight") {
            if (!foliansBookTextbookRemoveHighlights(documentView(), problem)) return false;
        } else if (s.name == "undo" || s.name == "redo") {
            if (!foliansBookTextbookUndo(_window, s.name == "redo", problem)) return false;
        } else if (s.name == "drag") {
            if (!foliansBookTextbookDrag(documentView(), _window, pointOf(w[0]), pointOf(w[1]), problem)) return false;
        } else if (s.name == "select") {
            if (!foliansBookTextbookSelect(documentView(), _window, pointOf(w[0]), problem)) return false;
        } else if (s.name == "menu") {
            if (!foliansBookTextbookMenu(_window, w[0], problem)) return false;
        } else if (s.name == "tap-link") {
            if (!foliansBookTextbookTapLink(documentView(), _window, foliansBookTextbookLinkIndexOf(w[0]), problem)) return false;
        } else if (s.name == "back") {
            if (!foliansBookTextbookBack(documentView(), problem)) return false;
        } else if (s.name == "button") {
            if (!pressToolbarButton(toolbarButton(w[0]), w[0], problem)) return false;
        } else if (s.name == "row") {
            if (!foliansBookTextbookTapRow(topPresented(), _window, w[0], problem)) return false;
            // A row that opens a screen (the contents menu's "Glossary") ends with that screen up.
            settle();
            // Only for a row that brought the glossary up; after any other row the common wait at
            // the end is enough.
            if (_reader->isGlossaryPresenting()) waitForFront("glossary");
        } else if (s.name == "resize") {
            resize(foliansBookResizeStepSize(w));
        } else if (s.name == "wait") {
            foliansBookRunUntil([] { return false; }, std::stod(w[0]));
        } else if (s.name == "close") {
            if (!pressToolbarButton(_reader->closeDocumentButton(), "close", problem)) return false;
            // The plug-in giving up its current book is also what makes front() answer "closed",
            // so the state that follows agrees with the wait.
            foliansBookRunUntil([&] { return !HXOrivanePubAssetPlugin::sharedPlugin()->currentBook(); }, kFoliansBookLoadBound);
        } else if (s.name == "png") {
            // The picture is taken inside the step, before the common wait below, so fades still
            // running from the step before need their own.
            settle();
            Ref<OBError> error;
            if (!foliansBookPaintWindow(_window, w[0], &error))
                return fail(problem, error ? error->localizedDescription() : "the window was not painted");
        }
        settle();
        // After the wait, so that the screen reader speaks of the screen the step led to and not
        // of one halfway there.
        if (screenReaderStep) _screenReader->report();
        return true;
    }

    // Gathers the state after a step from the live controllers. Each key is set every time, with
    // null where it has no meaning, so the output keeps one shape. After close documentView()
    // gives null, which makes unit and absolutePage null.
    OBValue state(const TextbookStep& s) {
        OBDictionary out;
        std::string step = s.name;
        // Puts the step back together as typed, as in "pinch 400,300 100 200", so a line of output
        // can be matched to its step.
        for (const std::string& word : s.words) step += " " + word;
        out.set("step", OBValue(step));
        out.set("front", OBValue(front()));
        HXDocumentViewController* pages = documentView();
        out.set("unit", pages ? indexValue(pages->currentChapter()) : OBValue());
        out.set("absolutePage", pages ? indexValue(pages->currentAbsolutePageIndex()) : OBValue());
        OBArray vantage;
        for (const std::string& reason : _vantage) vantage.push_back(OBValue(reason));
        out.set("vantage", OBValue(vantage));
        out.set("toolbar", toolbar());
        out.set("overscroll", overscroll());
        out.set("annotations", foliansBookTextbookAnnotations(pages));
        out.set("selection", foliansBookTextbookSelection(pages));
        out.set("menu", foliansBookTextbookMenuTitles());
        out.set("popover", popover());
        // Null when the pages are not in front, which differs from false: a page is in front and
        // has no bookmark.
        out.set("bookmarked", pages && front() == "page" ? OBValue(_reader->isCurPageBookmarked()) : OBValue());
        out.set("widgets", foliansBookTextbookWidgets(pages, _window));
        out.set("expanded", foliansBookTextbookExpanded(pages));
        return OBValue(out);
    }

    // Looks only at the screen presented straight from the main controller. A title "T" with a
    // message "M" gives "T M", and an empty message leaves the title alone with no space after it.
    std::optional<std::string> alertText() const {
        auto* alert = dynamic_cast<UXAlertController*>(_appInfo->main->presentedViewController());
        if (!alert) return std::nullopt;
        return alert->message().empty() ? alert->title() : alert->title() + " " + alert->message();
    }

private:
    // Returns false so that a step can set its reason and leave in one statement.
    static bool fail(std::string* problem, std::string text) {
        *problem = std::move(text);
        return false;
    }

    // The pages, or null before the reader exists and from the moment it starts closing. The waits
    // call this anew on each turn instead of keeping the pointer, because the book may close while
    // they run.
    HXDocumentViewController* documentView() const { return _reader && !_reader->isClosing() ? _reader->documentViewController() : nullptr; }

    // The order of the tests matters. The driver keeps its reader after the book closes, so
    // "closed" is settled before the reader is asked about screens. The glossary has its own flag
    // and is asked before the visible controller. A screen with no word of its own goes by its
    // class.
    std::string front() const {
        if (!_reader || _reader->isClosing() || !HXOrivanePubAssetPlugin::sharedPlugin()->currentBook()) return "closed";
        if (_reader->isGlossaryVisible()) return "glossary";
        UXViewController* shown = _reader->visibleViewController();
        if (!shown) return "none";
        if (shown == _reader->documentViewController()) return "page";
        if (dynamic_cast<HXTOCViewController*>(shown)) return "toc";
        return obClassNameOf(shown);
    }

    // A quick swipe across the middle of the pages, left (towards what follows) or right; a chapter transition it
    // starts is waited for until its cover has faded.
    bool swipe(bool left, std::string* problem) {
        HXDocumentViewController* pages = documentView();
        UXView* scroll = pages ? pages->canvasScrollView() : nullptr;
        if (!scroll || front() != "page") return fail(problem, "swipe needs the pages in front");
        const GFRect shown = scroll->convertRect_toView(scroll->bounds(), _window);
        const GFPoint middle{shown.origin.x + shown.size.width / 2, shown.origin.y + shown.size.height / 2};
        // The horizontal part is 0.4 of the width the pages show, negative for left: over pages
        // 1000 points wide, a left swipe is given -400. The start is the middle in window points,
        // which is why the bounds are converted first.
        UXTouchDriver::driverForWindow(_window)->swipe(middle, {(left ? -0.4 : 0.4) * shown.size.width, 0});
        // A swipe that starts no chapter transition has no cover view, so this ends at once.
        foliansBookRunUntil([&] { return !documentView() || !documentView()->overscrollTransitionView(); }, kFoliansBookLoadBound);
        return true;
    }

    // An arrow key as the keyboard sends it: the canvas's editor takes it as a page key.
    bool key(bool right, std::string* problem) {
        HXDocumentViewController* pages = documentView();
        // The editor is only asked for with the pages in front; otherwise it stays null and the
        // step is refused below.
        OBObject* editor = pages && front() == "page"
                               ? obSend<OBObject*>(pages->interactiveCanvasController(), obSel("canvasEditor"))
                               : nullptr;
        if (!editor) return fail(problem, "key needs the pages in front");
        // The colon in the selector calls for one argument, the sender. The cast gives the null an
        // object type, since a bare nullptr would be passed on as a type of its own.
        obSend<void>(editor, obSel(right ? "moveRight:" : "moveLeft:"), static_cast<OBObject*>(nullptr));
        return true;
    }

    // The window takes the size as a split screen gives it: the app's controllers hear the animated size
    // transition first, the views take the size, then the transition runs to its end.
    void resize(GFSize size) {
        FoliansBookReaderOptions o;
        o.width = size.width;
        o.height = size.height;
        // The device learns the new size before any controller is told of the change, so whatever
        // asks it during the transition already gets that size. Only the width and height are set;
        // the other reader options stay at their defaults.
        foliansBookTakeDevice(o);
        Ref<UXTransitionCoordinator> coordinator = UXTransitionCoordinator::makeForSizeChange(_window, 0.3);
        _appInfo->main->viewWillTransitionToSize_withTransitionCoordinator(size, coordinator.get());
        _window->setFrame(GFRectMake(0, 0, size.width, size.height));
        _appInfo->main->view()->setFrame(_window->bounds());
        // Layout is done before the coordinator runs, so its animations start from views that
        // already have the new size.
        _window->layoutIfNeeded();
        coordinator->runAnimationsAndCompleteAfterDuration();
        foliansBookRunUntil([&] { return !documentView() || !documentView()->isTransitioning(); }, kFoliansBookLoadBound);
    }

    // The chapter transition the step started, or none.
    OBValue overscroll() const {
        // The count decides, not the last transition, which can still be that of an earlier step:
        // 2 before and 2 after gives "none", while 2 and then 3 gives the last one. With no pages
        // the answer is "none" as well.
        HXDocumentViewController* pages = documentView();
        if (!pages || pages->overscrollTransitionCount() == _overscrollsBefore) return OBValue(std::string("none"));
        return OBValue(pages->lastOverscrollTransition());
    }

    // What shows over everything else: the last screen presented from the app's main one.
    UXViewController* topPresented() const {
        // Follows the chain of presented screens to its end. Null means that the main controller
        // presents nothing.
        UXViewController* top = _appInfo->main->presentedViewController();
        while (top && top->presentedViewController()) top = top->presentedViewController();
        return top;
    }

    // Sends the button's action as a touch on it does; the button must be in the toolbar now.
    bool pressToolbarButton(UXButton* button, const std::string& name, std::string* problem) {
        // The book view can hold a button that the toolbar does not show at the moment. Sending
        // its action then would do what no reader could, so the step fails instead.
        if (!button || !inToolbar(button)) return fail(problem, "no " + name + " button in the toolbar now");
        button->sendActionsForControlEvents(UXControlEventTouchUpInside);
        return true;
    }

    // Searches the left and right items only; a view in the centre does not count as a button.
    bool inToolbar(OBObject* button) const {
        auto* controller = dynamic_cast<HXToolbarController*>(_reader->toolbarController());
        if (!controller) return false;
        for (const HXToolbarController::Items* items : {&controller->leftItems(), &controller->rightItems()})
            for (const Ref<UXBarButtonItem>& item : *items)
                if (item->customView() == button) return true;
        return false;
    }

    // Chapter N of the contents in front, opened as a reader opens it: a row of the flow table tapped where it
    // shows, or in the chapter browser the chapter brought in (as its dots bring it) and its first page's
    // thumbnail tapped.
    bool entry(uint64_t n, std::string* problem) {
        // `shown` stays null unless the contents are in front. Both casts then give null as well,
        // and the step ends with the message that asks for toc.
        UXViewController* shown = front() == "toc" ? _reader->visibleViewController() : nullptr;
        if (auto* browser = dynamic_cast<HXChapterBrowserController*>(shown)) return chapterBrowserEntry(browser, n, problem);
        auto* flow = dynamic_cast<HXFlowTOCViewController*>(shown);
        RVWTableView* table = flow ? flow->tocTableView() : nullptr;
        if (!table) return fail(problem, "entry needs the contents in front (the step toc)");
        // The count of sections is signed; a negative one is held at 0, since the conversion to
        // unsigned would turn it into a huge number of chapters.
        const uint64_t chapters = uint64_t(std::max<int64_t>(table->numberOfSections(), 0));
        if (n >= chapters) return pastTheContents(chapters, problem);
        // The chapter's own row, the first of its section.
        Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(0, int64_t(n));
        // Without animation and followed by a layout, so that the row's cell is in place when it
        // is asked for two lines down.
        table->scrollToRowAtIndexPath_atScrollPosition_animated(path.get(), UXTableViewScrollPositionMiddle, false);
        _window->layoutIfNeeded();
        UXTableViewCell* row = table->cellForRowAtIndexPath(path.get());
        if (!row) return fail(problem, "entry " + std::to_string(n) + " is not on screen");
        return tapUncovered(row, row->convertRect_toView(row->bounds(), _window), n, problem);
    }

    // The chapter is brought in and laid out first, because only then do its thumbnails exist
    // where they can be measured. The rectangle is asked for in the window's layer, which is the
    // space tapUncovered expects.
    bool chapterBrowserEntry(HXChapterBrowserController* browser, uint64_t n, std::string* problem) {
        if (n >= browser->chapterCount()) return pastTheContents(browser->chapterCount(), problem);
        browser->setChapterIndex(n);
        _window->layoutIfNeeded();
        const GFRect thumb = browser->rectForPageThumbnail(0, n, _window->layer());
        HXPageThumbnailView* first = nullptr;
        // A view counts only if it stands for page 0 of chapter n and is not hidden, so a
        // thumbnail of another chapter is not tapped by mistake.
        for (HXPageThumbnailView* view : browser->thumbnailSubviews())
            if (view->chapterIndex() == n && view->pageIndex() == 0 && !view->isHidden()) first = view;
        // A thumbnail without a place or without width has no middle to tap, even when its view
        // exists.
        if (!first || GFRectIsNull(thumb) || thumb.size.width <= 0) return fail(problem, "entry " + std::to_string(n) + " is not on screen");
        return tapUncovered(first, thumb, n, problem);
    }

    // Entries count from 0: with 12 of them the last is 11, and "entry 12" ends here.
    static bool pastTheContents(uint64_t count, std::string* problem) {
        return fail(problem, "the contents have " + std::to_string(count) + " entries, from 0");
    }

    // Taps the middle of `shown` (in window points) when what a finger meets there is `target` or inside it.
    bool tapUncovered(UXView* target, GFRect shown, uint64_t n, std::string* problem) {
        // For a frame at 20,100 of size 300 by 40 the point is 170,120.
        const GFPoint middle{shown.origin.x + shown.size.width / 2, shown.origin.y + shown.size.height / 2};
        // A tap goes to whatever lies on top, so the hit test is made first. Without it, a popover
        // over the contents would take the tap and the step would look done.
        UXView* above = _window->hitTest_withEvent(middle, nullptr);
        if (!above || !above->isDescendantOfView(target))
            return fail(problem, "entry " + std::to_string(n) + " is covered by " + (above ? obClassNameOf(above) : "nothing"));
        UXTouchDriver::driverForWindow(_window)->tap(middle);
        return true;
    }

    // What each toolbar button is, by the book view's own buttons; spaces left out.
    std::string nameOf(const UXBarButtonItem* item) const {
        // Items are told apart by comparing pointers with the buttons the book view holds. The
        // test for null comes first each time: a button not made yet is null too, and an item with
        // no view of its own would otherwise match it and be called "close".
        const OBObject* o = item->customView();
        if (o && o == _reader->closeDocumentButton()) return "close";
        if (o && o == _reader->closeTOCButton()) return "resume";
        // The words reported are not all those the button step takes: "toc" here is "toc-glossary"
        // there, and "settings" is "display-settings".
        if (o && o == _reader->tocGlossaryButton()) return "toc";
        if (o && o == _reader->notesToolbarButton()) return "notes";
        if (o && o == _reader->displaySettingsToolbarButton()) return "settings";
        if (o && o == _reader->searchToolbarButton()) return "search";
        if (o && o == _reader->bookmarkToolbarButton()) return "bookmark";
        // A space gives an empty name, which items() leaves out of the list.
        if (item->isSpace()) return {};
        return o ? obClassNameOf(o) : "item";
    }

    OBValue items(const HXToolbarController::Items& items) const {
        OBArray names;
        for (const Ref<UXBarButtonItem>& item : items)
            if (std::string name = nameOf(item.get()); !name.empty()) names.push_back(OBValue(name));
        return OBValue(names);
    }

    // The last line answers for "bookmark" and relies on checkStep allowing only the names in
    // kButtonNames. A name added there needs its own branch here, or its step would press the
    // bookmark button.
    UXButton* toolbarButton(const std::string& name) const {
        if (name == "close") return _reader->closeDocumentButton();
        if (name == "toc-glossary") return _reader->tocGlossaryButton();
        if (name == "notes") return _reader->notesToolbarButton();
        if (name == "display-settings") return _reader->displaySettingsToolbarButton();
        if (name == "search") return _reader->searchToolbarButton();
        return _reader->bookmarkToolbarButton();
    }

    // The open popover by its button's name with its title, or none. Any other the book view still holds, and a
    // screen presented over the book that is not the popover named, are listed as "others": one open at a time
    // leaves none.
    OBValue popover() const {
        // Reads from what the book view holds and from what is on screen, since the two can
        // differ.
        if (!_reader) return OBValue();
        HXDocumentViewController* document = _reader->documentViewController();
        // The order decides the name: the first one held becomes the kind and the rest go to the
        // others. With the search visible and the contents menu still held, the kind is "search"
        // and the others are "toc-glossary". The search controller counts only while it is
        // visible; for the rest it is enough to be held.
        const std::pair<std::string, OBObject*> held[] = {{"display-settings", _reader->displaySettingsViewController()},
                                                          {"search", _reader->p_isSearchVisible() ? _reader->searchViewController() : nullptr},
                                                          {"bookmark", _reader->bookmarkViewController()},
                                                          {"toc-glossary", _reader->TOCGlossaryViewController()},
                                                          {"widget-pop-up", document ? document->popUpPopoverController() : nullptr}};
        std::string kind;
        UXViewController* open = nullptr;
        OBArray others;
        for (const auto& [name, controller] : held) {
            if (!controller) continue;
            // The comma joins both assignments under the one condition. A held object that is no
            // view controller still gives the kind, but leaves `open` null and so the text empty.
            if (kind.empty()) kind = name, open = dynamic_cast<UXViewController*>(controller);
            else others.emplace_back(name);
        }
        UXViewController* top = topPresented();
        // A popover may be presented itself or inside a navigation controller, and both count as
        // the one named.
        const bool topIsOpen = top && open && (top == open || top == open->navigationController());
        // An alert on top is not a popover and is not listed.
        if (top && !topIsOpen && !dynamic_cast<UXAlertController*>(top)) {
            // A screen in its own navigation controller goes by the screen's name.
            auto* nav = dynamic_cast<UXNavigationController*>(top);
            UXViewController* shown = nav && nav->topViewController() ? nav->topViewController() : top;
            others.emplace_back(obClassNameOf(shown));
        }
        // Null means that nothing is open. If only an unexpected screen shows, the result has a
        // null kind, and "others" is written only when it has something in it.
        if (kind.empty() && others.empty()) return OBValue();
        OBDictionary out;
        out.set("kind", kind.empty() ? OBValue() : OBValue(kind));
        out.set("text", OBValue(open ? open->title() : std::string()));
        if (!others.empty()) out.set("others", OBValue(others));
        return OBValue(out);
    }

    OBValue toolbar() const {
        auto* controller = _reader ? dynamic_cast<HXToolbarController*>(_reader->toolbarController()) : nullptr;
        // The driver still holds the reader after the book closes, so front() is asked too, or the
        // bar of a closed book would be reported.
        if (!controller || front() == "closed") return OBValue();
        OBDictionary out;
        out.set("hidden", OBValue(controller->toolbarHidden()));
        out.set("left", items(controller->leftItems()));
        out.set("right", items(controller->rightItems()));
        UXBarButtonItem* centre = controller->centerItem();
        // The title is null when the centre has no item or holds something other than a label.
        auto* label = centre ? dynamic_cast<UXLabel*>(centre->customView()) : nullptr;
        out.set("title", label ? OBValue(label->text()) : OBValue());
        return OBValue(out);
    }

    UXWindow* _window;
    TextbookAppInfo* _appInfo;
    // Held for as long as the driver lives; null is possible, and start then goes straight to the
    // library's way of opening.
    Ref<OBObject> _helper;
    Ref<HXBookViewController> _reader;
    Ref<FLAssetPresentingViewController> _container;
    std::vector<Ref<OBObject>> _observers;
    // The reasons since the last run began, in the order they came. A first open-at is not run, so
    // the state printed for it shows what the opening itself recorded.
    std::vector<std::string> _vantage;
    uint64_t _overscrollsBefore = 0;
    // Borrowed, and null unless the drive was started with --accessibility.
    FoliansBookTextbookScreenReader* _screenReader = nullptr;
};

Ref<DXAnnotationProvider> textbookAnnotationProvider(const FoliansBookReaderOptions& o, Ref<OBError>* error) {
    const std::string store = o.annotationStorePath();
    // Cuts the file name off, so "/a/b/store" makes the folder "/a/b". The folder has to exist
    // before the provider puts its store there.
    OBFileManager::defaultManager()->createDirectoryAtPath(store.substr(0, store.rfind('/')), true);
    return DXAnnotationProvider::makeWithStorePath(store, error);
}

// Sets up everything the book view expects from the app, runs the steps and returns the exit
// status. The first failure ends it, and the steps after that one are not tried.
int driveTextbook(const TextbookDriveOptions& o) {
    FoliansBookScratch scratch;
    // The screen reader's validation settings are the device's: carried into the scratch device.
    const OBDictionary validation = o.accessibility ? foliansBookTextbookAccessibilityPreferences() : OBDictionary();
    // The message is built from errno, so no other call may come between the failure and this.
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    foliansBookSetTextbookAccessibilityPreferences(validation);
    // Checked before the app and window are made, so a mistyped path gets a plain message and not
    // an alert from the book view.
    if (!std::filesystem::exists(o.book)) return foliansBookFailed(OBError::make("folians-book", 1, "There is no file or folder " + o.book));
    registerToolClasses();
    foliansBookTakeDevice(o.reader);
    // The app runs with its status bar, which the book view keeps its strip behind.
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    Ref<UXWindow> window = UXWindow::make(GFRectMake(0, 0, o.reader.width, o.reader.height));
    Ref<TextbookAppInfo> appInfo = adopt(new TextbookAppInfo());
    appInfo->main = UXNavigationController::makeWithRootViewController(UXViewController::make().get());
    window->setRootViewController(appInfo->main.get());
    window->makeKeyAndVisible();
    // Set before the book opens, because a read that fails shows its alert on the main controller
    // this object gives, and alertText looks for it there.
    DXAssetEngine::setAppInfoMgr(appInfo);
    // The tool's own store, kept from run to run as the app keeps its Library's.
    Ref<OBError> storeError;
    Ref<DXAnnotationProvider> annotations = textbookAnnotationProvider(o.reader, &storeError);
    if (!annotations) return foliansBookFailed(storeError);
    HXOrivanePubAssetPlugin::sharedPlugin()->setSharedAnnotationProvider(annotations);
    int status = 0;
    {
        // Before the book opens, so its screens are made with the categories in place.
        std::optional<FoliansBookTextbookScreenReader> screenReader;
        if (o.accessibility) screenReader.emplace();
        // Declared after the screen reader, so it is destroyed first and its borrowed pointer to
        // the screen reader does not dangle. Both are gone at the end of this block, before the
        // provider and the app info are taken away.
        TextbookDriver driver(window.get(), appInfo.get());
        // A first open-at step is where the book opens; later ones jump inside the open book.
        const bool opensAt = !o.steps.empty() && o.steps[0].name == "open-at";
        Ref<OBError> error;
        if (!driver.start(o.book, o.assetID, opensAt ? &o.steps[0] : nullptr, &error)) {
            status = foliansBookFailed(error);
        } else {
            if (screenReader) {
                // Only once the book is open, so the screen reader meets the book's window with
                // its screens in it.
                screenReader->attach(window.get());
                driver.setScreenReader(&*screenReader);
            }
            for (size_t i = 0; i < o.steps.size() && status == 0; ++i) {
                const TextbookStep& step = o.steps[i];
                std::string problem;
                // The first open-at was already used by start and is not run again, but its state
                // is still printed. With the steps "open-at page 5" and "toc", run is called once
                // and two states come out.
                if (!(opensAt && i == 0) && !driver.run(step, &problem)) {
                    status = foliansBookUsageError("step \"" + step.name + "\": " + problem, kDriveTextbookUsage);
                    break;
                }
                // A failed print sets the status, which ends the loop at its next test.
                status = foliansBookPrintJSON(driver.state(step));
            }
        }
    }
    // The plug-in is shared and outlives this function, so the provider is taken back from it
    // explicitly.
    HXOrivanePubAssetPlugin::sharedPlugin()->setSharedAnnotationProvider(nullptr);
    DXAssetEngine::setAppInfoMgr(nullptr);
    return status;
}

}  // namespace

// The last part of the path: "/books/Biology.folians" gives "Biology.folians". A path that ends in
// a slash has an empty last part, and it, "." and ".." all give "textbook", so the ID is not
// empty.
std::string foliansBookTextbookAssetID(const std::string& book) {
    const std::string name = std::filesystem::path(book).lexically_normal().filename().string();
    return name.empty() || name == "." || name == ".." ? "textbook" : name;
}

// Tells whether the arguments name a book for this drive. The first word that is neither an option
// nor an option's value decides, and args[0] is not looked at. A true answer comes with the tool's
// classes registered.
bool foliansBookNamesTextbook(const std::vector<std::string>& args) {
    if (args.size() > 1 && std::find(args.begin() + 1, args.end(), kTextbookOption) != args.end()) {
        registerToolClasses();
        return true;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        // The value is skipped along with its option, or it would be taken for the package: in
        // "--height 768 Book" the index moves past 768 and Book is tested. An option with a value
        // that is missing here would have its value tested as a path.
        if (word == "--width" || word == "--height" || word == "--annotations" || word == "--asset-id" || word == "--cover") {
            ++i;
            continue;
        }
        if (word.size() > 1 && word[0] == '-') continue;
        if (!std::filesystem::exists(word)) return false;
        Ref<OBURL> url = OBURL::fileURLWithPath(word);
        // The flowing reader, registered first, keeps the extensions it claims (an "epub" aggregation opens
        // in it): only for others are the textbook plug-in and all it registers brought in. Its
        // extensions are asked without registering it, which would warm its shared resources.
        std::string extension = url->pathExtension();
        // Lower case, so "EPUB" matches "epub". The parameter is unsigned because std::tolower is
        // undefined for a negative char, which a byte outside ASCII can be.
        std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const std::vector<std::string> flowing = DXEpubPlugin::make()->supportedFileExtensions();
        if (std::find(flowing.begin(), flowing.end(), extension) != flowing.end()) return false;
        // Comes before textbookRegistry(), which puts the textbook plug-in into the registry.
        registerToolClasses();
        // Compares identity, not kind: the plug-in chosen must be the shared textbook one. The
        // cast brings both sides to the same base type for the comparison.
        return textbookRegistry()->pluginForURL(url.get()).get() == static_cast<OBObject*>(HXOrivanePubAssetPlugin::sharedPlugin());
    }
    // Only options, or nothing at all, so there is no package to judge.
    return false;
}

int foliansBookDriveTextbook(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kDriveTextbookUsage, &parseDriveTextbook, &driveTextbook);
}
