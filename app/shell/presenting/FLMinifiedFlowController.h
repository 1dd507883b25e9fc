#pragma once
// The audiobook mini bar of the whole app: at most one minified presenter whose bar sits above the tab
// bar, shown and hidden as books open and close and as screens change. The main view controller makes it,
// puts its container view in its hierarchy and is its delegate; the book flow asks it for minified
// presenters; open-book containers report their opens and closes to it.

#include "app/shell/presenting/FLMinifiedBarAnimating.h"
#include "app/shell/presenting/FLMinifiedPresenting.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"

#include <functional>
#include <string_view>

class FLLibrary;
class UXBarButtonItem;
class UXView;
class UXViewController;

inline constexpr std::string_view kFLMinifiedPresentersUpdatedNotification = "FLMnifiedPresentersUpdatedNotification";

// What the main view controller answers.
class FLMinifiedFlowControllerDelegate {
public:
    virtual ~FLMinifiedFlowControllerDelegate() = default;
    // The controller that adopts the mini bar's view controller and whose visible children decide whether it shows.
    virtual UXViewController* minifiedFlowControllerMinibarContainingViewController() = 0;
    virtual UXView* minifiedFlowControllerTabBarView() = 0;
    // The y, in the container view's superview, the bar's bottom edge rests on.
    virtual double minifiedFlowControllerMinibarBottomGuideWithViewController(UXViewController* controller) = 0;
};

class FLMinifiedFlowController : public OBObject, public FLMinifiedPresenting, public FLMinifiedBarAnimating {
public:
    static constexpr double kBarAnimationDuration = 0.2;

    // "initWithLibraryAssetProvider:"
    static Ref<FLMinifiedFlowController> initWithLibraryAssetProvider(FLLibrary* provider);
    ~FLMinifiedFlowController() override;

    FLLibrary* libraryAssetProvider() const noexcept { return _provider.get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    // The presenter stack ("FLPresenting") whose containers update their toolbars, held weakly.
    void setPresenter(OBObject* presenter) { _presenter = Weak<OBObject>(presenter); }
    UXView* minibarContainerView() const noexcept { return _containerView.get(); }
    OBObject* minibarAssetPresenter() const noexcept { return _installed.get(); }
    bool minibarVisible() const noexcept { return _visible; }
    // Shown when hidden and hidden when shown, animated (the bar button's action).
    void toggleMinibarVisibility(OBObject* sender);
    bool shouldAnimateAssetWithAssetIDFromMinibar(const std::string& assetID);
    // Before and after the main view controller's visible controller changes.
    void visibleViewControllersUpdatedPreTranstionAnimated(bool animated);
    void visibleViewControllersUpdatedPostTranstionAnimated(bool animated);
    // The bar's place: on the bottom guide at full height when visible, at zero height there otherwise.
    void layoutMinibar();

    // --- FLMinifiedPresenting -------------------------------------------------------------------------------
    void minifiedPresenterAssetPresenterForAssetID_options_completion(const std::string& assetID, const OBDictionary& options,
                                                                      std::function<void(Ref<OBObject>)> completion) override;
    Ref<OBObject> minifiedPresenterAssetCurrentPresenterForAssetID(const std::string& assetID) override;
    void minifiedPresenterPrepareToOpen_animated_completion(OBObject* presenter, bool animated, std::function<void()> completion) override;
    void minifiedPresenterOpen(OBObject* presenter) override;
    void minifiedPresenterClose(OBObject* presenter) override;
    void minifiedPresenterDidOpenAssetID(const std::string& assetID) override;
    void minifiedPresenterDidCloseAssetID(const std::string& assetID) override;
    bool minifiedPresenterCanOpenPresenter_overCurrentPresenter(OBObject*, UXViewController*) override { return false; }
    Ref<OBObject> minifiedPresenterBarButtonItem() override;

    // --- FLMinifiedBarAnimating -----------------------------------------------------------------------------
    UXView* minifiedBarAnimatorContainerView() override { return _containerView.get(); }
    UXView* minifiedBarAnimatorMinibarView() override;
    UXView* minifiedBarAnimatorTabBarView() override;
    void minifiedBarAnimatePrepareTransitionToViewController(UXViewController* controller) override;
    void minifiedBarAnimatorAnimateHideIfNeededFromViewController(UXViewController* controller) override;
    void minifiedBarAnimatorFinalizeHideIfNeededToViewController(UXViewController* controller) override;
    void minifiedBarAnimatorPrepareShowIfNeededToViewController(UXViewController* controller) override;
    void minifiedBarAnimatorAnimateShowIfNeededToViewController_force(UXViewController* controller, bool force) override;

    static void obRegister(OBRegistry&);

private:
    explicit FLMinifiedFlowController(FLLibrary* provider);
    bool installedIs(const std::string& assetID) const;
    void setMinibarVisible(bool visible, std::function<void()> completion);
    void closePresenter(OBObject* presenter, std::function<void()> completion);
    void finishClosing(const Ref<OBObject>& presenter, std::function<void()> completion);
    void updateToolbars();
    // The bar's place for a controller's screen, shown or not.
    void layoutMinibar(bool visible, UXViewController* controller);
    bool barMustBeHidden();

    Ref<FLLibrary> _provider;
    OBWeakDelegate<FLMinifiedFlowControllerDelegate> _delegate;
    Weak<OBObject> _presenter;
    Ref<UXView> _containerView;
    Ref<UXBarButtonItem> _barButtonItem;
    Ref<OBObject> _installed;
    bool _visible = false;
};
