#include "tools/folians-book/folians-book-drive-textbook-accessibility.h"

#include "tools/folians-book/folians-book-read-accessibility.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/support/ToolArguments.h"

#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <cstdio>
#include <algorithm>
#include <cctype>
#include <map>

// The accessibility libraries are linked apart from the program's own list: their registrations run here,
// as the app's launch runs every library's, before the controller installs their categories by name.
void obRegisterLibrary_app_accessibility_textbook(OBRegistry&);
void obRegisterLibrary_app_accessibility_textbook_bookview(OBRegistry&);
void obRegisterLibrary_app_accessibility_textbook_canvas(OBRegistry&);
void obRegisterLibrary_app_accessibility_engine_platform(OBRegistry&);
void obRegisterLibrary_app_accessibility_engine_descriptions(OBRegistry&);
void obRegisterLibrary_app_accessibility_engine_canvas(OBRegistry&);
void obRegisterLibrary_app_accessibility_engine_text(OBRegistry&);

namespace {

void registerAccessibilityLibraries() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        for (auto* library : {&obRegisterLibrary_app_accessibility_engine_platform, &obRegisterLibrary_app_accessibility_engine_descriptions,
                              &obRegisterLibrary_app_accessibility_engine_canvas, &obRegisterLibrary_app_accessibility_engine_text,
                              &obRegisterLibrary_app_accessibility_textbook, &obRegisterLibrary_app_accessibility_textbook_bookview,
                              &obRegisterLibrary_app_accessibility_textbook_canvas})
            library(r);
        return true;
    }();
    (void)once;
}

const std::map<std::string, size_t> kStepWords = {
    {"ax", 0},          {"ax-swipe", 1},     {"ax-previous", 1}, {"ax-activate", 0},     {"ax-increment", 0},
    {"ax-decrement", 0}, {"ax-escape", 0},   {"ax-scroll", 1},   {"ax-rotor", 1},        {"ax-rotor-activate", 2}};

// The screen reader's own names of the three-finger scroll's two directions.
constexpr int64_t kScrollNext = 5, kScrollPrevious = 6;

size_t countOf(const std::string& word, const std::string& what, size_t high) {
    try {
        size_t used = 0;
        const long long n = std::stoll(word, &used);
        if (used == word.size() && n >= 0 && size_t(n) <= high) return size_t(n);
    } catch (const std::exception&) {
    }
    ToolArguments::fail(what + " takes a number from 0 to " + std::to_string(high) + ", not \"" + word + "\"");
    return 0;
}

constexpr size_t kMostSwipes = 10000;
// Longer than the wait before a chapter move's page is spoken.
constexpr double kScrollStatusBound = 2;

constexpr std::string_view kValidationKeys[] = {"ReportValidationErrors", "CrashOnValidationErrors"};

std::string jsonLine(const OBDictionary& fields) {
    std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(fields), 0, nullptr);
    return data ? data->toString() : std::string("{}");
}

void printElement(OBObject* element) {
    if (element) std::printf("%s\n", foliansBookAccessibilityElementJSON(element).c_str());
}

}  // namespace

OBDictionary foliansBookTextbookAccessibilityPreferences() {
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(FLAccessibilityPreferencesDomain));
    OBDictionary out;
    for (std::string_view key : kValidationKeys)
        if (OBValue value = defaults->objectForKey(key); !value.isNull()) out.set(std::string(key), value);
    return out;
}

void foliansBookSetTextbookAccessibilityPreferences(const OBDictionary& preferences) {
    if (preferences.empty()) return;
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(FLAccessibilityPreferencesDomain));
    for (std::string_view key : kValidationKeys)
        if (const OBValue* value = preferences.find(std::string(key))) defaults->setObject(*value, key);
}

std::optional<size_t> foliansBookTextbookAccessibilityStepWords(const std::string& name) {
    auto it = kStepWords.find(name);
    if (it == kStepWords.end()) return std::nullopt;
    return it->second;
}

void foliansBookCheckTextbookAccessibilityStep(const std::string& name, const std::vector<std::string>& words) {
    if (name == "ax-swipe" || name == "ax-previous") countOf(words[0], name, kMostSwipes);
    else if (name == "ax-scroll" && words[0] != "next" && words[0] != "previous") ToolArguments::fail("ax-scroll takes next or previous");
    else if (name == "ax-rotor-activate") countOf(words[1], name, kMostSwipes);
}

FoliansBookTextbookScreenReader::FoliansBookTextbookScreenReader() {
    registerAccessibilityLibraries();
    _wasRunning = UXAccessibilityStatus::isScreenReaderRunning();
    UXAccessibilityStatus::setScreenReaderRunning(true);
    // The app's start-up steps, as the application's entry runs them, then the textbook engine's controller,
    // which installs the document engine's and the textbook's categories by name.
    FLAccessibilitySetStartupConstants();
    for (std::string_view name : VXAccessibilityMediaCoreSafeCategoryNames())
        if (!VXAccessibilityIsSafeCategoryInstalled(name)) VXAccessibilityInstallSafeCategory(name);
    FLAccessibilityInstallAppCategories();
    FLAccessibilityLoadTextbookController();
}

FoliansBookTextbookScreenReader::~FoliansBookTextbookScreenReader() {
    if (!_wasRunning) UXAccessibilityStatus::setScreenReaderRunning(false);
}

void FoliansBookTextbookScreenReader::attach(UXWindow* window) {
    _window = window;
    _driver = UXAccessibilityDriver::makeForWindow(window);
}

// The page the scroll gesture and the rotors start from: the focused element while it is on the screen, else
// the first of the book's content, else the first that reads running text, else the view in the window's middle.
bool FoliansBookTextbookScreenReader::focusPage() {
    const std::vector<Ref<OBObject>> elements = _driver->elements();
    // An element a page turn took off the screen leaves the focus to the page shown now.
    OBObject* focused = _driver->focusedElement();
    if (focused && std::find_if(elements.begin(), elements.end(), [&](const Ref<OBObject>& e) { return e.get() == focused; }) != elements.end())
        return true;
    _driver->focus(nullptr);
    for (const Ref<OBObject>& element : elements)
        if (UXAccessibility::traits(element.get()) & FLAccessibilityTraitBookContent) {
            _driver->focus(element.get());
            return true;
        }
    for (const Ref<OBObject>& element : elements)
        if (obConformsToProtocol(element.get(), "UXAccessibilityReadingContent")) {
            _driver->focus(element.get());
            return true;
        }
    // A page with nothing to read (a blank page): the gesture starts on the innermost scroll view under the
    // window's middle, where the page shows. (Asked by walking the views, not by a touch's hit test.)
    UXWindow* window = _window.lock().get();
    if (!window) return false;
    const GFRect b = window->bounds();
    const GFPoint middle{b.size.width / 2, b.size.height / 2};
    UXScrollView* under = nullptr;
    std::vector<UXView*> stack{window};
    for (size_t visited = 0; !stack.empty() && visited < 100000; ++visited) {
        UXView* at = stack.back();
        stack.pop_back();
        if (at->isHidden()) continue;
        if (auto* scroll = dynamic_cast<UXScrollView*>(at); scroll && GFRectContainsPoint(at->convertRect_toView(at->bounds(), window), middle))
            under = scroll;
        for (const Ref<UXView>& sub : at->subviews()) stack.push_back(sub.get());
    }
    if (!under) return false;
    _driver->focus(under);
    return true;
}

// The focused element's rotor of the title as the screen reader names it, whatever its case ("links" is "Links").
std::string FoliansBookTextbookScreenReader::rotorTitle(const std::string& asked) const {
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    };
    for (const std::string& title : _driver->rotors())
        if (lower(title) == lower(asked)) return title;
    return asked;
}

bool FoliansBookTextbookScreenReader::run(const std::string& name, const std::vector<std::string>& words, std::string* problem) {
    if (!_driver) {
        *problem = "the screen reader's steps go with --accessibility";
        return false;
    }
    _driver->clearNotifications();
    if (name == "ax") {
        for (const Ref<OBObject>& element : _driver->elements()) printElement(element.get());
    } else if (name == "ax-swipe" || name == "ax-previous") {
        const bool forward = name == "ax-swipe";
        size_t moves = countOf(words[0], name, kMostSwipes);
        if (!_driver->focusedElement() && _driver->focusNext()) printElement(_driver->focusedElement());
        for (size_t i = 0; i < moves && (forward ? _driver->focusNext() : _driver->focusPrevious()); ++i)
            printElement(_driver->focusedElement());
    } else if (name == "ax-activate") {
        _driver->activate();
    } else if (name == "ax-increment" || name == "ax-decrement") {
        // As the swipe up or down does: an element that is not adjustable stays as it was.
        (void)(name == "ax-increment" ? _driver->increment() : _driver->decrement());
    } else if (name == "ax-escape") {
        _driver->escape();
    } else if (name == "ax-scroll") {
        if (!focusPage()) {
            *problem = "no page element to scroll from";
            return false;
        }
        _driver->scrollPage(UXAccessibilityScrollDirection(words[0] == "next" ? kScrollNext : kScrollPrevious));
        // A move into another chapter speaks its page a moment after the move: the step waits for it, a while at most.
        foliansBookRunUntil([&] {
            const auto& heard = _driver->notifications();
            return std::any_of(heard.begin(), heard.end(), [](const UXAccessibilityDriver::Notification& n) {
                return n.number == UXAccessibilityPageScrolledNotification;
            });
        }, kScrollStatusBound);
    } else if (name == "ax-rotor") {
        focusPage();
        OBArray labels;
        for (const Ref<OBObject>& item : _driver->rotorItems(rotorTitle(words[0]))) labels.push_back(OBValue(UXAccessibility::label(item.get())));
        std::printf("%s\n", jsonLine(OBDictionary{{"rotor", OBValue(words[0])}, {"items", OBValue(std::move(labels))}}).c_str());
    } else if (name == "ax-rotor-activate") {
        focusPage();
        const size_t n = countOf(words[1], name, kMostSwipes);
        const std::string title = rotorTitle(words[0]);
        const size_t count = _driver->rotorItems(title).size();
        if (n >= count) {
            *problem = "the rotor \"" + words[0] + "\" has " + std::to_string(count) + " items, from 0";
            return false;
        }
        if (!_driver->activateRotorItem(title, n)) {
            *problem = "item " + std::to_string(n) + " of the rotor \"" + words[0] + "\" was not followed";
            return false;
        }
    }
    return true;
}

// Every notification the step caused, by name, with what it carries: the text spoken, or the label of the
// element it moves the focus to.
void FoliansBookTextbookScreenReader::report() {
    if (!_driver) return;
    printElement(_driver->focusedElement());
    for (const UXAccessibilityDriver::Notification& n : _driver->notifications()) {
        std::string text = UXAccessibilityAttributedString::plainText(n.argument);
        if (text.empty())
            if (Ref<OBObject> object = n.argument.object()) text = UXAccessibility::label(object.get());
        std::printf("%s\n", jsonLine(OBDictionary{{"notification", OBValue(UXAccessibility::notificationName(n.number))},
                                                  {"text", OBValue(text)}}).c_str());
    }
    _driver->clearNotifications();
}
