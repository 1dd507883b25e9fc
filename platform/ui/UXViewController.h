#pragma once
// The base view controller: it loads its view on first use, hears the
// appearance callbacks in the platform's order as its view enters or leaves a
// visible window (or as a container forwards them), holds child controllers
// with the containment calls, and carries traits, rotation and status-bar
// preferences. Presentations, navigation and the other containers build on it.

#include "platform/core/OBBundle.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXResponder.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class OBBundle;
class OBRegistry;
class UXLayoutGuide;
class UXNavigationController;
class UXNavigationItem;
class UXPopoverPresentationController;
class UXPresentationController;
class UXPreviewingContext;
class UXStoryboard;
class UXTabBarController;
class UXTabBarItem;
class UXTransitionCoordinator;
class UXView;
class UXWindow;

enum UXStatusBarStyle : int64_t {
    UXStatusBarStyleDefault = 0,
    UXStatusBarStyleLightContent = 1,
    UXStatusBarStyleDarkContent = 3,
};

// The edges of a view (a mask).
enum UXRectEdge : uint64_t {
    UXRectEdgeNone = 0,
    UXRectEdgeTop = 1,
    UXRectEdgeLeft = 2,
    UXRectEdgeBottom = 4,
    UXRectEdgeRight = 8,
    UXRectEdgeAll = 15,
};

class UXViewController : public UXResponder, public UXTraitEnvironment {
public:
    static Ref<UXViewController> make() { return makeController<UXViewController>(); }
    // A controller of a subclass with its designated initializer run.
    template <class T>
    static Ref<T> makeController(std::string nibName = {}, OBBundle* bundle = nullptr) {
        Ref<T> c = adopt(new T());
        c->initWithNibName_bundle(std::move(nibName), bundle);
        return c;
    }
    ~UXViewController() override;

    // Dispatched: the designated initializer. Interface files are code here: loadView runs the
    // nib builder registered under the name (which sets the "view" outlet), else makes a plain view.
    void initWithNibName_bundle(std::string nibName, OBBundle* bundle);
    const std::string& nibName() const noexcept { return _nibName; }
    OBBundle* nibBundle() const noexcept { return _nibBundle.get(); }
    const std::string& title() const noexcept { return _title; }
    // The storyboard it was made from; null otherwise.
    UXStoryboard* storyboard() const noexcept { return _storyboard.get(); }
    void setStoryboard(UXStoryboard* storyboard);
    void setTitle(std::string title) { _title = std::move(title); }

    // --- The view ------------------------------------------------------------------
    // Loads it first when needed: loadView, then viewDidLoad.
    UXView* view();
    UXView* viewIfLoaded() const noexcept { return _view.get(); }
    bool isViewLoaded() const noexcept { return bool(_view); }
    void setView(UXView* view);
    void loadViewIfNeeded() { view(); }
    // Dispatched: a plain view the size of the screen, resizing with its superview.
    void loadView();
    // Dispatched; empty by default.
    void viewDidLoad();

    // --- Appearance --------------------------------------------------------------------
    // Dispatched; each empty by default.
    void viewWillAppear(bool animated);
    void viewDidAppear(bool animated);
    void viewWillDisappear(bool animated);
    void viewDidDisappear(bool animated);
    // For containers that forward appearance themselves.
    void beginAppearanceTransition_animated(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // Takes back a begun transition: the opposite will and did calls, so an appearing
    // controller ends disappeared and a disappearing one appeared. Nothing when none was begun.
    void cancelBeginAppearanceTransition();
    // Dispatched: YES; a container answering NO calls the two above for its children.
    bool shouldAutomaticallyForwardAppearanceMethods();
    // Its view's moves drive its appearance: it has no parent, or the parent forwards.
    bool forwardsAppearanceFromViews();
    bool isMovingToParentViewController() const noexcept { return _movingToParent; }
    bool isMovingFromParentViewController() const noexcept { return _movingFromParent; }
    // Between viewWillAppear and viewDidDisappear.
    bool isVisible() const noexcept { return _appearance == Appearance::Appearing || _appearance == Appearance::Appeared; }

    // --- Containment ----------------------------------------------------------------------
    UXViewController* parentViewController() const;
    const std::vector<Ref<UXViewController>>& childViewControllers() const noexcept { return _children; }
    // Tells the child willMoveToParentViewController: with this one.
    void addChildViewController(UXViewController* child);
    // Tells it didMoveToParentViewController: with none.
    void removeFromParentViewController();
    // Dispatched; empty by default.
    void willMoveToParentViewController(UXViewController* parent);
    void didMoveToParentViewController(UXViewController* parent);

    // --- Layout -----------------------------------------------------------------------------
    // Dispatched; each empty by default.
    void viewWillLayoutSubviews();
    void viewDidLayoutSubviews();
    void viewSafeAreaInsetsDidChange();
    void viewLayoutMarginsDidChange();
    // The edges along which the view runs under its container's bars (all by default); a navigation
    // controller stops a child's view at the bar on an edge left out.
    uint64_t edgesForExtendedLayout() const noexcept { return _extendedEdges; }
    void setEdgesForExtendedLayout(uint64_t edges);
    GFEdgeInsets additionalSafeAreaInsets() const noexcept { return _additionalSafeArea; }
    void setAdditionalSafeAreaInsets(GFEdgeInsets insets);
    bool viewRespectsSystemMinimumLayoutMargins() const noexcept { return _respectsMinimumMargins; }
    void setViewRespectsSystemMinimumLayoutMargins(bool on) { _respectsMinimumMargins = on; }
    // 16 points at the sides on a phone, 20 on a tablet.
    GFEdgeInsets systemMinimumLayoutMargins() const;
    // How far the bars above and below reach into the view (its safe-area insets); made on first use.
    UXLayoutGuide* topLayoutGuide();
    UXLayoutGuide* bottomLayoutGuide();

    // --- Traits and sizes ----------------------------------------------------------------------
    Ref<UXTraitCollection> traitCollection() const override;
    void traitCollectionDidChange(UXTraitCollection* previous) override;
    void setOverrideTraitCollection_forChildViewController(UXTraitCollection* traits, UXViewController* child);
    UXTraitCollection* overrideTraitCollectionForChildViewController(UXViewController* child) const;
    // Dispatched; by default both pass the news to the children. The coordinator may be null.
    void willTransitionToTraitCollection_withTransitionCoordinator(UXTraitCollection* traits, OBObject* coordinator);
    void viewWillTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator);
    // The view's environment update found new traits.
    void traitsDidChange(UXTraitCollection* previous);
    // Private: recomputes the traits below the view now and tells those that changed.
    void _updateTraitsIfNecessary();

    // --- Rotation, status bar, memory ------------------------------------------------------------
    // Dispatched: all but upside down on a phone, all on a tablet.
    uint64_t supportedInterfaceOrientations();
    // Dispatched: YES.
    bool shouldAutorotate();
    // The orientation set on the controller (for it and its children), else the screen's.
    UXInterfaceOrientation interfaceOrientation() const;
    void setInterfaceOrientation(UXInterfaceOrientation orientation);
    // Turns the interface to where the device points when the key window's root now allows it
    // (a rotation refused earlier can happen now).
    static void attemptRotationToDeviceOrientation();
    // Dispatched: the default style, not hidden, no child deciding. A presented status-bar view controller, while
    // one is set, decides before any child.
    UXStatusBarStyle preferredStatusBarStyle();
    bool prefersStatusBarHidden();
    UXViewController* childViewControllerForStatusBarStyle();
    UXViewController* childViewControllerForStatusBarHidden();
    // "presentedStatusBarViewController": a controller shown over this one (a pop-over's content) whose status-bar
    // style and hidden state this one takes while it is set; held weakly, none by default. Setting it applies the
    // preferences again.
    UXViewController* presentedStatusBarViewController() const { return _presentedStatusBarViewController.lock().get(); }
    void setPresentedStatusBarViewController(UXViewController* controller);
    // Asks the application to apply the key window's preferences again.
    void setNeedsStatusBarAppearanceUpdate();
    // Dispatched; empty by default. Every controller hears the application's memory warnings.
    void didReceiveMemoryWarning();

    // --- Presentation ------------------------------------------------------------------------
    // What it presents, and who presents it; null when none.
    UXViewController* presentedViewController() const noexcept { return _presented.get(); }
    UXViewController* presentingViewController() const { return _presenting.lock().get(); }
    // Presents from the outermost controller above this one. One that already presents, or a
    // controller already presented (or a container's child), is refused with a log line and
    // nothing happens: no completion. The completion comes once the transition has ended.
    void presentViewController_animated_completion(UXViewController* controller, bool animated,
                                                   std::function<void()> completion = {});
    // Dismisses what this controller presents, or, when it presents nothing, itself.
    void dismissViewControllerAnimated_completion(bool animated, std::function<void()> completion = {});
    // The private form by transition code: 0 and 6 (none) dismiss at once, any other code
    // (9, the standard cover going down, and the rest) with the default animation.
    void dismissViewControllerWithTransition_completion(int64_t transition, std::function<void()> completion = {});
    static constexpr int64_t dismissalTransitionNone = 6;
    static constexpr int64_t dismissalTransitionCoverVertical = 9;
    // A UXModalPresentationStyle: full screen (0) by default.
    int64_t modalPresentationStyle() const noexcept { return _modalStyle; }
    void setModalPresentationStyle(int64_t style) { _modalStyle = style; }
    // Held weakly; it adopts UXViewControllerTransitioningDelegate.
    OBObject* transitioningDelegate() const { return _transitioningDelegate.lock().get(); }
    void setTransitioningDelegate(OBObject* delegate) { _transitioningDelegate = Weak<OBObject>(delegate); }
    // The controller of its presentation: made on first use (the delegate's for the custom style)
    // and kept until it is dismissed.
    UXPresentationController* presentationController();
    // Its presentation controller while the style is popover (7); null otherwise.
    UXPopoverPresentationController* popoverPresentationController();
    // "isInPopoverPresentation": presented as a pop-over right now, not adapted to full screen.
    bool isInPopoverPresentation();
    // Ends a presentation's links (run by its presentation controller).
    static void unlinkPresentation(UXViewController* presenter, UXViewController* presented);
    // A dismissal has ended, its completion run: a presentation asked for meanwhile comes up now.
    static void dismissalDidEnd(UXViewController* presenter);
    // A dismissal that was cancelled (an interactive one let go): the presentation stays, and one asked for
    // meanwhile is refused.
    static void dismissalWasCancelled(UXViewController* presenter, UXViewController* presented);

    // --- Transitions ------------------------------------------------------------------------
    // The coordinator of the transition this controller (or, failing that, its parent) is in; null outside one.
    UXTransitionCoordinator* transitionCoordinator() const;
    // Set by whoever runs the transition, cleared when it ends.
    void setTransitionCoordinator(UXTransitionCoordinator* coordinator);

    // --- What containers show for it ---------------------------------------------------------
    // Dispatched (a store's controllers show an item of their own): made on first use, with the
    // controller's title.
    UXNavigationItem* navigationItem();
    const OBArray& toolbarItems() const noexcept { return _toolbarItems; }
    void setToolbarItems(OBArray items) { _toolbarItems = std::move(items); }
    // Made on first use, with the controller's title.
    UXTabBarItem* tabBarItem();
    void setTabBarItem(UXTabBarItem* item);
    bool hidesBottomBarWhenPushed() const noexcept { return _hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool on) { _hidesBottomBar = on; }
    // The nearest navigation or tab bar controller above it.
    UXNavigationController* navigationController() const;
    UXTabBarController* tabBarController() const;

    // --- Editing and content size --------------------------------------------------------------
    bool isEditing() const noexcept { return _editing; }
    void setEditing(bool on) { setEditing_animated(on, false); }
    // Dispatched: stores the state.
    void setEditing_animated(bool on, bool animated);
    GFSize preferredContentSize() const noexcept { return _preferredContentSize; }
    // Tells the parent preferredContentSizeDidChangeForChildContentContainer: when it changes.
    void setPreferredContentSize(GFSize size);
    // Dispatched; empty by default.
    void preferredContentSizeDidChangeForChildContentContainer(UXViewController* child);
    // The old popover size, observable as "contentSizeForViewInPopover"; zero when unset.
    GFSize contentSizeForViewInPopover() const noexcept { return _popoverContentSize; }
    void setContentSizeForViewInPopover(GFSize size);

    // --- Previewing -----------------------------------------------------------------------
    // Firm presses on the source view ask the delegate (held weakly; it adopts
    // UXViewControllerPreviewingDelegate) for a preview.
    Ref<UXPreviewingContext> registerForPreviewingWithDelegate_sourceView(OBObject* delegate, UXView* sourceView);
    void unregisterForPreviewingWithContext(UXPreviewingContext* context);
    const std::vector<Ref<UXPreviewingContext>>& previewingContexts() const noexcept { return _previewingContexts; }
    // Dispatched: the UXPreviewAction objects offered under this controller's preview; none by default.
    OBArray previewActionItems();

    UXWindow* responderWindow() const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    UXViewController();

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_loadView();
    void impl_viewDidLoad() {}
    OBArray impl_previewActionItems() { return {}; }
    std::vector<Ref<UXPreviewingContext>> _previewingContexts;
    void impl_appearance(bool) {}
    bool impl_shouldAutomaticallyForward() { return true; }
    void impl_moveToParent(UXViewController*) {}
    void impl_layoutStep() {}
    void impl_traitCollectionDidChange(UXTraitCollection*) {}
    void impl_willTransitionToTraits(UXTraitCollection* traits, OBObject* coordinator);
    void impl_willTransitionToSize(GFSize size, OBObject* coordinator);
    uint64_t impl_supportedInterfaceOrientations();
    // "_preferredInterfaceOrientationGivenCurrentOrientation:": the current orientation while supported, else
    // the first supported one; a controller may answer otherwise.
    int64_t impl_preferredInterfaceOrientationGivenCurrentOrientation(int64_t current);
    bool impl_shouldAutorotate() { return true; }
    UXStatusBarStyle impl_preferredStatusBarStyle() { return UXStatusBarStyleDefault; }
    bool impl_prefersStatusBarHidden() { return false; }
    UXViewController* impl_childForStatusBar() { return nullptr; }
    void impl_didReceiveMemoryWarning() {}
    UXResponder* impl_nextResponder();
    UXNavigationItem* impl_navigationItem();

    void impl_setEditing(bool on, bool) { _editing = on; }
    void impl_childContentSize(UXViewController*) {}
    void impl_setPopoverContentSize(GFSize size) { _popoverContentSize = size; }

    Ref<UXPresentationController> makePresentationController(UXViewController* presenter);
    Ref<UXViewController> _presented;
    Weak<UXViewController> _presenting;
    bool _beingDismissed = false;
    // A presentation asked for while the presented one was being dismissed.
    std::function<void()> _presentAfterDismissal;
    Weak<UXViewController> _presentedStatusBarViewController;
    Ref<UXPresentationController> _presentationController;
    Weak<OBObject> _transitioningDelegate;
    int64_t _modalStyle = 0;
    Ref<UXTransitionCoordinator> _transitionCoordinator;
    Ref<UXNavigationItem> _navigationItem;
    Ref<UXTabBarItem> _tabBarItem;
    OBArray _toolbarItems;
    bool _hidesBottomBar = false;
    GFSize _popoverContentSize{};
    Ref<UXLayoutGuide> _topGuide, _bottomGuide;
    UXInterfaceOrientation _orientation = UXInterfaceOrientationUnknown;
    bool _editing = false;
    GFSize _preferredContentSize{};
    std::string _nibName;
    Ref<OBBundle> _nibBundle;
    Ref<UXStoryboard> _storyboard;
    std::string _title;
    Ref<UXView> _view;
    Weak<UXViewController> _parent;
    std::vector<Ref<UXViewController>> _children;
    std::map<const UXViewController*, Ref<UXTraitCollection>> _overrides;
    Appearance _appearance = Appearance::Disappeared;
    bool _appearanceAnimated = false;
    bool _movingToParent = false;
    bool _movingFromParent = false;
    GFEdgeInsets _additionalSafeArea{};
    bool _respectsMinimumMargins = true;
    uint64_t _extendedEdges = UXRectEdgeAll;
    Ref<OBObject> _memoryObserver;
};
