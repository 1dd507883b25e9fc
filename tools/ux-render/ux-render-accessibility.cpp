/*
 * Turns the screen reader on for a run, sets control properties from a tree's keys, and prints
 * what the reader finds in a window, as plain text or as one JSON object a line. The constructor
 * saves the setting and loads the accessibility support before print walks the window. One driver
 * then goes through swipes, activation, a custom action and value steps in that order, so a later
 * stage starts from the focus and view state the earlier one left. The destructor puts the setting
 * back, so the object has to outlive the printing.
 */
#include "tools/ux-render/ux-render-accessibility.h"
#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPageControl.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <algorithm>
#include <cstdio>

namespace {

// A dictionary that cannot be serialized still gives a line, "{}", so the number of printed lines
// does not change.
std::string jsonLine(const OBDictionary& fields) {
    std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(fields), 0, nullptr);
    return data ? data->toString() : std::string("{}");
}

// The hyperlinks of a text rep the walk finds, over their characters.
OBArray linksOf(OBObject* element) {
    // Stays empty for an element that is no text rep or has no storage, and elementLine then
    // leaves the "links" key out.
    OBArray links;
    auto* rep = dynamic_cast<RVWPRep*>(element);
    RVWPStorage* storage = rep ? rep->storage() : nullptr;
    if (!storage) return links;
    storage->enumerateSmartFieldsWithAttributeKind_inRange_usingBlock(
        RVWPSmartFieldKindHyperlink, storage->range(), [&](RVWPSmartField* field, OBRange range) {
            // The URL is read through its pointer below, so a link without one is passed over.
            auto* link = dynamic_cast<RVWPHyperlinkField*>(field);
            if (!link || !link->url()) return;
            OBDictionary entry;
            // Counted in the storage's characters: [9, 5] over "Read the guide online" is the word
            // "guide".
            entry.set("range", OBValue(OBArray{OBValue(int64_t(range.location)), OBValue(int64_t(range.length))}));
            entry.set("url", OBValue(link->url()->absoluteString()));
            links.emplace_back(std::move(entry));
        });
    return links;
}

// Plain text is left to the driver's own description. In JSON the keys from label to actions are
// present even when empty, while links and math appear only when there is something to put in
// them.
std::string elementLine(OBObject* element, bool json) {
    if (!json) return UXAccessibilityDriver::describe(element);
    GFRect f = UXAccessibility::frame(element);
    OBDictionary fields;
    fields.set("label", OBValue(UXAccessibility::label(element)));
    fields.set("value", OBValue(UXAccessibility::value(element)));
    fields.set("hint", OBValue(UXAccessibility::hint(element)));
    fields.set("traits", OBValue(int64_t(UXAccessibility::traits(element))));
    fields.set("frame", OBValue(OBArray{OBValue(f.origin.x), OBValue(f.origin.y), OBValue(f.size.width), OBValue(f.size.height)}));
    OBArray actions;
    for (const std::string& name : UXAccessibilityDriver::customActionNames(element)) actions.emplace_back(name);
    fields.set("actions", OBValue(std::move(actions)));
    if (OBArray links = linksOf(element); !links.empty()) fields.set("links", OBValue(std::move(links)));
    // An equation's structure, as the screen reader explores it.
    static const OBSel mathSel = obSel("accessibilityMathEquation");
    // The selector is checked before it is sent, as not all elements implement it. An answer that
    // is no dictionary, or an empty one, counts as no structure.
    if (obRespondsToSelector(element, mathSel))
        if (OBValue math = obSend<OBValue>(element, mathSel); math.isDictionary() && !math.dictionary().empty())
            fields.set("math", std::move(math));
    return jsonLine(fields);
}

// The order of the tests matters: spoken text is itself an object, so it is tried before the
// general case, which would read the object's label instead of its string. An argument holding no
// object falls through to its string value.
std::string argumentText(const OBValue& argument) {
    if (Ref<UXAccessibilityAttributedString> spoken = argument.objectAs<UXAccessibilityAttributedString>())
        return spoken->string();
    if (Ref<OBObject> object = argument.object()) return UXAccessibility::label(object.get());
    return argument.stringValue();
}

// The text form adds the argument after a space only when it is not empty; the JSON form has both
// keys in either case.
std::string notificationLine(const UXAccessibilityDriver::Notification& n, bool json) {
    const std::string name = UXAccessibility::notificationName(n.number);
    const std::string argument = argumentText(n.argument);
    if (!json) return "notification: " + name + (argument.empty() ? "" : " " + argument);
    OBDictionary fields;
    fields.set("notification", OBValue(name));
    fields.set("argument", OBValue(argument));
    return jsonLine(fields);
}

// Prints what the driver has gathered since its last clearNotifications, so callers clear just
// before the step they want to report.
void printNotifications(const UXAccessibilityDriver& driver, bool json) {
    for (const UXAccessibilityDriver::Notification& n : driver.notifications()) std::printf("%s\n", notificationLine(n, json).c_str());
}

}  // namespace

// The view's class decides which keys are read. A key of the wrong type is ignored, and a view of
// another class passes through unchanged with true.
bool applyAccessibilityControlKeys(UXView* view, const OBValue& d, const std::string& folder, bool& handled) {
    // Set first, so the caller gets a defined answer on the failing path too.
    handled = false;
    if (auto* button = dynamic_cast<UXButton*>(view)) {
        if (d["title"].isString()) button->setTitle_forState(d["title"].string(), UXControlStateNormal);
        if (d["image"].isString()) {
            std::string path = d["image"].string();
            // A relative name is joined to the folder, so "a.png" in "/t" becomes "/t/a.png"; an
            // absolute one is used as it stands.
            if (!path.empty() && path[0] != '/') path = folder + "/" + path;
            Ref<UXImage> image = UXImage::imageWithContentsOfFile(path);
            if (!image) {
                std::fprintf(stderr, "ux-render: cannot read the image %s\n", path.c_str());
                return false;
            }
            button->setImage_forState(image, UXControlStateNormal);
            handled = true;
        }
    } else if (auto* slider = dynamic_cast<UXSlider*>(view)) {
        if (d["value"].isNumber()) slider->setValue(float(d["value"].doubleValue()));
    } else if (auto* scroll = dynamic_cast<UXScrollView*>(view)) {
        if (d["pages"].isNumber()) {
            // Held between 1 and 1000: 0 still gives one page, and 3 in a view 320 wide gives
            // content 960 wide. The width comes from the bounds, so the view needs its frame by
            // now.
            const double pages = std::max(1.0, std::min(d["pages"].doubleValue(), 1000.0));
            scroll->setContentSize({view->bounds().size.width * pages, view->bounds().size.height});
            scroll->setPagingEnabled(true);
        }
    } else if (auto* dots = dynamic_cast<UXPageControl*>(view)) {
        // The dots beside a paged scroll view ("RVKPageControl" for the engine's, whose value the scroll view speaks).
        if (d["pages"].isNumber()) dots->setNumberOfPages(int64_t(std::max(0.0, std::min(d["pages"].doubleValue(), 1000.0))));
        // Counts from 0, and is set after the number of pages it belongs to.
        if (d["page"].isNumber()) dots->setCurrentPage(int64_t(std::max(0.0, std::min(d["page"].doubleValue(), 1000.0))));
    }
    return true;
}

UXRenderScreenReader::UXRenderScreenReader(const UXRenderAccessibilityOptions& options) : _options(options) {
    if (!options.enabled) return;
    // Has to be read before the next line overwrites it; the destructor decides by it.
    _wasRunning = UXAccessibilityStatus::isScreenReaderRunning();
    UXAccessibilityStatus::setScreenReaderRunning(true);
    // Without an application to tell, the tool loads the engine's support as the application's entry does.
    if (OBClass* controller = OBRegistry::shared().classNamed("RVAccessibility"))
        if (Ref<OBObject> shared = obSend<Ref<OBObject>>(controller, obSel("sharedInstance")))
            obSend<void>(shared.get(), obSel("loadAccessibilitySupport"));
    // The app's start-up installs the media core's categories (the pass-through views that leave what lies behind
    // them readable, the toolkit's controls), then its screens' (those this program links), as the app's entry does.
    FLAccessibilitySetStartupConstants();
    // Names already installed are skipped, so a second reader in the same process does not install
    // them twice.
    for (std::string_view name : VXAccessibilityMediaCoreSafeCategoryNames())
        if (!VXAccessibilityIsSafeCategoryInstalled(name)) VXAccessibilityInstallSafeCategory(name);
    FLAccessibilityInstallAppCategories();
}

// Switches the reader off only if this object switched it on. The categories and the engine's
// support stay loaded.
UXRenderScreenReader::~UXRenderScreenReader() {
    if (_options.enabled && !_wasRunning) UXAccessibilityStatus::setScreenReaderRunning(false);
}

// Returns true at once when accessibility was not asked for, and false only when the custom action
// was not performed; what was printed before that failure stays printed.
bool UXRenderScreenReader::print(UXWindow* window) const {
    const UXRenderAccessibilityOptions& options = _options;
    if (!options.enabled) return true;
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window);
    for (const Ref<OBObject>& element : driver->elements()) std::printf("%s\n", elementLine(element.get(), options.json).c_str());
    if (options.swipes) {
        // The first move lands on the first element, so the count is inclusive: 1 prints two
        // focused lines. The loop ends early when focusNext finds nowhere to go.
        for (int i = 0; i <= *options.swipes && driver->focusNext(); ++i)
            std::printf("%s%s\n", options.json ? "" : "focused: ", elementLine(driver->focusedElement(), options.json).c_str());
    }
    if (options.activate) {
        // Drops what the swipes gathered, so the lines printed next belong to the activation.
        driver->clearNotifications();
        driver->activate();
        printNotifications(*driver, options.json);
        // What the activation animates (a page turning to a thumbnail's item) comes to rest before the element
        // is read again.
        OBTestPump::runFor(0.5);
        // The element again, as its activation left it (a cell selected, a control changed).
        if (OBObject* focused = driver->focusedElement())
            std::printf("%s%s\n", options.json ? "" : "focused: ", elementLine(focused, options.json).c_str());
    }
    if (options.action) {
        // Without a swipe before it nothing may be focused, and the action then goes to the first
        // element.
        if (!driver->focusedElement()) driver->focusNext();
        driver->clearNotifications();
        if (!driver->performCustomAction(*options.action)) {
            std::fprintf(stderr, "ux-render: the focused element performed no action \"%s\"\n", options.action->c_str());
            return false;
        }
        printNotifications(*driver, options.json);
        std::printf("%s%s\n", options.json ? "" : "focused: ", elementLine(driver->focusedElement(), options.json).c_str());
    }
    // Increments come before decrements: 2 and 1 give up, up, down.
    for (int i = 0; i < options.increments + options.decrements; ++i) {
        driver->clearNotifications();
        if (i < options.increments) driver->increment();
        else driver->decrement();
        // The engine's layout-changed notification is coalesced over a quarter second.
        OBTestPump::runFor(0.3);
        if (OBObject* focused = driver->focusedElement())
            std::printf("%s%s\n", options.json ? "" : "focused: ", elementLine(focused, options.json).c_str());
        printNotifications(*driver, options.json);
    }
    // The picture shows what the steps changed.
    UXTransaction::flush();
    return true;
}
