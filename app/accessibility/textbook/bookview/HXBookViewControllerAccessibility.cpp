// The book view speaks its toolbar, keeps it on screen while an assistive
// technology runs, hides the pages' elements behind the contents, glossary and
// notes, and puts the focus back where it was when those close.
#include "app/accessibility/textbook/bookview/HXBookViewControllerAccessibility.h"

#include "app/accessibility/app/VXCommonCoreAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/navigation/HXTOCViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <array>
#include <filesystem>
#include <string>

namespace {

// Holds the category's class, which the replacements pass to reach the implementation they wrap.
// Registration assigns it as its last step.
OBClass* category = nullptr;

// Ties the start of an image's file name to the keys of the label and hint that a button showing
// it gets.
struct Prefix {
    std::string_view prefix;
    HXToolbarButtonAccessibilityKeys keys;
};
// Searched from the top, and the first match wins, so an entry that begins with another entry's
// whole prefix must stand above it. No present entry begins with another, so their order doesn't
// matter yet. Suffixes need no entries of their own: "fl_tb_icon_bookmark-N" is caught by
// "fl_tb_icon_bookmark".
constexpr std::array kPrefixes{
    Prefix{"fl_tb_icon_list", {"toc.and.glossary.button", {}}},
    Prefix{"fl_tb_icon_study", {"annotation.button", {}}},
    Prefix{"fl_tb_icon_brightness", {"brightness.button", {}}},
    Prefix{"HXToolbar-Icon_Appearance", {"font.size.and.brightness.button", {}}},
    Prefix{"fl_tb_icon_search", {"search.button", {}}},
    Prefix{"fl_tb_icon_bookmark", {"bookmark.button", "bookmark.button.hint"}},
    Prefix{"fl_tb_icon_back_chevron", {"library.button", {}}},
};

// The buttons by role: key, label, hint.
struct RoleLabel {
    // The key is the controller's property that holds the button; label and hint are string table
    // keys, not spoken text.
    std::string_view key, label, hint;
};
// A button left out of this table keeps the label it already has, such as one given by its image
// name. An empty hint means the button's present hint is left alone.
constexpr std::array kRoleLabels{
    RoleLabel{"bookmarkToolbarButton", "bookmark.button", "bookmark.button.hint"},
    RoleLabel{"displaySettingsToolbarButton", "font.size.and.brightness.button", {}},
    RoleLabel{"searchToolbarButton", "search.button", {}},
    RoleLabel{"notesToolbarButton", "annotation.button", {}},
    RoleLabel{"tocGlossaryButton", "toc.and.glossary.button", {}},
    RoleLabel{"buyButton", "buy.button", {}},
};

// Only the addresses of these two constants count: they are the keys under which values are
// attached to the controller. Their contents are never read, and each purpose needs a constant of
// its own.
const char kGlossaryFromPopover = 0;
const char kNotesOrigin = 0;

// Gates what serves both technologies, the toolbar above all. Code that concerns the spoken focus
// alone asks for the screen reader directly.
bool assistiveTechnologyRuns() {
    return UXAccessibilityStatus::isScreenReaderRunning() || UXAccessibilityStatus::isSwitchAccessRunning();
}

void postScreenChanged() { UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification); }

// Runs the wrapped implementation for replacements that return nothing. Arguments are taken by
// value, so a string that came in by reference goes on as a copy.
template <class... A>
void own(OBObject* self, OBSel sel, A... args) {
    // A class without the wrapped method is passed over quietly, and the replacement still does
    // its own part.
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, args...);
}

// Views the object as the named category, so that callers can send it that category's added
// methods.
OBObject* castToCategory(std::string_view name, OBObject* object) {
    return __RVAccessibilityCastAsSafeCategory(RVAccessibilitySafeCategoryClassNamed(name), object, true);
}

// Reads the button by property name and checks its class, so that the getters registered below
// hand out a UXButton or nothing.
UXButton* buttonForKey(OBObject* self, std::string_view key) {
    Ref<OBObject> object = rvaxValueForKey(self, key).object();
    return static_cast<UXButton*>(__RVAccessibilityCastAsClass(obClassOf<UXButton>(), object.get(), true));
}

// Looks up both keys in the localized table. An empty hint key writes nothing, so it doesn't clear
// a hint set earlier.
void label(OBObject* button, std::string_view labelKey, std::string_view hintKey) {
    obSend<void>(button, obSel("setAccessibilityLabel:"), HXAccessibilityLocalizedString(labelKey));
    if (!hintKey.empty()) obSend<void>(button, obSel("setAccessibilityHint:"), HXAccessibilityLocalizedString(hintKey));
}

// Takes the colours from the theme as it is at the time of the call, so it has to run again after
// each theme change.
void updateSpeakScreenColors(OBObject* self, OBSel) {
    Ref<OBObject> value = rvaxValueForKey(self, "theme").object();
    auto* theme = static_cast<VXTheme*>(__RVAccessibilityCastAsClass(obClassOf<VXTheme>(), value.get(), true));
    VXCommonCoreAccessibility* shared = VXCommonCoreAccessibility::sharedInstance();
    // Without a theme of the expected class, or without the shared object, the colours set earlier
    // stay in force.
    if (!theme || !shared) return;
    shared->setPreferredSpeakScreenHighlightColor(theme->speakScreenHighlightColor().get());
    shared->setPreferredSpeakScreenUnderlineColor(theme->speakScreenUnderlineColor().get());
}

// Labels by role, whatever image a button shows at the time. It can run any number of times: each
// run writes the same labels again.
void applyAccessibilityInfo(OBObject* self, OBSel) {
    for (const RoleLabel& role : kRoleLabels)
        if (OBObject* button = rvaxValueForKey(self, role.key).object().get())
            if (__RVAccessibilityCastAsClass(obClassOf<UXButton>(), button, true)) label(button, role.label, role.hint);
    // Sent as a message rather than called directly, like most steps here, so the registered
    // method is what runs.
    obSend<void>(self, obSel("_hxaxUpdateSpeakScreenColorsForCurrentTheme"));
}

// Stands in for the controller's own labelling, since the wrapped implementation isn't called. A
// button without a known image therefore gets no label here.
void applyLabelForButton(OBObject*, OBSel, UXButton* button, const std::string& imageName) {
    if (!button) return;
    // For "fl_tb_icon_bookmark-P" the prefix table yields "bookmark.button" with its hint, and
    // both are written. For "fl_tb_icon_search" the hint key is empty, so only the label is.
    if (std::optional<HXToolbarButtonAccessibilityKeys> keys = HXToolbarButtonAccessibilityKeysForImageName(imageName)) {
        label(button, keys->label, keys->hint);
        return;
    }
    // An unknown image leaves the button as it was, and is reported only while validation checks
    // are on, so that a new toolbar image without an entry gets noticed.
    if (RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("No label found for image named: %@", imageName);
}

// The other methods reach the pages through this getter, since the hxax methods they send belong
// to the category it casts to.
Ref<OBObject> documentViewController(OBObject* self, OBSel) {
    return castToCategory("HXDocumentViewControllerAccessibility", rvaxValueForKey(self, "documentViewController").object().get());
}

Ref<OBObject> toolbarController(OBObject* self, OBSel) {
    return castToCategory("HXToolbarControllerAccessibility", rvaxValueForKey(self, "toolbarController").object().get());
}

// Hides or shows the whole page view for assistive technologies at one point, the root view,
// rather than element by element. Without a pages' controller or a loaded view it does nothing.
void setDocumentElementsHidden(OBObject* self, bool hidden) {
    Ref<OBObject> pages = obSend<Ref<OBObject>>(self, obSel("hxaxDocumentViewController"));
    if (Ref<OBObject> view = pages ? rvaxValueForKey(pages.get(), "view").object() : nullptr)
        obSend<void>(view.get(), obSel("setAccessibilityElementsHidden:"), hidden);
}

// Asks for the toolbar without animation. The request goes through the replaced
// showToolbarAnimated:, which can still turn it down while the intro media plays.
void showToolbarIfAppropriate(OBObject* self, OBSel) {
    if (!assistiveTechnologyRuns()) return;
    __RVAccessibilityPerformSafeBlock([self] { obSend<void>(self, obSel("showToolbarAnimated:"), false); });
}

// Asks the controller through one of its private methods, hence the safe block. If the block
// assigns nothing, the result starts and stays null, and null is what gets cast.
Ref<OBObject> selectedTOCViewController(OBObject* self, OBSel) {
    Ref<OBObject> selected;
    __RVAccessibilityPerformSafeBlock([&] {
        // The plain pointer is put into a counted reference at once, so the controller is held
        // beyond the block.
        selected = Ref<OBObject>(obSend<HXTOCViewController*>(self, obSel("p_selectedTocViewController")));
    });
    return castToCategory("HXTOCViewControllerAccessibility", selected.get());
}

void viewWillAppear(OBObject* self, OBSel sel, bool animated) {
    // Comes before the wrapped call, so the appearance begins from a hidden toolbar. viewDidAppear
    // brings it back when an assistive technology runs.
    if (Ref<OBObject> toolbar = obSend<Ref<OBObject>>(self, obSel("hxaxToolbarController")))
        obSend<void>(toolbar.get(), obSel("hxaxForceSetToolbarHidden:"), true);
    own(self, sel, animated);
    // Comes after the wrapped call, so the role labels replace whatever that call wrote on the
    // buttons.
    obSend<void>(self, obSel("_hxaxApplyAccessibilityInfo"));
}

// The toolbar is asked for before the screen change is posted, so that its buttons are already
// there when the assistive technology looks at the new screen.
void viewDidAppear(OBObject* self, OBSel sel, bool animated) {
    own(self, sel, animated);
    obSend<void>(self, obSel("_axShowToolbarIfAppropriate"));
    postScreenChanged();
}

// With an assistive technology running the answer is no, without asking the wrapped method.
// Otherwise the wrapped answer counts, with true as the default.
bool shouldAutohideToolbar(OBObject* self, OBSel sel) {
    if (assistiveTechnologyRuns()) return false;
    return RVAccessibilitySuperOr(true, category, self, sel);
}

// The pages are hidden once the contents are up and before the screen change is posted, so the
// focus can't land on a page lying behind. p_showDVC and p_showDVCAnimated:withLink: reveal them
// again.
void showTOC(OBObject* self, OBSel sel) {
    own(self, sel);
    obSend<void>(self, obSel("_hxaxHideDVCElements"));
    postScreenChanged();
}

// Drops the request while the selected contents screen reports active intro media, so the toolbar
// doesn't come up over it. This applies only while an assistive technology runs; otherwise each
// request passes straight on.
void showToolbarAnimated(OBObject* self, OBSel sel, bool animated) {
    if (assistiveTechnologyRuns()) {
        Ref<OBObject> contents = obSend<Ref<OBObject>>(self, obSel("_hxaxSelectedTOCViewController"));
        static const OBSel introActive = obSel("hxaxIntroMediaControllerIsActive");
        // The selector is tested first because the contents controller needn't implement it; one
        // that doesn't counts as having no active intro.
        if (contents && obRespondsToSelector(contents.get(), introActive) && obSend<bool>(contents.get(), introActive)) return;
    }
    own(self, sel, animated);
}

// Undoes the hiding done for the contents, the glossary and the notes. Without it the pages would
// stay out of reach after the return.
void showDVC(OBObject* self, OBSel sel) {
    own(self, sel);
    obSend<void>(self, obSel("_hxaxShowDVCElements"));
}

// The animated way back to the pages needs the same reveal as the plain one.
void showDVCAnimated(OBObject* self, OBSel sel, bool animated, OBObject* link) {
    own(self, sel, animated, link);
    obSend<void>(self, obSel("_hxaxShowDVCElements"));
}

// Turns the button's selected state into a spoken value. The state is read from the button, not
// from the argument, so the wrapped call has to come first to update it.
void currentPageIsBookmarked(OBObject* self, OBSel sel, bool bookmarked) {
    own(self, sel, bookmarked);
    Ref<OBObject> value = rvaxValueForKey(self, "bookmarkToolbarButton").object();
    auto* button = dynamic_cast<UXButton*>(value.get());
    if (!button) return;
    if (button->isSelected()) {
        obSend<void>(button, obSel("setAccessibilityValue:"), HXAccessibilityLocalizedString("bookmark.button.is.bookmarked"));
        // Clears just the selected bit and keeps the other traits, so the state is spoken once, as
        // "bookmarked", and not as "selected" too.
        obSend<void>(button, obSel("setAccessibilityTraits:"), UXAccessibility::traits(button) & ~UXAccessibilityTraitSelected);
    } else {
        // An empty value wipes the "bookmarked" left from an earlier page.
        obSend<void>(button, obSel("setAccessibilityValue:"), std::string());
    }
}

void showGlossary(OBObject* self, OBSel sel) {
    Ref<OBObject> popover = rvaxValueForKey(self, "mTOCGlossaryPopover").object();
    // Noted before the wrapped call, which may close the popover and so lose the answer.
    // hideGlossary uses the flag to choose where the focus goes.
    if (popover && rvaxBoolValueForKey(popover.get(), "isPopoverVisible")) __RVAccessibilitySetAssociatedBool(self, &kGlossaryFromPopover, true);
    own(self, sel);
    obSend<void>(self, obSel("_hxaxHideDVCElements"));
    // Null names no element, so a target chosen earlier doesn't steer the coming screen change
    // into the wrong place.
    RVAccessibility::sharedInstance()->setFirstElementForUpcomingScreenChange(nullptr);
}

void hideGlossary(OBObject* self, OBSel sel, UXViewController* destination) {
    // Read before the wrapped call, which ends the visibility. A hide request for a glossary that
    // isn't showing then posts nothing and leaves the focus alone.
    const bool wasVisible = rvaxBoolValueForKey(self, "isGlossaryVisible");
    own(self, sel, destination);
    if (wasVisible) {
        // Only a glossary opened from the popover sends the focus back to the contents and
        // glossary button. The target is set before the post, because it applies to the next
        // screen change.
        if (__RVAccessibilityGetAssociatedBool(self, &kGlossaryFromPopover))
            RVAccessibility::sharedInstance()->setFirstElementForUpcomingScreenChange(obSend<Ref<OBObject>>(self, obSel("_hxaxTocGlossaryButton")).get());
        postScreenChanged();
    }
    // Cleared even when nothing was visible, so that an old flag can't affect the next opening.
    __RVAccessibilitySetAssociatedBool(self, &kGlossaryFromPopover, false);
}

void showFullscreenNotes(OBObject* self, OBSel sel, OBObject* sender) {
    // Remembers the focused element before the notes open, because opening them moves the focus.
    // hideFullscreenNotes reads it back.
    __RVAccessibilitySetAssociatedObject(self, &kNotesOrigin, RVAccessibility::sharedInstance()->currentlyFocusedElement().get());
    own(self, sel, sender);
    obSend<void>(self, obSel("_hxaxHideDVCElements"));
}

void hideFullscreenNotes(OBObject* self, OBSel sel, OBObject* destination, const std::string& text, bool animated,
                         std::function<void(bool)> completion) {
    // The completion belongs to the wrapped method from here on. The steps below run as soon as
    // that call returns and don't wait for it.
    own(self, sel, destination, text, animated, std::move(completion));
    obSend<void>(self, obSel("_axShowToolbarIfAppropriate"));
    // The local reference keeps the element alive while the attached one is cleared below. If
    // nothing was focused when the notes opened, this is null and no element is named.
    Ref<OBObject> origin = __RVAccessibilityGetAssociatedObject(self, &kNotesOrigin);
    RVAccessibility::sharedInstance()->setFirstElementForUpcomingScreenChange(origin.get());
    __RVAccessibilitySetAssociatedObject(self, &kNotesOrigin, nullptr);
    // Posted last, after the toolbar is requested and the target is set, since both have to be in
    // place when the screen is read anew.
    postScreenChanged();
}

// While the screen reader runs and an expanded view is open, the pages' controller decides about
// the status bar. In the other cases the wrapped choice stands, or null without one.
UXViewController* childForStatusBarHidden(OBObject* self, OBSel sel) {
    if (UXAccessibilityStatus::isScreenReaderRunning()) {
        Ref<OBObject> pages = obSend<Ref<OBObject>>(self, obSel("hxaxDocumentViewController"));
        if (pages && obSend<Ref<OBObject>>(pages.get(), obSel("hxaxExpandedViewController"))) return static_cast<UXViewController*>(pages.get());
    }
    return RVAccessibilitySuperOr<UXViewController*>(nullptr, category, self, sel);
}

OBArray popoverPassthroughViews(OBObject* self, OBSel sel) {
    // With an assistive technology in need of elements, no view is let through the popover.
    // Otherwise the wrapped list is used, empty by default.
    if (RVAccessibility::sharedInstance()->needsAccessibilityElements()) return {};
    return RVAccessibilitySuperOr(OBArray{}, category, self, sel);
}

void applyAppearanceStyle(OBObject* self, OBSel sel, int64_t style) {
    own(self, sel, style);
    // The style may bring another theme, so the colours are read after the wrapped call; before it
    // they would still be the old ones.
    obSend<void>(self, obSel("_hxaxUpdateSpeakScreenColorsForCurrentTheme"));
}

void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    own(self, sel);
    // Labels the buttons of a controller that is already on screen when accessibility loads,
    // without waiting for its next appearance.
    obSend<void>(self, obSel("_hxaxApplyAccessibilityInfo"));
}

// Runs the block directly, or through the pages' controller so the toolbar may hide meanwhile.
void performAllowingHide(OBObject* self, OBSel, std::function<void()> block, bool allowsHide) {
    // When hiding isn't allowed, or there is no pages' controller, this is null and the block runs
    // directly. Either way it's handed on just once.
    Ref<OBObject> pages = allowsHide ? obSend<Ref<OBObject>>(self, obSel("hxaxDocumentViewController")) : nullptr;
    if (pages) obSend<void>(pages.get(), obSel("hxaxPerformActionAllowingToolbarHideRequestsWithBlock:"), std::move(block));
    else if (block) block();
}

// Adds an accessible face to the controller's own lookup. The tile stays null if the lookup yields
// none, and the index is passed on unchecked.
Ref<OBObject> tileModelAtIndex(OBObject* self, OBSel, OBObject* browser, uint64_t index) {
    Ref<OBObject> tile;
    __RVAccessibilityPerformSafeBlock([&] {
        tile = obSend<Ref<OBObject>>(self, obSel("chapterBrowserController:tocTileModelAtIndex:"), browser, index);
    });
    return castToCategory("HXTOCTileModelAccessibility", tile.get());
}

std::string imageNameForButton(OBObject*, OBSel, OBObject* button) {
    const std::string path = rvaxValueForKey(button, "_accessibilityImagePath").stringValue();
    // Keeps the last path part with its extension: "a/b/fl_tb_icon_search.png" gives
    // "fl_tb_icon_search.png", which the prefix table still matches. An empty path gives an empty
    // name.
    return std::filesystem::path(path).filename().string();
}

}  // namespace

// The match is case sensitive and counts only at the start, so "list_fl_tb_icon" finds nothing. An
// empty name finds nothing either, as no entry has an empty prefix. The views returned point at
// string literals and stay valid.
std::optional<HXToolbarButtonAccessibilityKeys> HXToolbarButtonAccessibilityKeysForImageName(std::string_view imageName) {
    for (const Prefix& p : kPrefixes)
        if (imageName.starts_with(p.prefix)) return p.keys;
    return std::nullopt;
}

OB_REGISTERS_FN(obRegisterHXBookViewControllerAccessibility);

void obRegisterHXBookViewControllerAccessibility(OBRegistry&) {
    // Binds the category to the controller by class name; renaming the controller means changing
    // this string too.
    RVAccessibilitySafeCategoryDefinition d("HXBookViewControllerAccessibility", "HXBookViewController");
    // Each function takes the object, the selector and then exactly the arguments its selector
    // names. The functions above send many of these selectors as strings, so a name changed here
    // must be changed there as well.
    d.method("hxaxDocumentViewController", &documentViewController)
        .method("hxaxToolbarController", &toolbarController)
        .method("hxaxIsTOCVisible", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isTOCVisible"); })
        .method("hxaxChapterBrowserController:tocTileModelAtIndex:", &tileModelAtIndex)
        .method("hxaxPerformBlock:allowsToolbarHideRequest:", &performAllowingHide)
        .method("_axShowToolbarIfAppropriate", &showToolbarIfAppropriate)
        .method("__accessibilityImageNameForButton:", &imageNameForButton)
        .method("_hxaxBookmarkToolbarButton", +[](OBObject* self, OBSel) { return Ref<OBObject>(buttonForKey(self, "bookmarkToolbarButton")); })
        .method("_hxaxDisplaySettingsToolbarButton", +[](OBObject* self, OBSel) { return Ref<OBObject>(buttonForKey(self, "displaySettingsToolbarButton")); })
        .method("_hxaxSearchToolbarButton", +[](OBObject* self, OBSel) { return Ref<OBObject>(buttonForKey(self, "searchToolbarButton")); })
        .method("_hxaxNotesToolbarButton", +[](OBObject* self, OBSel) { return Ref<OBObject>(buttonForKey(self, "notesToolbarButton")); })
        .method("_hxaxTocGlossaryButton", +[](OBObject* self, OBSel) { return Ref<OBObject>(buttonForKey(self, "tocGlossaryButton")); })
        .method("_hxaxBuyButton", +[](OBObject* self, OBSel) { return Ref<OBObject>(buttonForKey(self, "buyButton")); })
        .method("_hxaxCloseButton", +[](OBObject* self, OBSel) { return Ref<OBObject>(buttonForKey(self, "closeButton")); })
        .method("_hxaxCloseTOCButton", +[](OBObject* self, OBSel) { return Ref<OBObject>(buttonForKey(self, "closeTOCButton")); })
        .method("_hxaxSelectedTOCViewController", &selectedTOCViewController)
        .method("_hxaxTheme", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "theme").object(); })
        .method("_hxaxApplyAccessibilityInfo", &applyAccessibilityInfo)
        .method("_hxaxShowDVCElements", +[](OBObject* self, OBSel) { setDocumentElementsHidden(self, false); })
        .method("_hxaxHideDVCElements", +[](OBObject* self, OBSel) { setDocumentElementsHidden(self, true); })
        .method("_hxaxUpdateSpeakScreenColorsForCurrentTheme", &updateSpeakScreenColors)
        .method("viewWillAppear:", &viewWillAppear)
        .method("viewDidAppear:", &viewDidAppear)
        .method("shouldAutohideToolbar", &shouldAutohideToolbar)
        .method("showTOC", &showTOC)
        .method("showToolbarAnimated:", &showToolbarAnimated)
        .method("p_showDVC", &showDVC)
        .method("p_showDVCAnimated:withLink:", &showDVCAnimated)
        .method("p_applyAccessibilityLabelForButton:withImageNamed:", &applyLabelForButton)
        .method("currentPageIsBookmarked:", &currentPageIsBookmarked)
        .method("p_showGlossary", &showGlossary)
        .method("hideGlossaryWithDestinationViewController:", &hideGlossary)
        .method("showFullscreenNotesView:", &showFullscreenNotes)
        .method("hideFullscreenNotesView:andSearchForText:animated:completion:", &hideFullscreenNotes)
        .method("childViewControllerForStatusBarHidden", &childForStatusBarHidden)
        .method("p_popoverPassthroughViews", &popoverPassthroughViews)
        .method("applyAppearanceStyle:", &applyAppearanceStyle)
        .method("rvaxLoadAccessibilityInformation", &loadAccessibilityInformation);
    // Taken once the methods are listed. Without it the replacements couldn't find the
    // implementations they wrap.
    category = d.categoryClass();
}
