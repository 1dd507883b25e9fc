// The base reader: page position, turns, jumps and the chrome kept up while the
// screen reader or switch access runs.
#include "app/accessibility/app/reader/FLBookViewControllerAccessibility.h"

#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+DXPluginAdditions.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderGuards.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/reader/FLAccessibilityReaderStatus.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <functional>

namespace {

// Set at the end of registration; handlers that replace a reader method pass it on to reach that
// method.
OBClass* category = nullptr;

// Either technology counts here. Code that asks about the screen reader alone does so directly.
bool assistiveTechnologyRuns() {
    return UXAccessibilityStatus::isScreenReaderRunning() || UXAccessibilityStatus::isSwitchAccessRunning();
}

OBRange currentPages(OBObject* self, OBSel) { return vxaxRangeValueForKey(self, "currentPages"); }

int64_t pageCount(OBObject* self, OBSel) { return vxaxIntegerValueForKey(self, "pageCount"); }

// Goes through the two selectors and not the functions above, so a class that answers them
// differently changes the spoken position too.
std::string localizedScrollStatus(OBObject* self, OBSel) {
    return FLAccessibilityLocalizedPagePosition(obSend<OBRange>(self, obSel("flaxCurrentPages")),
                                                obSend<int64_t>(self, obSel("flaxPageCount")));
}

// Collects the web document views under the reader's view, in the order the subviews are given.
// The result is empty when self is not a view controller or the class is not registered; callers
// must allow for that.
std::vector<Ref<OBObject>> webDocumentViews(OBObject* self, OBSel) {
    std::vector<Ref<OBObject>> views;
    Ref<OBObject> cast = flaxCastAsClass(obClassOf<UXViewController>(), self);
    auto* controller = dynamic_cast<UXViewController*>(cast.get());
    const OBClass* documentView = OBRegistry::shared().classNamed("WebDocumentView");
    if (!controller || !documentView) return views;
    for (const Ref<UXView>& view : controller->view()->_accessibleSubviews())
        if (obIsKindOfClass(view.get(), documentView)) views.push_back(view);
    return views;
}

void turnToPageNumber(OBObject* self, OBSel, int64_t page, bool animated) {
    // Capturing by reference is fine because the block is run before this function returns.
    flaxPerformSafely([&] { obSend<void>(self, obSel("turnToPageNumber:animated:"), page, animated); });
}

void viewDidLoad(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    obSend<void>(self, obSel("_accessibilityLoadAccessibilityInformation"));
}

// Serves both showTOC: and resume:. The selector it was called with is handed on, so each reaches
// its own original.
void thenScreenChanged(OBObject* self, OBSel sel, OBObject* sender) {
    VXAccessibilitySuper(category, self, sel, sender);
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

void sendLayoutChange(OBObject*, OBSel) {
    // Sends a token in place of an element, so the notification names no view to move to.
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification, OBValue(std::string(kVXAXForceUpdateToken)));
}

// The screen reader's scrub turns at once, unanimated, and has the screen read again once the page has settled.
void scrub(OBObject* self, OBSel sel, OBObject* sender) {
    if (!UXAccessibilityStatus::isScreenReaderRunning()) {
        // Without a screen reader the scrub is left wholly to the reader, with its own animation
        // and timing.
        VXAccessibilitySuper(category, self, sel, sender);
        return;
    }
    const int64_t page = vxaxValueForKey(sender, "pageNumber").longLongValue();
    // Tests for the plain selector because the flax one, which this category adds, ends up sending
    // it. A reader that lacks it does not turn, but the layout change below is still sent.
    if (obRespondsToSelector(self, obSel("turnToPageNumber:animated:")))
        obSend<void>(self, obSel("flaxTurnToPageNumber:animated:"), page, false);
    // Held weakly, so a book closed during the delay is not kept alive and the late block does
    // nothing.
    Weak<OBObject> weak(self);
    VXAccessibilityPerformBlockOnMainThreadAfterDelay(
        [weak] {
            if (Ref<OBObject> controller = weak.lock()) obSend<void>(controller.get(), obSel("_axSendLayoutChange"));
        },
        FLAXScrubLayoutChangeDelay);
}

void setControlsVisible(OBObject* self, OBSel sel, bool visible) {
    // Only hiding is refused; a request to show goes through. This form asks about the screen
    // reader alone, while the animated one below also refuses for switch access.
    if (!visible && UXAccessibilityStatus::isScreenReaderRunning()) return;
    VXAccessibilitySuper(category, self, sel, visible);
}

void setControlsVisibleAnimated(OBObject* self, OBSel sel, bool visible, bool animated, std::function<void()> animations,
                                std::function<void(bool)> completion) {
    // A refused call ends here: neither the animations nor the completion is run.
    if (!visible && assistiveTechnologyRuns()) return;
    VXAccessibilitySuper(category, self, sel, visible, animated, std::move(animations), std::move(completion));
}

void didSelectChapter(OBObject* self, OBSel sel, OBObject* toc, FLNavigationInfo* chapter) {
    // Kept on the reader before its own handling runs, so a location selected in the course of
    // that handling finds the chapter in didSelectLocation.
    _axSetAssociatedObject(self, OBValue(Ref<OBObject>(static_cast<OBObject*>(chapter))), OBValue(std::string(FLAXSelectedChapterKey)));
    VXAccessibilitySuper(category, self, sel, toc, chapter);
}

void didSelectLocation(OBObject* self, OBSel sel, OBObject* directory, FLLocation* location) {
    VXAccessibilitySuper(category, self, sel, directory, location);
    // Left there by didSelectChapter. A location picked without a chapter leaves this empty, and
    // the reading line is then sent without a text.
    Ref<OBObject> chapter = _axAssociatedObjectForKey(self, OBValue(std::string(FLAXSelectedChapterKey))).object();
    OBDictionary line;
    const OBClass* entry = OBRegistry::shared().classNamed("FLNavigationInfo");
    // Checks the kind before reading the name, as the associated value comes back as a plain
    // object.
    if (chapter && entry && obIsKindOfClass(chapter.get(), entry)) {
        OBValue name = vxaxValueForKey(chapter.get(), "name");
        // A name that is not a string is left out, so whoever receives the dictionary finds either
        // text or no entry.
        if (name.isString()) line.set(std::string(FLAXReadingLineStringKey), name);
    }
    // The reading line goes out first, then the page scroll, both at once after the jump. The
    // screen change waits for the delayed block.
    UXAccessibility::postNotification(FLAXUpdateCurrentContentReadingLineNotification, OBValue(std::move(line)));
    UXAccessibility::postNotification(UXAccessibilityPageScrolledNotification, OBValue(std::string()));
    Weak<OBObject> weak(self);
    VXAccessibilityPerformBlockOnMainThreadAfterDelay(
        [weak] {
            Ref<OBObject> controller = weak.lock();
            if (!controller) return;
            UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
            // Asked for inside the delayed block, so the views are those present after the jump
            // and not those of the page that was left.
            std::vector<Ref<OBObject>> views = obSend<std::vector<Ref<OBObject>>>(controller.get(), obSel("flaxWebDocumentViews"));
            UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification,
                                              views.empty() ? OBValue() : OBValue(views.back()));
        },
        FLAXContentsJumpDelay);
}

void goToPath(OBObject* self, OBSel sel, std::string path, std::string fragment, bool animated) {
    // Path and fragment are passed on before anything is posted, so the scroll notification
    // follows the jump.
    VXAccessibilitySuper(category, self, sel, path, fragment, animated);
    UXAccessibility::postNotification(UXAccessibilityPageScrolledNotification, OBValue(std::string()));
}

bool performEscape(OBObject* self, OBSel) {
    // Leaves the book by the reader's own library action, with no sender. The gesture counts as
    // handled in every case.
    flaxPerformSafely([&] { obSend<void>(self, obSel("showLibrary:"), static_cast<OBObject*>(nullptr)); });
    return true;
}

void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    static const OBSel handler = obSel("_flaxHandleAssistiveTechStatusChanged:");
    // Loaded again on every layout: registered once, however often.
    for (std::string_view name : {UXAccessibilitySwitchAccessStatusDidChangeNotification, UXAccessibilityScreenReaderStatusDidChangeNotification}) {
        // Removing first keeps this observer to one entry per name. Without it, three loads would
        // call the handler three times for one change.
        center->removeObserver_name_object(self, name, nullptr);
        center->addObserver_selector_name_object(self, handler, name, nullptr);
    }
}

void assistiveTechStatusChanged(OBObject* self, OBSel, OBObject*) {
    // Reacts when a technology is running; when the last one stops, the controls stay as they are.
    if (!assistiveTechnologyRuns()) return;
    // Sent as a message, so it passes through setControlsVisible above, which lets a request to
    // show through.
    FLAccessibilityPerformSafeBlock([self] { obSend<void>(self, obSel("setControlsVisible:"), true); });
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLBookViewControllerAccessibility);

void obRegisterFLBookViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLBookViewControllerAccessibility", "FLBookViewController");
    // The flax selectors are new methods that other code here calls by message; the rest cover
    // methods of the reader. Each handler's parameters must match its selector's parts in number
    // and order.
    d.method("flaxCurrentPages", &currentPages)
        .method("flaxPageCount", &pageCount)
        .method("flaxLocalizedScrollStatus", &localizedScrollStatus)
        .method("flaxWebDocumentViews", &webDocumentViews)
        .method("flaxTurnToPageNumber:animated:", &turnToPageNumber)
        .method("viewDidLoad", &viewDidLoad)
        .method("showTOC:", &thenScreenChanged)
        .method("resume:", &thenScreenChanged)
        .method("_axSendLayoutChange", &sendLayoutChange)
        .method("scrub:", &scrub)
        .method("setControlsVisible:", &setControlsVisible)
        .method("tocViewController:didSelectChapter:", &didSelectChapter)
        .method("directoryContent:didSelectLocation:", &didSelectLocation)
        .method("goToPath:fragment:animated:", &goToPath)
        .method("setControlsVisible:animated:animations:completion:", &setControlsVisibleAnimated)
        .method("accessibilityPerformEscape", &performEscape)
        .method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation)
        .method("_flaxHandleAssistiveTechStatusChanged:", &assistiveTechStatusChanged);
    category = d.categoryClass();
}
