#pragma once
// The page that asks the user whether to keep their books in Skyvault: use it, not now, or
// learn more. Before opting in it asks the eligibility manager whether the cloud storage holds
// the books; when it does not, an alert says how much more is needed and leads to the upgrade
// offer or the storage settings. The delegate records the answer; the completion runs once,
// when the screen is done. The interface is built in code under the class's name.

#include "FLUbiquityWelcomeViewControllerDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibilityManager.h"
#include "platform/system/skyvault/PSCloudStorageOffersManager.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXViewController.h"

#include <cstdint>
#include <functional>
#include <string>

class OBRegistry;
class UXActivityIndicatorView;
class UXAlertController;
class UXButton;
class UXLabel;
class UXTextView;
class UXTraitCollection;
class VXUbiquityStatusMonitor;

inline constexpr std::string_view FLUbiquityWelcomeViewControllerNibName = "FLUbiquityWelcomeViewController";

// Bytes as the platform's decimal byte-count style writes them ("1.5 GB"; 1 kB = 1000 bytes).
std::string FLUbiquityWelcomeDecimalByteCount(int64_t bytes);

class FLUbiquityWelcomeViewController : public UXViewController, public PSCloudStorageOffersManagerDelegate {
public:
    using Completion = std::function<void()>;

    // "initWithDelegate:ubiquityStatusMonitor:completion:"
    static Ref<FLUbiquityWelcomeViewController> initWithDelegate_ubiquityStatusMonitor_completion(
        OBObject* delegate, Ref<VXUbiquityStatusMonitor> monitor, Completion completion);
    FLUbiquityWelcomeViewController();
    ~FLUbiquityWelcomeViewController() override;

    void learnMore(OBObject* sender);
    void useSkyvault(OBObject* sender);
    void notNow(OBObject* sender);
    // Text-view delegate: the link runs learnMore:, the view never opens it itself.
    bool textView_shouldInteractWithURL_inRange(OBObject* textView, OBObject* url, OBValue range);
    void managerDidCancel(PSCloudStorageOffersManager* manager) override;

    FLUbiquityEligibilityManager* cloudEligibilityManager() const noexcept { return _cloudEligibilityManager.get(); }
    void setCloudEligibilityManager(Ref<FLUbiquityEligibilityManager> manager) { _cloudEligibilityManager = std::move(manager); }
    PSCloudStorageOffersManager* offersManager();
    bool shouldAutoDetermineCloudEligibilityOnViewWillAppear() const noexcept { return _autoDetermine; }
    bool showingUpgradeFlow() const noexcept { return _showingUpgradeFlow; }
    bool shouldBePortraitOnly();
    // The alert on show, for drivers and tests; null when none.
    UXAlertController* presentedAlert() const;

    UXLabel* headingLabel() const;
    UXLabel* descriptionLabel() const;
    UXTextView* descriptionTextView() const;
    UXButton* learnMoreButton() const;
    UXButton* useCloudButton() const;
    UXButton* notNowButton() const;
    UXActivityIndicatorView* progressIndicator() const;
    // The margins the layout gives (points): above the picture, above and below "not now".
    GFFloat cloudImageViewTopMargin() const noexcept { return _cloudTop; }
    GFFloat notNowButtonTopMargin() const noexcept { return _notNowTop; }
    GFFloat notNowButtonBottomMargin() const noexcept { return _notNowBottom; }

    static void obRegister(OBRegistry&);

private:
    static UXNibContents buildInterface(OBObject* owner, const OBDictionary& options);
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidLayoutSubviews();
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    uint64_t impl_supportedInterfaceOrientations();
    bool impl_shouldAutorotate() { return !shouldBePortraitOnly(); }
    int64_t impl_preferredInterfaceOrientationForPresentation();

    void _configure();
    void _showNoInternetAlertAndDismiss() { _showNoInternetAlertAndDismissWithServerUnreachableMessage(false); }
    void _showNoInternetAlertAndDismissWithServerUnreachableMessage(bool serverUnreachable);
    void _showStorageAlert(bool onLargestPlan, int64_t bytesShort);
    void _hideUseSkyvaultButtonAndStartProgressIndicator();
    void _showUseSkyvaultButtonAndStopProgressIndicator();
    void _userHasTakenAnActionOnUsBefore();
    void _optIn();
    void finish();
    void present(UXAlertController* alert);

    OBWeakDelegate<FLUbiquityWelcomeViewControllerDelegate> _delegate;
    Completion _completion;
    Weak<UXLabel> _headingLabel, _descriptionLabel;
    Weak<UXTextView> _descriptionTextView;
    Weak<UXButton> _learnMoreButton, _useCloudButton, _notNowButton;
    Weak<UXActivityIndicatorView> _progressIndicator;
    Ref<VXUbiquityStatusMonitor> _ubiquityStatusMonitor;
    Ref<FLUbiquityEligibilityManager> _cloudEligibilityManager;
    Ref<PSCloudStorageOffersManager> _offersManager;
    Ref<UXAlertController> _alert;
    bool _autoDetermine = false;
    bool _showingUpgradeFlow = false;
    GFFloat _cloudTop = 80, _notNowTop = 20, _notNowBottom = 40;
};
