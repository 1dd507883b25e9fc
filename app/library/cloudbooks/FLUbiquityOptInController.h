#pragma once
// The user's agreement to keep books in Skyvault: the identity token of the account that opted
// in (in the app's defaults; compared, stored and never logged), whether the welcome screen was
// shown, what both cloud status monitors are told, and opting in and out. Opting out goes
// through the app's opt-out service, which turns cloud documents off for the app on the device.
// Used on the main thread.

#include "FLUbiquityWelcomeViewControllerDelegate.h"
#include "FLWelcomeScreenItem.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibilityManager.h"
#include "platform/system/skyvault/PSCloudStorageOffersManager.h"

#include <functional>
#include <string_view>
#include <vector>

class OBRegistry;
class UXAlertController;
class UXViewController;
class VSWyreChannel;
class VXUbiquityStatusMonitor;

inline constexpr std::string_view FLUbiquitousOptedInToken = "FLUbiquitousOptedInToken";
inline constexpr std::string_view FLUbiquitousWelcomePresented = "FLUbiquitousWelcomePresented";
inline constexpr std::string_view FLUbiquitousWelcomeReminderTrigger = "FLUbiquitousWelcomeReminderTrigger";
inline constexpr std::string_view FLUbiquityDisableServiceName = "com.orivane.folians.WyreUbiquityDisableService";

class FLUbiquityOptInController : public OBObject,
                                  public FLWelcomeScreenItem,
                                  public FLUbiquityWelcomeViewControllerDelegate,
                                  public PSCloudStorageOffersManagerDelegate {
public:
    using Completion = std::function<void()>;

    // "initWithStatusMonitor:melodexUStatusMonitor:defaultViewController:": reads what was agreed,
    // drops the token of another account and tells both monitors.
    static Ref<FLUbiquityOptInController> initWithStatusMonitor_melodexUStatusMonitor_defaultViewController(
        Ref<VXUbiquityStatusMonitor> statusMonitor, Ref<VXUbiquityStatusMonitor> melodexUStatusMonitor,
        UXViewController* defaultViewController);
    // "finalizeSetup": the eligibility manager over the default library's local books source.
    void finalizeSetup();

    VXUbiquityStatusMonitor* statusMonitor() const noexcept { return _statusMonitor.get(); }
    VXUbiquityStatusMonitor* melodexUStatusMonitor() const noexcept { return _melodexUStatusMonitor.get(); }
    FLUbiquityEligibilityManager* cloudEligibilityManager() const noexcept { return _cloudEligibilityManager.get(); }
    PSCloudStorageOffersManager* offersManager();
    UXViewController* defaultViewController() const;
    // "setDefaultViewController:": the launch gives the root tab controller once it is made (held weakly).
    void setDefaultViewController(UXViewController* controller);
    bool signedIn() const;
    // Whether a token is stored: the token itself is never handed out.
    bool isOptedIn() const;

    // "welcomeScreen": the controller itself, as the launch sequence's item.
    FLWelcomeScreenItem* welcomeScreen() { return this; }
    bool welcomeScreenShouldShow() override;
    // A new welcome screen reporting to this controller.
    Ref<UXViewController> welcomeScreenViewControllerWithCompletion(std::function<void()> completion) override;

    void optInWithCompletion(Completion completion) { ubiquityWelcome_optInWithCompletion(nullptr, std::move(completion)); }
    void optOutWithCompletion(Completion completion) { ubiquityWelcome_optOutWithCompletion(nullptr, std::move(completion)); }
    void ubiquityWelcome_optInWithCompletion(OBObject* welcome, Completion completion) override;
    void ubiquityWelcome_optOutWithCompletion(OBObject* welcome, Completion completion) override;

    // The opt-out's alert while it waits for the user's "OK"; null otherwise.
    UXAlertController* pendingAlert() const noexcept { return _alert.get(); }

    void managerDidCancel(PSCloudStorageOffersManager* manager) override;

    ~FLUbiquityOptInController() override;
    static void obRegister(OBRegistry&);

private:
    FLUbiquityOptInController();
    void _optIn();
    void _optOut();
    void _updateWelcomePresentedOptedInToken(const std::optional<OBData>& token);
    void _updateStatusMonitorsWithOptedIn(bool optedIn);
    void _welcomeScreenDismissed();
    void showOptOutAlert(const std::string& message);
    void optOutAnswered(const Ref<OBError>& error, const Ref<VSWyreChannel>& connection);

    Ref<VXUbiquityStatusMonitor> _statusMonitor, _melodexUStatusMonitor;
    std::vector<Completion> _completionBlocks;
    Ref<FLUbiquityEligibilityManager> _cloudEligibilityManager;
    Ref<PSCloudStorageOffersManager> _offersManager;
    Weak<UXViewController> _defaultViewController;
    Ref<UXAlertController> _alert;
};
