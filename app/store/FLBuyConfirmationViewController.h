#pragma once
// The sheet that confirms a sample's purchase: the book's cover, title and
// author, a line offering it for its price or as a free download, and cancel
// and confirm buttons (swapped in a right-to-left interface). Each sheet runs
// at most one of its two handlers. The product profile is the store's; its
// "title", "author", "priceString" and "actionTextWithType:" are read by name.
// It presents itself: its own presentation controller (dimmed background) and
// transition (zoom and fade).

#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXPresentationController.h"
#include "platform/ui/UXViewControllerTransitioningDelegate.h"

#include <functional>
#include <string>

class FLLibraryAsset;
class OBRegistry;
class UXButton;
class UXImageView;
class UXLabel;

using FLBuyConfirmationHandler = std::function<void()>;

class FLBuyConfirmationViewController : public UXViewController, public UXViewControllerTransitioningDelegate {
public:
    static Ref<FLBuyConfirmationViewController> buyConfirmControllerWithAsset_profile(FLLibraryAsset* asset, OBObject* profile);

    void setCancelHandler(FLBuyConfirmationHandler handler) { _cancelHandler = std::move(handler); }
    void setConfirmationHandler(FLBuyConfirmationHandler handler) { _confirmationHandler = std::move(handler); }
    OBObject* profile() const noexcept { return _profile.get(); }
    FLLibraryAsset* asset() const noexcept { return _asset.get(); }

    UXLabel* bookTitleLabel() const noexcept { return _bookTitleLabel.get(); }
    UXLabel* bookAuthorLabel() const noexcept { return _bookAuthorLabel.get(); }
    UXLabel* confirmationTitleLabel() const noexcept { return _confirmationTitleLabel.get(); }
    UXButton* leftButton() const noexcept { return _leftButton.get(); }
    UXButton* rightButton() const noexcept { return _rightButton.get(); }
    GFFloat hairlineThickness() const noexcept { return _hairline; }

    UXImageView* coverImageView() const noexcept { return _coverImageView.get(); }
    static GFSize coverSize() { return {184, 260}; }

    // The sheet's own presentation and transitions; none for another controller.
    Ref<UXPresentationController> presentationControllerForPresentedViewController_presentingViewController_sourceViewController(
        UXViewController* presented, UXViewController* presenting, UXViewController* source) override;
    Ref<OBObject> animationControllerForPresentedController_presentingController_sourceController(UXViewController* presented,
                                                                                                  UXViewController* presenting,
                                                                                                  UXViewController* source) override;
    Ref<OBObject> animationControllerForDismissedController(UXViewController* dismissed) override;

    void _cancelButtonTapped(OBObject* sender);
    void _confirmationButtonTapped(OBObject* sender);

    // The price line: the buy format with the price, or the free download text.
    static std::string confirmationTitleForPriceString(const std::string& price);
    // A line one device pixel thick.
    static GFFloat hairlineThicknessForScale(GFFloat scale) { return scale > 0 ? 1 / scale : 1; }
    // The sheet's size in a container: the preferred size within the container less 20 points each way.
    static GFSize sheetSizeForPreferredSize_inContainerSize(GFSize preferred, GFSize container);
    static constexpr double kTransitionDuration = 0.404;

    static void obRegister(OBRegistry&);

protected:
    FLBuyConfirmationViewController() = default;
    friend class UXViewController;

private:
    void impl_viewDidLoad();
    void _configureButtons(bool rightToLeft);
    std::string profileText(const char* selector) const;
    void showCover();

    FLBuyConfirmationHandler _cancelHandler;
    FLBuyConfirmationHandler _confirmationHandler;
    Ref<OBObject> _profile;
    Ref<FLLibraryAsset> _asset;
    Ref<UXLabel> _bookAuthorLabel, _bookTitleLabel, _confirmationTitleLabel;
    Ref<UXImageView> _coverImageView;
    Ref<UXButton> _leftButton, _rightButton;
    GFFloat _hairline = 1;
};
