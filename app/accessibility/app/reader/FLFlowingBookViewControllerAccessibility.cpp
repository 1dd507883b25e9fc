// The flowing reader: names for its chrome, the jump buttons' pages, the
// bookmark button's state, note markers, the scrubber's spoken page, and the
// speak-screen colours of its theme.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderGuards.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/VXCommonCoreAccessibility.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXBarButtonItem.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/shell/content/FLContentViewController.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <limits>

namespace {

// Filled in at registration. The wrappers below pass it to `VXAccessibilitySuper` to reach the
// reader's own method.
OBClass* category = nullptr;
// The page last announced by a scrub (none before the first).
int64_t lastAnnouncedPage = std::numeric_limits<int64_t>::min();

// Reads a member by its name at run time. The result can be null, so callers either test it or
// hand it to a helper that accepts null.
Ref<OBObject> field(OBObject* self, std::string_view name) { return vxaxValueForKey(self, name).object(); }

// A bar item's words go to the view that shows it too: the screen reader reads the view.
void setOnItemAndView(OBObject* object, const char* setter, const std::string& text) {
    // Accepting null here lets callers pass on a field without testing it first.
    if (!object) return;
    obSend<void>(object, obSel(setter), text);
    if (Ref<OBObject> view = vxaxValueForKey(object, "customView").object()) obSend<void>(view.get(), obSel(setter), text);
}

void setLabel(OBObject* object, const std::string& label) { setOnItemAndView(object, "setAccessibilityLabel:", label); }

void setHint(OBObject* object, const std::string& hint) { setOnItemAndView(object, "setAccessibilityHint:", hint); }

void labelField(OBObject* self, std::string_view name, std::string_view key) { setLabel(field(self, name).get(), FLAXLocString(key)); }

Ref<OBObject> contentContainerViewController(OBObject* self, OBSel) {
    return flaxCastAsClass(obClassOf<UXViewController>(), field(self, "contentContainerViewController").get());
}

// The selected text is read before the reader's own method makes the marker. With text, the label
// is the `annotation.for` format filled with it; without, the plain `annotation` string. A null
// marker is handed back as it is.
Ref<UXButton> addNote(OBObject* self, OBSel sel, DXAnnotation* annotation, FLContentViewController* content) {
    const std::string text = vxaxValueForKey(annotation, "annotationSelectedText").stringValue();
    Ref<UXButton> marker = VXAccessibilitySuper<Ref<UXButton>>(category, self, sel, annotation, content);
    if (!marker) return marker;
    setLabel(marker.get(), text.empty() ? FLAXLocString("annotation") : obStringWithFormat(FLAXLocString("annotation.for"), text));
    setHint(marker.get(), FLAXLocString("annotation.hint"));
    return marker;
}

// The reader's own setup runs first, so a label set here is not overwritten by it. The page is
// asked of the history entry under the pagination controller's current lookup key. With no entry,
// no string key or no matching selector, the button keeps the label it has.
void configureJumpButton(OBObject* self, OBSel sel, FLToolbarButton* button, FLHistoryEntity* entry) {
    VXAccessibilitySuper(category, self, sel, button, entry);
    Ref<OBObject> pagination = field(self, "paginationController");
    const OBValue key = vxaxValueForKey(pagination.get(), "currentLookupKey");
    static const OBSel pageSel = obSel("pageForLookupKey:");
    if (!entry || !key.isString() || !obRespondsToSelector(entry, pageSel)) return;
    const int64_t page = obSend<int64_t>(entry, pageSel, key.string());
    // The largest int64_t means that the entry has no page under this key. Going on would speak
    // that huge number as a page.
    if (page == std::numeric_limits<int64_t>::max()) return;
    std::string_view format;
    // The direction is told by comparing the button with the two fields: the one held in
    // `_jumpBackButton` gets `jump.back.to.page`, filled with the localized number. The null test
    // stops a null button from matching a field that is itself null. Other buttons are left alone.
    if (button && static_cast<OBObject*>(button) == field(self, "_jumpBackButton").get()) format = "jump.back.to.page";
    else if (button && static_cast<OBObject*>(button) == field(self, "_jumpAheadButton").get()) format = "jump.ahead.to.page";
    else return;
    setLabel(button, obStringWithFormat(FLAXLocString(format), vxaxLocalizedNumber(OBValue(page))));
}

void updateBookmarksButton(OBObject* self, OBSel) {
    Ref<OBObject> button = field(self, "_bookmarkButton");
    if (!button) return;
    setLabel(button.get(), FLAXLocString("page.bookmark"));
    // The name is already set at this point, so a button that is not a `UXControl` still has its
    // label and goes without a value.
    auto* control = dynamic_cast<UXControl*>(button.get());
    if (!control) return;
    // The state is read from what a tap would do. If the last touch-up action is `bookmarkPage:`,
    // a tap would add a bookmark, so the value is off; `unbookmarkPage:` means on. With another
    // action the value stays as it was, so renaming either action means changing these strings
    // too.
    const std::vector<std::string> actions = control->actionsForTarget_forControlEvent(self, UXControlEventTouchUpInside);
    if (actions.empty()) return;
    if (actions.back() == "bookmarkPage:") obSend<void>(control, obSel("setAccessibilityValue:"), FLAXLocString("bookmark.off"));
    else if (actions.back() == "unbookmarkPage:") obSend<void>(control, obSel("setAccessibilityValue:"), FLAXLocString("bookmark.on"));
}

UXBarButtonItem* tocBarButtonItem(OBObject* self, OBSel sel) {
    UXBarButtonItem* item = VXAccessibilitySuperOr<UXBarButtonItem*>(nullptr, category, self, sel);
    if (item) setLabel(item->customView(), FLAXLocString("toc.button"));
    return item;
}

// The selector is private to accessibility, so the object is asked whether it answers before it is
// sent.
void markNotFirst(OBObject* object) {
    static const OBSel notFirst = obSel("_setAccessibilityIsNotFirstElement:");
    if (object && obRespondsToSelector(object, notFirst)) obSend<void>(object, notFirst, true);
}

// Runs after `viewDidLoad` and again at each `viewWillLayoutSubviews`, so each step must bear
// repeating: it sets fixed values and adds nothing up. Fields that are null are passed over and
// picked up by a later run.
void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    // As this also runs at layout, chrome that was hidden comes back at the next pass while a
    // screen reader is running.
    if (UXAccessibilityStatus::isScreenReaderRunning()) obSend<void>(self, obSel("setControlsVisible:animated:"), true, true);
    Ref<OBObject> font = field(self, "_fontBarButtonItem"), search = field(self, "_searchBarButtonItem");
    setLabel(font.get(), FLAXLocString("font.button"));
    setHint(font.get(), FLAXLocString("font.button.hint"));
    setLabel(search.get(), FLAXLocString("search.button"));
    // Keeps the font and search items from being taken as the first element to read.
    markNotFirst(font.get());
    markNotFirst(search.get());
    labelField(self, "_libraryBarButtonItem", "library.button");
    labelField(self, "_resumeBarButtonItem", "resume.button");
    obSend<void>(self, obSel("_accessibilityUpdateBookmarksButton"));
    // Title and author share one identification, so it finds the pair but cannot tell one from the
    // other.
    for (std::string_view name : {"_titleLabel", "_authorLabel"})
        if (Ref<OBObject> label = field(self, name)) vxaxSetIdentification(label.get(), "BookTopLabel");
    // The trait is set, not added, so it replaces the traits the jump buttons had and they are
    // spoken as links.
    for (std::string_view name : {"_jumpAheadButton", "_jumpBackButton"})
        if (Ref<OBObject> button = field(self, name)) obSend<void>(button.get(), obSel("setAccessibilityTraits:"), UXAccessibilityTraitLink);
    labelField(self, "_actionButton", "action.button");
    for (std::string_view name : {"_pageCountLabel", "_secondaryPageCountLabel"})
        if (Ref<OBObject> label = field(self, name)) vxaxSetIdentification(label.get(), "PageCountLabel");
    // The result is dropped on purpose: the call is made for the label that `tocBarButtonItem`
    // puts on the item's view.
    obSend<UXBarButtonItem*>(self, obSel("_tocBarButtonItem"));
    obSend<void>(self, obSel("_flaxUpdateSpeakScreenColorsForCurrentAppearance"));
}

// Serves both `viewDidLoad` and `viewWillLayoutSubviews`. The reader's own method goes first, so
// that controls it creates exist by the time they are named.
void thenLoad(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    obSend<void>(self, obSel("_accessibilityLoadAccessibilityInformation"));
}

// The label is still shown, but the screen reader does not stop on it.
Ref<UXLabel> newPageMarginLabel(OBObject* self, OBSel sel) {
    Ref<UXLabel> label = VXAccessibilitySuper<Ref<UXLabel>>(category, self, sel);
    if (label) obSend<void>(label.get(), obSel("setIsAccessibilityElement:"), false);
    return label;
}

// No callout and no title both give an empty string, so the two readings in `scrubValueChanged`
// can be compared without null checks.
std::string calloutTitle(OBObject* self) {
    Ref<OBObject> title = vxaxValueForKey(field(self, "_scrubberCallout").get(), "_title").object();
    return title ? UXAccessibility::label(title.get()) : std::string();
}

// The reader's own method may retitle the callout, so the title is read on both sides of it. If
// the title stays the same, only the page is spoken; if it changed, the new title is joined on
// after the page.
void scrubValueChanged(OBObject* self, OBSel sel, OBObject* scrubber) {
    const std::string before = calloutTitle(self);
    VXAccessibilitySuper(category, self, sel, scrubber);
    const std::string after = calloutTitle(self);
    const int64_t page = vxaxIntegerValueForKey(scrubber, "_pageNumber");
    // Only the last page is remembered, in one value for all readers. Scrubbing 5, 5, 6, 5
    // therefore speaks 5, 6 and 5: the repeat is silent, the return is not. The starting value is
    // the least int64_t, which no page number reaches, so the first scrub is spoken.
    if (page != lastAnnouncedPage) {
        const std::string text = obStringWithFormat(FLAXLocString("page.num"), OBValue(page));
        // The sentinel closes the list of strings to join and is not itself spoken.
        UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification,
                                          OBValue(before == after ? text
                                                                  : __VXAccessibilityStringForVariables(
                                                                        {OBValue(text), OBValue(after), OBValue(__VXAccessibilityStringForVariablesSentinel)})));
    }
    lastAnnouncedPage = page;
}

// While a screen reader runs the request is dropped whole, without reaching the reader's own
// method, so the controls stay up.
void hidePageControls(OBObject* self, OBSel sel, OBObject* sender) {
    if (UXAccessibilityStatus::isScreenReaderRunning()) return;
    VXAccessibilitySuper(category, self, sel, sender);
}

// The spoken value is derived from the button's current action, so it is refreshed only after the
// reader has had its chance to swap that action.
void updateBookmarkButton(OBObject* self, OBSel sel, bool animated) {
    VXAccessibilitySuper(category, self, sel, animated);
    obSend<void>(self, obSel("_accessibilityUpdateBookmarksButton"));
}

// Shared by `bookmarkPage:` and `unbookmarkPage:`. The notification follows the reader's own
// method, so that the screen is read again with the change already made.
void thenLayoutChanged(OBObject* self, OBSel sel, OBObject* sender) {
    VXAccessibilitySuper(category, self, sel, sender);
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification);
}

// The order matters: the colours are looked up from the reader's `appearanceStyle`, not from the
// argument, so the new style has to be in place first.
void applyAppearanceStyle(OBObject* self, OBSel sel, int64_t style) {
    VXAccessibilitySuper(category, self, sel, style);
    obSend<void>(self, obSel("_flaxUpdateSpeakScreenColorsForCurrentAppearance"));
}

// The theme stays null if the reader does not answer `themeForStyle:`, and the result is checked
// against `VXTheme` by name at run time. The caller must expect null.
Ref<OBObject> themeForStyle(OBObject* self, OBSel, int64_t style) {
    Ref<OBObject> theme;
    static const OBSel themeSel = obSel("themeForStyle:");
    flaxPerformSafely([&] {
        if (obRespondsToSelector(self, themeSel)) theme = obSend<Ref<OBObject>>(self, themeSel, style);
    });
    return flaxCastAsClass(OBRegistry::shared().classNamed("VXTheme"), theme.get());
}

int64_t appearanceStyle(OBObject* self, OBSel) { return vxaxIntegerValueForKey(self, "appearanceStyle"); }

// The colours go to one shared object, so the reader that updates last decides them. With no theme
// the earlier colours stay.
void updateSpeakScreenColors(OBObject* self, OBSel) {
    const int64_t style = obSend<int64_t>(self, obSel("_flaxAppearanceStyle"));
    Ref<OBObject> theme = obSend<Ref<OBObject>>(self, obSel("_flaxThemeForStyle:"), style);
    if (!theme) return;
    VXCommonCoreAccessibility* shared = VXCommonCoreAccessibility::sharedInstance();
    shared->setPreferredSpeakScreenHighlightColor(vxaxValueForKey(theme.get(), "speakScreenHighlightColor").objectAs<UXColor>().get());
    shared->setPreferredSpeakScreenUnderlineColor(vxaxValueForKey(theme.get(), "speakScreenUnderlineColor").objectAs<UXColor>().get());
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLFlowingBookViewControllerAccessibility);

// Where two selectors share a function, the `sel` it receives tells them apart and is passed on to
// the super call. Functions that take no named selector replace a method or answer a new one,
// without calling on.
void obRegisterFLFlowingBookViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLFlowingBookViewControllerAccessibility", "FLFlowingBookViewController");
    d.method("flaxContentContainerViewController", &contentContainerViewController)
        .method("_addNoteForAnnotation:inContent:", &addNote)
        .method("_configureJumpButton:historyEntity:", &configureJumpButton)
        .method("_accessibilityUpdateBookmarksButton", &updateBookmarksButton)
        .method("_tocBarButtonItem", &tocBarButtonItem)
        .method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation)
        .method("viewDidLoad", &thenLoad)
        .method("viewWillLayoutSubviews", &thenLoad)
        .method("newPageMarginLabel", &newPageMarginLabel)
        .method("scrubValueChanged:", &scrubValueChanged)
        .method("hidePageControls:", &hidePageControls)
        .method("updateBookmarkButton:", &updateBookmarkButton)
        .method("bookmarkPage:", &thenLayoutChanged)
        .method("unbookmarkPage:", &thenLayoutChanged)
        .method("applyAppearanceStyle:", &applyAppearanceStyle)
        .method("_flaxThemeForStyle:", &themeForStyle)
        .method("_flaxAppearanceStyle", &appearanceStyle)
        .method("_flaxUpdateSpeakScreenColorsForCurrentAppearance", &updateSpeakScreenColors);
    // The wrappers read this at each call, so it has to be set before a reader is used.
    category = d.categoryClass();
}
