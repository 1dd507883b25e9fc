/*
 * Shows the updates section of the store and keeps its tab badge in step with the number of books
 * that have updates. A fetch first runs a builder operation on the page's own queue, comes back to
 * the main queue, takes over the built request and then loads. Notices about the library, the
 * application and the tab bar arrive through observers that hold the page weakly. The foreground
 * timer and two flags decide whether a library change acts at once or marks the page for the next
 * move to the background.
 */
#include "FLUpdatesStorePageViewController.h"

#include "FLConstructUpdatesRequestOperation.h"
#include "FLStoreController.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXRotationContentSettings.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <limits>
#include "platform/ui/UXTabBarItem.h"

OB_REGISTERS(FLUpdatesStorePageViewController);

FLUpdatesStorePageViewController::FLUpdatesStorePageViewController() : _queue(OBOperationQueue::make()) {}

// Removes the observer tokens from the shared center, which would otherwise keep their blocks, and
// stops the timer and a running builder. Blocks already on their way hold the page weakly and do
// nothing once it is gone.
FLUpdatesStorePageViewController::~FLUpdatesStorePageViewController() {
    for (const Ref<OBObject>& token : _observations) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    cancelForegroundTimer();
    if (_constructRequestOperation) _constructRequestOperation->cancel();
}

// Every notice is handled on the main queue, whichever thread posted it.
void FLUpdatesStorePageViewController::observe(std::string_view name, std::function<void(FLUpdatesStorePageViewController*, OBObject*)> handler) {
    // A strong capture would let the center keep the page alive, and the destructor that removes
    // the observers would never run.
    Weak<FLUpdatesStorePageViewController> weak(this);
    _observations.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        name, nullptr, nullptr, [weak, handler](OBNotification* notification) {
            // The notice's object is held until the handler has run, as the notice may be gone by
            // then.
            obDispatchAsync(obDispatchGetMainQueue(), [weak, handler, object = Ref<OBObject>(notification->object())] {
                if (Ref<FLUpdatesStorePageViewController> self = weak.lock()) handler(self.get(), object.get());
            });
        }));
}

void FLUpdatesStorePageViewController::observe(std::string_view name, void (FLUpdatesStorePageViewController::*handler)()) {
    observe(name, [handler](FLUpdatesStorePageViewController* self, OBObject*) { (self->*handler)(); });
}

Ref<FLUpdatesStorePageViewController> FLUpdatesStorePageViewController::initWithSection_libraryAssetProvider(VUSection* section,
                                                                                                           FLLibraryAssetProvider* provider) {
    Ref<FLUpdatesStorePageViewController> page = makeWithSection<FLUpdatesStorePageViewController>(section);
    page->_flSection = section;
    page->_libraryAssetProvider = Weak<FLLibraryAssetProvider>(provider);
    page->observe(FLStoreNumberOfUpdatesAvailableChangedNotification, &FLUpdatesStorePageViewController::_reloadBadgeFromStoreController);
    page->observe(FLLibraryDidChangeNotification, &FLUpdatesStorePageViewController::_shelveryDidChange);
    page->observe(UXApplicationWillEnterForegroundNotification, &FLUpdatesStorePageViewController::applicationWillEnterForeground);
    page->observe(UXApplicationDidEnterBackgroundNotification, &FLUpdatesStorePageViewController::applicationDidEnterBackground);
    page->observe(VUTabBarConfigurationChangedNotification, [](FLUpdatesStorePageViewController* self, OBObject* object) {
        self->_tabConfigurationChanged(dynamic_cast<UXTabBarController*>(object));
    });
    page->observe(VUTabBarControllerDidLoadNotification,
                  [](FLUpdatesStorePageViewController* self, OBObject* object) { self->_tabBarControllerDidLoad(object); });
    // The count may have been set before the page was observing, so the badge is read once now.
    page->_reloadBadgeFromStoreController();
    return page;
}

bool FLUpdatesStorePageViewController::isUpdatesSection(const VUSection* section) {
    return section && (section->type() == 3 || section->URLBagKey() == "available-book-updates");
}

// Wider than isUpdatesSection, since a built request may carry the markup page's key as well.
// Without it a second fetch would take the page's own request for a foreign one and load it
// without building it anew.
bool FLUpdatesStorePageViewController::_URLRequestPropertiesAreForUpdates(const VSURLRequestProperties* properties) {
    return properties && (properties->URLBagKey() == "available-book-updates" || properties->URLBagKey() == "available-book-updates-html");
}

Ref<FLLibraryAssetProvider> FLUpdatesStorePageViewController::libraryAssetProvider() const { return _libraryAssetProvider.lock(); }
void FLUpdatesStorePageViewController::setLibraryAssetProvider(FLLibraryAssetProvider* provider) {
    _libraryAssetProvider = Weak<FLLibraryAssetProvider>(provider);
}

// Zero stands for no timer and is what isForegroundWindowOpen tests, so it is set even when
// nothing was running.
void FLUpdatesStorePageViewController::cancelForegroundTimer() {
    if (_foregroundTimer) OBClock::shared().cancel(_foregroundTimer);
    _foregroundTimer = 0;
}

void FLUpdatesStorePageViewController::applicationWillEnterForeground() {
    if (!isUpdatesSection(_flSection.get())) return;
    cancelForegroundTimer();
    _reloadBadgeFromStoreController();
    Weak<FLUpdatesStorePageViewController> weak(this);
    // Coming back at clock time 10 opens the window until 15: a library change at 13 falls inside
    // it, one at 16 waits for the background.
    _foregroundTimer = OBClock::shared().schedule(OBClock::shared().now() + kForegroundWindow, [weak] {
        obDispatchAsync(obDispatchGetMainQueue(), [weak] {
            if (Ref<FLUpdatesStorePageViewController> self = weak.lock()) self->_foregroundTimer = 0;
        });
    });
}

void FLUpdatesStorePageViewController::applicationDidEnterBackground() {
    // The mark is spent here, so a later move to the background without a new library change does
    // not drop the page again.
    if (_invalidateOnNextBackground) {
        _invalidateOnNextBackground = false;
        _invalidated = true;
    }
    cancelForegroundTimer();
}

// Assumes first that the window is closed and leaves the mark for the next background. With the
// window open the mark is taken back and the window closes, so a second change within the same
// five seconds is left for the background.
void FLUpdatesStorePageViewController::_shelveryDidChange() {
    _invalidateOnNextBackground = true;
    if (!_foregroundTimer) return;
    if (!isLoading()) enqueueFetchOperation();
    cancelForegroundTimer();
    _invalidateOnNextBackground = false;
}

void FLUpdatesStorePageViewController::enqueueFetchOperation() {
    _invalidated = false;
    if (!isUpdatesSection(_flSection.get())) {
        reloadData();
        return;
    }
    VSURLRequestProperties* current = URLRequestProperties();
    // A request under another key is loaded as it is. With no request, or with an updates request,
    // a new one is built from the library, which may have changed since the last.
    if (current && !_URLRequestPropertiesAreForUpdates(current)) {
        reloadData();
        return;
    }
    _constructUpdatesRequestWithProperties(nullptr);
}

void FLUpdatesStorePageViewController::_constructUpdatesRequestWithProperties(VSURLRequestProperties* properties) {
    // A cancelled builder no longer counts and makes room for a new one; while a live one is at
    // work, a further call adds nothing.
    if (_constructRequestOperation && _constructRequestOperation->isCancelled()) _constructRequestOperation = nullptr;
    if (_constructRequestOperation) return;
    Ref<FLConstructUpdatesRequestOperation> builder =
        FLConstructUpdatesRequestOperation::initWithRequestProperties_libraryAssetProvider(properties, libraryAssetProvider().get());
    // Stored before it is queued, since constructionFinished turns away a builder that is not the
    // one stored here.
    _constructRequestOperation = builder;
    // The builder holds its completion block, so a strong capture of it would be a cycle, and one
    // of the page would keep the page alive until the build ends.
    Weak<FLUpdatesStorePageViewController> weak(this);
    Weak<FLConstructUpdatesRequestOperation> weakBuilder(builder.get());
    builder->setCompletionBlock([weak, weakBuilder] {
        obDispatchAsync(obDispatchGetMainQueue(), [weak, weakBuilder] {
            Ref<FLUpdatesStorePageViewController> self = weak.lock();
            Ref<FLConstructUpdatesRequestOperation> done = weakBuilder.lock();
            if (self && done) self->constructionFinished(done.get());
        });
    });
    _queue->addOperation(builder.get());
}

// The built request becomes the page's, and the page loads it as any other; a failed build keeps the badge.
void FLUpdatesStorePageViewController::constructionFinished(FLConstructUpdatesRequestOperation* operation) {
    if (operation != _constructRequestOperation.get()) return;
    // Moved out before the page loads, so the slot is free for the next build, while the local
    // reference keeps the operation alive to be read.
    Ref<FLConstructUpdatesRequestOperation> builder = std::move(_constructRequestOperation);
    if (builder->isCancelled()) return;
    if (Ref<VSURLRequestProperties> built = builder->updatesRequestProperties()) setURLRequestProperties(built.get());
    reloadData();
}

void FLUpdatesStorePageViewController::_reloadBadgeFromStoreController() {
    Ref<VUClientApplicationController> shared = VUClientApplicationController::sharedController();
    auto* store = dynamic_cast<FLStoreController*>(shared.get());
    // A shared controller of another type, or no known set of updates, counts as 0, and 0 becomes
    // an empty text so that the badge goes away.
    const size_t count = store ? store->storeIDsWithAvailableUpdates().value_or(FLStoreIDSet{}).size() : 0;
    tabBarItem()->setBadgeValue(count ? std::to_string(count) : std::string());
    if (UXTabBarController::isInMoreList(this)) _tabConfigurationChanged(tabBarController());
}

void FLUpdatesStorePageViewController::_tabBarControllerDidLoad(OBObject*) {
    if (isUpdatesSection(_flSection.get())) _reloadBadgeFromStoreController();
}

// The bar does not show the badges of the More list's tabs: the More item carries this page's.
void FLUpdatesStorePageViewController::_tabConfigurationChanged(UXTabBarController* tabBar) {
    if (!tabBar || tabBar->moreListViewControllers().empty()) return;
    // A page on the bar, or in the list of another bar, writes an empty text, which takes an old
    // badge off the More item.
    const bool listed = UXTabBarController::moreListOwnerOf(this) == tabBar;
    tabBar->moreNavigationController()->tabBarItem()->setBadgeValue(listed ? tabBarItem()->badgeValue() : std::string());
}

// A page that reflows as it turns is hidden meanwhile, and the reader keeps their place in the list.
void FLUpdatesStorePageViewController::_getRotationContentSettings(UXRotationContentSettings* settings) {
    if (!settings) return;
    settings->setHidesContentDuringRotation(true);
    settings->setKeepsScrollPosition(true);
}

void FLUpdatesStorePageViewController::impl_loadView() {
    obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("loadView"));
    UXView* own = view();
    constexpr GFFloat epsilon = std::numeric_limits<float>::epsilon();
    GFRect frame = own->frame();
    if (frame.size.width >= epsilon) return;
    // Candidates go in the order they are added, and the first with a width wins: with no
    // superview, a parent 375 wide and a window 768 wide, the view gets 375.
    std::vector<GFFloat> widths;
    if (UXView* superview = own->superview()) widths.push_back(superview->frame().size.width);
    // Only a parent whose view is loaded is asked, since asking for the view would load it.
    if (UXViewController* parent = parentViewController(); parent && parent->isViewLoaded()) widths.push_back(parent->view()->frame().size.width);
    if (UXWindow* window = own->window()) widths.push_back(window->frame().size.width);
    static const OBSel windowSel = obSel("window");
    UXApplication* application = UXApplication::sharedApplication();
    auto* delegate = application ? dynamic_cast<OBObject*>(application->delegate()) : nullptr;
    // A delegate need not have a window, so it is asked at run time, and an answer that is no
    // window is passed over.
    if (delegate && obRespondsToSelector(delegate, windowSel))
        if (auto* window = dynamic_cast<UXWindow*>(obSendBoxed(delegate, windowSel).object().get())) widths.push_back(window->bounds().size.width);
    auto found = std::find_if(widths.begin(), widths.end(), [&](GFFloat width) { return width >= epsilon; });
    if (found == widths.end()) return;
    frame.size.width = *found;
    own->setFrame(frame);
}

bool FLUpdatesStorePageViewController::_shouldDisplaySegmentedControlInNavigationBar() {
    if (isPad()) return true;
    UXNavigationController* navigation = navigationController();
    if (!navigation) return false;
    const std::vector<Ref<UXViewController>> stack = navigation->viewControllers();
    // A page missing from the stack, such as a child of another controller, is not turned away
    // here; it goes on to the button test like the root.
    auto at = std::find_if(stack.begin(), stack.end(), [&](const Ref<UXViewController>& c) { return c.get() == this; });
    if (at != stack.end() && at != stack.begin()) return false;
    UXNavigationItem* item = storeNavigationItem();
    // With a left button alone the control still shows; with both it gives way.
    return !(item->leftBarButtonItem() && item->rightBarButtonItem());
}

void FLUpdatesStorePageViewController::obRegister(OBRegistry& r) {
    r.def<FLUpdatesStorePageViewController, VUStorePageViewController>("FLUpdatesStorePageViewController")
        .classMethod("isUpdatesSection:", +[](VUSection* section) { return isUpdatesSection(section); })
        .dispatched("enqueueFetchOperation", &FLUpdatesStorePageViewController::enqueueFetchOperation)
        .exposed("shouldExcludeFromNavigationHistory", &FLUpdatesStorePageViewController::shouldExcludeFromNavigationHistory)
        .exposed("_reloadBadgeFromStoreController", &FLUpdatesStorePageViewController::_reloadBadgeFromStoreController)
        .exposed("_shouldDisplaySegmentedControlInNavigationBar", &FLUpdatesStorePageViewController::_shouldDisplaySegmentedControlInNavigationBar)
        .dispatched("loadView", &FLUpdatesStorePageViewController::impl_loadView)
        .exposed("_tabConfigurationChanged:", &FLUpdatesStorePageViewController::_tabConfigurationChanged)
        .exposed("_tabBarControllerDidLoad:", &FLUpdatesStorePageViewController::_tabBarControllerDidLoad)
        .dispatched("_getRotationContentSettings:", &FLUpdatesStorePageViewController::_getRotationContentSettings);
}
