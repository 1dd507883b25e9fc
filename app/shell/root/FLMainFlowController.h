#pragma once
// The app's presenter: every change of what the user sees (the library, open books, the store) goes through
// it, on the navigation controller of the selected tab of the root tab controller, and it is the delegate of
// the tabs' navigation controllers. Each stack change sets the change's animator and the previous top, runs,
// and clears both when the stack shows its new top (at once without a transition). It keeps the store
// overlay's state while a book opened over the overlay is shown, and makes the small updates every change of
// the visible controller brings (light-level observing, the mini bar). Main thread only.

#include "app/shell/presenting/FLPresenting.h"
#include "app/shell/root/FLMainFlowControllerDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/ui/UXNavigationControllerDelegate.h"

#include <functional>
#include <string>
#include <vector>

class FLCollection;
class FLLibraryAsset;
class FLLibraryViewController;
class FLOverlayState;
class OBRegistry;
class UXImage;
class UXNavigationController;
class UXViewController;

inline constexpr std::string_view FLMainPresentingProtocolName = "FLMainPresenting";

class FLMainFlowController : public OBObject, public FLPresenting, public UXNavigationControllerDelegate {
public:
    using NavigationBlock = std::function<void(UXNavigationController*)>;
    using TabBlock = FLMainFlowControllerDelegate::TabBlock;

    // "initWithLibraryAssetProvider:": the provider is held weakly.
    static Ref<FLMainFlowController> initWithLibraryAssetProvider(FLLibrary* provider);

    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    Ref<OBObject> delegate() const { return _delegate.object(); }
    Ref<FLLibrary> libraryAssetProvider() const { return _provider.lock(); }
    // The explicit animator and the top before the change under way; none between changes.
    OBObject* animator() const noexcept { return _animator.get(); }
    UXViewController* transitionPreviousTopViewController() const noexcept { return _transitionPreviousTopViewController.get(); }
    FLOverlayState* overlayState() const noexcept { return _overlayState.get(); }
    const std::string& assetIDForEndOfBookExperience() const noexcept { return _assetIDForEndOfBookExperience; }
    void setAssetIDForEndOfBookExperience(std::string id) { _assetIDForEndOfBookExperience = std::move(id); }

    // The primitive of every stack change: on the given navigation controller, or on the selected one.
    void _transition_navigationController_animator_completion(NavigationBlock block, UXNavigationController* nav, OBObject* animator,
                                                             Done completion);
    void _transition_animator_completion(NavigationBlock block, OBObject* animator, Done completion);
    UXNavigationController* selectedNavigationController();

    // --- FLPresenting --------------------------------------------------------------------------------------
    std::vector<Ref<UXViewController>> presenterChildrenConformingToProtocol(std::string_view protocol) override;
    Ref<UXViewController> presenterFirstVisibleChildConformingToProtocol(std::string_view protocol) override;
    void presenterDismissModalControllerAnimated_completion(bool animated, Done completion) override;
    void presenterDismissOverlay_completion(bool animated, Done completion) override;
    void presenterEnsureLibraryTabSelected() override;
    void presenterPopToRootAnimated_completion(bool animated, Done completion) override;
    void presenterPushViewController_animated_completion(UXViewController* controller, bool animated, Done completion) override;
    void presenterPopToViewController_animated_completiond(UXViewController* controller, bool animated, Done completion) override;
    void presenterReplaceViewController_withViewController_animated_completion(UXViewController* old, UXViewController* replacement,
                                                                               bool animated, Done completion) override;
    void presenterPopViewController_animated_completion(UXViewController* controller, bool animated, Done completion) override;
    bool presenterIsShowingLibrary() override;
    bool presenterCanOpenBookInCurrentContext(bool overStore) override { return overStore || presenterIsShowingLibrary(); }
    void presenterVisibleViewControllerWillChangeAnimated(bool animated) override;
    void presenterVisibleViewControllerDidChangeAnimated(bool animated) override;

    void presenterPushViewController_tabIdentifier_animated_completion(UXViewController* controller, const std::string& tab, bool animated,
                                                                      Done completion) override;
    void presenterShowAlertController_animated(UXViewController* alert, bool animated);
    void presenterShowModalController_animated_completion(UXViewController* modal, bool animated, Done completion);
    void presenterFinishModalTransitionsWithCompletion(Done completion) override;
    void presenterEnumerateTabs(const TabBlock& block) override;
    bool presenterIsUsingPartialScreen();
    bool presenterIsShowingStore() override;
    bool presenterIsCompactWidthOrHeight();
    bool presenterCanShowStoreProductOnCurrentContent() { return true; }
    void presenterPrepareEndOfBookExperienceWithAssetPresenter_continuation(OBObject* presenter, Done continuation);
    void presenterPrepareForOverlayPresentation();
    void presenterDismissAllAssetPresenters();
    void presenterSelectTabWithIdentifier(const std::string& identifier);

    // --- FLMainPresenting ----------------------------------------------------------------------------------
    // A tab shows an open book.
    bool isBookCurrentlyOpen();
    // The library tab, popped to its root (the purchase history asked to update first when signed in).
    void showLibraryAnimated_completion(bool animated, Done completion);
    // The library tab's collectible screen (none while another tab is selected).
    UXViewController* bookCollectible();
    // --- Series (FLSeriesPresenting) ------------------------------------------------------------------------
    // The series library of the book's series: pushed under a cross-fade, or slipped in under an open book.
    FLLibraryViewController* presentSeriesWithBook_regularLibraryViewController_viewType_animated_completion(
        FLLibraryAsset* book, FLLibraryViewController* regular, int64_t viewType, bool animated, Done completion);
    // Back to the regular library; answers the library collectible that shows then.
    UXViewController* dismissSeriesAnimated_includeAllBooksInSeries_completion(bool animated, bool includeAll, Done completion);
    UXViewController* dismissSeriesRevealingCollection_animated(FLCollection* collection, bool animated);
    FLLibraryViewController* showingSeriesLibraryViewController() const noexcept { return _showingSeriesLibraryViewController.get(); }
    FLLibraryViewController* regularLibraryViewController() const noexcept { return _regularLibraryViewController.get(); }
    int64_t viewType() const noexcept { return _viewType; }

    // A child (an open book) asks to be dismissed.
    void vx_dismissChildViewController_animated(UXViewController* child, bool animated);

    // --- The navigation controllers' delegate ----------------------------------------------------------------
    void navigationController_willShowViewController_animated(UXNavigationController* nav, UXViewController* shown, bool animated) override;
    void navigationController_didShowViewController_animated(UXNavigationController* nav, UXViewController* shown, bool animated) override;
    Ref<OBObject> navigationController_animationControllerForOperation_fromViewController_toViewController(
        UXNavigationController* nav, UXNavigationControllerOperation operation, UXViewController* from, UXViewController* to) override;
    void vx_navigationController_dismissChildViewController_animated(UXNavigationController*, UXViewController* child, bool animated) {
        vx_dismissChildViewController_animated(child, animated);
    }

    // --- The animator of each change and the interactive close (FLMainFlowController+Animators.cpp) --------------
    // The explicit animator, else the mini bar's reveal, else the book's cover animator or a 0.25 s cross-fade;
    // none leaves the platform's animation.
    Ref<OBObject> _minibarRevealAnimatorWithViewController_opening(UXViewController* controller, bool opening);
    Ref<OBObject> _bookAndCoverAnimatorFrom_to_navigationController(UXViewController* from, UXViewController* to, UXNavigationController* nav);
    // Never none: the given image, the cover source's, the cover cache's (waiting, reported), the animation
    // source's, or a generic cover drawn at the size.
    Ref<UXImage> _coverImageForAssetID_withSize_forAssetViewController_source_coverImage_coverSource(
        const std::string& assetID, GFSize size, UXViewController* assetVC, OBObject* source, OBObject* coverImage, OBObject* coverSource);
    // The explicit animator when it is a book's cover animator.
    Ref<OBObject> bookOpenAnimator() const;
    // A cover animation source that wins for the next book animator; every animator decision clears it.
    OBObject* endOfBookCoverAnimationSource() const noexcept { return _endOfBookCoverAnimationSource.get(); }
    void setEndOfBookCoverAnimationSource(OBObject* source) { _endOfBookCoverAnimationSource = Ref<OBObject>(source); }
    // The animator of the change under way when it styles the status bar or the white point (held weakly).
    Ref<OBObject> statusBarStyling() const { return _statusBarStyling.lock(); }
    Ref<OBObject> whitePointAdaptivityStyling() const { return _whitePointAdaptivityStyling.lock(); }
    // What the root tab controller's status bar follows: the styling animator's choice, else the selected stack's.
    UXViewController* viewControllerForStatusBarStyle();
    UXViewController* viewControllerForStatusBarHidden();
    // The styling animator's white point, else the previous top's during a change; -1 for none.
    int64_t whitePointAdaptivityStyle();
    // The pinch's close: the book is popped under the given driver (when the controller under it takes the
    // current orientation; otherwise portrait first and no driver).
    void presenterPopViewController_withInteractiveTranstioning(UXViewController* controller, OBObject* interactiveTransitioning);
    OBObject* interactiveTransitioning() const noexcept { return _interactiveTransitioning.get(); }
    Ref<OBObject> navigationController_interactionControllerForAnimationController(UXNavigationController*, OBObject*) override;

    static void obRegister(OBRegistry&);

private:
    FLMainFlowController() = default;
    struct Shown {
        Weak<UXNavigationController> nav;
        Weak<UXViewController> controller;
    };
    struct Pending {
        Weak<UXNavigationController> nav;
        Done done;
    };
    UXViewController* disappearingViewController(UXNavigationController* nav, UXViewController* shown);
    void whenSettled(UXNavigationController* nav, Done done);
    void _saveOverlayStateIfNeeded_toViewController(UXNavigationController* nav, UXViewController* to);
    void _restoreOverlayStateIfNeeded(UXNavigationController* nav, UXViewController* leaving);
    void restoreAndDropOverlayState();
    void _fixSeriesForDismissingViewController(UXViewController* closing);
    void popTo(UXViewController* target, bool animated, Done completion);
    UXViewController* firstVisibleLibraryCollectible();

    OBWeakDelegate<FLMainFlowControllerDelegate> _delegate;
    Weak<FLLibrary> _provider;
    Ref<OBObject> _animator;
    Ref<UXViewController> _transitionPreviousTopViewController;
    std::string _assetIDForEndOfBookExperience;
    Ref<FLOverlayState> _overlayState;
    Ref<FLLibraryViewController> _regularLibraryViewController;
    Ref<FLLibraryViewController> _showingSeriesLibraryViewController;
    int64_t _viewType = 0;
    // The series item the shown series opened from (its folder cell on the regular screen).
    Ref<FLLibraryAsset> _seriesBook;
    // The modal controller this flow is dismissing.
    Weak<UXViewController> _dismissing;
    std::vector<Shown> _shown;
    std::vector<Pending> _pending;

    // --- Animators (FLMainFlowController+Animators.cpp) --------------------------------------------------------
    static void obRegisterAnimators(OBRegistry&);
    UXViewController* viewControllerToPopToFromTop();
    bool viewControllerToPopToSupportsCurrentOrientation();
    void forcePortrait();
    Ref<OBObject> _endOfBookCoverAnimationSource;
    Ref<OBObject> _interactiveTransitioning;
    Weak<OBObject> _statusBarStyling;
    Weak<OBObject> _whitePointAdaptivityStyling;
};
