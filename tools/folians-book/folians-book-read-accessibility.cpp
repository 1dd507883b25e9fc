#include "tools/folians-book/folians-book-read-accessibility.h"

#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <cstdio>

namespace {


std::string jsonLine(const OBDictionary& fields) {
    std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(fields), 0, nullptr);
    return data ? data->toString() : std::string("{}");
}

// Running text read line by line: the lines its reading content answers, in order (at most a page's worth).
constexpr int64_t kMostLinesPrinted = 1000;

bool readsLines(OBObject* element) { return obConformsToProtocol(element, "UXAccessibilityReadingContent"); }

OBArray linesOf(OBObject* element) {
    static const OBSel content = obSel("accessibilityContentForLineNumber:");
    OBArray lines;
    for (int64_t i = 0; i < kMostLinesPrinted; ++i) {
        std::string line = obSend<std::string>(element, content, i);
        if (line.empty()) break;
        lines.push_back(OBValue(std::move(line)));
    }
    return lines;
}

std::string elementLine(OBObject* element, bool json) {
    if (!json) return UXAccessibilityDriver::describe(element);
    const GFRect f = UXAccessibility::frame(element);
    OBArray actions;
    for (const std::string& name : UXAccessibilityDriver::customActionNames(element)) actions.emplace_back(name);
    OBDictionary fields{{"label", OBValue(UXAccessibility::label(element))},
                        {"value", OBValue(UXAccessibility::value(element))},
                        {"hint", OBValue(UXAccessibility::hint(element))},
                        {"traits", OBValue(int64_t(UXAccessibility::traits(element)))},
                        {"frame", OBValue(OBArray{OBValue(f.origin.x), OBValue(f.origin.y), OBValue(f.size.width),
                                                  OBValue(f.size.height)})},
                        {"actions", OBValue(std::move(actions))}};
    if (readsLines(element)) fields.set("lines", OBValue(linesOf(element)));
    return jsonLine(fields);
}

std::string spokenText(const OBValue& argument) {
    if (Ref<UXAccessibilityAttributedString> spoken = argument.objectAs<UXAccessibilityAttributedString>()) return spoken->string();
    if (Ref<OBObject> object = argument.object()) return UXAccessibility::label(object.get());
    return argument.stringValue();
}

// What the screen reader speaks of its own: announcements and page-scrolled texts.
void printSpoken(const UXAccessibilityDriver& driver, bool json) {
    for (const UXAccessibilityDriver::Notification& n : driver.notifications()) {
        if (n.number != UXAccessibilityAnnouncementNotification && n.number != UXAccessibilityPageScrolledNotification) continue;
        const std::string name = UXAccessibility::notificationName(n.number), text = spokenText(n.argument);
        if (json) std::printf("%s\n", jsonLine(OBDictionary{{"notification", OBValue(name)}, {"text", OBValue(text)}}).c_str());
        else std::printf("notification: %s%s\n", name.c_str(), text.empty() ? "" : (" " + text).c_str());
    }
}

void printFocused(const UXAccessibilityDriver& driver, bool json) {
    if (OBObject* focused = driver.focusedElement()) std::printf("%s%s\n", json ? "" : "focused: ", elementLine(focused, json).c_str());
}

// The page element the scroll gesture starts from: the focused element, else the first of the book's content,
// else the first that reads running text (a PDF page).
void focusPage(UXAccessibilityDriver& driver) {
    if (driver.focusedElement()) return;
    const std::vector<Ref<OBObject>> elements = driver.elements();
    for (const Ref<OBObject>& element : elements)
        if (UXAccessibility::traits(element.get()) & FLAccessibilityTraitBookContent) {
            driver.focus(element.get());
            return;
        }
    for (const Ref<OBObject>& element : elements)
        if (readsLines(element.get())) {
            driver.focus(element.get());
            return;
        }
}

// The platform's scroll direction of a side --scroll takes.
UXAccessibilityScrollDirection scrollDirection(const std::string& side) {
    if (side == "left") return UXAccessibilityScrollDirectionLeft;
    if (side == "right") return UXAccessibilityScrollDirectionRight;
    return side == "next" ? UXAccessibilityScrollDirectionNext : UXAccessibilityScrollDirectionPrevious;
}

}  // namespace

std::string foliansBookAccessibilityElementJSON(OBObject* element) { return elementLine(element, true); }

FoliansBookScreenReader::FoliansBookScreenReader(const FoliansBookAccessibilityOptions& options) : _options(options) {
    if (!options.enabled) return;
    _wasRunning = UXAccessibilityStatus::isScreenReaderRunning();
    UXAccessibilityStatus::setScreenReaderRunning(true);
    // The app's start-up steps over the categories (the book pages' wrapper at once, not 6 s later): without
    // the application the platform would tell, the tool runs them as the application's entry does.
    FLAccessibilitySetStartupConstants();
    // The media core's list first, as the start-up runs it (popovers, sliders, annotation popovers), each name once.
    for (std::string_view name : VXAccessibilityMediaCoreSafeCategoryNames())
        if (!VXAccessibilityIsSafeCategoryInstalled(name)) VXAccessibilityInstallSafeCategory(name);
    FLAccessibilityInstallAppCategories();
    // The reader plug-ins' list as well (their PDF pages, scrubber and rows), each name once.
    for (std::string_view name : DXAccessibilityReaderPluginSafeCategoryNames())
        if (!VXAccessibilityIsSafeCategoryInstalled(name)) VXAccessibilityInstallSafeCategory(name);
    if (!VXAccessibilityIsSafeCategoryInstalled(FLAccessibilityWebContentWrapperCategory))
        VXAccessibilityInstallSafeCategory(FLAccessibilityWebContentWrapperCategory);
}

FoliansBookScreenReader::~FoliansBookScreenReader() {
    if (_options.enabled && !_wasRunning) UXAccessibilityStatus::setScreenReaderRunning(false);
}

void FoliansBookScreenReader::printElements(UXWindow* window) const {
    if (!_options.enabled) return;
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window);
    for (const Ref<OBObject>& element : driver->elements()) std::printf("%s\n", elementLine(element.get(), _options.json).c_str());
}

bool FoliansBookScreenReader::run(UXWindow* window, const std::function<std::optional<int64_t>()>& pageAfter,
                                  const std::function<void()>& settled) const {
    if (!_options.enabled) return true;
    const bool json = _options.json;
    printElements(window);
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window);
    if (_options.swipes)
        for (int i = 0; i <= *_options.swipes && driver->focusNext(); ++i) printFocused(*driver, json);
    if (_options.activate) {
        driver->clearNotifications();
        driver->activate();
        if (settled) settled();
        printSpoken(*driver, json);
        printFocused(*driver, json);
    }
    if (_options.action) {
        if (!driver->focusedElement()) driver->focusNext();
        driver->clearNotifications();
        if (!driver->performCustomAction(*_options.action)) {
            std::fprintf(stderr, "folians-book: the focused element performed no action \"%s\"\n", _options.action->c_str());
            return false;
        }
        printSpoken(*driver, json);
        printFocused(*driver, json);
    }
    if (_options.scroll) {
        focusPage(*driver);
        driver->clearNotifications();
        driver->scrollPage(scrollDirection(*_options.scroll));
        // The turn ends with the new page laid out; what it spoke is printed after it.
        const std::optional<int64_t> page = pageAfter();
        printSpoken(*driver, json);
        if (json) std::printf("%s\n", jsonLine(OBDictionary{{"page", page ? OBValue(*page) : OBValue()}}).c_str());
        else std::printf("page: %s\n", page ? std::to_string(*page).c_str() : "unknown");
    }
    return true;
}
