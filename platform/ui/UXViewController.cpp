/*
 * Implements the base view controller: loading its view on first use, tracking appearance, holding
 * child controllers, passing on traits and sizes, and presenting or dismissing other controllers.
 * Hooks that subclasses may replace go out as runtime messages, and obRegister binds those
 * selectors to the impl_ methods as defaults. Parents own their children and presenters own what
 * they present, while the links back are weak. Since hooks can run arbitrary code, several methods
 * hold a reference to the controller for their duration. State is mostly changed before a hook is
 * called, so that code inside it reads the new situation.
 */
#include "platform/ui/UXViewController.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplication+WhitePointAdaptivity.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTabBarItem.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXViewControllerTransitioningDelegate.h"
#include "platform/core/OBLog.h"
#include "platform/ui/UXLayoutGuide.h"
#include "platform/ui/UXStoryboard.h"
#include "platform/ui/UXRotationContentSettings.h"

#include <algorithm>
#include <cstdio>
#include <utility>

OB_REGISTERS(UXViewController);

UXViewController::UXViewController() = default;

// Children and the view can outlive the controller, so their links back are cleared here. The
// view's link is cleared only if it still names this controller, since the view may have been
// given to another one since.
UXViewController::~UXViewController() {
    if (_memoryObserver) OBNotificationCenter::defaultCenter()->removeObserver(_memoryObserver.get());
    for (auto& c : _children) c->_parent = nullptr;
    if (_view && _view->viewController() == this) _view->setViewController(nullptr);
}

// The message lets an initialiser defined by a subclass run in place of the default. As in the
// other senders here, the selector is looked up on the first call and kept in a static.
void UXViewController::initWithNibName_bundle(std::string nibName, OBBundle* bundle) {
    static const OBSel sel = obSel("initWithNibName:bundle:");
    obSend<void>(this, sel, nibName, bundle);
}

// Stores only the name and bundle; the interface file is not opened until the view is first
// needed.
void UXViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    _nibName = nibName;
    _nibBundle = bundle;
    // The observer closure holds the controller weakly, as a strong reference would keep it alive
    // for as long as it is registered. Locking it gives a strong reference that lasts through the
    // warning.
    Weak<UXViewController> weak(this);
    _memoryObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<UXViewController> vc = weak.lock()) vc->didReceiveMemoryWarning();
        });
}

// --- The view ---------------------------------------------------------------------------------

void UXViewController::setStoryboard(UXStoryboard* storyboard) { _storyboard = storyboard; }

// Loads the view on first use, so merely asking for it has side effects; code that must not
// trigger loading checks isViewLoaded or reads _view. A loadView override has to set the view
// before asking for it, because until then this method would start loading again.
UXView* UXViewController::view() {
    if (_view) return _view.get();
    // loadView and viewDidLoad can run code that drops the last outside reference to this
    // controller.
    Ref<UXViewController> keep(this);
    loadView();
    // Covers an override of loadView that set nothing, so viewDidLoad can count on a view being
    // there.
    if (!_view) setView(UXView::make(UXScreen::mainScreen()->bounds()).get());
    // Comes after the view is stored, so an override that calls view() gets it at once and does
    // not load again.
    viewDidLoad();
    return _view.get();
}

// Moves the link back from the old view to the new one. Passing null unloads the view, and the
// next call of view() then loads a new one and sends viewDidLoad again.
void UXViewController::setView(UXView* view) {
    if (view == _view.get()) return;
    // The old view may already belong to another controller, whose link must stay.
    if (_view && _view->viewController() == this) _view->setViewController(nullptr);
    _view = view;
    if (view) view->setViewController(this);
}

void UXViewController::loadView() {
    static const OBSel sel = obSel("loadView");
    obSend<void>(this, sel);
}

void UXViewController::impl_loadView() {
    // An interface file of the controller's name is code the application registered: it sets the view outlet.
    if (!_nibName.empty())
        if (Ref<UXNib> nib = UXNib::nibWithNibName_bundle(_nibName, _nibBundle.get())) {
            // With this controller as owner, the file's view outlet ends up in _view. If the file
            // leaves it unset, the plain view below is made instead.
            nib->instantiateWithOwner_options(this);
            if (_view) return;
        }
    Ref<UXView> v = UXView::make(UXScreen::mainScreen()->bounds());
    // Both flexible dimensions let the view follow its container when that is resized from the
    // screen's size.
    v->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    setView(v.get());
}

// The controller keeps the context alive until it is unregistered. With no delegate or no source
// view nothing is registered and the result is null.
Ref<UXPreviewingContext> UXViewController::registerForPreviewingWithDelegate_sourceView(OBObject* delegate,
                                                                                    UXView* sourceView) {
    if (!delegate || !sourceView) return nullptr;
    Ref<UXPreviewingContext> context = UXPreviewingContext::make(this, delegate, sourceView);
    _previewingContexts.push_back(context);
    return context;
}

// Finds the context by identity; one that was not registered here, or was already removed, is
// ignored.
void UXViewController::unregisterForPreviewingWithContext(UXPreviewingContext* context) {
    auto it = std::find_if(_previewingContexts.begin(), _previewingContexts.end(),
                           [&](const Ref<UXPreviewingContext>& c) { return c.get() == context; });
    if (it == _previewingContexts.end()) return;
    // The list may hold the last reference, so this one keeps the context alive past the erase for
    // invalidate().
    Ref<UXPreviewingContext> gone = *it;
    _previewingContexts.erase(it);
    gone->invalidate();
}

OBArray UXViewController::previewActionItems() {
    static const OBSel sel = obSel("previewActionItems");
    return obSend<OBArray>(this, sel);
}

void UXViewController::viewDidLoad() {
    static const OBSel sel = obSel("viewDidLoad");
    obSend<void>(this, sel);
}

// --- Appearance ----------------------------------------------------------------------------------

void UXViewController::viewWillAppear(bool animated) {
    // The four appearance hooks have the same default, impl_appearance. They are meant to be
    // reached through the begin and end methods below, which keep them in pairs.
    static const OBSel sel = obSel("viewWillAppear:");
    obSend<void>(this, sel, animated);
}

void UXViewController::viewDidAppear(bool animated) {
    static const OBSel sel = obSel("viewDidAppear:");
    obSend<void>(this, sel, animated);
}

void UXViewController::viewWillDisappear(bool animated) {
    static const OBSel sel = obSel("viewWillDisappear:");
    obSend<void>(this, sel, animated);
}

void UXViewController::viewDidDisappear(bool animated) {
    static const OBSel sel = obSel("viewDidDisappear:");
    obSend<void>(this, sel, animated);
}

// Moves between four states: Disappeared, Appearing, Appeared and Disappearing. From Disappeared,
// begin(true) sends viewWillAppear, a second begin(true) does nothing, and the end call sends
// viewDidAppear. A transition can be reversed midway: begin(false) while Appearing goes straight
// to Disappearing, and viewDidAppear is not sent for the abandoned half.
void UXViewController::beginAppearanceTransition_animated(bool isAppearing, bool animated) {
    Ref<UXViewController> keep(this);
    if (isAppearing && (_appearance == Appearance::Disappeared || _appearance == Appearance::Disappearing)) {
        // The state changes before the hook runs, so a nested call in the same direction finds
        // nothing to do instead of sending the hook twice.
        _appearance = Appearance::Appearing;
        // The end call takes no flag, so the value is kept here and the "did" hook hears the same
        // one as the "will" hook.
        _appearanceAnimated = animated;
        viewWillAppear(animated);
    } else if (!isAppearing && (_appearance == Appearance::Appeared || _appearance == Appearance::Appearing)) {
        _appearance = Appearance::Disappearing;
        _appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
}

// Completes whichever half is open. In the two settled states it does nothing, so an end without a
// begin sends no hook.
void UXViewController::endAppearanceTransition() {
    Ref<UXViewController> keep(this);
    if (_appearance == Appearance::Appearing) {
        _appearance = Appearance::Appeared;
        viewDidAppear(_appearanceAnimated);
    } else if (_appearance == Appearance::Disappearing) {
        _appearance = Appearance::Disappeared;
        viewDidDisappear(_appearanceAnimated);
    }
}

// Turns the open transition round and completes it at once. Cancelled while Appearing, the
// controller gets viewWillDisappear and then viewDidDisappear, and rests in Disappeared.
void UXViewController::cancelBeginAppearanceTransition() {
    bool appearing = _appearance == Appearance::Appearing;
    // Without this check a controller resting in Disappeared would count as not appearing and be
    // taken through a whole appearance.
    if (!appearing && _appearance != Appearance::Disappearing) return;
    beginAppearanceTransition_animated(!appearing, _appearanceAnimated);
    endAppearanceTransition();
}

bool UXViewController::shouldAutomaticallyForwardAppearanceMethods() {
    static const OBSel sel = obSel("shouldAutomaticallyForwardAppearanceMethods");
    return obSend<bool>(this, sel);
}

bool UXViewController::forwardsAppearanceFromViews() {
    // A transition in flight sends them itself.
    if (_transitionCoordinator) return false;
    // A controller without a parent takes its appearance from its view; a child does so only if
    // its parent agrees to automatic forwarding.
    UXViewController* parent = parentViewController();
    return !parent || parent->shouldAutomaticallyForwardAppearanceMethods();
}

// --- Containment ------------------------------------------------------------------------------------

UXViewController* UXViewController::parentViewController() const { return _parent.lock().get(); }

// Ignores null, the controller itself and a controller that is already its child. The order is:
// leave the old parent, announce the move, then link both ways. didMoveToParentViewController is
// not sent from here, and the child counts as moving to its parent until it is.
void UXViewController::addChildViewController(UXViewController* child) {
    if (!child || child == this || child->parentViewController() == this) return;
    // The old parent's list may hold the last reference, which the removal below would release.
    Ref<UXViewController> keep(child);
    if (child->parentViewController()) child->removeFromParentViewController();
    // Set after the removal above, because that ends in didMoveToParentViewController, which
    // clears both moving flags.
    child->_movingToParent = true;
    child->willMoveToParentViewController(this);
    _children.push_back(keep);
    child->_parent = Weak<UXViewController>(this);
    // The parent decides the child's traits, so a loaded view must be refreshed. Testing first
    // keeps view() from loading one just for this.
    if (child->isViewLoaded()) child->view()->updateEnvironmentFromController();
}

// Unlinks both sides and then reports the move with a null parent. willMoveToParentViewController
// is not sent here, so a container that wants it heard calls it beforehand.
void UXViewController::removeFromParentViewController() {
    UXViewController* parent = parentViewController();
    if (!parent) return;
    // Erasing from the parent's list may release the last reference while this method still has
    // work to do.
    Ref<UXViewController> keep(this);
    auto& list = parent->_children;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    // The trait override belongs to the membership, so a child that is added again later starts
    // without the old one.
    parent->_overrides.erase(this);
    _parent = nullptr;
    // Sent after the links are gone, so parentViewController() is already null inside the hook.
    didMoveToParentViewController(nullptr);
}

void UXViewController::willMoveToParentViewController(UXViewController* parent) {
    static const OBSel sel = obSel("willMoveToParentViewController:");
    // A null parent announces a removal. The flag is set before the message so that an override
    // can already ask isMovingFromParentViewController.
    if (!parent) _movingFromParent = true;
    obSend<void>(this, sel, parent);
}

void UXViewController::didMoveToParentViewController(UXViewController* parent) {
    static const OBSel sel = obSel("didMoveToParentViewController:");
    obSend<void>(this, sel, parent);
    // The flags are cleared after the message, so an override still sees which way the move went.
    _movingToParent = false;
    _movingFromParent = false;
}

// --- Layout ------------------------------------------------------------------------------------------

void UXViewController::viewWillLayoutSubviews() {
    static const OBSel sel = obSel("viewWillLayoutSubviews");
    obSend<void>(this, sel);
}

void UXViewController::viewDidLayoutSubviews() {
    static const OBSel sel = obSel("viewDidLayoutSubviews");
    obSend<void>(this, sel);
}

void UXViewController::viewSafeAreaInsetsDidChange() {
    static const OBSel sel = obSel("viewSafeAreaInsetsDidChange");
    obSend<void>(this, sel);
}

void UXViewController::viewLayoutMarginsDidChange() {
    static const OBSel sel = obSel("viewLayoutMarginsDidChange");
    obSend<void>(this, sel);
}

void UXViewController::setEdgesForExtendedLayout(uint64_t edges) {
    // Bits outside the defined edges are dropped, so reading the property back can give less than
    // was set.
    _extendedEdges = edges & UXRectEdgeAll;
    // The container places the view again at its next layout.
    if (UXViewController* parent = parentViewController(); parent && parent->isViewLoaded()) parent->view()->setNeedsLayout();
}

void UXViewController::setAdditionalSafeAreaInsets(GFEdgeInsets insets) {
    _additionalSafeArea = insets;
    // Before the view is loaded the insets are only stored; reading _view here avoids loading it.
    if (_view) _view->updateEnvironmentFromController();
}

GFEdgeInsets UXViewController::systemMinimumLayoutMargins() const {
    // On a pad the margins are {0, 20, 0, 20}, on other devices {0, 16, 0, 16}; the top and bottom
    // get no minimum.
    GFFloat side = traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad ? 20 : 16;
    return {0, side, 0, side};
}

// --- Traits and sizes ------------------------------------------------------------------------------------

Ref<UXTraitCollection> UXViewController::traitCollection() const {
    // A parent outranks the view hierarchy. Its collection is worked out the same way, so
    // overrides set higher up also reach grandchildren. The parent's override for this child is
    // combined with that result, after the base.
    if (UXViewController* parent = parentViewController()) {
        Ref<UXTraitCollection> base = parent->traitCollection();
        // The cast only serves the lookup's parameter type; the child is used as a key and not
        // changed.
        UXTraitCollection* over = parent->overrideTraitCollectionForChildViewController(const_cast<UXViewController*>(this));
        return over ? UXTraitCollection::traitCollectionWithTraitsFromCollections({base, Ref<UXTraitCollection>(over)})
                    : base;
    }
    // Reads the member instead of calling view(), so asking for traits does not load the view. A
    // controller whose view is not yet placed falls back to the main screen.
    if (_view && _view->superview()) return _view->superview()->traitCollection();
    return UXScreen::mainScreen()->traitCollection();
}

void UXViewController::traitCollectionDidChange(UXTraitCollection* previous) {
    static const OBSel sel = obSel("traitCollectionDidChange:");
    obSend<void>(this, sel, previous);
}

void UXViewController::traitsDidChange(UXTraitCollection* previous) { traitCollectionDidChange(previous); }

void UXViewController::_updateTraitsIfNecessary() {
    if (_view) _view->updateEnvironmentFromController();
}

UXLayoutGuide* UXViewController::topLayoutGuide() {
    if (!_topGuide) _topGuide = UXLayoutGuide::make(this, UXLayoutGuide::Edge::Top);
    return _topGuide.get();
}

UXLayoutGuide* UXViewController::bottomLayoutGuide() {
    if (!_bottomGuide) _bottomGuide = UXLayoutGuide::make(this, UXLayoutGuide::Edge::Bottom);
    return _bottomGuide.get();
}

// Affects only direct children; for another controller the call is ignored. Null traits remove the
// override, and a loaded child view is refreshed in both cases.
void UXViewController::setOverrideTraitCollection_forChildViewController(UXTraitCollection* traits,
                                                                         UXViewController* child) {
    if (!child || child->parentViewController() != this) return;
    if (traits) _overrides[child] = traits;
    else _overrides.erase(child);
    if (child->isViewLoaded()) child->view()->updateEnvironmentFromController();
}

UXTraitCollection* UXViewController::overrideTraitCollectionForChildViewController(UXViewController* child) const {
    auto it = _overrides.find(child);
    return it == _overrides.end() ? nullptr : it->second.get();
}

void UXViewController::willTransitionToTraitCollection_withTransitionCoordinator(UXTraitCollection* traits,
                                                                                 OBObject* coordinator) {
    static const OBSel sel = obSel("willTransitionToTraitCollection:withTransitionCoordinator:");
    obSend<void>(this, sel, traits, coordinator);
}

void UXViewController::impl_willTransitionToTraits(UXTraitCollection* traits, OBObject* coordinator) {
    // Goes over a copy, because a child's hook may add or remove controllers and so invalidate
    // iterators into _children. The copied references also keep each child alive for its turn. The
    // call goes through the public method, so overrides run at each level, and one that does not
    // call this default ends the passing on there.
    for (auto& c : std::vector<Ref<UXViewController>>(_children))
        c->willTransitionToTraitCollection_withTransitionCoordinator(traits, coordinator);
}

void UXViewController::viewWillTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator) {
    static const OBSel sel = obSel("viewWillTransitionToSize:withTransitionCoordinator:");
    obSend<void>(this, sel, size, coordinator);
}

void UXViewController::impl_willTransitionToSize(GFSize size, OBObject* coordinator) {
    // Copies the list for the same reason as for traits. Each child gets the size of this
    // controller's view as it is; a container that gives its children other sizes has to override
    // this.
    for (auto& c : std::vector<Ref<UXViewController>>(_children))
        c->viewWillTransitionToSize_withTransitionCoordinator(size, coordinator);
}

// --- Rotation, status bar, memory ----------------------------------------------------------------------------

uint64_t UXViewController::supportedInterfaceOrientations() {
    static const OBSel sel = obSel("supportedInterfaceOrientations");
    return obSend<uint64_t>(this, sel);
}

// Keeps the current orientation if it is supported, otherwise takes the first supported one in the
// order of the list below. If none of them is supported, the current value comes back unchanged,
// even when it is unknown.
int64_t UXViewController::impl_preferredInterfaceOrientationGivenCurrentOrientation(int64_t current) {
    const uint64_t supported = supportedInterfaceOrientations();
    // The mask has one bit per orientation, so value 3 is supported when bit 3, worth 8, is set.
    // The range check keeps the shift defined, as shifting a 64-bit number by 64 or by a negative
    // amount is not.
    auto supports = [supported](int64_t o) { return o > 0 && o < 64 && (supported & (uint64_t(1) << o)) != 0; };
    if (current != UXInterfaceOrientationUnknown && supports(current)) return current;
    for (UXInterfaceOrientation o : {UXInterfaceOrientationPortrait, UXInterfaceOrientationLandscapeRight, UXInterfaceOrientationLandscapeLeft,
                                     UXInterfaceOrientationPortraitUpsideDown})
        if (supports(o)) return o;
    return current;
}

uint64_t UXViewController::impl_supportedInterfaceOrientations() {
    // The idiom comes from the trait collection, so a parent's override can change which
    // orientations a child reports by default.
    return traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad ? UXInterfaceOrientationMaskAll
                                                                              : UXInterfaceOrientationMaskAllButUpsideDown;
}

bool UXViewController::shouldAutorotate() {
    static const OBSel sel = obSel("shouldAutorotate");
    return obSend<bool>(this, sel);
}

UXInterfaceOrientation UXViewController::interfaceOrientation() const {
    // An orientation set on the controller wins; until then, or after it is set back to unknown,
    // the screen's is given.
    if (_orientation != UXInterfaceOrientationUnknown) return _orientation;
    return UXScreen::mainScreen()->interfaceOrientation();
}

void UXViewController::setInterfaceOrientation(UXInterfaceOrientation orientation) {
    _orientation = orientation;
    // The recursion gives the whole subtree the same orientation.
    for (auto& c : _children) c->setInterfaceOrientation(orientation);
}

void UXViewController::attemptRotationToDeviceOrientation() {
    UXInterfaceOrientation device = UXApplication::deviceOrientation();
    // The application object delivers the orientation when there is one. Without it the key window
    // is rotated directly, and with neither nothing happens.
    if (UXApplication* app = UXApplication::sharedApplication()) app->deliverDeviceOrientation(device);
    else if (UXWindow* key = UXWindow::keyWindow()) key->rotateToInterfaceOrientation(device);
}

UXStatusBarStyle UXViewController::preferredStatusBarStyle() {
    static const OBSel sel = obSel("preferredStatusBarStyle");
    return obSend<UXStatusBarStyle>(this, sel);
}

bool UXViewController::prefersStatusBarHidden() {
    static const OBSel sel = obSel("prefersStatusBarHidden");
    return obSend<bool>(this, sel);
}

UXViewController* UXViewController::childViewControllerForStatusBarStyle() {
    // A controller registered as presented for the status bar comes before the hook, which is then
    // not asked at all. The hidden state below follows the same rule.
    if (UXViewController* presented = presentedStatusBarViewController()) return presented;
    static const OBSel sel = obSel("childViewControllerForStatusBarStyle");
    return obSend<UXViewController*>(this, sel);
}

UXViewController* UXViewController::childViewControllerForStatusBarHidden() {
    if (UXViewController* presented = presentedStatusBarViewController()) return presented;
    static const OBSel sel = obSel("childViewControllerForStatusBarHidden");
    return obSend<UXViewController*>(this, sel);
}

void UXViewController::setPresentedStatusBarViewController(UXViewController* controller) {
    _presentedStatusBarViewController = Weak<UXViewController>(controller);
    // The update comes after the new controller is stored, because the status bar lookups read it.
    // Only a weak reference is kept, so the controller must be owned elsewhere.
    setNeedsStatusBarAppearanceUpdate();
}

void UXViewController::setNeedsStatusBarAppearanceUpdate() {
    if (UXApplication* app = UXApplication::sharedApplication()) app->updateStatusBarAppearance();
}

void UXViewController::didReceiveMemoryWarning() {
    static const OBSel sel = obSel("didReceiveMemoryWarning");
    obSend<void>(this, sel);
}

// --- Presentation ---------------------------------------------------------------------------------------

namespace {

// The reason goes last and completes the sentence, as in "Attempt to present A on B which is
// already presenting", so it should be worded as a relative clause.
void logPresentationRefusal(const char* what, const UXViewController* controller, const UXViewController* presenter) {
    OBLog::logWithSubsystem_category("com.orivane.toolkit", "presentation")
        ->error("Warning: Attempt to present %s on %s %s", controller->description().c_str(),
                presenter->description().c_str(), what);
}

}  // namespace

// Presents from the topmost parent, so a child deep inside containers records the presentation on
// the outermost one. One presenter shows one controller at a time. The links are made first, then
// the presentation controller does the showing, and the links are undone if it fails. Refusals are
// logged, and their completion is not run.
void UXViewController::presentViewController_animated_completion(UXViewController* controller, bool animated,
                                                                 std::function<void()> completion) {
    if (!controller) return;
    UXViewController* presenter = this;
    while (UXViewController* p = presenter->parentViewController()) presenter = p;
    // There is room for one waiting presentation. If one is already waiting, a further request
    // goes on to the check below and is refused as already presenting.
    if (presenter->_presented && presenter->_presented->_beingDismissed && !presenter->_presentAfterDismissal) {
        // A menu closing on its way to the screen it chose: that screen comes up once the menu has gone.
        Ref<UXViewController> keepPresenter(this), keepController(controller);
        // Holds the controller that was asked, not the topmost one, so the climb is repeated when
        // the closure runs. The strong references keep both controllers alive during the wait and
        // go when the dismissal ends or is cancelled.
        presenter->_presentAfterDismissal = [keepPresenter, keepController, animated, completion = std::move(completion)]() mutable {
            keepPresenter->presentViewController_animated_completion(keepController.get(), animated, std::move(completion));
        };
        return;
    }
    if (presenter->_presented)
        return logPresentationRefusal("which is already presenting", controller, presenter);
    // A controller can have one place only: it may not be presented twice, be presented while it
    // is a child, or present itself.
    if (controller->presentingViewController() || controller->parentViewController() || controller == presenter)
        return logPresentationRefusal("which is already presented or is a child", controller, presenter);
    Ref<UXViewController> keep(controller);
    Ref<UXPresentationController> pc = controller->makePresentationController(presenter);
    // Both links stand before the presentation runs, so code called from it finds the presenting
    // and presented controllers.
    presenter->_presented = keep;
    controller->_presenting = Weak<UXViewController>(presenter);
    bool shown = false;
    try {
        shown = pc->runPresentation(animated, std::move(completion));
    } catch (...) {
        // With the links left in place the presenter would refuse later presentations as already
        // presenting. The exception still reaches the caller.
        unlinkPresentation(presenter, controller);
        throw;
    }
    if (shown) return;
    unlinkPresentation(presenter, controller);
    logPresentationRefusal("whose view is not in the window hierarchy", controller, presenter);
}

// Settles which object runs the presentation. A custom style asks the transitioning delegate, a
// popover style makes a popover controller, and the plain kind serves other styles as well as a
// delegate that gives none. One that already exists, because presentationController() was called
// earlier, is kept and not replaced.
Ref<UXPresentationController> UXViewController::makePresentationController(UXViewController* presenter) {
    if (_modalStyle == UXModalPresentationStyleCustom && !_presentationController) {
        static const OBSel sel =
            obSel("presentationControllerForPresentedViewController:presentingViewController:sourceViewController:");
        OBObject* d = transitioningDelegate();
        // The delegate's method is optional, so having the right type is not enough and the
        // selector is checked too.
        if (auto* td = dynamic_cast<UXViewControllerTransitioningDelegate*>(d); td && obRespondsToSelector(d, sel))
            _presentationController =
                td->presentationControllerForPresentedViewController_presentingViewController_sourceViewController(this, presenter, presenter);
    }
    if (!_presentationController && _modalStyle == UXModalPresentationStylePopover) {
        Ref<UXPopoverPresentationController> popover = adopt(new UXPopoverPresentationController());
        popover->initWithPresentedViewController_presentingViewController(this, presenter);
        _presentationController = popover;
    }
    // One that already exists is initialised with the presenter given now. That matters when it
    // was made before the presentation, while the presenter was still null.
    if (!_presentationController)
        _presentationController = UXPresentationController::makeWithPresentedViewController_presentingViewController(this, presenter);
    else
        _presentationController->initWithPresentedViewController_presentingViewController(this, presenter);
    return _presentationController;
}

// Asking creates the popover controller if needed, so it can be set up before presenting. For a
// style other than popover the result is null.
UXPopoverPresentationController* UXViewController::popoverPresentationController() {
    return _modalStyle == UXModalPresentationStylePopover ? dynamic_cast<UXPopoverPresentationController*>(presentationController())
                                                          : nullptr;
}

bool UXViewController::isInPopoverPresentation() {
    // Checking this first also avoids creating a presentation controller for a controller that is
    // not presented.
    if (!presentingViewController() || _modalStyle != UXModalPresentationStylePopover) return false;
    UXPresentationController* presentation = presentationController();
    // The requested style is not enough: the presentation controller reports the style in use,
    // which may differ from popover.
    return presentation && presentation->presentationStyle() == UXModalPresentationStylePopover;
}

UXPresentationController* UXViewController::presentationController() {
    // Before the presentation there is no presenter yet, so null is passed;
    // makePresentationController passes the real one when presenting starts.
    if (!_presentationController) makePresentationController(presentingViewController());
    return _presentationController.get();
}

// Returns both controllers to their state before the presentation. Dropping the presentation
// controller means that the next presentation gets a new one, chosen by the style set at that
// time.
void UXViewController::unlinkPresentation(UXViewController* presenter, UXViewController* presented) {
    // The presenter's link may be the last reference to the presented controller, whose members
    // are still written after it is cleared.
    Ref<UXViewController> keep(presented), keepPresenter(presenter);
    // Cleared only if it still names this controller, so a newer presentation is left alone.
    if (presenter->_presented == keep) presenter->_presented = nullptr;
    presented->_presenting = nullptr;
    presented->_presentationController = nullptr;
    presented->_beingDismissed = false;
}

void UXViewController::dismissalDidEnd(UXViewController* presenter) {
    // Empties the slot before running the closure, so the presentation it starts can leave a new
    // waiting one there. The local copy also keeps the closure alive while it runs.
    if (std::function<void()> next = std::exchange(presenter->_presentAfterDismissal, nullptr)) next();
}

// The presented controller stays, so a presentation waiting for it to go cannot happen. It is
// dropped with a log entry; kept, it would come up after some later dismissal.
void UXViewController::dismissalWasCancelled(UXViewController* presenter, UXViewController* presented) {
    presented->_beingDismissed = false;
    if (presenter->_presentAfterDismissal) {
        presenter->_presentAfterDismissal = nullptr;
        logPresentationRefusal("which is still presenting: its dismissal was cancelled", presented, presenter);
    }
}

void UXViewController::dismissViewControllerAnimated_completion(bool animated, std::function<void()> completion) {
    // A controller that presents something dismisses that; otherwise it dismisses itself through
    // its presenter. With neither, the request climbs to the parent. At the top without a
    // presentation it ends, and the completion is not run.
    UXViewController* presenter = _presented ? this : presentingViewController();
    if (!presenter) {
        if (UXViewController* parent = parentViewController()) parent->dismissViewControllerAnimated_completion(animated, std::move(completion));
        return;
    }
    // Keeps the presented controller alive, as the dismissal may clear the presenter's reference
    // to it.
    Ref<UXViewController> presented = presenter->_presented;
    // What the presented one presents goes first, at once.
    if (presented->_presented) presented->dismissViewControllerAnimated_completion(false);
    // Set before the dismissal runs, so a presentation requested during it waits for the end
    // instead of being refused.
    presented->_beingDismissed = true;
    // A false result means that the dismissal did not start, so the controller must stop counting
    // as leaving.
    if (!presented->presentationController()->runDismissal(animated, std::move(completion))) presented->_beingDismissed = false;
}

void UXViewController::dismissViewControllerWithTransition_completion(int64_t transition, std::function<void()> completion) {
    // The kind of transition is not passed on: it only decides whether the dismissal is animated.
    // Zero and the "none" value mean no animation.
    bool animated = transition != 0 && transition != dismissalTransitionNone;
    dismissViewControllerAnimated_completion(animated, std::move(completion));
}

// --- Transitions and what containers show ------------------------------------------------------------

UXTransitionCoordinator* UXViewController::transitionCoordinator() const {
    // Its own coordinator comes first, then the nearest one up the parents, so a child inside a
    // moving container can animate along with it.
    if (_transitionCoordinator) return _transitionCoordinator.get();
    UXViewController* parent = parentViewController();
    return parent ? parent->transitionCoordinator() : nullptr;
}

void UXViewController::setTransitionCoordinator(UXTransitionCoordinator* coordinator) { _transitionCoordinator = coordinator; }

UXNavigationItem* UXViewController::navigationItem() {
    static const OBSel sel = obSel("navigationItem");
    return obSend<UXNavigationItem*>(this, sel);
}

UXNavigationItem* UXViewController::impl_navigationItem() {
    // Made on first request with the title of that moment. A subclass can answer the selector with
    // an item of its own, because the public method goes through the runtime.
    if (!_navigationItem) _navigationItem = UXNavigationItem::makeWithTitle(_title);
    return _navigationItem.get();
}

UXTabBarItem* UXViewController::tabBarItem() {
    // Made on first request from the current title, without an image and with tag 0, unless
    // setTabBarItem has supplied one.
    if (!_tabBarItem) _tabBarItem = UXTabBarItem::makeWithTitle_image_tag(_title, nullptr, 0);
    return _tabBarItem.get();
}

void UXViewController::setTabBarItem(UXTabBarItem* item) { _tabBarItem = item; }

namespace {

// Starts at the parent, so a controller is not given as its own container. The cast also accepts
// subclasses of the type, and the innermost match wins.
template <class C>
C* nearestAbove(const UXViewController* vc) {
    for (UXViewController* p = vc->parentViewController(); p; p = p->parentViewController())
        if (auto* c = dynamic_cast<C*>(p)) return c;
    return nullptr;
}

}  // namespace

UXNavigationController* UXViewController::navigationController() const { return nearestAbove<UXNavigationController>(this); }

// An extra of a More list that is not showing has no parent, and still answers its tab bar controller.
UXTabBarController* UXViewController::tabBarController() const {
    if (UXTabBarController* tabs = nearestAbove<UXTabBarController>(this)) return tabs;
    return UXTabBarController::moreListOwnerOf(this);
}

void UXViewController::setEditing_animated(bool on, bool animated) {
    static const OBSel sel = obSel("setEditing:animated:");
    obSend<void>(this, sel, on, animated);
}

void UXViewController::setPreferredContentSize(GFSize size) {
    // An unchanged size is not reported, which keeps a container that sets the size again in
    // response from going round in circles.
    if (size.width == _preferredContentSize.width && size.height == _preferredContentSize.height) return;
    _preferredContentSize = size;
    // The parent hears of the change if there is one; the presentation controller hears of it only
    // for a controller that is itself presented.
    if (UXViewController* parent = parentViewController()) parent->preferredContentSizeDidChangeForChildContentContainer(this);
    else if (_presentationController && presentingViewController())
        _presentationController->preferredContentSizeDidChangeForChildContentContainer(this);
}

// Sent through the runtime, so observers of "contentSizeForViewInPopover" hear it.
void UXViewController::setContentSizeForViewInPopover(GFSize size) {
    static const OBSel sel = obSel("setContentSizeForViewInPopover:");
    obSend<void>(this, sel, size);
}

void UXViewController::preferredContentSizeDidChangeForChildContentContainer(UXViewController* child) {
    static const OBSel sel = obSel("preferredContentSizeDidChangeForChildContentContainer:");
    obSend<void>(this, sel, child);
}

// Reads the member, so looking for the window does not load the view; the result is null before
// loading.
UXWindow* UXViewController::responderWindow() const { return _view ? _view->window() : nullptr; }

UXResponder* UXViewController::impl_nextResponder() {
    // The controller stands between its view and the view's superview in the responder chain. If
    // the view is not loaded or not placed, the chain goes on at the parent controller.
    if (_view && _view->superview()) return _view->superview();
    return parentViewController();
}

std::string UXViewController::description() const {
    char buffer[96];
    // snprintf cuts the text to fit the buffer and terminates it, so a very long class name can
    // lose its end and the address.
    std::snprintf(buffer, sizeof buffer, "<%s: %p>", obClassNameOf(this).c_str(), static_cast<const void*>(this));
    return buffer;
}

// Binds selectors to code in two main ways. Names under "exposed" go to the ordinary method. Names
// under "dispatched" go to an impl_ method, since for most of them the public method just sends
// that selector: binding the public one would make it call itself without end. A new hook
// therefore needs three parts: a public sender, an impl_ default and a dispatched entry here with
// exactly the selector text that the sender uses.
void UXViewController::obRegister(OBRegistry& r) {
    r.def<UXViewController, UXResponder>("UXViewController")
        .adopts("UXTraitEnvironment")
        .function("setNeedsWhitePointAdaptivityStyleUpdate", &updateWhitePointAdaptivityStyleFromRuntime)
        .exposed("view", &UXViewController::view)
        .exposed("setView:", &UXViewController::setView)
        .exposed("viewIfLoaded", &UXViewController::viewIfLoaded)
        .exposed("isViewLoaded", &UXViewController::isViewLoaded)
        .exposed("loadViewIfNeeded", &UXViewController::loadViewIfNeeded)
        .property("title", &UXViewController::title, &UXViewController::setTitle)
        .exposed("nibName", &UXViewController::nibName)
        .exposed("storyboard", &UXViewController::storyboard)
        .exposed("nibBundle", &UXViewController::nibBundle)
        .exposed("parentViewController", &UXViewController::parentViewController)
        .exposed("childViewControllers", &UXViewController::childViewControllers)
        .exposed("addChildViewController:", &UXViewController::addChildViewController)
        .exposed("removeFromParentViewController", &UXViewController::removeFromParentViewController)
        .exposed("beginAppearanceTransition:animated:", &UXViewController::beginAppearanceTransition_animated)
        .exposed("endAppearanceTransition", &UXViewController::endAppearanceTransition)
        .exposed("cancelBeginAppearanceTransition", &UXViewController::cancelBeginAppearanceTransition)
        .exposed("_updateTraitsIfNecessary", &UXViewController::_updateTraitsIfNecessary)
        .exposed("topLayoutGuide", &UXViewController::topLayoutGuide)
        .exposed("bottomLayoutGuide", &UXViewController::bottomLayoutGuide)
        .property("interfaceOrientation", &UXViewController::interfaceOrientation, &UXViewController::setInterfaceOrientation)
        .classMethod("attemptRotationToDeviceOrientation", &UXViewController::attemptRotationToDeviceOrientation)
        .exposed("dismissViewControllerWithTransition:completion:",
                 &UXViewController::dismissViewControllerWithTransition_completion)
        .exposed("contentSizeForViewInPopover", &UXViewController::contentSizeForViewInPopover)
        .dispatched("setContentSizeForViewInPopover:", &UXViewController::impl_setPopoverContentSize)
        .exposed("isMovingToParentViewController", &UXViewController::isMovingToParentViewController)
        .exposed("isMovingFromParentViewController", &UXViewController::isMovingFromParentViewController)
        .exposed("traitCollection", &UXViewController::traitCollection)
        .exposed("setOverrideTraitCollection:forChildViewController:",
                 &UXViewController::setOverrideTraitCollection_forChildViewController)
        .exposed("overrideTraitCollectionForChildViewController:",
                 &UXViewController::overrideTraitCollectionForChildViewController)
        .property("edgesForExtendedLayout", &UXViewController::edgesForExtendedLayout, &UXViewController::setEdgesForExtendedLayout)
        .property("additionalSafeAreaInsets", &UXViewController::additionalSafeAreaInsets,
                  &UXViewController::setAdditionalSafeAreaInsets)
        .exposed("setNeedsStatusBarAppearanceUpdate", &UXViewController::setNeedsStatusBarAppearanceUpdate)
        .exposed("presentedStatusBarViewController", &UXViewController::presentedStatusBarViewController)
        .exposed("setPresentedStatusBarViewController:", &UXViewController::setPresentedStatusBarViewController)
        .exposed("presentedViewController", &UXViewController::presentedViewController)
        .exposed("presentingViewController", &UXViewController::presentingViewController)
        .exposed("presentViewController:animated:completion:", &UXViewController::presentViewController_animated_completion)
        .exposed("dismissViewControllerAnimated:completion:", &UXViewController::dismissViewControllerAnimated_completion)
        .property("modalPresentationStyle", &UXViewController::modalPresentationStyle,
                  &UXViewController::setModalPresentationStyle)
        .property("transitioningDelegate", &UXViewController::transitioningDelegate,
                  &UXViewController::setTransitioningDelegate)
        .exposed("presentationController", &UXViewController::presentationController)
        .exposed("popoverPresentationController", &UXViewController::popoverPresentationController)
        .exposed("isInPopoverPresentation", &UXViewController::isInPopoverPresentation)
        .exposed("transitionCoordinator", &UXViewController::transitionCoordinator)
        .dispatched("navigationItem", &UXViewController::impl_navigationItem)
        .exposed("tabBarItem", &UXViewController::tabBarItem)
        .exposed("setTabBarItem:", &UXViewController::setTabBarItem)
        .property("toolbarItems", &UXViewController::toolbarItems, &UXViewController::setToolbarItems)
        .property("hidesBottomBarWhenPushed", &UXViewController::hidesBottomBarWhenPushed,
                  &UXViewController::setHidesBottomBarWhenPushed)
        .exposed("navigationController", &UXViewController::navigationController)
        .exposed("tabBarController", &UXViewController::tabBarController)
        .function("isInMoreList", +[](OBObject* self, OBSel) {
            // Functions bound this way receive the plain object, so it is cast back to a
            // controller first; the cast gives null for an object of another kind.
            return UXTabBarController::isInMoreList(dynamic_cast<UXViewController*>(self));
        })
        .function("_getRotationContentSettings:", &uxViewControllerImplGetRotationContentSettings)
        .exposed("isEditing", &UXViewController::isEditing)
        .exposed("setEditing:", &UXViewController::setEditing)
        .dispatched("setEditing:animated:", &UXViewController::impl_setEditing)
        .property("preferredContentSize", &UXViewController::preferredContentSize, &UXViewController::setPreferredContentSize)
        .dispatched("preferredContentSizeDidChangeForChildContentContainer:", &UXViewController::impl_childContentSize)
        .dispatched("initWithNibName:bundle:", &UXViewController::impl_initWithNibName)
        .dispatched("loadView", &UXViewController::impl_loadView)
        .dispatched("viewDidLoad", &UXViewController::impl_viewDidLoad)
        .dispatched("previewActionItems", &UXViewController::impl_previewActionItems)
        .exposed("registerForPreviewingWithDelegate:sourceView:", &UXViewController::registerForPreviewingWithDelegate_sourceView)
        .exposed("unregisterForPreviewingWithContext:", &UXViewController::unregisterForPreviewingWithContext)
        .dispatched("viewWillAppear:", &UXViewController::impl_appearance)
        .dispatched("viewDidAppear:", &UXViewController::impl_appearance)
        .dispatched("viewWillDisappear:", &UXViewController::impl_appearance)
        .dispatched("viewDidDisappear:", &UXViewController::impl_appearance)
        .dispatched("shouldAutomaticallyForwardAppearanceMethods", &UXViewController::impl_shouldAutomaticallyForward)
        .dispatched("willMoveToParentViewController:", &UXViewController::impl_moveToParent)
        .dispatched("didMoveToParentViewController:", &UXViewController::impl_moveToParent)
        .dispatched("viewWillLayoutSubviews", &UXViewController::impl_layoutStep)
        .dispatched("viewDidLayoutSubviews", &UXViewController::impl_layoutStep)
        .dispatched("viewSafeAreaInsetsDidChange", &UXViewController::impl_layoutStep)
        .dispatched("viewLayoutMarginsDidChange", &UXViewController::impl_layoutStep)
        .dispatched("traitCollectionDidChange:", &UXViewController::impl_traitCollectionDidChange)
        .dispatched("willTransitionToTraitCollection:withTransitionCoordinator:",
                    &UXViewController::impl_willTransitionToTraits)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &UXViewController::impl_willTransitionToSize)
        .dispatched("supportedInterfaceOrientations", &UXViewController::impl_supportedInterfaceOrientations)
        .dispatched("_preferredInterfaceOrientationGivenCurrentOrientation:",
                    &UXViewController::impl_preferredInterfaceOrientationGivenCurrentOrientation)
        .dispatched("shouldAutorotate", &UXViewController::impl_shouldAutorotate)
        .dispatched("preferredStatusBarStyle", &UXViewController::impl_preferredStatusBarStyle)
        .dispatched("prefersStatusBarHidden", &UXViewController::impl_prefersStatusBarHidden)
        .dispatched("childViewControllerForStatusBarStyle", &UXViewController::impl_childForStatusBar)
        .dispatched("childViewControllerForStatusBarHidden", &UXViewController::impl_childForStatusBar)
        .dispatched("didReceiveMemoryWarning", &UXViewController::impl_didReceiveMemoryWarning)
        .dispatched("nextResponder", &UXViewController::impl_nextResponder);
}

