/*
 * Runs the library screen: a toolbar, a backdrop and a dimming layer around one books view, which
 * sits in a transition container. Creation settles the collection and view type, builds the first
 * books view and starts observing; loadView and viewDidLoad later put views around it. Showing
 * another collection or type builds a fresh books view, and the transition callback carries
 * editing, search and scroll state over to it. Layout places the toolbar first, because the
 * attachment and the backdrop are positioned from its frame. Observed changes hop to the main
 * queue, and their tokens share one list that is emptied on destruction.
 */
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/booksviews/VXCollectionChangeParameters.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "app/library/screen/FLCloudUploadBarButtonItem.h"
#include "app/mediacore/tables/VXSearchBar.h"
#include "app/mediacore/views/UXToolbar+VXAdditions.h"
#include "app/mediacore/views/VXPassthroughView.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/shell/flow/FLCrossFadeTransition.h"
#include "app/shell/flow/FLHardCutTransition.h"
#include "app/shell/flow/FLSlideTransition.h"
#include "app/shell/flow/FLTransitioningViewController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitor.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBarBackground.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/persist/OBPredicate.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXSwipeGestureRecognizer.h"
#include "platform/ui/UXTabBarItem.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(FLLibraryViewController);

namespace {
// Strength of the black colour given to the dimming layer. The layer's own alpha multiplies it: at
// alpha 1 it covers with 0.275 black, at alpha 0.5 with 0.1375, and at alpha 0, where loadView
// leaves it, nothing is darkened.
constexpr double kNightDarkenAlpha = 0.275;
// Compared with the upload status in uploadStatusDidChange(); reaching it is what lets the
// finished uploads be removed.
constexpr int64_t kUploadsFinished = 3;
constexpr int64_t kBarPositionAny = 0;
constexpr int64_t kBarPositionTopAttached = 3;

OBUserDefaults* defaults() { return OBUserDefaults::standardUserDefaults(); }

// Maps a swap to a transition object. HardCut leaves the switch and shares the final return, so a
// value outside the listed cases also ends in a hard cut and the result does not depend on a
// default branch.
Ref<OBObject> transitionFor(FLLibrarySwap swap) {
    switch (swap) {
    case FLLibrarySwap::CrossFade: return FLCrossFadeTransition::transition();
    case FLLibrarySwap::SlideFromLeft: return FLSlideTransition::transitionWithDirection(0);
    case FLLibrarySwap::SlideFromRight: return FLSlideTransition::transitionWithDirection(1);
    case FLLibrarySwap::HardCut: break;
    }
    return FLHardCutTransition::transition();
}
}  // namespace

FLLibraryViewController::~FLLibraryViewController() {
    // A zero-delay _setDoneLaunching from viewDidAppear may still be pending, and it must not
    // reach an object that is being destroyed.
    obCancelPreviousPerformRequests(this);
    stopObserving();
    // The toolbar is reference counted and also held by the view tree, so it can outlive this
    // controller. Clearing the delegate keeps it from calling back into freed memory.
    if (_toolbar) _toolbar->setDelegate(nullptr);
}

// --- Creation ------------------------------------------------------------------------------------------------

void FLLibraryViewController::registerDefaults() {
    // A function-local static runs its initializer once per process, so repeated calls cost
    // nothing. Registered values are fallbacks: they answer reads while the user has no stored
    // choice and never overwrite one. That makes 0 the view type on a first launch.
    static const bool once = [] {
        defaults()->registerDefaults(OBDictionary{{std::string(FLLibraryViewControllerBookViewTypeKey), int64_t(0)}});
        return true;
    }();
    (void)once;
}

// Creation has two steps: the constructor makes a bare object, then
// initInstanceWithCollectionID_library_viewType() does the work. By then the object is owned by c,
// which matters because the setup takes weak references to it and installs it as a delegate.
Ref<FLLibraryViewController> FLLibraryViewController::initWithCollectionID_library_viewType(const std::string& collectionID,
                                                                                           FLLibrary* library, int64_t viewType) {
    Ref<FLLibraryViewController> c = adopt(new FLLibraryViewController());
    c->initInstanceWithCollectionID_library_viewType(collectionID, library, viewType);
    return c;
}

Ref<FLLibraryViewController> FLLibraryViewController::initWithCollectionID_library(const std::string& collectionID, FLLibrary* library) {
    Ref<FLLibraryViewController> c = adopt(new FLLibraryViewController());
    // An empty ID means "reopen what was shown last". Both the stored collection and the stored
    // view type are read here, before the instance setup runs, which is why defaultViewType()
    // registers the defaults itself instead of relying on the setup to have done so.
    c->initInstanceWithCollectionID_library_viewType(collectionID.empty() ? c->lastUsedCollectionID() : collectionID, library,
                                                     defaultViewType());
    return c;
}

// Takes the path of an empty collection ID, so a screen made for a tab opens on the last used
// collection of the default library. A null item leaves the controller's own tab bar item in
// place.
Ref<FLLibraryViewController> FLLibraryViewController::initWithTabBarItem(UXTabBarItem* item) {
    Ref<FLLibraryViewController> c = initWithCollectionID_library({}, FLLibrary::defaultLibrary().get());
    if (item) c->setTabBarItem(item);
    return c;
}

// Registered below under the plain "init" selector, so creating the controller by name without a
// collection and library raises instead of giving a half-built screen.
void FLLibraryViewController::impl_plainInit(OBObject* self) { obRaiseUseDesignatedInitializer(self, "initWithCollectionID:library:"); }

void FLLibraryViewController::initInstanceWithCollectionID_library_viewType(const std::string& collectionID, FLLibrary* library,
                                                                           int64_t viewType) {
    registerDefaults();
    initWithNibName_bundle({}, nullptr);
    // The library is held weakly and this screen does not keep it alive. mainLibrary() returns
    // null once it is gone, so callers have to check. It must be set before startObserving() and
    // makeBooksView(), which both read it.
    _mainLibrary = Weak<FLLibrary>(library);
    startObserving();
    // No parent exists yet at this point, so the search for a flow controller in _canShowStore()
    // finds nothing and the answer is true. It is not the main flow's decision.
    _isStoreAllowed = _canShowStore();
    Ref<FLLibraryBooksViewController> books = makeBooksView(viewType, collectionID);
    // The container starts empty and gets its delegate before the first books view goes in. If no
    // books view could be made, the container stays empty and topViewController() returns null, a
    // case the methods below allow for.
    _transitionViewController = FLTransitioningViewController::initWithContentViewController(nullptr);
    _transitionViewController->setDelegate(this);
    if (books) _transitionViewController->setContentViewController(books.get());
    // Containment takes two calls: adding the child, then telling it that the move is done. The
    // container's view is not touched here; viewDidLoad inserts it, so creating the controller
    // does not force its view to load.
    addChildViewController(_transitionViewController.get());
    _transitionViewController->didMoveToParentViewController(this);
}

// Single place where books views are built, so each one starts with this screen as its delegate.
// The result may be null, and callers check it.
Ref<FLLibraryBooksViewController> FLLibraryViewController::makeBooksView(int64_t type, const std::string& collectionID) {
    Ref<FLLibraryBooksViewController> books =
        FLLibraryBooksViewController::booksViewControllerWithType_collectionID_library(type, collectionID, mainLibrary());
    if (books) books->setDelegate(this);
    return books;
}

// --- Stored choices ------------------------------------------------------------------------------------------

int64_t FLLibraryViewController::defaultViewType() {
    registerDefaults();
    const int64_t stored = defaults()->integerForKey(FLLibraryViewControllerBookViewTypeKey);
    // Stored values above 1 are folded down by two: 2 becomes 0 and 3 becomes 1, while 0 and 1
    // pass through. The stored number itself is left as it is.
    return stored > 1 ? stored - 2 : stored;
}

// A null collection is ignored, so the previously remembered one stays in force.
void FLLibraryViewController::setLastUsedCollection(FLCollection* collection) {
    if (collection) defaults()->setObject(OBValue(collection->collectionID()), FLLibraryViewControllerCurrentCollectionKey);
}

// Finds the collection to open, in steps whose order matters. The stored "all books" marker is
// first turned into the current ID; then an empty result falls back to the earlier key and is
// written under the current key, so the next call finds it directly; last, a series ID is replaced
// by the default collection. That last replacement is not stored: a remembered series stays in the
// defaults, but the screen opens on all books.
std::string FLLibraryViewController::lastUsedCollectionID() {
    std::string id = defaults()->stringForKey(FLLibraryViewControllerCurrentCollectionKey);
    if (id == FLLibraryViewControllerStoredAllBooks) id = kFLCollectionDefaultAll;
    if (id.empty()) {
        const std::string earlier = defaults()->stringForKey(FLLibraryViewControllerEarlierCollectionKey);
        // Two cases end at the default collection: nothing stored under the earlier key, or the
        // earlier ID for books. Any other earlier ID is kept as it is.
        id = earlier.empty() || earlier == kFLCollectionDefaultIDBooks ? std::string(kFLCollectionDefaultAll) : earlier;
        defaults()->setObject(OBValue(id), FLLibraryViewControllerCurrentCollectionKey);
    }
    return FLCollection::isSeriesCollectionID(id) ? std::string(kFLCollectionDefaultAll) : id;
}

// --- What others read -------------------------------------------------------------------------------------------

FLLibraryBooksViewController* FLLibraryViewController::topViewController() const {
    // The container's content is the one source for which books view is current; no second pointer
    // is kept that could go stale. Null comes back before the container exists, while it is empty,
    // or when it holds another kind of controller.
    return _transitionViewController ? dynamic_cast<FLLibraryBooksViewController*>(_transitionViewController->contentViewController())
                                     : nullptr;
}

// Asks the books view on screen first, since its type can differ from the stored choice; the
// stored one answers when there is no books view.
int64_t FLLibraryViewController::viewType() {
    FLLibraryBooksViewController* books = topViewController();
    return books ? books->type() : defaultViewType();
}

FLCollection* FLLibraryViewController::currentCollection() const {
    FLLibraryBooksViewController* books = topViewController();
    return books ? books->collection() : nullptr;
}

// The dimming view is owned by the root view and held weakly here. The reference taken by lock()
// ends with this statement, so the returned pointer is good only while the view tree still holds
// the view; don't store it.
VXPassthroughView* FLLibraryViewController::nightDarkenView() const { return _nightDarkenView.lock().get(); }

// Same rule as for the dimming view: the raw pointer does not keep the library alive past this
// call.
FLLibrary* FLLibraryViewController::mainLibrary() const { return _mainLibrary.lock().get(); }

FLLibraryConfiguration* FLLibraryViewController::configuration() {
    if (!_configuration) {
        // This controller owns the configuration and the configuration is given the block, so a
        // strong capture would form a cycle and neither would be freed. Once the controller is
        // gone the block answers false.
        Weak<FLLibraryViewController> weak(this);
        _configuration = FLLibraryConfiguration::initWithContext_isSearchingBlock(this, [weak] {
            Ref<FLLibraryViewController> self = weak.lock();
            return self && self->isSearching();
        });
    }
    return _configuration.get();
}

std::vector<Ref<VXConfiguration>> FLLibraryViewController::configurations() const {
    // configuration() creates its object on first use and so cannot be const. The cast allows that
    // lazy creation from a const reader.
    return {Ref<VXConfiguration>(const_cast<FLLibraryViewController*>(this)->configuration())};
}

// Tells the books view only about a real change, so setting the same value twice causes no second
// update. viewDidLoad writes the field directly and therefore sends no such message.
void FLLibraryViewController::setHidingSeriesItems(bool hiding) {
    if (hiding == _hidingSeriesItems) return;
    _hidingSeriesItems = hiding;
    if (FLLibraryBooksViewController* books = topViewController()) books->hidingSeriesItemsChanged();
}

// Being in editing mode is not enough: the books view must have multiselect switched on as well.
// With no books view the answer is false.
bool FLLibraryViewController::shouldShowEditingControls() {
    FLLibraryBooksViewController* books = topViewController();
    return isEditing() && books && books->isMultiselectEnabled();
}

// Walks up the parents to the nearest one that adopts "FLSeriesPresenting" and asks the window's
// root controller about it. The answer is true whenever the question cannot be put: no such
// parent, no key window or root, or a root that lacks the protocol or the method. The result
// depends on where the screen sits at that moment, so ask again after it moves instead of keeping
// an old answer.
bool FLLibraryViewController::_canShowStore() {
    // The main flow (the window's root) decides for the flow controller this screen sits in.
    UXViewController* flow = parentViewController();
    while (flow && !obConformsToProtocol(flow, "FLSeriesPresenting")) flow = flow->parentViewController();
    UXWindow* window = UXWindow::keyWindow();
    UXViewController* main = window ? window->rootViewController() : nullptr;
    static const OBSel canShow = obSel("mainFlowControllerCanShowStore:");
    if (!flow || !main || !obConformsToProtocol(main, "FLMainFlowControllerDelegate") || !obRespondsToSelector(main, canShow))
        return true;
    return obSend<bool>(main, canShow, static_cast<OBObject*>(flow));
}

// Answers where a bar is attached. The main toolbar counts as attached to the top at all times,
// the embedded header's toolbar only during a search, and a null bar falls through to "any". The
// null test also stops a null argument from matching a toolbar that has not been created.
int64_t FLLibraryViewController::positionForBar(OBObject* bar) {
    if (bar && bar == static_cast<OBObject*>(_toolbar.get())) return kBarPositionTopAttached;
    if (bar && _isSearching && bar == static_cast<OBObject*>(_embeddedHeaderToolbar.get())) return kBarPositionTopAttached;
    return kBarPositionAny;
}

// Before loadView there is no toolbar, and callers get the zero rectangle.
GFRect FLLibraryViewController::mainToolbarFrameForBooksViewController(V*) { return _toolbar ? _toolbar->frame() : GFRectZero; }

void FLLibraryViewController::showToolbarSeparatorLineForlibraryBooksViewController_show(V*, bool show) {
    if (_toolbarSeparatorLineView) _toolbarSeparatorLineView->setHidden(!show);
}

// --- The books view -----------------------------------------------------------------------------------------------

void FLLibraryViewController::showBooksViewWithType_collectionID_swap(int64_t type, const std::string& collectionID,
                                                                     FLLibrarySwap swap) {
    // Builds the new view before touching the current one, so if none can be made the screen keeps
    // what it shows. Editing and search state are not copied here;
    // transitionController_willTransitionFromViewController_toViewController() does that.
    Ref<FLLibraryBooksViewController> books = makeBooksView(type, collectionID);
    if (!books || !_transitionViewController) return;
    _transitionViewController->transitionToContentViewController_withTransition_completion(books.get(), transitionFor(swap).get());
}

UXView* FLLibraryViewController::toolbarAttachmentView() const {
    FLLibraryBooksViewController* books = topViewController();
    return books ? books->topToolbarAttachmentView() : nullptr;
}

// Does nothing until this screen's view is loaded, because asking for view() would load it early.
// A books view set before then has its attachment added by viewDidLoad, which calls this again.
void FLLibraryViewController::addToolbarAttachmentOf(FLLibraryBooksViewController* books) {
    if (UXView* attachment = books ? books->topToolbarAttachmentView() : nullptr; attachment && isViewLoaded())
        view()->addSubview(attachment);
}

// Hands the screen over from the old books view to the new one. Settings that need no view go
// first (delegate, multiselect, search lock, editing), then the view is loaded, then docking and
// scroll position follow. Toolbar and backdrop are updated last, once the new view can supply its
// attachment. An incoming controller that is not a books view is left alone.
void FLLibraryViewController::transitionController_willTransitionFromViewController_toViewController(FLTransitioningViewController*,
                                                                                                   UXViewController* from,
                                                                                                   UXViewController* to) {
    auto* old = dynamic_cast<FLLibraryBooksViewController*>(from);
    auto* books = dynamic_cast<FLLibraryBooksViewController*>(to);
    if (!books) return;
    // The old view is cut off first, so it can no longer drive this screen's toolbar while it goes
    // away. In this order, a view passed as both old and new still ends up with its delegate set.
    if (old) old->setDelegate(nullptr);
    books->setDelegate(this);
    if (old) {
        books->setMultiselectEnabled(old->isMultiselectEnabled());
        books->setSearchDisplayLocked(old->searchDisplayLocked());
    }
    // Applied without animation, because the new view should already be in the right mode when it
    // appears.
    books->setEditing_animated(isEditing(), false);
    // Its scroll view and toolbar attachment exist from here on.
    books->loadViewIfNeeded();
    // State carry-over: a docked-down grid keeps a pulled-down offset; other pairs keep the docking only.
    if (old && old->type() == 0 && books->type() == 0) {
        if (old->searchIsDockedDown()) {
            books->setSearchIsDockedDown(true);
            UXScrollView* was = old->i_libraryScrollView();
            // A negative offset means the content is pulled down below its resting place. At -50,
            // for example, the new view keeps its own x and takes y = -50. Offsets of zero or more
            // are not copied, since they refer to a place in the old collection's content.
            if (was && was->contentOffset().y < 0 && isViewLoaded()) {
                // Pending layout is flushed before the offset is written, so that this pass cannot
                // move the content afterwards.
                view()->layoutIfNeeded();
                if (UXScrollView* now = books->i_libraryScrollView())
                    now->setContentOffset({now->contentOffset().x, was->contentOffset().y});
            }
        }
    } else if (old) {
        // When either view is not of type 0, the header is docked the way it was but the pixel
        // offset is dropped. The search frames are then brought up to date without resetting the
        // offset.
        books->dockHeaderDown(old->searchIsDockedDown());
        books->updateSearchViewFramesResettingOffset(false);
    }
    // The screen reader and switch access (not reported by the toolkit) would keep the header docked down here.
    _updateCurrentThemeAnimated_force_updateScrim(isViewLoaded() && view()->window() && transitionCoordinator(), true, true);
    // The backdrop is measured from the toolbar's frame, so these two calls must keep their order.
    _updateToolbarFrame();
    _updateBackdropFrame();
    // The old attachment is a subview of this screen's view and not of the old books view, so it
    // would stay behind if it were not removed here.
    if (UXView* attachment = old ? old->topToolbarAttachmentView() : nullptr) attachment->removeFromSuperview();
    addToolbarAttachmentOf(books);
    _theme_updateToolbarItems(false);
}

// --- Views --------------------------------------------------------------------------------------------------------

void FLLibraryViewController::impl_loadView() {
    UXWindow* window = UXWindow::keyWindow();
    // Without a key window the screen's bounds serve as a first size; the flexible mask set below
    // adapts the view when its parent is resized.
    const GFRect bounds = window ? window->bounds() : UXScreen::mainScreen()->bounds();
    Ref<UXView> root = UXView::make(bounds);
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    root->setBackgroundColor(UXColor::clearColor());
    setView(root.get());

    _topBackdropView = UXBackdropView::makeWithFrame_privateStyle({{0, 0}, {bounds.size.width, 0}}, 0);
    _topBackdropView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    _toolbar = UXView::makeWithFrame<VXToolbar>(root->bounds());
    _toolbar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    _toolbar->setTranslucent(true);
    // The toolbar draws no background of its own: the wallpaper and the backdrop show through.
    for (const Ref<UXView>& part : _toolbar->subviews())
        if (dynamic_cast<UXBarBackground*>(part.get())) part->setHidden(true);
    setSeparatorsVisible(_toolbar.get(), false);
    _toolbar->setDelegate(this);
    // Sizing gives the toolbar its height, and the backdrop copies that frame on the next line.
    // Swapped, the backdrop would start with the full height of the root view.
    _toolbar->sizeToFit();
    _topBackdropView->setFrame(_toolbar->frame());

    _toolbarSeparatorLineView = BEHairlineDividerView::make(_topBackdropView->frame());
    _toolbarSeparatorLineView->setHorizontal(true);
    _toolbarSeparatorLineView->setDividerColor(UXColor::colorWithWhite_alpha(0, 0.2));
    // Stays hidden until the books view asks for it through
    // showToolbarSeparatorLineForlibraryBooksViewController_show().
    _toolbarSeparatorLineView->setHidden(true);
    _toolbar->addSubview(_toolbarSeparatorLineView.get());

    _contentView = UXView::make(root->bounds());
    _contentView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    Ref<VXPassthroughView> night = UXView::makeWithFrame<VXPassthroughView>(root->bounds());
    night->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    night->setBackgroundColor(UXColor::colorWithWhite_alpha(0, kNightDarkenAlpha));
    night->setAlpha(0);
    // Only a weak reference is kept, so the local strong one has to last until addSubview() below
    // hands the view to the root.
    _nightDarkenView = Weak<VXPassthroughView>(night.get());
    // The order of insertion is the stacking order: books at the bottom, then the backdrop, the
    // dimming layer and the toolbar. The dimming layer therefore darkens the books and the
    // backdrop but not the toolbar.
    root->addSubview(_contentView.get());
    root->addSubview(_topBackdropView.get());
    root->addSubview(night.get());
    root->addSubview(_toolbar.get());

    // The notification centre holds these blocks for as long as they are registered. Capturing the
    // controller weakly lets it be destroyed, and its destructor is what removes them.
    Weak<FLLibraryViewController> weak(this);
    _observers.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLApplicationWillTakeSnapshot, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<FLLibraryViewController> self = weak.lock()) self->willTakeSnapshot();
        }));
    _observers.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXApplicationDidBecomeActiveNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<FLLibraryViewController> self = weak.lock()) self->applicationDidBecomeActive();
        }));
    // The swipes that move to the neighbouring collection.
    for (uint64_t direction : {uint64_t(UXSwipeGestureRecognizerDirectionLeft), uint64_t(UXSwipeGestureRecognizerDirectionRight)}) {
        // One recognizer per direction, because a recognizer that allowed both could not tell its
        // handler which way the finger went.
        Ref<UXSwipeGestureRecognizer> swipe = UXSwipeGestureRecognizer::make();
        swipe->setDirection(direction);
        // The action is looked up by name, so "_didSwipe:" must stay registered in obRegister().
        swipe->addTarget_action(this, obSel("_didSwipe:"));
        // Once a swipe is recognized, the touches are cancelled for the views beneath, so a swipe
        // that starts on a book does not also count as a tap on it.
        swipe->setCancelsTouchesInView(true);
        root->addGestureRecognizer(swipe.get());
    }
}

void FLLibraryViewController::impl_viewDidLoad() {
    // Sets the field directly, not through setHidingSeriesItems(), so the books view gets no
    // change message while the screen is still being put together.
    _hidingSeriesItems = true;
    if (_transitionViewController) {
        // Asking for the container's view loads it. The container became a child controller during
        // creation; this is the matching step for its view, sized to the content area and resized
        // along with it.
        UXView* container = _transitionViewController->view();
        container->setFrame(_contentView->bounds());
        container->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        _contentView->addSubview(container);
    }
    addToolbarAttachmentOf(topViewController());
    embeddedHeaderContainerView();
    // The theme chosen while the view was not loaded reaches its views now.
    _applyCurrentThemeAnimated_updateScrim(false, true);
    Weak<FLLibraryViewController> weak(this);
    _observers.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLCollectionsDidChangeNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<FLLibraryViewController> self = weak.lock())
                self->onMain([](FLLibraryViewController* s) {
                    // Both steps run later on the main queue. The second returns early while there
                    // is no collections monitor, that is, until viewDidAppear has created one.
                    s->cloudSyncCollectionsChanged(nullptr);
                    s->_updateForLibraryLoadChange();
                });
        }));
    _theme_updateFrames();
}

// --- Appearance ---------------------------------------------------------------------------------------------------

void FLLibraryViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillAppear:"), animated);
    configuration()->invalidate();
    // The screen brings its own toolbar, so the navigation controller's bar is hidden each time
    // the screen comes up, in case another screen has shown it.
    if (UXNavigationController* navigation = navigationController()) navigation->setNavigationBarHidden_animated(true, false);
    _theme_updateFrames();
    _updateCurrentThemeAnimated_force_updateScrim(false, false, true);
    _theme_updateToolbarItems(false);
    FLLightLevelController* light = lightLevelController();
    // The flag keeps a second appearance without a disappearance in between from registering
    // twice. viewDidDisappear clears it after removing the observer, and stopObserving() checks it
    // for a controller destroyed while still registered.
    if (light && !_addedLightLevelObserver) {
        Weak<FLLibraryViewController> weak(this);
        light->addObserver_changeHandler(this, [weak](FLLightLevelController*) {
            if (Ref<FLLibraryViewController> self = weak.lock()) self->_updateCurrentThemeAnimated_force_updateScrim(true, false, true);
        });
        _addedLightLevelObserver = true;
    }
}

void FLLibraryViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidAppear:"), animated);
    configuration()->unlockBottomLayoutGuide();
    _theme_updateFrames();
    // A delay of 0 still means a later pass of the run loop, so the launch is reported finished
    // after this appearance callback has returned. The method is found by its registered name.
    obPerformSelectorAfterDelay(this, OB_SEL("_setDoneLaunching"), OBValue(), 0);
    FLLibrary* library = mainLibrary();
    // Created on the first appearance that has a library, then kept while other screens cover this
    // one. viewWillDisappear drops it when the controller leaves its parent, and a later
    // appearance builds a new one. It reports back through
    // managedObjectBackgroundMonitor_didSaveNotify().
    if (!_collectionsMonitor && library)
        _collectionsMonitor = VXManagedObjectIDMonitor::makeWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
            nullptr, library->persistentStoreCoordinator(), std::string(kFLCollectionEntityName), nullptr, "collectionID", {}, this);
    view()->setBackgroundColor(UXColor::clearColor());
    // The allowed orientations come from the books view and can differ from those of the screen
    // shown before, so the toolkit is asked to match the device now.
    UXViewController::attemptRotationToDeviceOrientation();
}

void FLLibraryViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillDisappear:"), animated);
    configuration()->lockBottomLayoutGuide();
    // Being covered by another screen keeps the monitor, so collection changes are still noticed;
    // leaving the parent ends it.
    if (isMovingFromParentViewController()) _collectionsMonitor = nullptr;
    // With something presented, this screen may be disappearing because of that very presentation,
    // and closing overlays would take it down again.
    if (!presentedViewController()) hideOverlayViewController(nullptr);
    if (_embeddedHeaderSearchField) _embeddedHeaderSearchField->searchField()->resignFirstResponder();
    // Goes through the full setter even when editing is already off, because that path also turns
    // off multiselect and closes an open delete alert.
    setEditing_animated(false, animated);
}

void FLLibraryViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidDisappear:"), animated);
    FLLightLevelController* light = lightLevelController();
    // The flag is cleared only when the light level controller is there to remove the observer
    // from. Otherwise it stays set, and the check reports the missing controller.
    if (_addedLightLevelObserver && OB_CHECK(light, "-[FLLibraryViewController viewDidDisappear:]", "invalid nil value for '%s'",
                                             "lightLevelController")) {
        light->removeObserver(this);
        _addedLightLevelObserver = false;
    }
    // The stored search text and the field's text are cleared together so they agree, and the
    // books view is then unlocked and undocked. The screen comes back without the old query.
    _embeddedHeaderSearchText.clear();
    if (_embeddedHeaderSearchField) _embeddedHeaderSearchField->setText("");
    if (FLLibraryBooksViewController* books = topViewController()) {
        books->setSearchDisplayLocked(false);
        books->dockHeaderDown(false);
    }
}

// The configuration is invalidated before subviews are laid out, so that values read from it
// during the pass are not left over from the previous size.
void FLLibraryViewController::impl_viewWillLayoutSubviews() { configuration()->invalidate(); }

void FLLibraryViewController::impl_viewDidLayoutSubviews() {
    // Toolbar first, then the backdrop, which reads the toolbar's frame and computes the bottom
    // edge that books views ask for. The header and search frames come last. Changing the order
    // would lay out the later parts with positions from the previous pass.
    _updateToolbarFrame();
    _updateBackdropFrame();
    i_updateEmbeddedHeaderFrames();
    if (FLLibraryBooksViewController* books = topViewController()) books->updateSearchViewFramesResettingOffset(false);
}

void FLLibraryViewController::_setDoneLaunching() {
    // The launch flags and the store's download queue belong to the application delegate.
    static const OBSel doneLaunching = obSel("libraryDidFinishLaunching");
    // Silently does nothing when there is no application object, no delegate, or a delegate
    // without the method, so the screen also works in a host that keeps no launch state.
    if (UXApplication* app = UXApplication::sharedApplication())
        if (OBObject* delegate = app->delegateObject(); delegate && obRespondsToSelector(delegate, doneLaunching))
            obSend<void>(delegate, doneLaunching);
}

// --- Layout ---------------------------------------------------------------------------------------------------------

GFFloat FLLibraryViewController::_statusBarHeight() {
    FLLibraryBooksViewController* books = topViewController();
    // A hidden status bar takes no room, so the toolbar moves to the very top. Otherwise the
    // window's safe area decides, and before the view is in a window the screen's value stands in.
    if (books && books->prefersStatusBarHidden()) return 0;
    UXWindow* window = view()->window();
    return window ? window->windowSafeAreaInsets().top : UXScreen::mainScreen()->statusBarHeight();
}

// Places the toolbar below the status bar and the attachment below the toolbar. Pushed up, both
// move by their combined height: with a status bar of 20, a toolbar of 44 and an attachment of 30,
// the toolbar's y is 20 - 74 = -54. The attachment, at offset 0, then starts at -10 and ends at
// 20, level with the status bar's lower edge.
void FLLibraryViewController::_updateToolbarFrame() {
    if (!_toolbar) return;
    _toolbar->sizeToFit();
    GFRect frame = _toolbar->frame();
    UXView* attachment = toolbarAttachmentView();
    frame.origin.y = _statusBarHeight();
    if (_searchBarPushedUp) frame.origin.y -= frame.size.height + (attachment ? attachment->frame().size.height : 0);
    _toolbar->setFrame(frame);
    if (!attachment) return;
    // Its offset is read from where its control sits: place the control first.
    attachment->layoutIfNeeded();
    GFRect moved = attachment->frame();
    // topViewController() cannot be null here, since the attachment tested above came from it.
    moved.origin.y = frame.origin.y + frame.size.height + topViewController()->topToolbarAttachmentVerticalOffset();
    // Written only when it differs: a new frame can trigger another layout pass, and
    // viewDidLayoutSubviews comes back to this method.
    if (moved != attachment->frame()) attachment->setFrame(moved);
}

// Stretches the backdrop behind status bar, toolbar, attachment and any extra header height, and
// works out the bottom edge reported to books views. With a status bar of 20, a toolbar of 44 at y
// 20 and no attachment, top is 0 and full is 64, so the bottom edge is 64. Call
// _updateToolbarFrame() first, as the toolbar's y feeds straight into the result.
void FLLibraryViewController::_updateBackdropFrame() {
    if (!_toolbar || !_topBackdropView) return;
    const GFFloat s = _statusBarHeight();
    const GFRect bar = _toolbar->frame();
    UXView* attachment = toolbarAttachmentView();
    const GFFloat a = attachment ? attachment->frame().size.height : 0;
    // A pushed-up toolbar has moved above the screen, so the backdrop grows by the distance it
    // moved. With 20 and 44 as above, the toolbar's y is -24, top is -44 and full is 20 + 88 =
    // 108, and the bottom edge stays at 64. The edge reported to books views thus does not jump
    // when the bar is pushed up.
    const GFFloat h = bar.size.height + (_searchBarPushedUp ? bar.size.height + a : 0);
    const GFFloat full = s + h + a;
    const GFFloat top = bar.origin.y - s;
    const GFFloat height = full + _topBackdropEmbeddedHeaderAdditionalHeight;
    _bottomOfToolbar = top + full;
    FLLibraryBooksViewController* books = topViewController();
    // The extra header height always enlarges the backdrop, but counts towards the reported edge
    // only while the search display is locked and the bar is not pushed up. With 50 extra, the
    // backdrop is 114 high, and the edge is 114 when locked and 64 otherwise.
    if (books && books->searchDisplayLocked() && !_searchBarPushedUp) _bottomOfToolbar = top + height;
    const GFRect backdrop{{bar.origin.x, top}, {bar.size.width, height}};
    if (backdrop != _topBackdropView->frame()) _topBackdropView->setFrame(backdrop);
    if (_toolbarSeparatorLineView) {
        // The line is a subview of the toolbar, so its y is relative to the toolbar and not to the
        // screen. With top 0, height 64 and a status bar of 20 it lands at 44, the lower edge of a
        // 44-point bar. Its thickness is one device pixel: 0.5 points at scale 2.
        const GFRect line{{bar.origin.x, top + height - s}, {bar.size.width, 1 / UXScreen::mainScreen()->scale()}};
        if (line != _toolbarSeparatorLineView->frame()) _toolbarSeparatorLineView->setFrame(line);
    }
    static const OBSel backdropUpdated = obSel("backdropFrameWasUpdated");
    // Sent after all frames and the bottom edge are final, and also when nothing moved, so the
    // receiver should not take it as proof of a change.
    if (books && obRespondsToSelector(books, backdropUpdated)) obSend<void>(books, backdropUpdated);
}

void FLLibraryViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    configuration()->invalidate();
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    // Applying the theme can change traits and lead back into this method. The flag stops the
    // nested call before it applies the theme again, which could otherwise go on without end.
    if (_processingTraitCollection) return;
    _processingTraitCollection = true;
    _updateCurrentThemeAnimated_force_updateScrim(false, true, true);
    _processingTraitCollection = false;
}

void FLLibraryViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    Weak<FLLibraryViewController> weak(this);
    auto alongside = [weak](UXViewControllerTransitionCoordinatorContext*) {
        // The animation may outlast the controller, so both blocks check that it still exists
        // before using it.
        Ref<FLLibraryViewController> self = weak.lock();
        if (!self) return;
        self->configuration()->invalidate();
        self->_theme_setupWallpaperImage();
        self->_theme_updateFrames();
        self->_theme_updateSegmentedControl();
        self->_updateToolbarItems_updateSeriesView(true, true);
        FLCollection* current = self->currentCollection();
        // The answer about the store can change with the new size. If a series is showing and the
        // store is no longer available, its extra items are hidden.
        if (current && current->isSeriesCollection() && !self->_canShowStore()) self->setHidingSeriesItems(true);
    };
    auto completion = [weak](UXViewControllerTransitionCoordinatorContext*) {
        if (Ref<FLLibraryViewController> self = weak.lock()) self->_theme_updateToolbarItems(false);
    };
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    // With no usable coordinator, or one that refuses the animation, both blocks run at once in
    // their normal order. Neither reads its context argument, so null is enough, and the layout is
    // brought up to date in each case.
    if (!transition || !transition->animateAlongsideTransition_completion(alongside, completion)) {
        alongside(nullptr);
        completion(nullptr);
    }
}

void FLLibraryViewController::_theme_updateFrames() {
    // Asking for view() would load it, so an update that arrives before then is dropped;
    // viewDidLoad calls this method at its end and catches up.
    if (!isViewLoaded()) return;
    _updateToolbarFrame();
    _updateBackdropFrame();
    _contentView->setFrame(view()->bounds());
}

// --- Forwarded to the books view ---------------------------------------------------------------------------------------

uint64_t FLLibraryViewController::impl_supportedInterfaceOrientations() {
    FLLibraryBooksViewController* books = topViewController();
    // The books view decides which way the screen may turn; with none in place all orientations
    // are allowed.
    return books ? books->supportedInterfaceOrientations() : kAllOrientationsMask;
}

bool FLLibraryViewController::impl_prefersStatusBarHidden() {
    FLLibraryBooksViewController* books = topViewController();
    return books && books->prefersStatusBarHidden();
}

UXStatusBarStyle FLLibraryViewController::impl_preferredStatusBarStyle() {
    FLLibraryBooksViewController* books = topViewController();
    return books ? books->preferredStatusBarStyle() : UXStatusBarStyleDefault;
}

// --- Observed changes ----------------------------------------------------------------------------------------------------

void FLLibraryViewController::onMain(std::function<void(FLLibraryViewController*)> work) {
    // Queues work for a later turn of the main queue, even when the caller is already on it, so
    // callers must not count on the result when this returns. The strong reference keeps the
    // controller alive until the work has run, which lets the work use its pointer without a
    // check.
    Ref<FLLibraryViewController> held(this);
    obDispatchAsync(obDispatchGetMainQueue(), [held, work = std::move(work)] { work(held.get()); });
}

// Registers what is watched for the controller's whole life. Blocks capture it weakly, and a
// change that arrives after its end is dropped. Needs _mainLibrary to be set: without a library
// the isProcessing observation is skipped and not added later.
void FLLibraryViewController::startObserving() {
    Weak<FLLibraryViewController> weak(this);
    // Turns a member function without arguments into a callback for either kind of observer. The
    // inner lambda accepts and ignores whatever it is given, so the same helper serves
    // notifications with one argument and key-value changes with two.
    auto hop = [weak](void (FLLibraryViewController::*step)()) {
        return [weak, step](auto&&...) {
            if (Ref<FLLibraryViewController> self = weak.lock()) self->onMain([step](FLLibraryViewController* s) { (s->*step)(); });
        };
    };
    _observers.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        kNetworkReachabilityChangedNotification, nullptr, nullptr, hop(&FLLibraryViewController::reachabilityDidChange)));
    if (FLLibrary* library = mainLibrary())
        _observers.push_back(obObserve(library, "isProcessing", 0, hop(&FLLibraryViewController::libraryProcessingDidChange)));
    Ref<FLLibraryAssetStatusController> status = FLLibraryAssetStatusController::sharedController();
    // Asking for the new value puts it into the change dictionary. It is read at once and carried
    // to the main queue, so each change is handled with its own status even if another follows
    // quickly. When the entry is not a number, the controller's current status is used.
    _observers.push_back(obObserve(status.get(), "uploadStatus", OBKeyValueObservingOptionNew, [weak](OBObject*, const OBDictionary& change) {
        const OBValue& now = change[std::string(OBKeyValueChangeNewKey)];
        const int64_t value = now.isNumber() ? now.longLongValue() : FLLibraryAssetStatusController::sharedController()->uploadStatus();
        if (Ref<FLLibraryViewController> self = weak.lock())
            self->onMain([value](FLLibraryViewController* s) { s->uploadStatusDidChange(value); });
    }));
}

void FLLibraryViewController::stopObserving() {
    // Moving the list out empties the member first, so a second call, or one made while tokens are
    // being removed, finds nothing left to do.
    for (const Ref<OBObject>& token : std::exchange(_observers, {})) {
        // The list mixes two kinds of token: key-value observations are invalidated themselves,
        // the rest are handed back to the notification centre. A new kind of observer needs its
        // own branch here.
        if (auto* observation = dynamic_cast<OBKeyValueObservation*>(token.get())) observation->invalidate();
        else OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    }
    // The light level observer is registered under this object and has no token in the list, so it
    // is removed separately.
    if (_addedLightLevelObserver)
        if (FLLightLevelController* light = lightLevelController()) light->removeObserver(this);
}

void FLLibraryViewController::libraryProcessingDidChange() { __scheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange(); }

void FLLibraryViewController::uploadStatusDidChange(int64_t status) {
    // Finished uploads are cleared away only while nothing is presented, so that a list of uploads
    // the user may be looking at does not empty under them. The toolbar is refreshed for each
    // status, finished or not.
    if (status == kUploadsFinished && !presentedViewController()) FLLibraryAssetStatusController::sharedController()->removeCompletedUploads();
    _updateNonEditingToolbarItems();
}

void FLLibraryViewController::reachabilityDidChange() {
    // A change of network affects the toolbar only through uploads, so without any the update is
    // skipped.
    if (FLLibraryAssetStatusController::sharedController()->hasUploads()) _updateNonEditingToolbarItems();
}

void FLLibraryViewController::managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*) {
    // The update works on views and the current collection, so it hops to the main queue whatever
    // queue the monitor reports on.
    onMain([](FLLibraryViewController* s) { s->_updateForLibraryLoadChange(); });
}

// Reacts to changed collections. A current collection that still exists, or none at all, just
// refreshes the screen; a deleted one also brings a cross-fade to all books. Without a monitor, so
// before the first appearance or after leaving the parent, nothing happens.
void FLLibraryViewController::_updateForLibraryLoadChange() {
    if (!_collectionsMonitor) return;
    FLCollection* current = currentCollection();
    if (!current || !current->deletedFlag().boolValue()) return _collectionDidModifyAnimated(true);
    FLLibrary* library = mainLibrary();
    Ref<FLCollection> all = library && library->collectionProvider() ? library->collectionProvider()->allBooksCollection() : nullptr;
    // The swap is queued, so it starts after the refresh below has finished. Only the ID is
    // captured, which spares keeping the collection object, and the view type is read when the
    // work runs. With no library or provider there is no target and the swap is left out.
    if (all) onMain([id = all->collectionID()](FLLibraryViewController* s) { s->showBooksViewWithType_collectionID_swap(s->viewType(), id, FLLibrarySwap::CrossFade); });
    _collectionDidModifyAnimated(true);
}

// --- Editing and overlays --------------------------------------------------------------------------------------------------

void FLLibraryViewController::impl_setEditing(bool editing, bool animated) {
    FLLibraryBooksViewController* books = topViewController();
    // Compared before the inherited setter runs, because afterwards the old state could no longer
    // be told from the new one.
    const bool changed = editing != isEditing();
    if (changed) obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("setEditing:animated:"), editing, animated);
    // Forwarded even without a change here, so a books view that is out of step with the screen is
    // brought back into line.
    if (books) books->setEditing_animated(editing, animated);
    if (changed) {
        // Toolbar items depend on the editing state and are rebuilt only on a real change. The
        // selection is dropped at the same moment when editing ends.
        _theme_updateToolbarItems(animated);
        if (!editing) clearBookEditingSet();
    }
    // Leaving editing always ends multiselect and closes the delete alert, also when editing was
    // already off; viewWillDisappear relies on this.
    if (!editing && books) books->setMultiselectEnabled(false);
    if (!editing) p_dismissDeleteAlertController(animated);
}

void FLLibraryViewController::hideOverlayViewController(OBObject* sender) {
    FLViewController::hideOverlayViewController(sender);
    _currentPopoverIdentifier = 0;
    // The member is emptied before the dismissal starts, so a call that comes back here meanwhile
    // finds no upload screen and does not dismiss it twice. One that is no longer presented is
    // just released.
    if (Ref<FLLibraryUploadStatusNavigationController> uploads = std::exchange(_uploadProgressNavigationController, nullptr);
        uploads && uploads->presentingViewController())
        uploads->dismissViewControllerAnimated_completion(true);
}

// The count is kept next to the set, so both must be reset together or the number of selected
// books would no longer fit the selection.
void FLLibraryViewController::clearBookEditingSet() {
    _countOfBooksSelected = 0;
    _bookEditingSet.clear();
}

// Null counts as not selected and is tested before a reference is made from it.
bool FLLibraryViewController::isBookSelected(FLLibraryAsset* asset) const { return asset && _bookEditingSet.count(Ref(asset)) > 0; }

// --- Registration ------------------------------------------------------------------------------------------------------------

void FLLibraryViewController::obRegister(OBRegistry& r) {
    using C = FLLibraryViewController;
    // The protocol is described here before the class adopts it below. Each required selector has
    // a matching entry in the class registration, and the two must keep the same spelling and
    // argument types.
    r.protocol("FLLibraryBookCollectible")
        .inherits("BCCoverAnimatingHost")
        .required<void(const std::string&)>("setCollection:")
        .required<void(const std::string&, bool)>("setCollection:forTransition:")
        .required<void(int16_t)>("setCollectionForContentType:")
        .required<bool(FLLibraryAsset*)>("collectionNeedsUpdateForPresentingBook:")
        .required<FLLibraryViewController*(FLLibraryAsset*)>("setCollectionForBook:");
    // The strings are what callers use, not the C++ names: loadView passes "_didSwipe:" to the
    // recognizers and viewDidAppear schedules "_setDoneLaunching". A C++ method can be renamed
    // freely, but a changed string has to change at its senders too, which the compiler does not
    // check.
    r.def<C, FLViewController>("FLLibraryViewController")
        .adopts("FLTransitioningViewControllerDelegate")
        .adopts("FLLibraryBooksViewControllerDelegate")
        .adopts("VXConfigurationHosting")
        .adopts("FLLibraryBookCollectible")
        .adopts("VXManagedObjectIDMonitorObserver")
        .adopts("UXSearchBarDelegate")
        .dispatched("searchBarTextDidBeginEditing:", &C::impl_searchBarTextDidBeginEditing)
        .dispatched("searchBarTextDidEndEditing:", &C::impl_searchBarTextDidEndEditing)
        .exposed("searchBar:textDidChange:", &C::searchBar_textDidChange)
        .exposed("searchBarSearchButtonClicked:", &C::searchBarSearchButtonClicked)
        .exposed("searchBarCancelButtonClicked:", &C::searchBarCancelButtonClicked)
        .exposed("libraryBooksViewControllerResignSearch:", &C::libraryBooksViewControllerResignSearch)
        .exposed("libraryBooksViewController:didShowEmbeddedHeader:", &C::libraryBooksViewController_didShowEmbeddedHeader)
        .exposed("i_updateEmbeddedHeaderFrames", &C::i_updateEmbeddedHeaderFrames)
        .exposed("managedObjectBackgroundMonitor:didSaveNotify:", &C::managedObjectBackgroundMonitor_didSaveNotify)
        .ivar("hidingSeriesItems", &C::_hidingSeriesItems)
        .ivar("isStoreAllowed", &C::_isStoreAllowed)
        .ivar("isSearching", &C::_isSearching)
        .ivar("searchBarPushedUp", &C::_searchBarPushedUp)
        .ivar("ignoreToolbarItemUpdates", &C::_ignoreToolbarItemUpdates)
        .ivar("snapshotTaken", &C::_snapshotTaken)
        .ivar("processingTraitCollection", &C::_processingTraitCollection)
        .ivar("ubiquityDeleteWarningShown", &C::_ubiquityDeleteWarningShown)
        .ivar("addedLightLevelObserver", &C::_addedLightLevelObserver)
        .ivar("editLoadingIndicatorDisabled", &C::_editLoadingIndicatorDisabled)
        .ivar("isLibraryProcessing", &C::_isLibraryProcessing)
        .ivar("currentPopoverIdentifier", &C::_currentPopoverIdentifier)
        .ivar("countOfBooksSelected", &C::_countOfBooksSelected)
        .ivar("bottomOfToolbar", &C::_bottomOfToolbar)
        .ivar("topBackdropEmbeddedHeaderAdditionalHeight", &C::_topBackdropEmbeddedHeaderAdditionalHeight)
        .method<void(OBObject*)>("init", &C::impl_plainInit)
        .exposed("configurations", &C::configurations)
        .exposed("viewType", &C::viewType)
        .exposed("wantsTabBar", &C::wantsTabBar)
        .exposed("shouldShowEditingControls", &C::shouldShowEditingControls)
        .exposed("positionForBar:", &C::positionForBar)
        .exposed("hideOverlayViewController:", &C::hideOverlayViewController)
        .exposed("_setDoneLaunching", &C::_setDoneLaunching)
        .exposed("transitionController:willTransitionFromViewController:toViewController:",
                 &C::transitionController_willTransitionFromViewController_toViewController)
        .exposed("topLayoutGuideForLibraryBooksViewController:", &C::topLayoutGuideForLibraryBooksViewController)
        .exposed("topLayoutGuideForLibraryBooksViewController:forSearchBar:", &C::topLayoutGuideForLibraryBooksViewController_forSearchBar)
        .exposed("bottomOfToolbarForLibraryBooksViewController:", &C::bottomOfToolbarForLibraryBooksViewController)
        .exposed("showToolbarSeparatorLineForlibraryBooksViewController:show:", &C::showToolbarSeparatorLineForlibraryBooksViewController_show)
        .exposed("embeddedHeaderHeightForLibraryBooksViewController:", &C::embeddedHeaderHeightForLibraryBooksViewController)
        .exposed("libraryBooksViewController:isObjectSelected:", &C::libraryBooksViewController_isObjectSelected)
        .exposed("libraryBooksViewControllerIsDisablingMoving:", &C::libraryBooksViewControllerIsDisablingMoving)
        .exposed("mainToolbarFrameForBooksViewController:", &C::mainToolbarFrameForBooksViewController)
        .exposed("searchBarPushedUpForBooksViewController:", &C::searchBarPushedUpForBooksViewController)
        .exposed("searchTextForLibraryBooksViewController:", &C::searchTextForLibraryBooksViewController)
        .exposed("hidingSeriesItems", &C::hidingSeriesItems)
        .exposed("libraryBooksViewController:didSelectObject:modalViewControllerDismissalCompletion:",
                 &C::libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion)
        .exposed("libraryBooksViewController:canDeleteObject:", &C::libraryBooksViewController_canDeleteObject)
        .exposed("libraryBooksViewController:toolbarWillAppear:", &C::libraryBooksViewController_toolbarWillAppear)
        .exposed("libraryBooksViewController:layoutToolbar:", &C::libraryBooksViewController_layoutToolbar)
        .exposed("libraryBooksViewController:unfurlEmbeddedHeader:", &C::libraryBooksViewController_unfurlEmbeddedHeader)
        .exposed("libraryBooksViewControllerSeriesTitleNeedsUpdate:", &C::libraryBooksViewControllerSeriesTitleNeedsUpdate)
        .exposed("embeddedHeaderDistanceUnfurledForLibraryBooksViewController:",
                 &C::embeddedHeaderDistanceUnfurledForLibraryBooksViewController)
        .exposed("coverAnimationHostSourceForItem:", &C::coverAnimationHostSourceForItem)
        .exposed("coverAnimationHostScrollToMakeVisible:", &C::coverAnimationHostScrollToMakeVisible)
        .exposed("coverAnimationHostIsFullyVisible:", &C::coverAnimationHostIsFullyVisible)
        .exposed("wallpaperStyleWantsTransparentLightEffect", &C::wallpaperStyleWantsTransparentLightEffect)
        .exposed("editButtonPressed:", &C::editButtonPressed)
        .exposed("doneButtonPressed:", &C::doneButtonPressed)
        .exposed("selectAllButtonPressed:", &C::selectAllButtonPressed)
        .exposed("deselectAllButtonPressed:", &C::deselectAllButtonPressed)
        .exposed("moveButtonPressed:", &C::moveButtonPressed)
        .exposed("deleteButtonPressed:", &C::deleteButtonPressed)
        .dispatched("viewTypeToggleButtonPressed:", &C::impl_viewTypeToggleButtonPressed)
        .exposed("collectionsButtonPressed:", &C::collectionsButtonPressed)
        .exposed("backButtonPressed:", &C::backButtonPressed)
        .exposed("uploadProgressButtonPressed:", &C::uploadProgressButtonPressed)
        .exposed("_didSwipe:", &C::_didSwipe)
        .exposed("libraryBooksViewControllerDidSwipeRight:", &C::libraryBooksViewControllerDidSwipeRight)
        .exposed("libraryBooksViewControllerDidSwipeLeft:", &C::libraryBooksViewControllerDidSwipeLeft)
        .exposed("_seriesControlValueChanged:", &C::_seriesControlValueChanged)
        .exposed("cloudSyncCollectionsChanged:", &C::cloudSyncCollectionsChanged)
        .exposed("setCollection:", &C::setCollection)
        .exposed("setCollection:forTransition:", &C::setCollection_forTransition)
        .exposed("setCollection:animated:", &C::setCollection_animated)
        .exposed("setCollectionForContentType:", &C::setCollectionForContentType)
        .exposed("collectionNeedsUpdateForPresentingBook:", &C::collectionNeedsUpdateForPresentingBook)
        .exposed("setCollectionForBook:", &C::setCollectionForBook)
        .exposed("currentCollection", &C::currentCollection)
        .exposed("collectionListView:cancelSelected:", &C::collectionListView_cancelSelected)
        .exposed("collectionListView:collectionSelected:", &C::collectionListView_collectionSelected)
        .exposed("collectionListView:collectionChanged:", &C::collectionListView_collectionChanged)
        .exposed("collectionListView:collectionDeleted:deletdEdora:", &C::collectionListView_collectionDeleted_deletdEdora)
        .exposed("collectionListViewShowAllPurchasesChanged:", &C::collectionListViewShowAllPurchasesChanged)
        .exposed("dismissedLibraryAlertController", &C::dismissedLibraryAlertController)
        .exposed("__performScheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange",
                 &C::__performScheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange)
        .exposed("libraryBooksViewController:deletdEdora:warnUser:", &C::libraryBooksViewController_deletdEdora_warnUser)
        .exposed("toolbarControlForBooksViewController:forSeries:", &C::toolbarControlForBooksViewController_forSeries)
        .exposed("libraryBooksViewController:sortKeyForSortType:", &C::libraryBooksViewController_sortKeyForSortType)
        .exposed("isEveryBookSelected", &C::isEveryBookSelected)
        .exposed("anyBooksDeletable", &C::anyBooksDeletable)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("setEditing:animated:", &C::impl_setEditing)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .dispatched("shouldAutorotate", &C::impl_shouldAutorotate)
        .exposed("collectionListView:moveSelected:toCollection:animationDestination:",
                 &C::collectionListView_moveSelected_toCollection_animationDestination)
        .exposed("collectionListView:alertControllerForDeletingCollection:completionHandler:",
                 &C::collectionListView_alertControllerForDeletingCollection_completionHandler)
        .exposed("animateMoveComplete:finished:context:", &C::animateMoveComplete_finished_context)
        .exposed("animateFadeComplete:finished:context:", &C::animateFadeComplete_finished_context)
        // What the accessibility layer extends and reads by name.
        .dispatched("setCollectionsBarButtonTitle:tintForSeries:", &C::impl_setCollectionsBarButtonTitle_tintForSeries)
        .dispatched("_collectionsBarButtonForSeries:", &C::impl__collectionsBarButtonForSeries)
        .dispatched("_theme_updateViewTypeToggleBarButtonItem", &C::impl__theme_updateViewTypeToggleBarButtonItem)
        .exposed("toolbar", &C::toolbar)
        .exposed("embeddedHeaderToolbar", &C::embeddedHeaderToolbarForReading)
        .exposed("collectionsBarButton", &C::collectionsBarButton)
        .exposed("backBarButtonItem", &C::madeBackBarButtonItem)
        .exposed("editBarButtonItem", &C::madeEditBarButtonItem)
        .exposed("_viewTypeToggleBarButtonItem", &C::madeViewTypeToggleBarButtonItem)
        .ivar("_viewTypeToggleBarButtonItem", &C::_viewTypeToggleBarButtonItem)
        .exposed("embeddedHeaderSearchField", &C::embeddedHeaderSearchField)
        .exposed("nightDarkenView", &C::nightDarkenView)
        .exposed("topViewController", &C::topViewController)
        .exposed("_updateViewTypeSwitch", &C::_updateViewTypeSwitch)
        .exposed("_applyCurrentThemeAnimated:", &C::applyCurrentThemeAnimated)
        .exposed("_backBarButtonItemTintedToSeries:", &C::_backBarButtonItemTintedToSeries)
        .adopts("FLCollectionsListViewDelegate")
        .adopts("FLLibraryUploadStatusViewControllerDelegate")
        .exposed("libraryUploadStatusViewControllerDismissed:", &C::libraryUploadStatusViewControllerDismissed)
        .exposed("prepareForPopoverPresentation:", &C::prepareForPopoverPresentation)
        .exposed("presentationController:viewControllerForAdaptivePresentationStyle:",
                 &C::presentationController_viewControllerForAdaptivePresentationStyle)
        .exposed("popoverPresentationControllerDidDismissPopover:", &C::popoverPresentationControllerDidDismissPopover)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle);
}
