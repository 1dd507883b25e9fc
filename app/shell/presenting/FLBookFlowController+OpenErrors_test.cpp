#include "app/shell/presenting/FLBookFlowController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/shell/presenting/FLAssetLookup.h"
#include "platform/core/OBError.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"

namespace {

// The app delegate's class holds the alerts it is handed.
class TAlertAppDelegate : public OBObject, public UXApplicationDelegate {
public:
    // Static because the alert arrives through a class method, which has no instance to keep it
    // in. The list is made on first use and never destroyed, so no alert is torn down at exit.
    static std::vector<Ref<UXAlertController>>& presented() {
        static auto* alerts = new std::vector<Ref<UXAlertController>>();
        return *alerts;
    }
    static void presentAlert(UXAlertController* alert, bool) { presented().emplace_back(alert); }
    static Ref<TAlertAppDelegate> make() {
        // Each test makes its own delegate, but the class needs registering just once in the
        // process, so the registration sits in the initializer of a static and runs on the first
        // call alone.
        static const bool once = [] {
            OBRegistry::shared().def<TAlertAppDelegate, OBObject>("TAlertAppDelegate").adopts("UXApplicationDelegate").classMethod("presentAlertController:animated:", &presentAlert);
            return true;
        }();
        (void)once;
        return adopt(new TAlertAppDelegate());
    }
};

const char* kSettingsURL = "prefs:root=General&path=STORAGE_SKYVAULT_USAGE";

class FLBookFlowControllerOpenErrorsTest : public presentingtest::PresentingTest {
protected:
    Ref<UXApplication> application = UXApplication::make();
    Ref<TAlertAppDelegate> appDelegate = TAlertAppDelegate::make();
    void SetUp() override {
        PresentingTest::SetUp();
        // An application left by an earlier test is used again, and this fixture's own one is then
        // not launched. That is why the delegate is set on the shared application and not on the
        // member.
        if (!UXApplication::sharedApplication()) application->launchWithOptions({});
        UXApplication::sharedApplication()->setDelegate(appDelegate.get());
        // The list outlives a test, so alerts of the one before would upset the count in only().
        TAlertAppDelegate::presented().clear();
        addBook("A", writeBook("a.epub", "Book A"));
        addBook("P", "/var/mobile/Media/Books/Purchases/Field Manual.pdf");
        showPresenterWithFlow();
    }
    void TearDown() override {
        // The shared application outlives this fixture, so it must let go of the delegate before
        // the member holding that delegate is destroyed.
        UXApplication::sharedApplication()->setDelegate(nullptr);
        PresentingTest::TearDown();
    }
    std::vector<std::string> deleted() {
        // Copied under the source's lock, which the tests also take to clear the list, so callers
        // compare a snapshot.
        std::lock_guard<std::mutex> hold(source->mutex);
        return source->deleted;
    }
    UXAlertController* only() {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so fits only void
        // functions. With no alert the answer is null and the caller's own ASSERT stops the test;
        // with two, the first comes back but the test has already failed.
        EXPECT_EQ(TAlertAppDelegate::presented().size(), 1u);
        return TAlertAppDelegate::presented().empty() ? nullptr : TAlertAppDelegate::presented().front().get();
    }
};

}  // namespace

// Which errors say something, and what: the PDF alert for 3001 in any domain (a file the PDF layer cannot read
// said to be damaged, else too large), the installation alert for a book the library has, nothing for the rest.
TEST_F(FLBookFlowControllerOpenErrorsTest, OnlyTwoErrorsShowAnAlert) {
    struct Case {
        std::string domain;
        int64_t code;
        std::string assetID;
        std::string title;    // empty: no alert
        std::string message;
        int64_t pdfLayerCode = 0;  // the PDF layer's error under the open's, if any
    } cases[] = {
        {std::string(AssetEngineErrorDomain), 3001, "P", "Unable to Open Document", "“Field Manual” is too large to open with the memory available."},
        {"SomeOtherDomain", 3001, "P", "Unable to Open Document", "“Field Manual” is too large to open with the memory available."},
        {std::string(AssetEngineErrorDomain), 3001, "P", "Unable to Open Document",
         "“Field Manual” cannot be opened because it is damaged or is not a PDF file.", GFPDFErrorOpen},
        {std::string(AssetEngineErrorDomain), 3001, "P", "Unable to Open Document",
         "“Field Manual” is too large to open with the memory available.", GFPDFErrorTooLarge},
        {std::string(FLAssetLookupErrorDomain), 1, "A", "“Book A” Could Not Be Opened", ""},
        {std::string(FLAssetLookupErrorDomain), 0, "A", "", ""},  // a cancelled lookup
        {std::string(FLAssetLookupErrorDomain), 1, "unknown", "", ""},
        {std::string(FLAssetLookupErrorDomain), 1, "", "", ""},
        {"SomeOtherDomain", 1, "A", "", ""},
        {std::string(AssetEngineErrorDomain), 3001, "unknown", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain + " " + std::to_string(c.code) + " " + c.assetID);
        TAlertAppDelegate::presented().clear();
        OBDictionary info{{std::string(OBLocalizedDescriptionKey), "failed"}};
        // Zero stands for no underlying error, so the 3001 cases without one check the wording
        // used when the PDF layer gave no reason: too large.
        if (c.pdfLayerCode)
            info.set(std::string(OBUnderlyingErrorKey), OBValue(Ref<OBObject>(OBError::make(std::string(GFPDFErrorDomain), c.pdfLayerCode))));
        flow->handleBookOpenError_assetID(OBError::make(c.domain, c.code, info).get(), c.assetID);
        if (!c.title.empty()) {
            EXPECT_TRUE(OBTestPump::runUntil([] { return !TAlertAppDelegate::presented().empty(); }, 30));
        }
        // Gives a second, unwanted alert the time to show before only() counts, and in the silent
        // cases gives a late first one the same chance.
        OBTestPump::drain();
        if (c.title.empty()) {
            EXPECT_TRUE(TAlertAppDelegate::presented().empty());
            continue;
        }
        UXAlertController* alert = only();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        if (!c.message.empty()) {
            EXPECT_EQ(alert->message(), c.message);
        }
    }
    EXPECT_FALSE(presenter->presentedViewController()) << "every alert goes through the app delegate";
    EXPECT_TRUE(deleted().empty());
}

TEST_F(FLBookFlowControllerOpenErrorsTest, ThePDFAlertHasOneButtonThatOnlyCloses) {
    flow->showNotEnoughMemAlert("Field Manual");
    UXAlertController* alert = only();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), UXAlertActionStyleCancel);
    alert->actions()[0]->perform();
    OBTestPump::drain();
    EXPECT_TRUE(deleted().empty());
}

// Both buttons delete the book, only that library asset and only once however fast both are pressed; only
// the settings button leaves for the storage settings.
TEST_F(FLBookFlowControllerOpenErrorsTest, TheInstallationAlertDeletesTheBookOnce) {
    struct Case {
        const char* name;
        std::vector<size_t> presses;  // 0 OK, 1 settings
        bool opensSettings;
    } cases[] = {
        {"OK", {0}, false},
        {"settings", {1}, true},
        {"both fast", {0, 1}, true},
        {"settings twice", {1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAlertAppDelegate::presented().clear();
        {
            // The same book A serves in each case, so the record is emptied first; otherwise the
            // single A left by one case would satisfy the next.
            std::lock_guard<std::mutex> hold(source->mutex);
            source->deleted.clear();
        }
        const size_t urlsBefore = PSApplicationWorkspace::openedURLs().size();
        flow->showInstallationErrorForAssetID("A");
        UXAlertController* alert = only();
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->message(), "This book was not installed properly. Download it again from your purchases in the library.");
        EXPECT_EQ(alert->actions()[0]->title(), "OK");
        EXPECT_EQ(alert->actions()[0]->style(), UXAlertActionStyleCancel);
        EXPECT_EQ(alert->actions()[1]->title(), "Settings");
        EXPECT_EQ(alert->actions()[1]->style(), UXAlertActionStyleDefault);
        // Nothing is pumped between the presses, so the second comes before work queued on the
        // pump by the first has had its turn.
        for (size_t press : c.presses) alert->actions()[press]->perform();
        // The result of the wait is not looked at: if no deletion comes, the comparison below
        // fails on an empty list.
        OBTestPump::runUntil([&] { return !deleted().empty(); }, 5);
        OBTestPump::drain();
        EXPECT_EQ(deleted(), std::vector<std::string>{"A"});
        const std::vector<std::string> urls = PSApplicationWorkspace::openedURLs();
        if (c.opensSettings) {
            ASSERT_GT(urls.size(), urlsBefore);
            EXPECT_EQ(urls.back(), kSettingsURL);
        } else {
            EXPECT_EQ(urls.size(), urlsBefore);
        }
    }
    EXPECT_TRUE(library->libraryAssetOnMainQueueWithAssetID("P")) << "no other book is touched";
}

// An open that fails with a book whose files are missing ends in the installation alert.
TEST_F(FLBookFlowControllerOpenErrorsTest, AFailedOpenHandsItsErrorOn) {
    addBook("Z", OBDeviceRoot::hostPath("/var/mobile/Media/Books/gone.epub"));
    bool answered = false;
    Ref<OBError> error;
    flow->showAssetWithTransaction_assetID_location_options_completion(nullptr, "Z", nullptr, {}, [&](bool, Ref<OBError> e, Ref<OBObject>) {
        answered = true;
        error = e;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return answered; }, 30));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), FLAssetLookupErrorDomain);
    // The flow's finish passes the error to the alert code before it calls the completion, so once
    // answered is true the alert is expected without more pumping.
    UXAlertController* alert = only();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "“Book Z” Could Not Be Opened");
}
