/*
 * Runs the glossary as a split view: a terms list and a definitions pager, each inside its own
 * navigation controller. loadView builds both panes; displayEntry_whenCollapsed() then drives the
 * pager, and showEntry() the pager and the list. A swipe in the pager comes back through
 * didScrollToEntry(), which selects the row. Anchors of glossary entries are followed here, and
 * other links go to the book, which is reached by named messages sent only when it answers them.
 * The controller also supplies the sizes the definition pages lay out with, worked out from
 * orientation, size class and pane width.
 */
#include "app/textbook/glossary/screen/HXGlossaryViewController.h"

#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXGlossaryIndex.h"
#include "app/textbook/glossary/HXGlossaryLinkResolver.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/entry/HXGlossaryPreviewViewController.h"
#include "app/textbook/glossary/layout/HXGlossaryDimensions.h"
#include "app/textbook/glossary/screen/HXGlossaryDefinitionsViewController.h"
#include "app/textbook/glossary/terms/HXGlossaryTermsViewController.h"
#include "app/textbook/model/HXModelBoundAnchor.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/persistence/RVADocumentRoot.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXSplitViewController.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <array>
#include <cmath>

OB_REGISTERS(HXGlossaryViewController);

namespace {
// Marks that no target orientation is set. Every other value, 0 included, overrides the status
// bar's orientation in layoutOrientation().
constexpr int64_t kNoOrientation = int64_t(OBNotFound);
// The definition's column at its widest, and the margins around it in each orientation.
constexpr double kColumnWidth = 824, kPortraitSides = 156, kLandscapeSides = 90;
// Both tables, and the top margins below, are indexed by the portion number. Portion 2, for
// example, is 540 high in portrait and 330 in landscape, and entry 0 is a zero placeholder.
constexpr std::array<double, 5> kPortraitHeights{0, 35, 540, 50, 125}, kLandscapeHeights{0, 35, 330, 50, 80};
constexpr std::array<double, 5> kTopMargins{0, 45, 30, 71, 71};

// NaN, infinities, zero and negative numbers all become 0, so the layout arithmetic that follows
// works on finite, non-negative numbers.
double usable(double value) { return std::isfinite(value) && value > 0 ? value : 0; }
GFSize usableSize(GFSize size) { return {usable(size.width), usable(size.height)}; }
// The sign is checked before the cast, because a negative number cast to size_t would turn into a
// huge index. Portion 3 of the portrait heights gives 50; portions -1 and 5 give 0.
double portionValue(const std::array<double, 5>& values, int32_t portion) {
    return portion >= 0 && size_t(portion) < values.size() ? values[size_t(portion)] : 0;
}

// The book view controller's messages, sent when it answers them.
void tellBook(OBObject* book, const char* selector) {
    const OBSel sel = obSel(selector);
    if (book && obRespondsToSelector(book, sel)) obSend<void>(book, sel);
}
// False means either that the book said no or that there is no book answering the message; callers
// cannot tell the two apart.
bool askBook(OBObject* book, const char* selector, const OBArray& args) {
    const OBSel sel = obSel(selector);
    if (!book || !obRespondsToSelector(book, sel)) return false;
    return obSendBoxed(book, sel, args).boolValue();
}
// Returns a counted reference, so the object stays alive while the caller asks it for something
// further.
Ref<OBObject> bookObject(OBObject* book, const char* selector) {
    const OBSel sel = obSel(selector);
    return book && obRespondsToSelector(book, sel) ? obSendBoxed(book, sel).object() : nullptr;
}
// Compact in either direction is enough, so a wide but low screen counts as compact too. A missing
// controller counts as not compact.
bool isCompactController(const UXViewController* controller) {
    if (!controller) return false;
    Ref<UXTraitCollection> traits = controller->traitCollection();
    return traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact || traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
}
}  // namespace

Ref<HXGlossaryViewController> HXGlossaryViewController::newViewController() { return makeController<HXGlossaryViewController>(); }

// The superclass initializer runs first, then the orientation is set to the "none" marker. Left at
// 0 it would be taken for a real target orientation.
void HXGlossaryViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    _targetOrientation = kNoOrientation;
}

// The children are let go through releaseChildViewControllers(), which also cuts their links back
// to this object. The rotation snapshot is taken out of its superview before the reference is
// dropped.
HXGlossaryViewController::~HXGlossaryViewController() {
    _lastDisplayedEntry = nullptr;
    _glossaryController = nullptr;
    _glossaryLinkResolver = nullptr;
    releaseChildViewControllers();
    if (_rotationSnapshot) _rotationSnapshot->removeFromSuperview();
    _rotationSnapshot = nullptr;
}

// Back links are cleared before each reference is dropped, as something else may still hold the
// child and it must not call a controller that is going away. The null checks allow a call before
// the view has loaded, or a second call.
void HXGlossaryViewController::releaseChildViewControllers() {
    _previewViewController = nullptr;
    _masterNavigationController = nullptr;
    _detailNavigationController = nullptr;
    if (_termsViewController) _termsViewController->setNavigationDelegate(nullptr);
    _termsViewController = nullptr;
    if (_definitionsViewController) {
        _definitionsViewController->setDelegate(nullptr);
        _definitionsViewController->setGlossaryViewController(nullptr);
    }
    _definitionsViewController = nullptr;
    if (_glossarySplitViewController) _glossarySplitViewController->setDelegate(nullptr);
    _glossarySplitViewController = nullptr;
}

// Has to run before the view loads, because the panes are handed the glossary controller while
// they are being built. The link resolver is made over the same controller.
void HXGlossaryViewController::furtherInitWithGlossaryController(HXGlossaryController* controller) {
    setGlossaryController(controller);
    _glossaryLinkResolver = HXGlossaryLinkResolver::glossaryLinkResolverWithGlossaryController(controller);
}

HXGlossaryController* HXGlossaryViewController::glossaryController() const { return _glossaryController.lock().get(); }
// Held weakly, so the glossary controller needs another owner, and the getter gives null once it
// is gone. Setting a new one here does not pass it on to existing panes or rebuild the link
// resolver.
void HXGlossaryViewController::setGlossaryController(HXGlossaryController* controller) {
    _glossaryController = Weak<HXGlossaryController>(controller);
}
void HXGlossaryViewController::setGlossaryLinkResolver(HXGlossaryLinkResolver* resolver) {
    _glossaryLinkResolver = Ref<HXGlossaryLinkResolver>(resolver);
}
void HXGlossaryViewController::setLastDisplayedEntry(HXModelGlossaryEntry* entry) { _lastDisplayedEntry = Ref<HXModelGlossaryEntry>(entry); }
void HXGlossaryViewController::setRotationSnapshot(UXView* view) { _rotationSnapshot = Ref<UXView>(view); }

// Goes from the book to its document view controller and on to the document root. If either step
// is unanswered, or the last object has another type, the result is null. The caller gets a
// pointer it does not own.
RVADocumentRoot* HXGlossaryViewController::documentRoot() const {
    Ref<OBObject> document = bookObject(bookViewController(), "documentViewController");
    Ref<OBObject> root = bookObject(document.get(), "documentRoot");
    return dynamic_cast<RVADocumentRoot*>(root.get());
}

// --- The view and its panes ----------------------------------------------------------------------------------

void HXGlossaryViewController::p_setupChildViewControllers() {
    // Each pane is wired completely, with delegate, glossary controller and title, before it goes
    // into its navigation controller. The panes keep the glossary controller that is current at
    // this moment.
    _termsViewController = HXGlossaryTermsViewController::newViewController();
    _termsViewController->setNavigationDelegate(this);
    _termsViewController->setGlossaryController(glossaryController());
    _termsViewController->setTitle(HXLocalizedString("Index"));
    // Both panes stop at their navigation bars.
    _termsViewController->setEdgesForExtendedLayout(UXRectEdgeLeft | UXRectEdgeBottom | UXRectEdgeRight);
    _masterNavigationController = UXNavigationController::makeWithRootViewController(_termsViewController.get());

    // The pager gets this controller twice: as the delegate that supplies its styles and hears
    // about swipes, and as the glossary screen it belongs to.
    _definitionsViewController = HXGlossaryDefinitionsViewController::make();
    _definitionsViewController->setDelegate(this);
    _definitionsViewController->setGlossaryViewController(this);
    _definitionsViewController->setGlossaryController(glossaryController());
    _definitionsViewController->setTitle(HXLocalizedString("Glossary"));
    _definitionsViewController->setEdgesForExtendedLayout(UXRectEdgeLeft | UXRectEdgeBottom | UXRectEdgeRight);
    _detailNavigationController = UXNavigationController::makeWithRootViewController(_definitionsViewController.get());

    _glossarySplitViewController = UXSplitViewController::make();
    // Order decides the roles: the first controller is the primary column with the terms, the
    // second the detail column with the definitions.
    _glossarySplitViewController->setViewControllers({Ref<UXViewController>(_masterNavigationController.get()),
                                                      Ref<UXViewController>(_detailNavigationController.get())});
    _glossarySplitViewController->setMinimumPrimaryColumnWidth(UXSplitViewController::primaryColumnWidth);
    _glossarySplitViewController->setDelegate(this);
}

// The superclass creates the view, so it has to run before view() is used below. Calling view()
// without one would ask for loadView again.
void HXGlossaryViewController::impl_loadView() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("loadView"));
    view()->setBackgroundColor(UXColor::whiteColor());
    p_setupChildViewControllers();
    UXView* split = _glossarySplitViewController->view();
    split->setFrame(view()->bounds());
    split->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view()->addSubview(split);
    addChildViewController(_glossarySplitViewController.get());
    _glossarySplitViewController->didMoveToParentViewController(this);
    // The split view's delegate calls report only changes between collapsed and separate, so the
    // starting state has to be applied here.
    p_configureToolbarsForCollapsed(p_isCollapsed());
}

// Called at load and again on each collapse or separation, so it sets every button afresh. With
// two columns the list's Done button is removed, as the definitions pane beside it has one;
// collapsed, the list can be alone on screen and needs its own.
void HXGlossaryViewController::p_configureToolbarsForCollapsed(bool collapsed) {
    static const OBSel done = obSel("handleDone:");
    // Makes a new button per call, so the two navigation items do not share one.
    auto doneButton = [this] { return UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this, done); };
    if (_termsViewController) {
        UXNavigationItem* item = _termsViewController->navigationItem();
        item->setRightBarButtonItem_animated(collapsed ? doneButton() : nullptr, false);
    }
    if (_definitionsViewController) {
        UXNavigationItem* item = _definitionsViewController->navigationItem();
        // Lets the display mode button sit beside the back button instead of replacing it, so a
        // collapsed screen keeps its way back to the list.
        item->setLeftItemsSupplementBackButton(true);
        if (_glossarySplitViewController)
            item->setLeftBarButtonItem_animated(Ref<UXBarButtonItem>(_glossarySplitViewController->displayModeButtonItem()), false);
        item->setRightBarButtonItem_animated(doneButton(), false);
    }
}

void HXGlossaryViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidAppear:"), animated);
    // The flag works once: the first appearance after it was set shows entry 0, and later
    // appearances leave the reader's entry alone.
    if (!_pendingShowFirstEntry) return;
    showEntryAtIndex(0);
    _pendingShowFirstEntry = false;
}

// When a rotation led to the dismissal, the book cleans up and the snapshot covering the turn is
// removed here, once the view is gone. The flag is reset so that an ordinary disappearance later
// skips this step.
void HXGlossaryViewController::impl_viewDidDisappear(bool animated) {
    if (_shouldDismissAfterRotate) {
        tellBook(bookViewController(), "cleanupProxyAndShowStatusBar");
        _shouldDismissAfterRotate = false;
        if (_rotationSnapshot) _rotationSnapshot->removeFromSuperview();
        _rotationSnapshot = nullptr;
    }
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidDisappear:"), animated);
}

void HXGlossaryViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("didReceiveMemoryWarning"));
    // A preview on screen is kept. A hidden one can go, since previewViewControllerForEntry()
    // makes another when it is next needed.
    if (_previewViewController && !_previewViewController->isPreviewVisible()) _previewViewController = nullptr;
}

void HXGlossaryViewController::p_setupStatusBarBackgroundLayer() {
    static const OBSel create = obSel("createAndInsertStatusBarBackgroundLayerForView:coversView:");
    OBObject* book = bookViewController();
    // The book, not this screen, creates the layer; without a book that answers the message
    // nothing is added.
    if (book && obRespondsToSelector(book, create)) obSendBoxed(book, create, {OBValue(Ref<OBObject>(view())), OBValue(true)});
}

// Leaves the closing to the book and passes along the controller to return to. The sender is
// ignored, so any button or caller can use it.
void HXGlossaryViewController::handleDone(OBObject*) {
    static const OBSel hide = obSel("hideGlossaryWithDestinationViewController:");
    OBObject* book = bookViewController();
    if (book && obRespondsToSelector(book, hide)) obSendBoxed(book, hide, {OBValue(Ref<OBObject>(originalViewController()))});
}

// --- State ---------------------------------------------------------------------------------------------------

int64_t HXGlossaryViewController::p_interfaceOrientation() const {
    // Without an application object, portrait is assumed.
    UXApplication* app = UXApplication::sharedApplication();
    return app ? int64_t(app->statusBarOrientation()) : int64_t(UXInterfaceOrientationPortrait);
}

// A target orientation wins over the status bar, so sizes can be worked out for an orientation the
// device has not reported yet. The landscape test and all the distances below go through here.
int64_t HXGlossaryViewController::layoutOrientation() const {
    return _targetOrientation != kNoOrientation ? _targetOrientation : p_interfaceOrientation();
}

bool HXGlossaryViewController::p_isLandscape() const {
    const int64_t orientation = layoutOrientation();
    return orientation == UXInterfaceOrientationLandscapeRight || orientation == UXInterfaceOrientationLandscapeLeft;
}

// Until this controller has a parent, its own traits do not describe the place where it will be
// shown, so the book's are used. If there is no book, or it is not a view controller, the answer
// is false.
bool HXGlossaryViewController::p_isCompact() const {
    if (parentViewController()) return isCompactController(this);
    return isCompactController(dynamic_cast<UXViewController*>(bookViewController()));
}

bool HXGlossaryViewController::p_isCollapsed() const { return _glossarySplitViewController && _glossarySplitViewController->isCollapsed(); }

// When collapsed, displayEntry_whenCollapsed() pushes the definitions pane with an animation, so
// the pager should already be at its entry instead of scrolling as well.
bool HXGlossaryViewController::shouldAnimateShowEntry() const { return !p_isCollapsed(); }

// Uses viewIfLoaded() so that asking does not load the view. A visible preview counts as well,
// even when the full screen has not been opened.
bool HXGlossaryViewController::isGlossaryVisible() const {
    UXView* shown = viewIfLoaded();
    if (shown && shown->superview()) return true;
    return _previewViewController && _previewViewController->isPreviewVisible();
}

bool HXGlossaryViewController::splitViewController_collapseSecondaryViewController_ontoPrimaryViewController(UXSplitViewController*,
                                                                                                          UXViewController*,
                                                                                                          UXViewController*) {
    // Only the buttons change here. Returning false leaves the collapsing itself to the split view
    // controller's standard behaviour.
    p_configureToolbarsForCollapsed(true);
    return false;
}

Ref<UXViewController> HXGlossaryViewController::splitViewController_separateSecondaryViewControllerFromPrimaryViewController(
    UXSplitViewController*, UXViewController*) {
    // Returning null likewise lets the split view controller choose the detail pane on its own.
    p_configureToolbarsForCollapsed(false);
    return nullptr;
}

int64_t HXGlossaryViewController::_preferredWhitePointAdaptivityStyle() {
    // The window that holds this view is preferred, and the key window stands in while the view is
    // not loaded or not in a window. A style of -1 means none was found and is turned into 0.
    UXWindow* window = viewIfLoaded() && viewIfLoaded()->window() ? viewIfLoaded()->window() : UXWindow::keyWindow();
    UXViewController* root = window ? window->rootViewController() : nullptr;
    const int64_t style = root ? vx_whitePointAdaptivityStyleFromVisibleViewControllers(root) : -1;
    return style == -1 ? 0 : style;
}

// --- Showing entries -----------------------------------------------------------------------------------------

void HXGlossaryViewController::displayEntry_whenCollapsed(HXModelGlossaryEntry* entry, bool whenCollapsed) {
    // Holds this controller until the method ends, since the calls below reach other objects that
    // might release it.
    Ref<HXGlossaryViewController> keep(this);
    if (entry && _termsViewController && _definitionsViewController) {
        // The pager pages through the list as the reader sees it, including a search result. If
        // the entry is not in that list, it gets a list of its own: with only "Apple" found and
        // "Fig" asked for, the pager shows the single page "Fig".
        Ref<HXGlossaryIndex> index(_termsViewController->glossaryIndex());
        if (!index || index->indexForEntry(entry) == OBNotFound)
            index = HXGlossaryIndex::alphabeticalIndexForEntries({Ref<HXModelGlossaryEntry>(entry)});
        _definitionsViewController->displayIndex_withEntry_animated(index.get(), entry, shouldAnimateShowEntry());
        // In one column the definitions have to be pushed over the list to be seen. The check of
        // the top controller keeps the same navigation controller from being pushed twice.
        if (whenCollapsed && p_isCollapsed() && _masterNavigationController &&
            _masterNavigationController->topViewController() != _detailNavigationController.get())
            _masterNavigationController->pushViewController_animated(_detailNavigationController.get(), true);
    }
    // Runs on every path, so a null entry leaves the panes as they are but clears the last
    // displayed entry.
    setLastDisplayedEntry(entry);
}

void HXGlossaryViewController::displayEntryByPath(const std::string& path) {
    // An unknown path, or a glossary controller that is gone, ends as a null entry in
    // displayEntry_whenCollapsed().
    HXGlossaryController* glossary = glossaryController();
    Ref<HXModelGlossaryEntry> entry = glossary ? glossary->entryForPath(path) : nullptr;
    displayEntry_whenCollapsed(entry.get(), true);
}

HXModelGlossaryEntry* HXGlossaryViewController::displayedEntry() const {
    return _definitionsViewController ? _definitionsViewController->displayedEntry() : nullptr;
}

// The direct way to an entry, in contrast to displayEntry_whenCollapsed(): the pager gets the full
// alphabetical list, any search is dropped, the row goes to the top and nothing is animated. It
// pushes no pane in a collapsed screen.
void HXGlossaryViewController::showEntry(HXModelGlossaryEntry* entry) {
    Ref<HXGlossaryViewController> keep(this);
    // Keeps the entry alive until it is stored at the end, even if resetting the panes releases
    // other references to it.
    Ref<HXModelGlossaryEntry> held(entry);
    // Called for its side effect: it loads the view and with it the panes. Without it a first call
    // would find both panes missing and only store the entry.
    view();
    HXGlossaryController* glossary = glossaryController();
    if (_definitionsViewController && glossary)
        _definitionsViewController->displayIndex_withEntry_animated(glossary->alphabeticalTermIndex(), entry, false);
    if (_termsViewController) {
        // The search goes first, because the row to select may not be among its results.
        _termsViewController->clearSearch();
        _termsViewController->selectEntry_scrollPosition_animated(entry, UXTableViewScrollPositionTop, false);
    }
    setLastDisplayedEntry(entry);
}

void HXGlossaryViewController::showEntryAtPath(const std::string& path) {
    HXGlossaryController* glossary = glossaryController();
    Ref<HXModelGlossaryEntry> entry = glossary ? glossary->entryForPath(path) : nullptr;
    showEntry(entry.get());
}

// Without a glossary controller or an index this passes null on to showEntry(), which still loads
// the view and clears the search.
void HXGlossaryViewController::showEntryAtIndex(int64_t position) {
    HXGlossaryController* glossary = glossaryController();
    HXGlossaryIndex* index = glossary ? glossary->alphabeticalTermIndex() : nullptr;
    showEntry(index ? index->entryAtIndex(position) : nullptr);
}

void HXGlossaryViewController::unload() {
    // Does not load the view: before the panes exist there is nothing to unload.
    if (_definitionsViewController) _definitionsViewController->unload();
}

// Goes through the runtime by name instead of calling the implementation, so a replacement
// registered for this selector also sees swipes reported from C++.
void HXGlossaryViewController::didScrollToEntry(HXModelGlossaryEntry* entry) {
    static const OBSel sel = obSel("didScrollToEntry:");
    obSend<void>(this, sel, static_cast<OBObject*>(entry));
}

// The pager is already at the entry, so only the list and the stored entry follow. The list is not
// asked to put the row at any particular place, where showEntry() asks for the top.
void HXGlossaryViewController::impl_didScrollToEntry(OBObject* object) {
    auto* entry = dynamic_cast<HXModelGlossaryEntry*>(object);
    if (_termsViewController) _termsViewController->selectEntry_scrollPosition_animated(entry, UXTableViewScrollPositionNone, true);
    setLastDisplayedEntry(entry);
}

OBObject* HXGlossaryViewController::documentNavigatorForGlossaryDefinitionsViewController(HXGlossaryDefinitionsViewController*) {
    // The book's document navigator, or null when there is no book or it does not answer.
    static const OBSel navigator = obSel("documentNavigator");
    OBObject* book = bookViewController();
    return book && obRespondsToSelector(book, navigator) ? obSend<OBObject*>(book, navigator) : nullptr;
}

// One preview controller is made on first use and then updated for each entry, so a new request
// changes a preview handed out earlier. This object keeps ownership. The document root and
// glossary controller are read only when it is made.
HXGlossaryPreviewViewController* HXGlossaryViewController::previewViewControllerForEntry(HXModelGlossaryEntry* entry) {
    if (!entry) return nullptr;
    if (!_previewViewController) {
        _previewViewController = HXGlossaryPreviewViewController::makeWithDocumentRoot_glossaryController(documentRoot(), glossaryController());
        _previewViewController->setDelegate(this);
    }
    _previewViewController->updateWithEntry(entry);
    return _previewViewController.get();
}

// --- Links ---------------------------------------------------------------------------------------------------

bool HXGlossaryViewController::followGlossaryAnchor(OBObject* anchor) {
    // Sent by name for the same reason as didScrollToEntry(); the work is in
    // impl_followGlossaryAnchor().
    static const OBSel sel = obSel("followGlossaryAnchor:");
    return obSend<bool>(this, sel, anchor);
}

bool HXGlossaryViewController::impl_followGlossaryAnchor(OBObject* anchor) {
    // Only a bound anchor carries an entry. Null, another kind of anchor, or an anchor bound to
    // something else raises the assertion and returns false without changing the screen.
    auto* bound = dynamic_cast<HXModelBoundAnchor*>(anchor);
    auto* entry = bound ? dynamic_cast<HXModelGlossaryEntry*>(bound->glossaryEntry().get()) : nullptr;
    if (!entry) {
        RVU_ASSERT_FAILURE("-[HXGlossaryViewController followGlossaryAnchor:]", "Attempt to follow nil glossary anchor.");
        return false;
    }
    showEntry(entry);
    return true;
}

// The order makes the history right: the place being left is recorded before follow() moves the
// book, and the new place after it. The closing messages are sent whether or not the link could be
// followed. The book is held throughout, so all three messages reach the same object.
void HXGlossaryViewController::p_leaveForBook(const std::function<void()>& follow) {
    Ref<OBObject> book(bookViewController());
    tellBook(book.get(), "recordOutgoingMajorNavigationJump");
    follow();
    tellBook(book.get(), "recordCurrentLocationInHistory");
    tellBook(book.get(), "updateNavigationAffordances");
}

bool HXGlossaryViewController::followAnchor_pulse(OBObject* anchor, bool pulse) {
    if (!anchor) return false;
    auto* bound = dynamic_cast<HXModelBoundAnchor*>(anchor);
    // An anchor with a glossary entry stays on this screen and leaves the book's history
    // untouched; the pulse flag has no effect on it.
    if (bound && bound->glossaryEntry()) return followGlossaryAnchor(anchor);
    bool followed = false;
    Ref<OBObject> held(anchor);
    // follow() runs before p_leaveForBook() returns, so capturing the local result by reference
    // works here.
    p_leaveForBook([&] {
        followed = askBook(bookViewController(), "followAnchor:pulse:", {OBValue(held), OBValue(pulse)});
    });
    return followed;
}

// A link the resolver can turn into an anchor goes through followAnchor_pulse(), always with a
// pulse, and returns its result. The rest goes to the book, where true means only that the link
// was handed over, as the work may still be queued.
bool HXGlossaryViewController::followLink_animated(OBObject* link, bool animated) {
    Ref<OBObject> anchor = _glossaryLinkResolver ? _glossaryLinkResolver->anchorFromAbsoluteLink(dynamic_cast<HXModelLink*>(link)) : nullptr;
    if (anchor) return followAnchor_pulse(anchor.get(), true);
    Weak<HXGlossaryViewController> weak(this);
    // The block may run later, so it holds the link but only a weak reference to the screen. If
    // the screen is gone by then, the link is dropped.
    auto leave = [weak, held = Ref<OBObject>(link), animated] {
        Ref<HXGlossaryViewController> self = weak.lock();
        if (!self) return;
        self->p_leaveForBook([&] { askBook(self->bookViewController(), "followLink:animated:", {OBValue(held), OBValue(animated)}); });
    };
    // On the main thread the book is asked at once, before this method returns; from another
    // thread the request is queued for the main one.
    if (OBThread::isMainThread()) leave();
    else OBOperationQueue::mainQueue()->addOperationWithBlock(leave);
    return true;
}

// --- Sizes of the entry layouts --------------------------------------------------------------------------------

// The definitions pane's size, or the book's before the pane has a view.
GFRect HXGlossaryViewController::glossaryEntryLayoutViewFrame() {
    // Neither view is loaded just to be measured. The origin is always zero, and with no loaded
    // view at all the result is an empty rectangle.
    UXView* pane = _definitionsViewController ? _definitionsViewController->viewIfLoaded() : nullptr;
    auto* book = dynamic_cast<UXViewController*>(bookViewController());
    UXView* sized = pane ? pane : book ? book->viewIfLoaded() : nullptr;
    return {{0, 0}, sized ? usableSize(sized->bounds().size) : GFSize{}};
}

double HXGlossaryViewController::p_definitionsPaneWidth() const {
    // The cast is needed because the frame method is not const; it only reads, so nothing changes
    // through it.
    return const_cast<HXGlossaryViewController*>(this)->glossaryEntryLayoutViewFrame().size.width;
}

int32_t HXGlossaryViewController::glossaryEntryLayoutFloatingStyle() {
    UXView* pane = _definitionsViewController ? _definitionsViewController->viewIfLoaded() : nullptr;
    // The pane is looked at separately, because on a regular screen the detail column alone can
    // still be too narrow for floating content beside the text.
    const bool compactPane = pane && pane->traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    return p_isCompact() || compactPane ? HXGlossaryEntryFloatingStyleStacked : HXGlossaryEntryFloatingStyleBeside;
}

// Half of what is left once the margins and the widest column are taken off, rounded down to whole
// points. A 1024-point pane in landscape gives 1024 - 90 - 824 = 110, so 55; in portrait 44, so
// 22. A 768-point pane in portrait has nothing to spare and gives 0.
double HXGlossaryViewController::spareWidth(double paneWidth, bool landscape) {
    const double beyond = usable(paneWidth) - (landscape ? kLandscapeSides : kPortraitSides) - kColumnWidth;
    return beyond > 0 ? std::floor(beyond / 2) : 0;
}

double HXGlossaryViewController::glossaryEntryLayoutValueForDistance(int32_t kind) {
    const bool landscape = p_isLandscape();
    // Compact layouts use fixed margins that ignore the pane's width. The stacking distances have
    // values only here, and the floating distance falls to the default of 0.
    if (p_isCompact()) {
        switch (kind) {
        case HXGlossaryEntryDistanceColumnMargin:
        case HXGlossaryEntryDistanceBottomPadding: return 15;
        case HXGlossaryEntryDistanceMinimumFooterHeight: return landscape ? 220 : 265;
        case HXGlossaryEntryDistanceStackTop:
        case HXGlossaryEntryDistanceStackSpacing:
        case HXGlossaryEntryDistanceStackBottom: return 8;
        default: return 0;
        }
    }
    // The spare width goes into the margins and so keeps the text at its widest. At 1024 points in
    // landscape each margin is 45 + 55 = 100, which leaves 1024 - 200 = 824.
    const double spare = spareWidth(p_definitionsPaneWidth(), landscape);
    switch (kind) {
    case HXGlossaryEntryDistanceColumnMargin: return (landscape ? 45 : 78) + spare;
    case HXGlossaryEntryDistanceBottomPadding: return landscape ? 45 : 78;
    case HXGlossaryEntryDistanceMinimumFooterHeight: return landscape ? 220 : 265;
    // Moves by the same spare width as the column margin, so floating content keeps its distance
    // from the text as the pane widens: 33 points less than the margin plus 12 in landscape, where
    // 45 and 0 are the bases.
    case HXGlossaryEntryDistanceFloatingLeft: return (landscape ? 0 : 33) + spare;
    default: return 0;
    }
}

// Depends on orientation but not on the size class, so compact layouts get the same defaults. An
// unknown portion has height 0.
double HXGlossaryViewController::glossaryEntryLayoutDefaultHeightForPortion(int32_t portion) {
    return portionValue(p_isLandscape() ? kLandscapeHeights : kPortraitHeights, portion);
}

// The same in both orientations: portion 1 gives 45, and portions 3 and 4 give 71.
double HXGlossaryViewController::glossaryEntryLayoutTopMarginForPortion(int32_t portion) { return portionValue(kTopMargins, portion); }

Ref<RVUColor> HXGlossaryViewController::glossaryEntryLayoutBackgroundColor() { return HXGlossaryDimensions::definitionBackgroundColor(); }

// --- Registration --------------------------------------------------------------------------------------------

void HXGlossaryViewController::obRegister(OBRegistry& r) {
    using C = HXGlossaryViewController;
    // Names here are looked up at run time, so each string must keep matching what callers send.
    // Where a public method sends its own selector, as followGlossaryAnchor() and
    // didScrollToEntry() do, the impl_ method has to be registered; registering the public one
    // would make it call itself without end.
    r.def<C, UXViewController>("HXGlossaryViewController")
        .factory([] { return Ref<OBObject>(C::newViewController()); })
        .adopts("UXSplitViewControllerDelegate")
        .adopts("HXGlossaryNavigationDelegate")
        .adopts(HXGlossaryDefinitionsViewControllerDelegateProtocol)
        .adopts(HXGlossaryEntryLayoutStyleProviderProtocol)
        .adopts("HXLinkTraversalDelegate")
        .ivar("_shouldDismissAfterRotate", &C::_shouldDismissAfterRotate)
        .ivar("_pendingShowFirstEntry", &C::_pendingShowFirstEntry)
        .ivar("_glossaryLinkResolver", &C::_glossaryLinkResolver)
        .ivar("_termsViewController", &C::_termsViewController)
        .ivar("_definitionsViewController", &C::_definitionsViewController)
        .ivar("_lastDisplayedEntry", &C::_lastDisplayedEntry)
        .ivar("_masterNavigationController", &C::_masterNavigationController)
        .ivar("_detailNavigationController", &C::_detailNavigationController)
        .ivar("_previewViewController", &C::_previewViewController)
        .ivar("_glossarySplitViewController", &C::_glossarySplitViewController)
        .ivar("_targetOrientation", &C::_targetOrientation)
        .ivar("_rotationSnapshot", &C::_rotationSnapshot)
        .classMethod("newViewController", &C::newViewController)
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .exposed("furtherInitWithGlossaryController:", &C::furtherInitWithGlossaryController)
        .exposed("releaseChildViewControllers", &C::releaseChildViewControllers)
        .exposed("handleDone:", &C::handleDone)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("layoutOrientation", &C::layoutOrientation)
        .exposed("shouldAnimateShowEntry", &C::shouldAnimateShowEntry)
        .exposed("isGlossaryVisible", &C::isGlossaryVisible)
        .exposed("p_isCompact", &C::p_isCompact)
        .exposed("p_isCollapsed", &C::p_isCollapsed)
        .exposed("p_configureToolbarsForCollapsed:", &C::p_configureToolbarsForCollapsed)
        .exposed("p_setupStatusBarBackgroundLayer", &C::p_setupStatusBarBackgroundLayer)
        // The terms list and the book send these by name, with the entry as an object.
        .function("displayEntry:whenCollapsed:", +[](OBObject* self, OBSel, OBObject* entry, bool collapsed) {
            // An object that is not a glossary entry becomes null in the cast, and the method then
            // only clears the last displayed entry.
            static_cast<C*>(self)->displayEntry_whenCollapsed(dynamic_cast<HXModelGlossaryEntry*>(entry), collapsed);
        })
        .function("displayEntry:", +[](OBObject* self, OBSel, OBObject* entry) {
            static_cast<C*>(self)->displayEntry(dynamic_cast<HXModelGlossaryEntry*>(entry));
        })
        .exposed("displayEntryByPath:", &C::displayEntryByPath)
        .function("displayedEntry", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->displayedEntry()); })
        .function("lastDisplayedEntry", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->lastDisplayedEntry()); })
        .function("showEntry:", +[](OBObject* self, OBSel, OBObject* entry) {
            // The same cast, but a null entry does more here: the view is loaded and the search
            // cleared all the same.
            static_cast<C*>(self)->showEntry(dynamic_cast<HXModelGlossaryEntry*>(entry));
        })
        .exposed("showEntryAtPath:", &C::showEntryAtPath)
        .exposed("showEntryAtIndex:", &C::showEntryAtIndex)
        .exposed("showFirstEntry", &C::showFirstEntry)
        .exposed("unload", &C::unload)
        .function("previewViewControllerForEntry:", +[](OBObject* self, OBSel, OBObject* entry) {
            // Wrapped in a counted reference for the caller; it is empty when the object is not an
            // entry.
            return Ref<OBObject>(static_cast<C*>(self)->previewViewControllerForEntry(dynamic_cast<HXModelGlossaryEntry*>(entry)));
        })
        .dispatched("followGlossaryAnchor:", &C::impl_followGlossaryAnchor)
        .exposed("followAnchor:pulse:", &C::followAnchor_pulse)
        .exposed("followLink:", &C::followLink)
        .exposed("followLink:animated:", &C::followLink_animated)
        .exposed("glossaryEntryLayoutStyleProvider", &C::glossaryEntryLayoutStyleProvider)
        .dispatched("didScrollToEntry:", &C::impl_didScrollToEntry)
        .exposed("bookNavigator", &C::bookNavigator)
        .exposed("documentNavigatorForGlossaryDefinitionsViewController:", &C::documentNavigatorForGlossaryDefinitionsViewController)
        .exposed("modalViewControllerProviderForGlossaryDefinitionsViewController:",
                 &C::modalViewControllerProviderForGlossaryDefinitionsViewController)
        .exposed("glossaryEntryLayoutFloatingStyle", &C::glossaryEntryLayoutFloatingStyle)
        .exposed("glossaryEntryLayoutViewFrame", &C::glossaryEntryLayoutViewFrame)
        .exposed("glossaryEntryLayoutContentSize", &C::glossaryEntryLayoutContentSize)
        .exposed("glossaryEntryLayoutValueForDistance:", &C::glossaryEntryLayoutValueForDistance)
        .exposed("glossaryEntryLayoutDefaultHeightForPortion:", &C::glossaryEntryLayoutDefaultHeightForPortion)
        .exposed("glossaryEntryLayoutTopMarginForPortion:", &C::glossaryEntryLayoutTopMarginForPortion)
        .exposed("glossaryEntryLayoutBackgroundColor", &C::glossaryEntryLayoutBackgroundColor)
        .exposed("glossaryEntryLayoutHasFooter", &C::glossaryEntryLayoutHasFooter)
        .exposed("glossaryEntryLayoutIncludePortion:", &C::glossaryEntryLayoutIncludePortion)
        .exposed("splitViewController:collapseSecondaryViewController:ontoPrimaryViewController:",
                 &C::splitViewController_collapseSecondaryViewController_ontoPrimaryViewController)
        .exposed("splitViewController:separateSecondaryViewControllerFromPrimaryViewController:",
                 &C::splitViewController_separateSecondaryViewControllerFromPrimaryViewController)
        .exposed("_preferredWhitePointAdaptivityStyle", &C::_preferredWhitePointAdaptivityStyle)
        .exposed("shouldDismissAfterRotate", &C::shouldDismissAfterRotate)
        .property("pendingShowFirstEntry", &C::pendingShowFirstEntry, &C::setPendingShowFirstEntry)
        .property("glossaryController", &C::glossaryController, &C::setGlossaryController)
        .property("bookViewController", &C::bookViewController, &C::setBookViewController)
        .property("glossaryLinkResolver", &C::glossaryLinkResolver, &C::setGlossaryLinkResolver)
        .exposed("termsViewController", &C::termsViewController)
        .exposed("definitionsViewController", &C::definitionsViewController)
        .property("originalViewController", &C::originalViewController, &C::setOriginalViewController)
        .exposed("masterNavigationController", &C::masterNavigationController)
        .exposed("detailNavigationController", &C::detailNavigationController)
        .exposed("previewViewController", &C::previewViewController)
        .exposed("glossarySplitViewController", &C::glossarySplitViewController)
        .property("targetOrientation", &C::targetOrientation, &C::setTargetOrientation)
        .property("rotationSnapshot", &C::rotationSnapshot, &C::setRotationSnapshot);
    // Registers the protocol whose name the class adopts above, so that the name is known to the
    // runtime as a protocol.
    r.protocol("HXGlossaryNavigationDelegate");
}
