/*
 * Runs the reading screen of a paged book and the thumbnail directory that can replace the page
 * view. Locations are turned into one-based page numbers, and page turns go through the page
 * navigation controller, whose location callback then refreshes the scrubber, page number HUD and
 * buttons. Grids and scrubber request thumbnails from a shared rendering cache with this
 * controller as callback target, and a finished image finds its way back by the context object
 * sent with the request. Changing section starts paired appearance transitions, which end at once
 * or, when a page image zooms, in the animation's stop callback.
 */
#include "app/reader/thumbnails/FLThumbnailBookViewController.h"

#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "app/reader/thumbnails/FLThumbnailImages.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTraitCollection.h"

#include <algorithm>

OB_REGISTERS(FLThumbnailBookViewController);

namespace {
// The marker for "no page" also turns up as a page count and as a page offset, so those values are
// compared with it before they enter arithmetic or a clamp.
constexpr int64_t NF = FLThumbnailNotFound;

}  // namespace

FLThumbnailBookViewController::~FLThumbnailBookViewController() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    // The casts give three different pointer types one common type for the list. The members are
    // read directly because the getters would build a missing directory in the middle of
    // destruction; one that was never opened is null and is skipped.
    for (FLDirectoryContent* d : {static_cast<FLDirectoryContent*>(_pageDirectory.get()),
                                  static_cast<FLDirectoryContent*>(_tocDirectory.get()),
                                  static_cast<FLDirectoryContent*>(_bookmarkDirectory.get())})
        if (d) d->setDirectoryDelegate(nullptr);
    if (_scrubber) {
        _scrubber->setDelegate(nullptr);
        _scrubber->removeTarget_action_forControlEvents(this, OBSel(), UXControlEventAllEvents);
    }
    // The subclass is gone by now: only the cache it gave (if it still lives) is told.
    Ref<OBObject> cache = _askedCache.lock();
    if (auto* thumbnails = dynamic_cast<VXThumbnailRenderingCache*>(cache.get())) thumbnails->cancelRenderingCacheOperationsForTarget(this);
}

// --- Page model -----------------------------------------------------------------------------------------

int64_t FLThumbnailBookViewController::clampedPageNumber(int64_t page) const {
    // The marker is tested before the clamp, which would otherwise turn it into a real page. With
    // a count of 10, page 0 becomes 1 and page 14 becomes 10; with a count of 0 or an unknown
    // count the answer is NF, so callers must test for it.
    if (page == NF) return NF;
    const int64_t count = FLBookViewController::pageCount();
    if (count == NF || count < 1) return NF;
    return std::clamp<int64_t>(page, 1, count);
}

int64_t FLThumbnailBookViewController::pageNumberForLocation(FLLocation* location) {
    static const OBSel sel = obSel("pageNumberForLocation:");
    OBObject* model = pageModel();
    // The model is held as a plain object, so it is asked whether it answers the selector before
    // the typed send. A missing location, model or method gives NF, the same answer as a book
    // without pages.
    if (!location || !model || !obRespondsToSelector(model, sel)) return NF;
    return clampedPageNumber(obSend<int64_t>(model, sel, location));
}

// Gives a range of exactly one page. The navigation offset counts from 0 and pages from 1: offset
// 4 of 10 pages gives {5, 1}, and offset 12 gives 13, cut back to {10, 1}. Without a navigation
// controller the answer is page 1. The last max keeps a negative number from reaching the unsigned
// cast.
OBRange FLThumbnailBookViewController::impl_currentPages() {
    FLPageNavigationViewController* nav = pageNavigationViewController();
    const int64_t offset = nav ? nav->pageOffset() : 0;
    const int64_t count = FLBookViewController::pageCount();
    int64_t page = offset == NF ? 1 : offset + 1;
    if (count != NF && count >= 1) page = std::min(page, count);
    return OBMakeRange(uint64_t(std::max<int64_t>(1, page)), 1);
}

Ref<FLLocation> FLThumbnailBookViewController::currentPageLocation() {
    return pageLocationForPageNumber(int64_t(currentPages().location));
}

FLContentViewController* FLThumbnailBookViewController::visibleContentViewController() {
    return existingContentViewControllerForPageNumber(int64_t(currentPages().location));
}

// A pure lookup that does not build a missing controller, so visibleContentViewController can be
// asked without side effects and may answer null. The map is keyed by location, which is why the
// page number is translated first.
FLContentViewController* FLThumbnailBookViewController::existingContentViewControllerForPageNumber(int64_t page) {
    Ref<FLLocation> location = pageLocationForPageNumber(page);
    if (!location) return nullptr;
    auto it = contentViewControllers().find(Ref<OBObject>(location));
    return it == contentViewControllers().end() ? nullptr : it->second.get();
}

// Finds or builds the controller for a page. A new one has its delegate and image cache before it
// becomes a child of the navigation controller, and is in the map by then, so a lookup made during
// that step finds it instead of building a second. The map's reference keeps the returned plain
// pointer valid until one of the removal callbacks below erases the entry.
FLContentViewController* FLThumbnailBookViewController::contentViewControllerForPageNumber(int64_t page) {
    if (FLContentViewController* existing = existingContentViewControllerForPageNumber(page)) return existing;
    Ref<FLLocation> location = pageLocationForPageNumber(page);
    if (!location) return nullptr;
    Ref<FLContentViewController> made = contentViewControllerForLocation(location.get());
    if (!made) return nullptr;
    made->setDelegate(this);
    Ref<OBObject> cache = imageCache();
    made->setContentViewImageCache(cache.get());
    contentViewControllers()[Ref<OBObject>(location)] = made;
    if (FLPageNavigationViewController* nav = pageNavigationViewController()) nav->addChildViewController(made.get());
    return made.get();
}

void FLThumbnailBookViewController::pageNavigationDidRemoveContentForPageNumber(int64_t page) {
    Ref<FLLocation> location = pageLocationForPageNumber(page);
    if (!location) return;
    auto it = contentViewControllers().find(Ref<OBObject>(location));
    if (it == contentViewControllers().end()) return;
    // A reference is taken before the erase, because erasing drops the map's own and invalidates
    // the iterator, while the controller must still live to be detached from its parent.
    Ref<FLContentViewController> gone = it->second;
    contentViewControllers().erase(it);
    gone->removeFromParentViewController();
}

void FLThumbnailBookViewController::pageNavigationDidRemoveContentViewController(UXViewController* controller) {
    if (!controller) return;
    // Leaving the parent and leaving the map may each drop a reference; this one keeps the
    // controller alive until both are done.
    Ref<UXViewController> keep(controller);
    controller->removeFromParentViewController();
    // Here the page is not known, so entries are matched by the controller they hold rather than
    // by location key. Finding none is harmless.
    std::erase_if(contentViewControllers(), [&](const auto& entry) { return entry.second.get() == controller; });
}

// Goes through the building lookup, so a mere question such as impl_hasHighlightedText can create
// the current page's controller. Pages for which none can be made are left out, and the result may
// be empty.
std::vector<Ref<FLContentViewController>> FLThumbnailBookViewController::currentPageControllers() {
    std::vector<Ref<FLContentViewController>> out;
    const OBRange pages = currentPages();
    for (uint64_t p = pages.location; p < pages.location + pages.length; ++p)
        if (FLContentViewController* c = contentViewControllerForPageNumber(int64_t(p))) out.push_back(Ref(c));
    return out;
}

void FLThumbnailBookViewController::setPageCount(int64_t count) {
    if (count == FLBookViewController::pageCount()) return;
    FLBookViewController::setPageCount(count);
    if (FLPageNavigationViewController* nav = pageNavigationViewController()) nav->setPageCount(count);
    // A directory that does not exist yet needs no update: pageDirectory() reads the count when it
    // builds one.
    if (_pageDirectory) _pageDirectory->setPageCount(count);
    _updateScrubber();
    _updatePageNumberHUD();
    updateBookmarkButton(true);
}

void FLThumbnailBookViewController::impl_turnToPageNumber(int64_t page, bool animated) {
    if (FLPageNavigationViewController* nav = pageNavigationViewController()) nav->turnToPageNumber_animated(page, animated);
    // The send names the base class as its starting point, so the base version runs after the
    // navigation controller has been turned, and the call does not come back to this method.
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("turnToPageNumber:animated:"), page, animated);
}

bool FLThumbnailBookViewController::impl_turnPages(int64_t delta, bool animated) {
    FLPageNavigationViewController* nav = pageNavigationViewController();
    // An unknown offset, or no navigation controller, counts as offset 0, which is page 1. From
    // offset 4 a delta of -1 asks for 4 + 1 - 1 = page 4. Limits are not checked here;
    // turnPageOnScreen does that before it calls.
    const int64_t offset = nav && nav->pageOffset() != NF ? nav->pageOffset() : 0;
    turnToPageNumber_animated(offset + 1 + delta, animated);
    return true;
}

// --- Keyboard -------------------------------------------------------------------------------------------

std::vector<Ref<UXKeyCommand>> FLThumbnailBookViewController::impl_keyCommands() {
    auto command = [](std::string_view input, uint64_t modifiers, const char* action, std::string_view title) {
        // An empty title selects the factory without a discoverability title. Other titles are
        // localization keys and are looked up here, so callers pass the key and not the finished
        // text.
        return title.empty() ? UXKeyCommand::keyCommandWithInput_modifierFlags_action(std::string(input), modifiers, obSel(action))
                             : UXKeyCommand::keyCommandWithInput_modifierFlags_action_discoverabilityTitle(
                                   std::string(input), modifiers, obSel(action), FLThumbnailLocalizedString(title));
    };
    std::vector<Ref<UXKeyCommand>> commands = {
        command(UXKeyInputRightArrow, 0, "nextPageKeyCommand:", "Keyboard_Next_Page"),
        command(" ", 0, "nextPageKeyCommand:", ""),
        command(UXKeyInputLeftArrow, 0, "previousPageKeyCommand:", "Keyboard_Previous_Page"),
    };
    // The shortcuts follow their buttons: without an enabled button there is no command. The
    // bookmark title depends on whether the visible page has bookmarks now, so the list is built
    // afresh on each call.
    if (_bookmarkButton && _bookmarkButton->isEnabled())
        commands.push_back(command("b", UXKeyModifierCommand, "bookmarkKeyCommand:",
                                   visiblePageBookmarks().empty() ? "Keyboard_Bookmark_Page" : "Keyboard_Remove_Bookmark"));
    if (_searchButton && _searchButton->isEnabled()) commands.push_back(command("f", UXKeyModifierCommand, "searchKeyCommand:", "Search"));
    return commands;
}

// The argument names a side of the screen, not a reading direction: 0 is the right arrow's side
// and 1 the left's. In a left-to-right book side 0 gives true != false, so forward; in a
// right-to-left book it gives true != true, so back.
void FLThumbnailBookViewController::turnPageOnScreen(int64_t side) {
    // Within the book: no turn before the first page or past the last.
    const bool forward = (side == 0) != isRightToLeft();
    const int64_t page = int64_t(currentPages().location) + (forward ? 1 : -1);
    const int64_t count = FLBookViewController::pageCount();
    // With 10 pages, going forward from page 10 asks for 11 and stops here. When the count is
    // unknown only the lower limit is checked.
    if (page < 1 || (count != NF && page > count)) return;
    turnPages_animated(forward ? 1 : -1, view() && view()->window());
}

void FLThumbnailBookViewController::nextPageKeyCommand(OBObject*) { turnPageOnScreen(0); }
void FLThumbnailBookViewController::previousPageKeyCommand(OBObject*) { turnPageOnScreen(1); }
void FLThumbnailBookViewController::bookmarkKeyCommand(OBObject* sender) { toggleBookmark(sender); }
void FLThumbnailBookViewController::searchKeyCommand(OBObject*) { showSearch(_searchButton.get()); }

void FLThumbnailBookViewController::impl_jumpToLocation(FLLocation* location, bool animated) {
    if (!pageModel()) return;
    clearSelection();
    const int64_t page = pageNumberForLocation(location);
    // A location that cannot be mapped to a page opens the book at page 1 instead of leaving the
    // reader where it was.
    turnToPageNumber_animated(page == NF ? 1 : page, animated);
}

bool FLThumbnailBookViewController::impl_isLocationVisible(FLLocation* location) {
    if (!location) return false;
    // This compares the exact class, so a location of a derived class passes. Just the plain base
    // type depends on whether ordinal-only locations can count as visible.
    if (location->obClass() == obClassOf<FLLocation>() && !canOrdinalOnlyLocationsBeVisible()) return false;
    const int64_t page = pageNumberForLocation(location);
    if (page == NF) return false;
    return OBLocationInRange(uint64_t(page), currentPages());
}

void FLThumbnailBookViewController::impl_didChangeLocation() {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("didChangeLocation"));
    // The location stored here is the one makeContentVisible later reads through location() to
    // find the thumbnail it zooms from. It is set before the controls below are refreshed.
    setLocation(currentLocation().get());
    _updateScrubber();
    _updatePageNumberHUD();
    updateBookmarkButton(false);
    _updateBuyButton();
}

void FLThumbnailBookViewController::pageNavigationDidChangeLocation(FLPageNavigationViewController*) { didChangeLocation(); }

void FLThumbnailBookViewController::pageNavigationDidBeginInteracting(FLPageNavigationViewController*) {
    setControlsVisible_animated_completion(false, true, {});
}

bool FLThumbnailBookViewController::impl_hasHighlightedText() {
    for (const Ref<FLContentViewController>& c : currentPageControllers())
        if (c->hasHighlightedText()) return true;
    return false;
}

void FLThumbnailBookViewController::impl_highlightSearchResult(OBObject* result) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("highlightSearchResult:"), result);
    // The base class has run by now, and from here on the stored search result is used, not the
    // argument. A null argument therefore still reaches the base class but highlights nothing on
    // the pages.
    if (!result || !searchResult()) return;
    static const OBSel locationSel = obSel("location");
    if (!obRespondsToSelector(searchResult(), locationSel)) return;
    // By key: the search screen's result answers a plain pointer, which a typed send would refuse.
    Ref<FLLocation> where = obCast<FLLocation>(obValueForKey(searchResult(), "location").object());
    for (const Ref<FLContentViewController>& c : currentPageControllers()) c->highlightSearchLocation(where.get());
}

void FLThumbnailBookViewController::impl_contentViewReady(FLContentViewController* controller) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("contentViewReady:"), controller);
    _updateTopToolbar(false);
    _updateFrames();
}

void FLThumbnailBookViewController::close(bool animated) {
    FLBookViewController::close(animated);
    if (FLActionController* actions = actionController()) actions->cancelActions();
}

void FLThumbnailBookViewController::setReadAloudState(int64_t state) {
    FLBookViewController::setReadAloudState(state);
    _updateAudioBarButtonItem();
}

void FLThumbnailBookViewController::setTrackState(int64_t state) {
    FLBookViewController::setTrackState(state);
    _updateAudioBarButtonItem();
}

void FLThumbnailBookViewController::showOverlayViewController_fromView_popoverOnPhone_passthroughViews(
    UXViewController* controller, UXView* view, bool popoverOnPhone, std::vector<Ref<UXView>> passthroughViews) {
    if (FLActionController* actions = actionController()) actions->cancelActions();
    Ref<UXBarButtonItem> item = view ? barButtonItemForButton(view) : nullptr;
    showOverlayViewController_fromItem_popoverOnPhone_passthroughViews_popoverBackgroundColor(
        controller, item.get(), popoverOnPhone, std::move(passthroughViews), nullptr);
}

// --- Controls -------------------------------------------------------------------------------------------

void FLThumbnailBookViewController::setControlsVisible_animated_completion(bool visible, bool animated,
                                                                           std::function<void(bool)> completion) {
    // When the controls are already in the wanted state there is no animation to wait for, so the
    // completion is called at once with true. Callers must cope with it running before this method
    // returns.
    if (visible == controlsVisible()) {
        if (completion) completion(true);
        return;
    }
    _updateTopToolbar(animated);
    Weak<FLThumbnailBookViewController> weak(this);
    // The animation block holds the reader weakly, so a pending block does not keep a closed
    // reader alive. The toolbar and title fade inside it, in step with whatever the base class
    // animates.
    FLBookViewController::setControlsVisible_animated_animations_completion(
        visible, animated,
        [weak, visible] {
            Ref<FLThumbnailBookViewController> self = weak.lock();
            if (!self) return;
            if (self->_topToolbar) self->_topToolbar->setAlpha(visible ? 1 : 0);
            if (self->_titleHUD) self->_titleHUD->setAlpha(visible ? 1 : 0);
        },
        std::move(completion));
    _updateScrubber();
    _updatePageNumberHUD();
    _updateBottomToolbar(animated);
}

void FLThumbnailBookViewController::impl_toggleControls(OBObject*) {
    // With hidden controls and highlighted text, the first toggle just clears the search result
    // and selection and the controls stay hidden; a second one shows them. Visible controls are
    // hidden whether or not text is highlighted, and then the highlight question, which may build
    // page controllers, is not even asked.
    if (controlsVisible() || !hasHighlightedText()) {
        setControlsVisible_animated_completion(!controlsVisible(), true, {});
        return;
    }
    clearSearchResult();
    clearSelection();
}

void FLThumbnailBookViewController::impl_showTOC(OBObject* sender) {
    if (FLActionController* actions = actionController()) actions->cancelActions();
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("showTOC:"), sender);
}

void FLThumbnailBookViewController::impl_resume(OBObject* sender) {
    if (FLActionController* actions = actionController()) actions->cancelActions();
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("resume:"), sender);
}

void FLThumbnailBookViewController::impl_showLibrary(OBObject* sender) {
    Weak<FLThumbnailBookViewController> weak(this);
    // The sender is kept alive until the popover is gone, since the block may run after this
    // method has returned. The reader itself is held weakly, and if it has gone by then nothing
    // happens.
    Ref<OBObject> held(sender);
    dismissCurrentPopoverWithCompletion([weak, held] {
        Ref<FLThumbnailBookViewController> self = weak.lock();
        if (!self) return;
        // If something is still presented after the popover closes, the fading and hiding are
        // skipped, but the base class's showLibrary runs either way.
        if (!self->presentedViewController()) {
            // The member is tested instead of calling directoryController(), which would build a
            // directory just to hide it.
            if (self->_directoryController && self->_directoryController->isViewLoaded()) {
                UXView::beginAnimations_context("hideDirectory", nullptr);
                self->_directoryController->view()->setAlpha(0);
                UXView::commitAnimations();
            }
            if (!self->canShowControlsDuringOpenClose()) self->setControlsVisible_animated_completion(false, true, {});
        }
        obSendSuper<void>(self.get(), obClassOf<FLBookViewController>(), OB_SEL("showLibrary:"), held.get());
    });
}

// --- Directory ------------------------------------------------------------------------------------------

int32_t FLThumbnailBookViewController::directoryType() {
    // Zero means that no directory has been chosen yet, and the first question settles it on the
    // page grid.
    if (_directoryType == 0) _directoryType = DirectoryPages;
    return _directoryType;
}

void FLThumbnailBookViewController::setDirectoryType(int32_t type) {
    if (type == _directoryType) return;
    // The new type is stored before directoryController() is called, because a controller built
    // there picks its first segment from directoryType().
    _directoryType = type;
    directoryController()->setSelectedIndex(type - 1);
    _updateDirectorySwitch();
}

VXSegmentedViewController* FLThumbnailBookViewController::directoryController() {
    if (!_directoryController) {
        _directoryController = VXSegmentedViewController::make();
        addChildViewController(_directoryController.get());
        VXSegmentedViewController::Controllers pages;
        // The order of this list fixes the segment indexes, which are addressed as type - 1 here
        // and in setDirectoryType. Reordering it, or adding a type in the middle, would make a
        // type open the wrong segment.
        for (int32_t type : {DirectoryPages, DirectoryContents, DirectoryBookmarks})
            if (UXViewController* d = directoryForType(type)) pages.push_back(Ref(d));
        _directoryController->setViewControllers(pages);
        _directoryController->setSelectedIndex(directoryType() - 1);
    }
    return _directoryController.get();
}

// Sets up a directory with its colour, book, theme and delegate. The three getters build on
// demand, so the pointer is not null after the switch; an unknown type returns null, which
// directoryController() skips.
UXViewController* FLThumbnailBookViewController::directoryForType(int32_t type) {
    FLDirectoryContent* d = nullptr;
    UXColor* colour = nullptr;
    switch (type) {
    case DirectoryPages: d = pageDirectory(); colour = _TOCBackgroundColor.get(); break;
    case DirectoryContents: d = tocDirectory(); colour = _TOCListBackgroundColor.get(); break;
    case DirectoryBookmarks: d = bookmarkDirectory(); colour = _bookmarkBackgroundColor.get(); break;
    default: return nullptr;
    }
    d->view()->setBackgroundColor(Ref(colour));
    d->setBook(book());
    d->setTheme(theme());
    d->setDirectoryDelegate(this);
    return d;
}

FLPageThumbnailDirectory* FLThumbnailBookViewController::pageDirectory() {
    if (!_pageDirectory) {
        _pageDirectory = FLPageThumbnailDirectory::make();
        _pageDirectory->setLayoutDirection(layoutDirection());
        _pageDirectory->setCellAspectRatio(_contentAspectRatio());
        _pageDirectory->setPageCount(FLBookViewController::pageCount());
        addChildViewController(_pageDirectory.get());
    }
    return _pageDirectory.get();
}

FLTOCContentViewController* FLThumbnailBookViewController::tocDirectory() {
    if (!_tocDirectory) {
        _tocDirectory = FLTOCContentViewController::make();
        _tocDirectory->setPreferredFontSize(19);
        _tocDirectory->setTocContentType(0);
        // The inset is the toolbar's lower edge when the directory is built: a toolbar at y 20
        // with height 44 gives 64. Without a toolbar it is 0.
        _tocDirectory->setCenteringInsets({_topToolbar ? GFRectGetMaxY(_topToolbar->frame()) : 0, 0, 0, 0});
        _tocDirectory->setPaginationController(pageModel());
        _tocDirectory->setLayoutDirection(layoutDirection());
        _tocDirectory->setLayoutDelegate(this);
    }
    return _tocDirectory.get();
}

FLBookmarkThumbnailDirectory* FLThumbnailBookViewController::bookmarkDirectory() {
    if (!_bookmarkDirectory) {
        _bookmarkDirectory = FLBookmarkThumbnailDirectory::make();
        _bookmarkDirectory->setLayoutDirection(layoutDirection());
        _bookmarkDirectory->setCellAspectRatio(_contentAspectRatio());
        addChildViewController(_bookmarkDirectory.get());
    }
    return _bookmarkDirectory.get();
}

void FLThumbnailBookViewController::tocViewController_didSelectChapter(OBObject*, FLNavigationInfo* chapter) {
    // The reader goes back to the page view before the chapter is examined, so a chapter that
    // cannot be resolved still closes the directory.
    setSection_animated(0, UXView::areAnimationsEnabled());
    static const OBSel sel = obSel("pageRangeForChapter:");
    OBObject* model = pageModel();
    if (!chapter || !model || !obRespondsToSelector(model, sel)) return;
    const int64_t first = int64_t(obSend<OBRange>(model, sel, chapter).location);
    // Pages count from 1, so a range starting at 0 is treated as no answer. Without this test
    // clampedPageNumber would change the 0 to 1 and the reader would jump to the first page.
    if (first == 0 || first == NF) return;
    turnToPageNumber_animated(clampedPageNumber(first), false);
}

// Gives the thumbnail's frame in the coordinates of this controller's view. GFRectNull means there
// is nothing to zoom to or from, for example when the selected directory is not a thumbnail grid;
// both section switches then take the path without a zoom. Scrolling has to come before the frame
// is read, because it moves the thumbnails.
GFRect FLThumbnailBookViewController::targetRectForLocation(FLLocation* location, bool scroll) {
    auto* grid = dynamic_cast<FLThumbnailDirectory*>(directoryController()->selectedViewController());
    if (!grid || !location) return GFRectNull;
    if (scroll) grid->scrollToLocation(location);
    const GFRect r = grid->frameForThumbnailAtLocation(location);
    return GFRectIsNull(r) ? r : grid->view()->convertRect_toView(r, view());
}

Ref<UXImageView> FLThumbnailBookViewController::zoomImageView(GFRect frame) {
    FLPageNavigationViewController* nav = pageNavigationViewController();
    Ref<UXImageView> image = UXImageView::makeWithImage(nav ? nav->contentViewImage() : nullptr);
    image->setFrame(frame);
    image->setBackgroundColor(UXColor::clearColor());
    image->setOpaque(false);
    image->setContentMode(UXViewContentModeScaleAspectFit);
    return image;
}

void FLThumbnailBookViewController::impl_setSection_animated(int64_t section, bool animated) {
    if (section == this->section()) return;
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("setSection:animated:"), section, animated);
    // Without animation too: neither HUD may stay over a directory.
    if (animated) UXView::beginAnimations_context("makeTOCVisible", nullptr);
    if (_titleHUD) _titleHUD->setAlpha(section == 1 ? 0 : 1);
    _updatePageNumberHUD();
    // The fade of the HUDs is committed before makeTOCVisible or makeContentVisible runs, as those
    // open animation blocks of their own.
    if (animated) UXView::commitAnimations();
    if (section == 1) makeTOCVisible();
    else makeContentVisible();
    _updateTopToolbar(animated);
    _updateBottomToolbar(animated);
}

// Replaces the page view with the directory. Both appearance transitions begun here need exactly
// one end: on the zoom path zoomOutAnimationDidStop supplies it, otherwise the last lines do. A
// new early return must keep that pairing.
void FLThumbnailBookViewController::makeTOCVisible() {
    VXSegmentedViewController* directory = directoryController();
    FLPageNavigationViewController* nav = pageNavigationViewController();
    UXView* dirView = directory->view();
    dirView->setFrame(view()->bounds());
    dirView->setAlpha(1);
    if (nav) nav->beginAppearanceTransition_animated(false, true);
    directory->beginAppearanceTransition_animated(true, true);
    view()->insertSubview_aboveSubview(dirView, _backgroundView.get());
    Ref<FLLocation> current = currentLocation();
    // The directory must already be in the view tree with its full frame, since the grid is
    // scrolled and its thumbnail frame converted to this view's coordinates here.
    const GFRect target = targetRectForLocation(current.get(), true);
    if (nav && nav->isViewLoaded() && !GFRectIsNull(target)) {
        UXView* content = nav->contentView();
        _zoomImageView = zoomImageView(content ? content->convertRect_toView(content->bounds(), view()) : view()->bounds());
        // The image is placed relative to the page view, so it goes in while that view is still a
        // subview; after that it stands in for the page and the real view can be taken out.
        view()->insertSubview_aboveSubview(_zoomImageView.get(), nav->view());
        nav->view()->removeFromSuperview();
        // Set outside the animation block so that the change to 1 inside it has something to fade
        // from.
        dirView->setAlpha(0);
        UXView::beginAnimations_context("makeTOCVisible", _zoomImageView.get());
        UXView::setAnimationDelegate(this);
        UXView::setAnimationDidStopSelector(OB_SEL("zoomOutAnimationDidStop:finished:context:"));
        dirView->setAlpha(1);
        _zoomImageView->setFrame(target);
        UXView::commitAnimations();
        // Touches stay off during the zoom, so no second section change can be started by touch
        // while the transitions are open. The stop callback turns them on again.
        view()->setUserInteractionEnabled(false);
        return;
    }
    if (nav && nav->isViewLoaded()) nav->view()->removeFromSuperview();
    if (nav) nav->endAppearanceTransition();
    directory->endAppearanceTransition();
}

// Finishes what makeTOCVisible left open: drops the zoom image, ends both appearance transitions
// and gives touches back. The directory is read from its member, so one that no longer exists is
// not rebuilt here.
void FLThumbnailBookViewController::zoomOutAnimationDidStop_finished_context(const std::string&, const OBValue&, void*) {
    FLPageNavigationViewController* nav = pageNavigationViewController();
    if (_directoryController) _directoryController->view()->setAlpha(1);
    if (_zoomImageView) _zoomImageView->removeFromSuperview();
    _zoomImageView = nullptr;
    if (nav && nav->isViewLoaded()) nav->view()->removeFromSuperview();
    if (nav) nav->endAppearanceTransition();
    if (_directoryController) _directoryController->endAppearanceTransition();
    view()->setUserInteractionEnabled(true);
}

void FLThumbnailBookViewController::makeContentVisible() {
    VXSegmentedViewController* directory = directoryController();
    FLPageNavigationViewController* nav = pageNavigationViewController();
    // Read once, so that the transitions and the choice of the zoom path agree. With animations
    // off the views are swapped directly below.
    const bool animations = UXView::areAnimationsEnabled();
    if (nav) nav->view()->setFrame(view()->bounds());
    directory->beginAppearanceTransition_animated(false, animations);
    if (nav) nav->beginAppearanceTransition_animated(true, animations);
    // The grid is not scrolled this time: the zoom starts from wherever the thumbnail is now, and
    // if the grid has no frame for it there is no zoom.
    const GFRect target = targetRectForLocation(location(), false);
    if (nav && directory->isViewLoaded() && !GFRectIsNull(target) && animations) {
        _zoomImageView = zoomImageView(target);
        view()->insertSubview_aboveSubview(_zoomImageView.get(), directory->view());
        nav->view()->setAlpha(0);
        // From back to front the order is now directory, page view, zoom image. The page view is
        // transparent and stays so until the stop callback.
        view()->insertSubview_belowSubview(nav->view(), _zoomImageView.get());
        UXView* content = nav->contentView();
        GFRect end = content ? content->convertRect_toView(content->bounds(), view()) : view()->bounds();
        // Centres the end frame vertically and keeps its x: in a view 800 high, content 600 high
        // ends at y = (800 - 600) / 2 = 100.
        end.origin.y = (view()->bounds().size.height - end.size.height) / 2;
        UXView::beginAnimations_context("makeContentVisible", _zoomImageView.get());
        UXView::setAnimationDelegate(this);
        UXView::setAnimationDidStopSelector(OB_SEL("zoomInAnimationDidStop:finished:context:"));
        directory->view()->setAlpha(0);
        _zoomImageView->setFrame(end);
        UXView::commitAnimations();
        view()->setUserInteractionEnabled(false);
        return;
    }
    if (nav) {
        // Placing a view above another needs that other one to be a subview already, so the
        // directory serves as the anchor while it is on screen and the background view otherwise.
        if (directory->isViewLoaded() && directory->view()->superview()) view()->insertSubview_aboveSubview(nav->view(), directory->view());
        else view()->insertSubview_aboveSubview(nav->view(), _backgroundView.get());
    }
    if (directory->isViewLoaded()) directory->view()->removeFromSuperview();
    directory->endAppearanceTransition();
    if (nav) nav->endAppearanceTransition();
}

void FLThumbnailBookViewController::zoomInAnimationDidStop_finished_context(const std::string&, const OBValue&, void*) {
    FLPageNavigationViewController* nav = pageNavigationViewController();
    // The real page becomes visible beneath the image before the image goes, so nothing shows
    // through in between. The two transitions begun in makeContentVisible are then ended.
    if (nav) nav->view()->setAlpha(1);
    if (_zoomImageView) _zoomImageView->removeFromSuperview();
    _zoomImageView = nullptr;
    if (_directoryController && _directoryController->isViewLoaded()) _directoryController->view()->removeFromSuperview();
    if (_directoryController) _directoryController->endAppearanceTransition();
    if (nav) nav->endAppearanceTransition();
    view()->setUserInteractionEnabled(true);
}

// --- Thumbnails -----------------------------------------------------------------------------------------

VXThumbnailRenderingCache* FLThumbnailBookViewController::thumbnailCache(Ref<OBObject>& holder) {
    // The caller's holder keeps the cache alive for as long as the returned plain pointer is used,
    // so it must outlive that use. A cache of another type gives null.
    holder = imageCache();
    // Remembered so that the destructor can cancel the outstanding work without calling
    // imageCache() again; being weak, it does not prolong the cache's life.
    _askedCache = Weak<OBObject>(holder.get());
    return dynamic_cast<VXThumbnailRenderingCache*>(holder.get());
}

// The controller and the context together identify a request, and cancelThumbnails cancels by the
// same pair, so a view must pass the same context object to both. A null result can mean a missing
// cache or a page below 1; images finished later arrive in renderingCacheCallbackImage.
Ref<UXImage> FLThumbnailBookViewController::requestThumbnail(int64_t page, GFSize size, OBObject* context, int64_t priority) {
    Ref<OBObject> holder;
    VXThumbnailRenderingCache* cache = thumbnailCache(holder);
    if (!cache || page == NF || page < 1) return nullptr;
    return cache->thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
        uint64_t(page), book(), size, this, context, 0, priority);
}

void FLThumbnailBookViewController::cancelThumbnails(OBObject* context) {
    Ref<OBObject> holder;
    if (VXThumbnailRenderingCache* cache = thumbnailCache(holder)) cache->cancelRenderingCacheOperationsForTarget_context(this, context);
}

OBValue FLThumbnailBookViewController::thumbnailScrubber_pageTitleForPageNumber(FLThumbnailScrubber*, int64_t page) {
    std::string title = hudPageTitle(page);
    return title.empty() ? OBValue() : OBValue(std::move(title));
}

Ref<UXImage> FLThumbnailBookViewController::thumbnailScrubber_thumbnailForPage_size_context(FLThumbnailScrubber*, int64_t page,
                                                                                          GFSize size, OBObject* context) {
    // The end-of-sample page has no thumbnail in the strip.
    if (page == NF || page == upsellPageNumber()) return nullptr;
    // The strip is recognised by its track object being the context, not by the size asked for.
    // Its requests carry their own priority, while other scrubber requests use 0 like those of the
    // grids.
    const bool strip = _scrubber && context == _scrubber->track();
    return requestThumbnail(page, size, context, strip ? int64_t(scrubberTrackPriority) : 0);
}

void FLThumbnailBookViewController::thumbnailScrubber_cancelPreviousRenderRequestsWithContext(FLThumbnailScrubber*, OBObject* context) {
    cancelThumbnails(context);
}

Ref<UXImage> FLThumbnailBookViewController::thumbnailDirectory_thumbnailForPage_size_context(FLThumbnailDirectory*, int64_t page,
                                                                                           GFSize size, OBObject* context) {
    if (page == NF) return nullptr;
    return requestThumbnail(page, size, context, 0);
}

void FLThumbnailBookViewController::thumbnailDirectory_cancelPreviousRenderRequestsWithContext(FLThumbnailDirectory*, OBObject* context) {
    cancelThumbnails(context);
}

bool FLThumbnailBookViewController::isMyDirectory(OBObject* context) const {
    return context && (context == _pageDirectory.get() || context == _bookmarkDirectory.get());
}

void FLThumbnailBookViewController::renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject* context,
                                                                                   uint64_t page) {
    // Only to a view that is still this reader's: a grid of its own, or the scrubber it holds.
    if (!image || !context) return;
    // A grid context is dealt with completely here: if it is not one of this reader's own two, the
    // image is dropped instead of being passed on to the scrubber.
    if (auto* grid = dynamic_cast<FLThumbnailDirectory*>(context)) {
        if (isMyDirectory(grid)) grid->setThumbnail_forPage(image, int64_t(page));
        return;
    }
    if (_scrubber) _scrubber->setThumbnail_forPage_context(image, int64_t(page), context);
}

// --- Layout delegate, transitions and pinches -------------------------------------------------------------

GFEdgeInsets FLThumbnailBookViewController::edgeInsetsForContentViewController(FLContentViewController*) {
    const GFFloat side = configuration()->sideContentInset();
    // The values run top, left, bottom, right, so content starts under the toolbar and has the
    // same inset on both sides.
    return {_topToolbar ? GFRectGetMaxY(_topToolbar->frame()) : 0, side, 0, side};
}

UXView* FLThumbnailBookViewController::transitionContentView() {
    FLPageNavigationViewController* nav = pageNavigationViewController();
    return nav ? nav->contentView() : nullptr;
}

Ref<UXColor> FLThumbnailBookViewController::transitionContentBackgroundColor() {
    return _backgroundView ? _backgroundView->backgroundColor() : nullptr;
}

bool FLThumbnailBookViewController::pinchToCloseGestureRecognizerShouldBegin(UXGestureRecognizer* gesture) {
    auto* pinch = dynamic_cast<UXPinchGestureRecognizer*>(gesture);
    // A scale above 1 means the fingers are spreading, which is no closing gesture; exactly 1 is
    // still accepted. In a directory the pinch may then begin, but over a page the page must be
    // fully zoomed out, which leaves pinches on an enlarged page to its own zooming.
    if (pinch && pinch->scale() > 1) return false;
    if (section() != 0) return true;
    FLPageNavigationViewController* nav = pageNavigationViewController();
    return nav && nav->isZoomedOut();
}

bool FLThumbnailBookViewController::pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(
    UXGestureRecognizer*, UXGestureRecognizer* other) {
    // Another pinch recognizer has to wait until the closing pinch has failed, so one movement
    // does not both zoom the page and close the book. Other kinds of gesture are not held back.
    return dynamic_cast<UXPinchGestureRecognizer*>(other) != nullptr;
}

FLThumbnailBookViewConfiguration* FLThumbnailBookViewController::configuration() {
    // Built on first use and kept, so later callers share the same object.
    if (!_configuration) _configuration = FLThumbnailBookViewConfiguration::makeWithContext(this);
    return _configuration.get();
}
