// The toolbar's popovers over the open book (display settings, search, the
// bookmark menu, the contents/glossary menu), one open at a time: each button
// toggles its own, opening one closes the others, the toolbar's buttons stay
// touchable under them, and each adapts to compact size classes. Also the HUD
// a media widget's transport controls show above the page.

#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/registry/DXAssetViewControllerDelegate.h"
#include "app/textbook/annotations/canvas/HXWPHighlightController.h"
#include "app/textbook/bookview/HXNavigationController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/navigation/HXBookmarkMenuPopoverViewController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXWindow.h"

namespace {

// Shared by the fades and the overlay's move, so that the steps of one change keep the same pace.
constexpr double kHUDFadeSeconds = 0.2;
// The screens of folders added after this one, made by their class names.
constexpr const char* kDisplaySettingsClass = "HXDisplaySettingsViewController";
// Looked up only when a search is first shown in a book that has a search controller.
constexpr const char* kSearchClass = "HXSearchViewController";
constexpr const char* kTOCGlossaryMenuClass = "HXTOCGlossaryMenuPopoverViewController";

// Gives null when no class of that name is registered. Callers pass the result through
// asController, which also turns away an object that is no view controller.
Ref<OBObject> makeByName(const char* name) {
    OBClass* cls = obClassNamed(name);
    return cls ? cls->makeInstance() : nullptr;
}

// A message to a screen made by name, its arguments boxed so the receiver's own types take them.
void tellByName(OBObject* target, const char* selector, OBArray args) {
    // A null target or one without the method is skipped silently, so a screen may support only
    // some of these settings.
    const OBSel sel = obSel(selector);
    if (target && obRespondsToSelector(target, sel)) obSendBoxed(target, sel, std::move(args));
}

// The pointer is borrowed: the reference passed in must stay alive while it is used. A null object
// gives null, which lets callers test a field and its type in one step.
UXViewController* asController(const Ref<OBObject>& object) { return dynamic_cast<UXViewController*>(object.get()); }

// Any value other than compact, an unspecified one included, counts as not compact.
bool isCompact(UXUserInterfaceSizeClass sizeClass) { return sizeClass == UXUserInterfaceSizeClassCompact; }

// The screen that controls the status bar keeps a presented controller's style; a closed popover leaves it.
void clearPresentedStatusBarViewController() {
    // Each link may be absent (no application object, no such method, no window, no root
    // controller); the chain then ends in a null target and nothing is sent.
    UXApplication* app = UXApplication::sharedApplication();
    static const OBSel windowSel = obSel("statusBarControllingWindow");
    Ref<OBObject> window = app && obRespondsToSelector(app, windowSel) ? obSendBoxed(app, windowSel).object() : nullptr;
    auto* controlling = dynamic_cast<UXWindow*>(window.get());
    UXViewController* root = controlling ? controlling->rootViewController() : nullptr;
    // An empty value clears the reference that the root controller holds.
    tellByName(root, "setPresentedStatusBarViewController:", {OBValue()});
}

// Dismisses a presented popover controller and then runs `done`; one not presented (never shown, or gone)
// is not open: nothing runs.
bool dismissPresented(UXViewController* presented, bool animated, std::function<void()> done) {
    // Here `done` is dropped, not called, so a caller whose next step depends on it has to look at
    // the result. It also makes closing a popover that is not open a no-op, which
    // dismissActivePopover counts on.
    if (!presented || !presented->presentingViewController()) return false;
    presented->dismissViewControllerAnimated_completion(animated, std::move(done));
    return true;
}

}  // namespace

// --- Common steps -------------------------------------------------------------------------------------------

std::vector<Ref<UXView>> HXBookViewController::p_popoverPassthroughViews() {
    // Sent as a message, not called as impl_popoverPassthroughViews, since the selector is
    // registered as dispatched. Entries that are not views are left out.
    std::vector<Ref<UXView>> views;
    for (const OBValue& v : obSend<OBArray>(this, OB_SEL("p_popoverPassthroughViews")))
        if (Ref<UXView> view = obCast<UXView>(v.object())) views.push_back(view);
    return views;
}

OBArray HXBookViewController::impl_popoverPassthroughViews() {
    OBArray views;
    auto* container = DXAssetViewControllerDelegate::of(mAssetViewControllerDelegate.lock().get());
    // The item is asked for only while the buy button is to be shown. The container then turns it
    // into the view that can take touches; without a container there is no such view.
    Ref<OBObject> buyItem = p_showBuyButton() ? buyButtonItem() : nullptr;
    Ref<OBObject> buy = container && buyItem ? container->assetViewController_buyButtonFromBarButtonItem(this, buyItem.get()) : nullptr;
    // In this order, up to the first that is not there.
    for (const Ref<OBObject>& candidate : {_bookmarkToolbarButton, _displaySettingsToolbarButton, _closeButton, _closeTOCButton,
                                           _searchToolbarButton, _tocGlossaryButton, _notesToolbarButton, buy}) {
        // Stops, not skips: with no _closeTOCButton the list holds the first three buttons, and
        // search, glossary, notes and buy are left out. A bar button item that is no UXView ends
        // the list in the same way.
        if (!dynamic_cast<UXView*>(candidate.get())) break;
        views.emplace_back(candidate);
    }
    return views;
}

// Common end of all the show methods. The caller has to store the controller in its field
// beforehand, because the delegate methods below recognise a popover by comparing it with those
// fields.
void HXBookViewController::p_presentPopover_fromButton_animated_completion(UXViewController* presented, OBObject* button,
                                                                           bool animated, std::function<void()> completion) {
    // Has to come first: the popover presentation controller configured below belongs to this
    // style.
    presented->setModalPresentationStyle(UXModalPresentationStylePopover);
    UXPopoverPresentationController* popover = presented->popoverPresentationController();
    auto* view = dynamic_cast<UXView*>(button);
    if (auto* item = dynamic_cast<UXBarButtonItem*>(button)) {
        popover->setBarButtonItem(item);
    } else if (view && view->superview()) {
        // A view's frame is in its superview's coordinates, so the superview, not the button, is
        // the source view that goes with this rectangle.
        popover->setSourceView(view->superview());
        popover->setSourceRect(view->frame());
    } else {
        // A button not on screen (a toolbar not laid out yet) anchors at the book view, so the popover still opens.
        popover->setSourceView(this->view());
        // A strip without height along the top edge: a view 768 wide gives {0, 0, 768, 0}, and the
        // upward arrow points at its middle.
        popover->setSourceRect({{0, 0}, {this->view()->bounds().size.width, 0}});
    }
    popover->setPermittedArrowDirections(UXPopoverArrowDirectionUp);
    // Set before presenting, so that the adaptive style is already asked of this controller.
    popover->setDelegate(this);
    // Collected anew for each presentation, as the buttons and the buy item may differ from the
    // last time.
    popover->setPassthroughViews(p_popoverPassthroughViews());
    presentViewController_animated_completion(presented, animated, std::move(completion));
    // The toolkit adapts at presentation; the adapted bookmark menu gets its way out here.
    UXPresentationController* presentation = presented->presentationController();
    // Only for a presentation that did not stay a popover. The result is ignored, as the call is
    // made for its side effect of adding the Done button; for the other popovers it does nothing.
    if (presentation && presentation->presentationStyle() != UXModalPresentationStylePopover)
        presentationController_viewControllerForAdaptivePresentationStyle(presentation, presentation->presentationStyle());
}

// No field holds the navigation controller; it is reached through the menu inside it. The result
// is null without a menu and also once the presentation has let the navigation controller go, so
// callers must check it before comparing.
UXViewController* HXBookViewController::p_bookmarkNavigationController() const {
    auto* menu = asController(mBookmarkViewController);
    return menu ? menu->navigationController() : nullptr;
}

// --- Display settings ---------------------------------------------------------------------------------------

void HXBookViewController::showDisplaySettingsPopover() {
    // The field decides, not what is on screen: it stays set until p_displaySettingsDidHide clears
    // it.
    if (mDisplaySettingsViewController) {
        dismissDisplaySettings(true);
        return;
    }
    // Runs before the screen is made, so the other popovers close even in a program that has no
    // settings screen.
    dismissActivePopover();
    Ref<OBObject> made = makeByName(kDisplaySettingsClass);
    auto* settings = asController(made);
    if (!settings) return;  // a program without the display settings screen
    // Its counterpart, userDidInteractInToolbar, is sent by p_displaySettingsDidHide.
    hxTellByName(mDocumentViewController ? mDocumentViewController->toolbarDelegate() : nullptr, "userWillInteractInToolbar");
    // Style and theme are passed on for an EPUB book only; for other books the screen keeps its
    // own defaults.
    if (isBookEpub()) {
        tellByName(settings, "setAppearanceStyle:", {OBValue(appearanceStyle())});
        tellByName(settings, "setTheme:", {OBValue(Ref<OBObject>(mTheme))});
    }
    tellByName(settings, "setDelegate:", {OBValue(Ref<OBObject>(this))});
    // Stored before presenting, since the adaptive style is chosen by comparing the presented
    // controller with this field.
    mDisplaySettingsViewController = made;
    p_presentPopover_fromButton_animated_completion(settings, _displaySettingsToolbarButton.get(), true, {});
}

void HXBookViewController::dismissDisplaySettings(bool animated) {
    // The completion may run after the book view is gone. A weak reference lets it be released
    // meanwhile, and the clean-up is then skipped.
    Weak<HXBookViewController> weak(this);
    dismissPresented(asController(mDisplaySettingsViewController), animated, [weak] {
        if (Ref<HXBookViewController> self = weak.lock()) self->p_displaySettingsDidHide();
    });
}

// Reached from two sides: the completion of dismissDisplaySettings and the delegate call for a
// popover closed by the user.
void HXBookViewController::p_displaySettingsDidHide() {
    hxTellByName(mDocumentViewController ? mDocumentViewController->toolbarDelegate() : nullptr, "userDidInteractInToolbar");
    // Releasing the screen here lets the next tap on the button open a new one instead of closing.
    mDisplaySettingsViewController = nullptr;
}

// --- Contents and glossary ----------------------------------------------------------------------------------

void HXBookViewController::showTOCGlossaryPopover() { showTOCGlossaryPopoverFromButton(_tocGlossaryButton.get()); }

// The button serves only as the anchor; which menu opens, and whether it toggles, does not depend
// on it.
void HXBookViewController::showTOCGlossaryPopoverFromButton(OBObject* button) {
    if (mTOCGlossaryViewController) {
        dismissTOCGlossaryView(true);
        return;
    }
    dismissActivePopover();
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    // A document without a glossary controller, or no document yet, leaves this null and leads to
    // the contents below.
    Ref<OBObject> glossary = root ? root->glossaryController() : nullptr;
    static const OBSel modelSel = obSel("model");
    Ref<OBObject> model = glossary && obRespondsToSelector(glossary.get(), modelSel) ? obSendBoxed(glossary.get(), modelSel).object() : nullptr;
    // Nothing to choose between: the contents at once.
    static const OBSel countSel = obSel("entryCount");
    // A missing model, a model that cannot count its entries and a count of 0 are treated alike.
    // With one entry or more the menu is offered.
    if (!model || !obRespondsToSelector(model.get(), countSel) || obSendBoxed(model.get(), countSel).unsignedLongLongValue() == 0) {
        showTOC();
        return;
    }
    // Comes after the way out to the contents, because there no popover would close later and send
    // the matching userDidInteractInToolbar.
    userWillInteractInToolbar();
    Ref<OBObject> menu = makeByName(kTOCGlossaryMenuClass);
    if (!asController(menu)) return;
    tellByName(menu.get(), "setDelegate:", {OBValue(Ref<OBObject>(this))});
    // Set before presenting, so that the style method finds it and keeps the menu a popover in
    // compact sizes too.
    mTOCGlossaryViewController = menu;
    p_presentPopover_fromButton_animated_completion(asController(menu), button, true, {});
}

// Does nothing when the menu is not presented; the field is then left as it was.
void HXBookViewController::dismissTOCGlossaryView(bool animated) {
    Weak<HXBookViewController> weak(this);
    dismissPresented(asController(mTOCGlossaryViewController), animated, [weak] {
        if (Ref<HXBookViewController> self = weak.lock()) self->p_TOCGlossaryPopoverDidHide();
    });
}

// Tells the toolbar first, then lets the menu go, which makes the next tap open it again.
void HXBookViewController::p_TOCGlossaryPopoverDidHide() {
    userDidInteractInToolbar();
    mTOCGlossaryViewController = nullptr;
}

// --- Bookmark menu ------------------------------------------------------------------------------------------

void HXBookViewController::showBookmarkMenu(bool animated) { p_showBookmarkPopoverFromButton_animated(_bookmarkToolbarButton.get(), animated); }
// The form without arguments, for callers that reach it by selector.
void HXBookViewController::p_showBookmarkMenu() { showBookmarkMenu(true); }
// The action of the Done button that the adapted menu gets; the selector named there must stay
// registered below.
void HXBookViewController::p_dismissBookmarkMenu() { dismissBookmarkMenu_completion(true, {}); }

void HXBookViewController::p_showBookmarkPopoverFromButton_animated(OBObject* button, bool animated) {
    // A second tap closes the menu, with the animation the caller asked for.
    if (mBookmarkViewController) {
        dismissBookmarkMenu_completion(animated, {});
        return;
    }
    dismissActivePopover();
    Ref<HXBookmarkMenuPopoverViewController> menu = HXBookmarkMenuPopoverViewController::make();
    menu->setTitle(OBBundle::localizedStringForClass(obClassOf<HXBookViewController>(), "Bookmarks", {}, "Glimfin"));
    menu->setDelegate(this);
    // Null while no document is open. The reference is taken back in p_bookmarkPopoverDidHide, so
    // the menu does not keep it after closing.
    menu->setReflowablePaginationController(
        mDocumentViewController ? static_cast<OBObject*>(mDocumentViewController->reflowablePaginationController()) : nullptr);
    // Has to be set before the presentation, because p_bookmarkNavigationController finds the
    // navigation controller through this field.
    mBookmarkViewController = menu;
    menu->setTheme(mTheme.get());
    menu->setViewDelegate(this);
    userWillInteractInToolbar();
    // This local reference ends with the method; afterwards the presentation alone keeps the
    // navigation controller alive. The menu itself is held by mBookmarkViewController.
    Ref<HXNavigationController> navigation = HXNavigationController::makeWithRootViewController(menu.get());
    p_presentPopover_fromButton_animated_completion(navigation.get(), button, animated, {});
}

// The completion runs before the clean-up and so still finds mBookmarkViewController set. It runs
// even if the book view has gone, but not when the menu was not presented in the first place.
void HXBookViewController::dismissBookmarkMenu_completion(bool animated, std::function<void()> completion) {
    Weak<HXBookViewController> weak(this);
    dismissPresented(p_bookmarkNavigationController(), animated, [weak, completion = std::move(completion)] {
        if (completion) completion();
        if (Ref<HXBookViewController> self = weak.lock()) self->p_bookmarkPopoverDidHide();
    });
}

void HXBookViewController::p_bookmarkPopoverDidHide() {
    userDidInteractInToolbar();
    if (auto* menu = dynamic_cast<HXBookmarkMenuPopoverViewController*>(mBookmarkViewController.get())) {
        // Taken down while its delegate and pagination controller are still in place; only then
        // are both cut, so the menu can no longer call back here.
        menu->teardown();
        menu->setReflowablePaginationController(nullptr);
        menu->setDelegate(nullptr);
    }
    // Dropped last, as `menu` above is only a borrowed pointer to the object this field owns.
    mBookmarkViewController = nullptr;
    clearPresentedStatusBarViewController();
}

// --- Search -------------------------------------------------------------------------------------------------

void HXBookViewController::showSearchPopover() { showSearchPopoverWithText(std::string()); }

// viewIfLoaded is used because asking for the view would load it. The screen is kept after
// closing, so a set field alone does not mean that the search is showing; being in a window does.
bool HXBookViewController::p_isSearchVisible() const {
    auto* search = asController(_searchViewController);
    UXView* shown = search ? search->viewIfLoaded() : nullptr;
    return shown && shown->window();
}

// Brings the toolbar into the right state before opening. With both size classes regular, a hidden
// bar is shown first. In a compact width a visible bar is hidden first, unless a screen reader is
// running. In the remaining cases, such as a visible bar in a regular width, the search opens at
// once.
void HXBookViewController::showSearchPopoverWithText(const std::string& text) {
    userWillInteractInToolbar();
    HXToolbarController* toolbar = hxToolbarController();
    Ref<UXTraitCollection> traits = traitCollection();
    // Unknown traits count as not compact.
    const bool compactWidth = traits && isCompact(traits->horizontalSizeClass());
    const bool compactHeight = traits && isCompact(traits->verticalSizeClass());
    Weak<HXBookViewController> weak(this);
    // The text is captured by value, since the toolbar's animation may end after this method has
    // returned and the caller's string is gone.
    auto open = [weak, text] {
        if (Ref<HXBookViewController> self = weak.lock()) self->showSearchPopoverFromButton_withText(self->_searchToolbarButton.get(), text);
    };
    if (toolbar && toolbar->toolbarHidden() && !compactWidth && !compactHeight) {
        // The search opens from the completion, when the button it is anchored at is back on
        // screen.
        toolbar->setToolbarHidden_animated_completion(false, true, open);
    } else if (toolbar && !toolbar->toolbarHidden() && compactWidth && !UXAccessibilityStatus::isScreenReaderRunning()) {
        // In a compact width the search takes the screen: the bar goes first.
        toolbar->setToolbarHidden_animated_completion(true, true, open);
    } else {
        open();
    }
}

void HXBookViewController::showSearchPopoverFromButton(OBObject* button) { showSearchPopoverFromButton_withText(button, std::string()); }

void HXBookViewController::showSearchPopoverFromButton_withText(OBObject* button, const std::string& text) {
    // Only a call without text toggles. With a text, a visible search is closed by
    // dismissActivePopover and presented again for the new text.
    if (text.empty() && _searchViewController && p_isSearchVisible()) {
        dismissSearchPopover_completion(true, {});
        return;
    }
    dismissActivePopover();
    // Made for the first search and used again later, so a screen outlives its popover until
    // p_searchDidHide drops it.
    if (!_searchViewController) {
        HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
        Ref<OBObject> controller = root ? root->searchController() : nullptr;
        Ref<OBObject> made = controller ? makeByName(kSearchClass) : nullptr;
        if (!asController(made)) return;  // a book without a search index, or a program without the search screen
        const OBValue self(Ref<OBObject>(this));
        // Goes first, as it is the initializer; theme, delegate and status bar owner are set on
        // the initialized screen.
        tellByName(made.get(), "initWithSearchController:", {OBValue(controller)});
        tellByName(made.get(), "setTheme:", {OBValue(Ref<OBObject>(mTheme))});
        tellByName(made.get(), "setDelegate:", {self});
        tellByName(made.get(), "setStatusBarOwner:", {self});
        // Asking for the view loads it, so this has to follow the initializer and the theme. The
        // popover then takes the size the view was made with.
        asController(made)->setPreferredContentSize(asController(made)->view()->frame().size);
        // Stored only when fully set up: the early return above leaves the field empty, and the
        // next call tries again.
        _searchViewController = made;
    }
    UXViewController* search = asController(_searchViewController);
    // Told before the screen appears, so it knows whether a search for a given text will follow.
    tellByName(search, "setSearchingForPredeterminedString:", {OBValue(!text.empty())});
    Ref<UXTraitCollection> traits = traitCollection();
    // Skipped if either size class is compact; with no traits at all the message is sent.
    if (!(traits && (isCompact(traits->horizontalSizeClass()) || isCompact(traits->verticalSizeClass())))) userWillInteractInToolbar();
    search->setModalPresentationStyle(UXModalPresentationStylePopover);
    // The style set just above is what provides the popover controller to colour. A book without a
    // theme keeps the default background.
    if (mTheme) search->popoverPresentationController()->setBackgroundColor(mTheme->popoverBackgroundColor());
    p_presentPopover_fromButton_animated_completion(search, button, true, [] { UXViewController::attemptRotationToDeviceOrientation(); });
    // Comes after the presentation has been requested. An empty text starts no search, and the
    // screen is shown as it stands.
    if (!text.empty()) tellByName(search, "searchForString:", {OBValue(text)});
}

// The order is the caller's completion, then the clean-up, then the status bar. The first and the
// last also run when the book view has gone meanwhile; nothing runs if the search was not
// presented.
void HXBookViewController::dismissSearchPopover_completion(bool animated, std::function<void()> completion) {
    Weak<HXBookViewController> weak(this);
    dismissPresented(asController(_searchViewController), animated, [weak, completion = std::move(completion)] {
        if (completion) completion();
        if (Ref<HXBookViewController> self = weak.lock()) self->p_searchDidHide();
        clearPresentedStatusBarViewController();
    });
}

// Unlike the other popovers, the search screen is normally kept here, and only an unload request
// makes it go.
void HXBookViewController::p_searchDidHide() {
    userDidInteractInToolbar();
    static const OBSel searchControllerSel = obSel("searchController");
    OBObject* search = _searchViewController.get();
    // A local reference, so the search controller stays alive for the unloading below whatever
    // becomes of the screen.
    Ref<OBObject> controller =
        search && obRespondsToSelector(search, searchControllerSel) ? obSendBoxed(search, searchControllerSel).object() : nullptr;
    // An index given up meanwhile goes now; the screen is made again for the next search.
    if (hxAskByName<bool>(controller.get(), "unloadRequested", false)) {
        // A screen kept beyond this point would go on using an unloaded index. With the field
        // empty, the next search builds a screen anew.
        hxTellByName(controller.get(), "unloadIndex");
        _searchViewController = nullptr;
    }
}

// --- Closing everything -------------------------------------------------------------------------------------

void HXBookViewController::dismissActivePopover() { dismissActivePopoverIsTransitioning(false); }

// During a transition the four popovers are left alone and just the highlight editor is closed.
void HXBookViewController::dismissActivePopoverIsTransitioning(bool transitioning) {
    if (!transitioning) {
        // Without animation, because a caller usually presents its own popover right after this.
        // Each call does nothing if its popover is not open.
        dismissBookmarkMenu_completion(false, {});
        dismissTOCGlossaryView(false);
        dismissDisplaySettings(false);
        dismissSearchPopover_completion(false, {});
    }
    // Outside the condition: the highlight editor belongs to no field here and has to go in both
    // cases.
    HXWPHighlightController::dismissActivePopoverEditor();
}

// --- The popovers' delegate ---------------------------------------------------------------------------------

int64_t HXBookViewController::adaptivePresentationStyleForPresentationController(UXPresentationController* controller) {
    // Null makes the other form use this controller's own traits.
    return adaptivePresentationStyleForPresentationController_traitCollection(controller, nullptr);
}

int64_t HXBookViewController::adaptivePresentationStyleForPresentationController_traitCollection(UXPresentationController* controller,
                                                                                                UXTraitCollection* given) {
    // The traits handed in win over the controller's own, as they may describe the size being
    // changed to.
    Ref<UXTraitCollection> traits = given ? Ref<UXTraitCollection>(given) : traitCollection();
    // These values hold only when there are no traits: the search and the bookmark menu then get
    // the full screen.
    bool compactWidth = true, regularHeight = false;
    if (!traits) {
        RVU_ASSERT_FAILURE("-[HXBookViewController adaptivePresentationStyleForPresentationController:traitCollection:]",
                           "invalid nil value for '%s'", std::string("traitCollection"));
    } else {
        compactWidth = isCompact(traits->horizontalSizeClass());
        regularHeight = !isCompact(traits->verticalSizeClass());
    }
    UXViewController* presented = controller ? controller->presentedViewController() : nullptr;
    // None means no adaptation: these two small menus stay popovers even in a compact width. The
    // null check keeps a missing controller from matching an empty field.
    if (presented && (presented == asController(mTOCGlossaryViewController) || presented == asController(mDisplaySettingsViewController)))
        return UXModalPresentationStyleNone;
    // A compact width gives the full screen, whatever the height. Regular width with regular
    // height stays a popover, and regular width with compact height, as on a large phone held
    // sideways, becomes a form sheet.
    if (presented && (presented == asController(_searchViewController) || presented == p_bookmarkNavigationController())) {
        if (compactWidth || regularHeight) return compactWidth ? UXModalPresentationStyleFullScreen : UXModalPresentationStylePopover;
        return UXModalPresentationStyleFormSheet;
    }
    return UXModalPresentationStylePopover;
}

Ref<UXViewController> HXBookViewController::presentationController_viewControllerForAdaptivePresentationStyle(
    UXPresentationController* controller, int64_t) {
    UXViewController* navigation = p_bookmarkNavigationController();
    // Both sides are checked for null first, so that two absent controllers do not count as a
    // match.
    if (controller && navigation && controller->presentedViewController() == navigation) {
        // A full screen or a sheet has no outside to tap, so the menu needs a button to close it.
        // Being called twice for one presentation does no harm, since the item is simply replaced.
        Ref<UXBarButtonItem> done = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this,
                                                                                              OB_SEL("p_dismissBookmarkMenu"));
        asController(mBookmarkViewController)->navigationItem()->setRightBarButtonItem_animated(done, false);
    }
    // Null tells the toolkit to go on with the controller that is being presented.
    return nullptr;
}

// The reverse of the method above: as a popover the menu closes by a tap outside, so a Done button
// from an adapted presentation is taken away.
void HXBookViewController::prepareForPopoverPresentation(UXPopoverPresentationController* controller) {
    UXViewController* navigation = p_bookmarkNavigationController();
    if (controller && navigation && controller->presentedViewController() == navigation)
        asController(mBookmarkViewController)->navigationItem()->setRightBarButtonItem_animated(nullptr, false);
}

// For popovers the user closed. Those closed by the dismiss methods are cleaned up in their
// completions instead.
void HXBookViewController::popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController* controller) {
    UXViewController* presented = controller ? controller->presentedViewController() : nullptr;
    // The bookmark menu's navigation controller is held by its presentation alone, so it may be gone by now.
    const bool bookmarkMenuGone = mBookmarkViewController && !p_bookmarkNavigationController();
    // Also keeps the comparisons below sound: from here on `presented` is null only if the
    // bookmark menu's navigation controller has gone, so a null cannot match an empty field.
    if (!presented && !bookmarkMenuGone) return;
    if (bookmarkMenuGone || presented == p_bookmarkNavigationController()) {
        // Clears the status bar itself as well; the repeated call at the end changes nothing more.
        p_bookmarkPopoverDidHide();
    } else if (presented == asController(mTOCGlossaryViewController)) {
        p_TOCGlossaryPopoverDidHide();
    } else if (presented == asController(mDisplaySettingsViewController)) {
        p_displaySettingsDidHide();
    } else if (presented == asController(_searchViewController)) {
        // The field may be empty after this call, so the comparison had to be made before it.
        p_searchDidHide();
        // Editing on the page resumes only when the user closes the search, not when
        // dismissSearchPopover_completion does.
        if (mDocumentViewController) hxTellByName(mDocumentViewController->interactiveCanvasController(), "resumeEditing");
    }
    clearPresentedStatusBarViewController();
}

void HXBookViewController::popoverPresentationController_willRepositionPopoverToRect_inView(UXPopoverPresentationController* controller,
                                                                                          GFRect* rect, OBObject*) {
    UXViewController* presented = controller ? controller->presentedViewController() : nullptr;
    // The rectangle is both input and output; without one there is nothing to correct.
    if (!rect || !presented) return;
    OBObject* anchor = nullptr;
    if (presented == p_bookmarkNavigationController()) anchor = _bookmarkToolbarButton.get();
    else if (presented == asController(mTOCGlossaryViewController)) anchor = _tocGlossaryButton.get();
    else if (presented == asController(mDisplaySettingsViewController)) anchor = _displaySettingsToolbarButton.get();
    else if (presented == asController(_searchViewController)) anchor = _searchToolbarButton.get();
    // The frame is in the superview's coordinates, matching the source view chosen when the
    // popover was presented. For an unknown popover or a button that is no view, the toolkit's
    // proposal stands.
    if (auto* button = dynamic_cast<UXView*>(anchor)) *rect = button->frame();
}

// --- The HUD ------------------------------------------------------------------------------------------------

void HXBookViewController::p_moveNavigationOverlay(double duration, std::function<void()> done) {
    // A strong reference, held until the animation blocks are released, so the book view cannot go
    // while its overlay moves.
    Ref<HXBookViewController> self(this);
    UXView::animateWithDuration_animations_completion(
        duration,
        [self] {
            // The frame is worked out when the block runs, so callers must have changed the HUD
            // fields before they call this.
            if (auto* overlay = dynamic_cast<UXView*>(self->navigationOverlayView.get())) overlay->setFrame(self->p_navigationOverlayFrame());
        },
        [done = std::move(done)](bool) {
            // Called whether or not the animation ran to its end, so a HUD waiting for its fade is
            // not left invisible.
            if (done) done();
        });
}

void HXBookViewController::showHUDForVendor(OBObject* vendor) {
    static const OBSel viewSel = obSel("viewForHUD");
    // A vendor without the method, or one that returns no view, shows nothing and leaves the
    // present HUD in place.
    Ref<UXView> hud = vendor && obRespondsToSelector(vendor, viewSel) ? obCast<UXView>(obSendBoxed(vendor, viewSel).object()) : nullptr;
    // Asking again for the HUD already shown would otherwise fade it out and remove it as its own
    // predecessor.
    if (!hud || hud == _HUDOverlayView) return;
    Ref<UXView> previous = _HUDOverlayView;
    // Held weakly: the HUD does not keep the widget alive. The view, by contrast, is owned while
    // it shows.
    _HUDVendor = Weak<OBObject>(vendor);
    _HUDOverlayView = hud;
    // Made invisible before it is added, so it does not flash up while the overlay is still
    // moving.
    hud->setAlpha(0);
    view()->addSubview(hud.get());
    // An overlay that is missing or not on screen needs no visible move; a duration of 0 then lets
    // the fade start straight away.
    auto* overlay = dynamic_cast<UXView*>(navigationOverlayView.get());
    // The overlay makes room above the HUD first, then the HUDs cross-fade.
    p_moveNavigationOverlay(overlay && overlay->superview() ? kHUDFadeSeconds : 0, [hud, previous] {
        UXView::animateWithDuration_animations_completion(
            kHUDFadeSeconds,
            [hud, previous] {
                // On the first HUD there is no predecessor, and only the fade-in takes place.
                if (previous) previous->setAlpha(0);
                hud->setAlpha(1);
            },
            [previous](bool) {
                if (!previous) return;
                previous->removeFromSuperview();
                // The view belongs to its vendor, which may show it again, so it is handed back
                // opaque.
                previous->setAlpha(1);
            });
    });
}

GFRect HXBookViewController::frameForHUDFromVendor(OBObject*) {
    // For bounds of 1024 by 768 at the origin this gives x 20, y 718, width 984 and height 30:
    // margins of 20 at the left, the right and the bottom.
    const GFRect b = view()->bounds();
    return {{b.origin.x + 20, b.origin.y + b.size.height - 50}, {b.origin.x + b.size.width - 40, 30}};
}

void HXBookViewController::hideHUDForVendor(OBObject* vendor) {
    // Only the vendor whose HUD is showing can hide it, so a late call from an earlier widget does
    // not take away the HUD of its successor.
    if (vendor && _HUDVendor.refersTo(vendor)) p_hideHUDView();
}

void HXBookViewController::p_hideHUDView() {
    // The fields are emptied before the fade begins, so a HUD shown meanwhile is treated as new.
    // The local reference keeps the old view alive until it has been removed.
    Ref<UXView> hud = std::move(_HUDOverlayView);
    _HUDOverlayView = nullptr;
    _HUDVendor = Weak<OBObject>();
    // A view that has already been moved elsewhere is no longer this controller's to fade.
    if (!hud || hud->superview() != view()) return;
    Ref<HXBookViewController> self(this);
    UXView::animateWithDuration_animations_completion(
        kHUDFadeSeconds, [hud] { hud->setAlpha(0); },
        [self, hud](bool) {
            // Checked again because the vendor may have put the view somewhere else during the
            // fade.
            if (hud->superview() == self->view()) hud->removeFromSuperview();
            // Opaque again for its next use, as after the cross-fade.
            hud->setAlpha(1);
            // The reverse of showing: the HUD fades first, then the overlay moves back into the
            // freed room.
            self->p_moveNavigationOverlay(kHUDFadeSeconds, {});
        });
}

void HXBookViewController::temporarilySetHUDViewHidden(bool hidden) {
    // Changes the opacity alone: the HUD keeps its place, its vendor and the room the overlay made
    // for it. Without a HUD the call has no effect.
    if (_HUDOverlayView) _HUDOverlayView->setAlpha(hidden ? 0 : 1);
}

// --- Registration -------------------------------------------------------------------------------------------

void HXBookViewController::obRegisterPopovers(OBRegistry& r) {
    using C = HXBookViewController;
    // Declared before the class adopts it by name below.
    r.protocol("HXHUDHosting");
    // Adds to the class's existing registration. The names have to match the selectors used
    // elsewhere: "p_dismissBookmarkMenu" is the Done button's action, and
    // "p_popoverPassthroughViews" is what the method of the same name sends to reach its
    // implementation.
    r.extend<C>()
        .adopts("HXHUDHosting")
        .adopts("HXBookmarkMenuPopoverViewDelegate")
        .adopts("UXPopoverPresentationControllerDelegate")
        .exposed("showDisplaySettingsPopover", &C::showDisplaySettingsPopover)
        .exposed("dismissDisplaySettings:", &C::dismissDisplaySettings)
        .exposed("p_displaySettingsDidHide", &C::p_displaySettingsDidHide)
        .exposed("showSearchPopover", &C::showSearchPopover)
        .exposed("showSearchPopoverWithText:", &C::showSearchPopoverWithText)
        .exposed("showSearchPopoverFromButton:", &C::showSearchPopoverFromButton)
        .exposed("showSearchPopoverFromButton:withText:", &C::showSearchPopoverFromButton_withText)
        .exposed("dismissSearchPopover:completion:", &C::dismissSearchPopover_completion)
        .exposed("p_searchDidHide", &C::p_searchDidHide)
        .exposed("p_isSearchVisible", &C::p_isSearchVisible)
        // The contents-and-glossary menu while it is open as a popover (the screen reader asks whether it shows).
        .function("mTOCGlossaryPopover", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->TOCGlossaryViewController()); })
        .exposed("showTOCGlossaryPopover", &C::showTOCGlossaryPopover)
        .exposed("showTOCGlossaryPopoverFromButton:", &C::showTOCGlossaryPopoverFromButton)
        .exposed("dismissTOCGlossaryView:", &C::dismissTOCGlossaryView)
        .exposed("p_TOCGlossaryPopoverDidHide", &C::p_TOCGlossaryPopoverDidHide)
        .exposed("showBookmarkMenu:", &C::showBookmarkMenu)
        .exposed("p_showBookmarkMenu", &C::p_showBookmarkMenu)
        .exposed("p_dismissBookmarkMenu", &C::p_dismissBookmarkMenu)
        .exposed("p_showBookmarkPopoverFromButton:animated:", &C::p_showBookmarkPopoverFromButton_animated)
        .exposed("dismissBookmarkMenu:completion:", &C::dismissBookmarkMenu_completion)
        .exposed("p_bookmarkPopoverDidHide", &C::p_bookmarkPopoverDidHide)
        .dispatched("p_popoverPassthroughViews", &C::impl_popoverPassthroughViews)
        .exposed("dismissActivePopover", &C::dismissActivePopover)
        .exposed("dismissActivePopoverIsTransitioning:", &C::dismissActivePopoverIsTransitioning)
        .exposed("prepareForPopoverPresentation:", &C::prepareForPopoverPresentation)
        .exposed("presentationController:viewControllerForAdaptivePresentationStyle:",
                 &C::presentationController_viewControllerForAdaptivePresentationStyle)
        .exposed("popoverPresentationControllerDidDismissPopover:", &C::popoverPresentationControllerDidDismissPopover)
        .exposed("popoverPresentationController:willRepositionPopoverToRect:inView:",
                 &C::popoverPresentationController_willRepositionPopoverToRect_inView)
        .exposed("adaptivePresentationStyleForPresentationController:", &C::adaptivePresentationStyleForPresentationController)
        .exposed("adaptivePresentationStyleForPresentationController:traitCollection:",
                 &C::adaptivePresentationStyleForPresentationController_traitCollection)
        .exposed("showHUDForVendor:", &C::showHUDForVendor)
        .exposed("hideHUDForVendor:", &C::hideHUDForVendor)
        .exposed("temporarilySetHUDViewHidden:", &C::temporarilySetHUDViewHidden)
        .exposed("frameForHUDFromVendor:", &C::frameForHUDFromVendor)
        .exposed("p_hideHUDView", &C::p_hideHUDView);
}
