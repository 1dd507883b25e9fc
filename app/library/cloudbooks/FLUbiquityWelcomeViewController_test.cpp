// The cloud welcome screen in a window, over a device root's Skyvault account: what the
// eligibility answer leads to, the storage alert, the return from the upgrade offer, and layout.
#include "FLUbiquityWelcomeViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibilityManager.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibldEdoraProviding.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityQuotaFetcher.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/net/OBReachability.h"
#include "platform/system/PSDevice.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXWindow.h"

#include <atomic>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The user's answer as the opt-in controller takes it: recorded, then the completion.
struct TWelcomeDelegate : OBObject, FLUbiquityWelcomeViewControllerDelegate {
    // Answers in the order they arrive. The tests compare the complete vector, so a repeated or
    // unexpected answer fails them too.
    std::vector<std::string> heard;
    // The answer is recorded before the completion runs, so a test that waits for the completion
    // count can already read it from `heard`.
    void ubiquityWelcome_optInWithCompletion(OBObject*, std::function<void()> c) override {
        heard.push_back("opt-in");
        if (c) c();
    }
    void ubiquityWelcome_optOutWithCompletion(OBObject*, std::function<void()> c) override {
        heard.push_back("opt-out");
        if (c) c();
    }
};

// One local book of the size given, as the local books source lists it.
struct TBooks : OBObject, FLUbiquityEligibldEdoraProviding {
    // Empty until shortOf fills it; the fetch below hands this array over within the call, with no
    // error.
    OBArray books;
    bool isEligibleLocalBookToBeMadeUbiquitous(const OBValue&) override { return true; }
    void fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion(EligibleCompletion c) override { c(books, nullptr); }
    void fetchLocalAssetWithID_completion(const std::string&, RecordCompletion c) override { c(OBValue(), nullptr); }
    void deletePlistEntriesForLocalBooks_completion(const OBArray&, SuccessCompletion c) override { c(true, nullptr); }
    void makdEdoraLocal_completion(const OBArray&, SuccessCompletion c) override { c(true, nullptr); }
};

class WelcomeTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs for each test, but the function-local static makes the registration happen
        // once per process.
        static const bool registered = [] {
            OBRegistry::shared().def<TWelcomeDelegate, OBObject>("TWelcomeDelegate").adopts("FLUbiquityWelcomeViewControllerDelegate");
            OBRegistry::shared().def<TBooks, OBObject>("TWelcomeBooks").adopts("FLUbiquityEligibldEdoraProviding");
            return true;
        }();
        (void)registered;
        // Set before this fixture asks the engine for its device and signs the account in;
        // TearDown unsets it as its last step.
        setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
        device = PSSkyvaultSyncEngine::sharedEngine()->device();
        ASSERT_TRUE(device->setAccount(std::string("reader")));
        // Status 1 stands for a working connection here; the offline test passes 0 and gets the
        // no-internet alert.
        reachability(1);
    }
    void TearDown() override {
        // The eligibility checks and the offer's sheet answer on other queues: let every one end first
        // (a check still running when the process ends crashed it at exit).
        OBTestPump::drain();
        OBTestPump::runUntil([] { return OBTestPump::systemIsIdle(); }, 30);
        screen = nullptr;
        window = nullptr;
        // The reachability override and the device model are shared by the process, so both are
        // put back. Otherwise the tablet left by the layout test would carry over into a later
        // one.
        reachability(std::nullopt);
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        UXToolkitTest::TearDown();
        unsetenv("VYN_SKYVAULT");
    }
    // A number forces that status; nullopt removes the override again.
    static void reachability(std::optional<int64_t> status) {
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(
            status ? std::optional(OBReachabilityStatus(*status)) : std::nullopt);
    }
    // The screen in a window of the size (a tablet from 768 points), its first appearance done.
    void show(GFSize size = {375, 667}) {
        // The model is set before the screen is created, so its first appearance and layout
        // already see the right device. Only the width decides: 375 gives a phone, 768 a tablet.
        PSDevice::currentDevice()->setModel(size.width >= 768 ? PSDeviceModel::tablet() : PSDeviceModel::phone());
        screen = FLUbiquityWelcomeViewController::initWithDelegate_ubiquityStatusMonitor_completion(
            delegate.get(), VXUbiquityStatusMonitor::make(), [count = completions] { ++*count; });
        window = makeVisibleWindow(size);
        window->setRootViewController(screen.get());
        // Work queued by the appearance runs first, then layout is forced, so that hidden states
        // and margins can be read as soon as show returns.
        OBTestPump::drain();
        window->layoutIfNeeded();
    }
    // A book needing `bytes` more than the account's free space.
    void shortOf(int64_t bytes) {
        // The book is `bytes` + 1000 long and the account has 1000 free, so the shortfall is
        // exactly `bytes`: for 1,500,000,000 the file has 1,500,001,000 bytes. The stream creates
        // the file first because resize_file needs an existing one.
        const std::string path = root.path() + "/Big.epub";
        std::ofstream(path).close();
        std::filesystem::resize_file(path, uintmax_t(bytes + 1000));  // sparse: takes no disk
        device->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), int64_t(1000)}});
        books->books = {OBValue::dictionary({{"assetID", "big"}, {"url", path}})};
        // Call show() first: the manager is set on the current screen, and a later show() would
        // replace that screen along with it.
        screen->setCloudEligibilityManager(FLUbiquityEligibilityManager::makeWithQuotaFetcher_eligibldEdoraProvider_ubiquityStatusMonitor(
            VXUbiquityQuotaFetcher::make(), books.get(), VXUbiquityStatusMonitor::make()));
    }
    // Returns null if the wait ends with no alert, so callers assert on the result before using
    // it.
    UXAlertController* waitForAlert() {
        OBTestPump::runUntil([&] { return screen->presentedAlert() != nullptr; });
        return screen->presentedAlert();
    }
    // The storage alert of a user 1,500,000,000 bytes short.
    UXAlertController* storageAlert() {
        // The order matters: the screen must exist before it is given the manager, and the manager
        // must be in place before useSkyvault starts the check.
        show();
        shortOf(1'500'000'000);
        screen->useSkyvault(nullptr);
        return waitForAlert();
    }
    // The upgrade button, with a sheet that buys.
    void buyFrom(UXAlertController* alert) {
        // The sheet's behaviour is chosen before the tap, because the tapped action is what starts
        // the upgrade.
        device->updateAccountSettings({{std::string(PSSkyvaultSheetKey), "buy"}});
        tap(alert, 0);
    }
    // Stands in for a user's tap: the alert goes away, then the action's handler runs. Do not use
    // `alert` afterwards, as the dismissal may have released it.
    void tap(UXAlertController* alert, size_t index) {
        // Held by its own reference so the action outlives the alert's dismissal; at() throws if
        // there is no such button.
        Ref<UXAlertAction> action = alert->actions().at(index);
        screen->dismissViewControllerAnimated_completion(false, nullptr);
        action->perform();
        OBTestPump::drain();
    }

    // Borrowed from the shared sync engine; the fixture does not own it.
    PSSkyvaultDevice* device = nullptr;
    Ref<TWelcomeDelegate> delegate = make<TWelcomeDelegate>();
    Ref<TBooks> books = make<TBooks>();
    Ref<FLUbiquityWelcomeViewController> screen;
    Ref<UXWindow> window;
    // Shared with the screen's completion, which may outlive the test on another queue.
    std::shared_ptr<std::atomic<int>> completions = std::make_shared<std::atomic<int>>(0);
};

}  // namespace

TEST(FLUbiquityWelcome, BytesAreWrittenInDecimalUnits) {
    // One decimal at most, and a zero decimal is dropped, so 2,000,000,000 reads "2 GB". Rounding
    // can move a value up a unit: 999,999,999 is 999.999999 MB, which rounds to 1000 MB and is
    // written "1 GB".
    const std::pair<int64_t, const char*> cases[] = {{0, "0 bytes"},         {999, "999 bytes"},       {1000, "1 kB"},
                                                     {1'500'000, "1.5 MB"},  {1'500'000'000, "1.5 GB"}, {2'000'000'000, "2 GB"},
                                                     {999'999'999, "1 GB"}, {12'345'678'901'234, "12.3 TB"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FLUbiquityWelcomeDecimalByteCount(bytes), text) << bytes;
}

TEST_F(WelcomeTest, AnEligibleUserIsOptedInAndTheScreenFinishesOnce) {
    show();
    EXPECT_TRUE(delegate->heard.empty());  // the first appearance checks nothing
    EXPECT_TRUE(screen->progressIndicator()->isHidden());
    screen->useSkyvault(nullptr);
    // The button is hidden within the call, before the eligibility answer arrives, so a second tap
    // cannot start another check.
    EXPECT_TRUE(screen->useCloudButton()->isHidden());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return *completions == 1; }));
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"opt-in"});
    // The delegate hears the late opt-out and runs its completion at once, yet the count stays at
    // 1: the screen itself guards against finishing twice.
    screen->notNow(nullptr);
    OBTestPump::drain();
    EXPECT_EQ(*completions, 1);
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"opt-in", "opt-out"}));
}

TEST_F(WelcomeTest, AUserShortOfStorageIsLedToTheUpgradeAndReturnsEligible) {
    UXAlertController* alert = storageAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Not Enough Skyvault Storage");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Upgrade Storage");
    EXPECT_EQ(alert->actions()[1]->style(), UXAlertActionStyleCancel);
    // The failed check brings the button back and records no answer, so the user can try again.
    EXPECT_FALSE(screen->useCloudButton()->isHidden());
    EXPECT_TRUE(delegate->heard.empty());

    // The upgrade: the sheet buys more storage; back on the screen, the check runs again.
    buyFrom(alert);
    EXPECT_TRUE(screen->showingUpgradeFlow());
    // Called by hand to play the return from the offer. Unlike the first appearance, which checks
    // nothing, this one follows the upgrade flow and so repeats the check.
    screen->viewWillAppear(false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return *completions == 1; }));
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"opt-in"});
}

TEST_F(WelcomeTest, ReturningFromTheOfferOfflineShowsTheNoInternetAlert) {
    UXAlertController* storage = storageAlert();
    ASSERT_TRUE(storage);
    buyFrom(storage);
    // The connection is cut after the purchase but before the screen reappears, so it is the
    // repeated check that meets the offline state.
    reachability(0);
    screen->viewWillAppear(false);
    UXAlertController* offline = waitForAlert();
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->title(), "Your phone is not connected to the internet");
    EXPECT_EQ(offline->message(), "Connect to the internet to keep your books and documents in Skyvault.");
    // The screen waits for the alert to be answered: the count is 0 while it shows and reaches 1
    // after the tap.
    EXPECT_EQ(*completions, 0);
    tap(offline, 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return *completions == 1; }));
    EXPECT_TRUE(delegate->heard.empty());  // nothing recorded: the screen can come again
}

TEST_F(WelcomeTest, LayoutFollowsTheDevice) {
    struct Case {
        const char* what;
        GFSize size;
        bool portraitOnly, inlineLink;
    };
    const Case cases[] = {
        {"phone in portrait", {375, 667}, true, false},
        {"tablet in portrait", {768, 1024}, false, true},
    };
    // Each pass builds a new screen and window through show(), so nothing carries over from the
    // previous case except the fixture's account and delegate.
    for (const Case& c : cases) {
        show(c.size);
        EXPECT_EQ(screen->shouldBePortraitOnly(), c.portraitOnly) << c.what;
        // The values are orientation bit masks: 2 is a single bit, while 30 = 2 + 4 + 8 + 16
        // allows three more.
        EXPECT_EQ(screen->supportedInterfaceOrientations(), c.portraitOnly ? 2u : 30u) << c.what;
        EXPECT_EQ(screen->shouldAutorotate(), !c.portraitOnly) << c.what;
        // The text view with the link inside it replaces two views, the plain label and the
        // separate button, so its hidden state is the opposite of theirs.
        EXPECT_EQ(screen->descriptionTextView()->isHidden(), !c.inlineLink) << c.what;
        EXPECT_EQ(screen->descriptionLabel()->isHidden(), c.inlineLink) << c.what;
        EXPECT_EQ(screen->learnMoreButton()->isHidden(), c.inlineLink) << c.what;
    }
    // These margins belong to the last case of the loop, the 768 by 1024 tablet. A case added
    // after it would change what is measured here.
    EXPECT_EQ(screen->notNowButtonTopMargin(), 61);
    EXPECT_EQ(screen->cloudImageViewTopMargin(), 228);
}
