// The picture-book and PDF controller: its toolbar buttons named, its top
// toolbar kept up for the screen reader, and a scrub announcing the page the
// scrubber's callout shows.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityText.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "app/reader/shell/content/FLContentViewController.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

// Set at registration and passed to each super call below, which uses it to find the controller's
// own implementation.
OBClass* category = nullptr;

// The controller's own work comes first, so by the time the screen reader is told of the layout
// change that work has been done.
void contentViewReady(OBObject* self, OBSel sel, FLContentViewController* content) {
    VXAccessibilitySuper(category, self, sel, content);
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification);
}

// Lets the controller hide everything, then brings the top toolbar back. Showing the controls, or
// hiding them with no screen reader running, stays entirely the controller's own behaviour.
void setControlsVisible(OBObject* self, OBSel sel, bool visible, bool animated) {
    VXAccessibilitySuper(category, self, sel, visible, animated);
    if (visible || !UXAccessibilityStatus::isScreenReaderRunning()) return;
    Ref<OBObject> toolbar = vxaxValueForKey(self, "_topToolbar").object();
    static const OBSel setAlpha = obSel("setAlpha:"), updateBottom = obSel("_updateBottomToolbar:");
    if (toolbar) obSend<void>(toolbar.get(), setAlpha, GFFloat(1.0));
    // Comes after the top toolbar is restored, and only where the controller has the method.
    if (obRespondsToSelector(self, updateBottom)) obSend<void>(self, updateBottom, false);
}

// The page number display is looked up after the controller's own viewDidLoad, so one created
// there is found. It is then taken out of the elements the screen reader can land on.
void viewDidLoad(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    static const OBSel notElement = obSel("setIsAccessibilityElement:");
    if (Ref<OBObject> hud = vxaxValueForKey(self, "_pageNumberHUD").object()) obSend<void>(hud.get(), notElement, false);
}

// The item named, and its custom view, which is what the toolbar shows for it.
UXBarButtonItem* labelledItem(OBObject* self, OBSel sel, std::string_view key) {
    UXBarButtonItem* item = VXAccessibilitySuperOr<UXBarButtonItem*>(nullptr, category, self, sel);
    FLAXSetPluginLabel(item, key);
    // The custom view can be read only from an item that exists, hence the test.
    if (item) FLAXSetPluginLabel(item->customView(), key);
    return item;
}

// This getter and the ones after it return the controller's own item and label it on every call,
// so an item rebuilt later is named again when it is next read.
UXBarButtonItem* libraryItem(OBObject* self, OBSel sel) { return labelledItem(self, sel, "library.button"); }
UXBarButtonItem* searchItem(OBObject* self, OBSel sel) { return labelledItem(self, sel, "search.button"); }
UXBarButtonItem* tocItem(OBObject* self, OBSel sel) { return labelledItem(self, sel, "toc.button"); }
UXBarButtonItem* bookmarkItem(OBObject* self, OBSel sel) { return labelledItem(self, sel, "bookmark.button"); }

// The hint goes on both the item and its custom view, as the label does, because the view is what
// the toolbar shows.
UXBarButtonItem* brightnessItem(OBObject* self, OBSel sel) {
    UXBarButtonItem* item = labelledItem(self, sel, "brightness.button");
    static const OBSel setHint = obSel("setAccessibilityHint:");
    if (item) obSend<void>(item, setHint, FLAXPluginText("brightness.button.hint"));
    if (item && item->customView()) obSend<void>(item->customView(), setHint, FLAXPluginText("brightness.button.hint"));
    return item;
}

// The switch's segments are named when they are the grid, list and bookmark views (two without contents).
UXBarButtonItem* directorySwitchItem(OBObject* self, OBSel sel) {
    // The controller's getter runs before _directorySwitch is read, so a switch it creates is
    // already there to be named.
    UXBarButtonItem* item = VXAccessibilitySuperOr<UXBarButtonItem*>(nullptr, category, self, sel);
    Ref<OBObject> control = vxaxValueForKey(self, "_directorySwitch").object();
    const OBValue segments = vxaxValueForKey(control.get(), "_segments");
    const bool suppressed = vxaxBoolValueForKey(vxaxValueForKey(self, "book").object().get(), "suppressTOC");
    if (!segments.isArray()) return item;
    const OBArray& list = segments.array();
    // The names go by position, so they are given only when the count fits: three for grid, list
    // and bookmarks, two when the book suppresses its contents. Any other count leaves the
    // segments as they are instead of naming them wrongly.
    if (list.size() != (suppressed ? 2u : 3u)) return item;
    FLAXSetPluginLabel(list.front().object().get(), "grid.view");
    // Index 1 is the list only in the three-segment form. With two segments it is the bookmarks,
    // which the next line reaches through back().
    if (!suppressed) FLAXSetPluginLabel(list[1].object().get(), "list.view");
    FLAXSetPluginLabel(list.back().object().get(), "bookmark.button");
    return item;
}

// The item is read after the controller has updated it, so the label lands on the current custom
// view. Only that view is named here, not the item.
void updateAudioItem(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    Ref<OBObject> item = vxaxValueForKey(self, "_audioBarButtonItem").object();
    FLAXSetPluginLabel(vxaxValueForKey(item.get(), "customView").object().get(), "audio.options");
}

// The subtitle is spoken before the title: "Chapter 3" and "Page 12" give "Chapter 3, Page 12". An
// empty part is left out, and two empty parts give an empty string, which the caller takes as
// nothing to say.
std::string joinedCallout(OBObject* scrubber) {
    Ref<OBObject> callout = vxaxValueForKey(scrubber, "callout").object();
    const std::string subtitle = vxaxValueForKey(vxaxValueForKey(callout.get(), "subtitle").object().get(), "text").stringValue();
    const std::string title = vxaxValueForKey(vxaxValueForKey(callout.get(), "title").object().get(), "text").stringValue();
    return __VXAccessibilityStringForVariables({OBValue(subtitle), OBValue(title), OBValue(__VXAccessibilityStringForVariablesSentinel)});
}

// The controller handles the scrub first, so the callout is read with whatever text that handling
// gave it.
void scrubValueChanged(OBObject* self, OBSel sel, OBObject* sender) {
    VXAccessibilitySuper(category, self, sel, sender);
    const OBClass* scrubber = obClassNamed("FLScrubberControl");
    // Subclasses of the scrubber pass too. A null sender, or a scrubber class that is not
    // registered, goes to the other branch, which throws only while validation checks are on and
    // otherwise does nothing.
    if (sender && scrubber && obIsKindOfClass(sender, scrubber)) {
        const std::string spoken = joinedCallout(sender);
        if (!spoken.empty()) UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(spoken));
    } else if (VXAccessibilityShouldPerformValidationChecks()) {
        throw OBException("Accessibility", "sender is not a FLScrubber");
    }
}

// The values are thrown away; only the reading matters. A controller whose items were made before
// now gets them named this way.
void loadAccessibilityInformation(OBObject* self, OBSel) {
    // Read by key, so the two getters above run and name their items.
    (void)vxaxValueForKey(self, "_tocBarButtonItem");
    (void)vxaxValueForKey(self, "_directorySwitchBarButtonItem");
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLThumbnailBookViewControllerAccessibility);

void obRegisterFLThumbnailBookViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLThumbnailBookViewControllerAccessibility", "FLThumbnailBookViewController");
    d.method("contentViewReady:", &contentViewReady)
        .method("setControlsVisible:animated:", &setControlsVisible)
        .method("viewDidLoad", &viewDidLoad)
        .method("_libraryBarButtonItem", &libraryItem)
        .method("_searchBarButtonItem", &searchItem)
        .method("_tocBarButtonItem", &tocItem)
        .method("_bookmarkBarButtonItem", &bookmarkItem)
        .method("_brightnessBarButtonItem", &brightnessItem)
        .method("_directorySwitchBarButtonItem", &directorySwitchItem)
        .method("_updateAudioBarButtonItem", &updateAudioItem)
        .method("scrubValueChanged:", &scrubValueChanged)
        .method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation);
    // Taken once the methods are listed; the super calls above depend on it.
    category = d.categoryClass();
}
