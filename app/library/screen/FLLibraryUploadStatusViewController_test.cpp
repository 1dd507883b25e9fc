// The upload status screen over a real library and a status controller of its own: rows and their
// states, the title, the error headers, its size, closing, and how the library screen opens it.
#include "app/library/screen/FLLibraryUploadStatusViewController.h"

#include "app/library/screen/FLCloudUploadBarButtonItem.h"
#include "app/library/screen/FLLibraryScreenTesting.h"
#include "app/library/screen/FLUploadStatusCell.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/net/OBReachability.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationItem.h"

namespace {

// The tests pass these to the controller as bare numbers: 9 makes a row count as still uploading,
// 10 as waiting and 11 as completed.
constexpr int64_t kUploading = 9, kNotUploaded = 10, kUploaded = 11;

class FLUploadStatusTest : public FLLibraryScreenTest {
protected:
    // The network status is forced to 1 before a screen opens, so the machine's real connection
    // cannot bring up a header. Book a has a size of 3,400,000, which the rows show as 3.4 MB, and
    // b has none. A fresh status controller keeps one test's uploads out of the next.
    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachabilityStatus(1));
        addBooks(device.get(), {{"a", {{"fileSize", int64_t(3'400'000)}}}, {"b", {}}});
        statuses = FLLibraryAssetStatusController::make();
    }
    // The window lets go of its screen before the base class takes the library down. The shared
    // controller outlives a test, so a and b are removed from it here, and nullopt lifts the
    // forced network status.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        status = nullptr;
        for (const char* id : {"a", "b"}) FLLibraryAssetStatusController::sharedController()->removeStatusForAssetID(id);
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt);
        FLLibraryScreenTest::TearDown();
    }
    void set(const char* id, int64_t state) { statuses->setStatus(FLLibraryAssetStatus::makeWithAssetID_state(id, state).get()); }
    // The controller and library are given before the window shows the screen, so the first rows
    // come from this test's statuses and not from the shared controller.
    void open() {
        status = FLLibraryUploadStatusViewController::make();
        status->setStatusController(statuses.get());
        status->setLibrary(library.get());
        window = makeVisibleWindow({375, 667});
        window->setRootViewController(FLLibraryUploadStatusNavigationController::makeWithRootViewController(status.get()).get());
        settle();
    }
    // The status changes before the notice goes out, so whoever reads it on hearing the notice
    // finds the new value.
    void reachable(bool on) {
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachabilityStatus(on ? 1 : 0));
        OBNotificationCenter::defaultCenter()->postNotificationName_object(kNetworkReachabilityChangedNotification, nullptr);
        settle();
    }
    std::string title() { return status->navigationItem()->title(); }
    // A table makes cells for its visible rows during layout, hence the layout first. The result
    // is null for a row without a visible cell or with a cell of another class.
    FLUploadStatusCell* cell(int64_t row) {
        status->tableView()->layoutIfNeeded();
        return dynamic_cast<FLUploadStatusCell*>(status->tableView()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, 0).get()));
    }
    // Counts the header views really in the view tree. errorHeaderView() gives one at most, so a
    // header left behind by an earlier change would show up here and not there.
    size_t headers() {
        size_t n = 0;
        for (const Ref<UXView>& v : status->view()->subviews()) n += dynamic_cast<FLUploadErrorHeaderView*>(v.get()) != nullptr;
        return n;
    }
    Ref<FLLibraryAssetStatusController> statuses;
    Ref<FLLibraryUploadStatusViewController> status;
};

}  // namespace

TEST_F(FLUploadStatusTest, RowsFollowTheirStatesAndTheTitleSaysWhetherAnyStillUploads) {
    set("a", kUploading);
    set("b", kUploading);
    open();
    EXPECT_EQ(status->numAssetsAdded(), 2);
    EXPECT_EQ(title(), "Uploading");
    ASSERT_TRUE(cell(0));
    EXPECT_EQ(cell(0)->titleLabel()->text(), "Book a");
    EXPECT_EQ(cell(0)->statusLabel()->text(), "Uploading 3.4 MB") << "the size fills the format while the book uploads";
    set("a", kUploaded);
    settle();
    EXPECT_EQ(cell(0)->statusLabel()->text(), "3.4 MB");
    // a is done but b still runs, and one running upload is enough to keep this title.
    EXPECT_EQ(title(), "Uploading");
    set("b", kUploaded);
    settle();
    EXPECT_EQ(title(), "Uploaded");
    // A row stays while the screen lives.
    statuses->removeStatusForAssetID("b");
    settle();
    EXPECT_EQ(status->numAssetsAdded(), 2);
    EXPECT_EQ(status->tableView()->numberOfRowsInSection(0), 2);
    {
        OBAssertionCapture reports;
        // The controller now lists just a while the table keeps two rows, so row 1 asks for index
        // 1 of a list of length 1. It gets a placeholder title and a report, which the capture
        // above collects for checking.
        status->tableView()->reloadData();
        EXPECT_EQ(cell(1)->titleLabel()->text(), "General Book Title") << "the list became shorter than the rows";
        EXPECT_TRUE(reports.contains("Request for invalid asset at index 1"));
    }

    // Closing drops the completed uploads.
    set("b", kUploading);
    // Called directly, with a completed and b uploading again, so the two checks below tell a
    // finished upload from a running one.
    status->viewWillDisappear(false);
    EXPECT_FALSE(statuses->statusForAssetID("a"));
    EXPECT_TRUE(statuses->statusForAssetID("b"));
}

TEST_F(FLUploadStatusTest, TheHeadersSayWhyUploadsStallAndPushTheRowsDown) {
    set("a", kUploading);
    open();
    // Five visible rows of 64 make 320, although a single book is uploading.
    EXPECT_EQ(status->preferredContentSize().height, 320);
    EXPECT_EQ(status->errorHeaderView(), nullptr);
    // Taken before a header exists, so the checks below measure just what the header adds and
    // later gives back.
    const GFFloat inset = status->tableView()->contentInset().top;

    reachable(false);
    ASSERT_TRUE(status->errorHeaderView());
    EXPECT_EQ(status->errorHeaderView()->upgradeButton(), nullptr);
    EXPECT_EQ(title(), "Your phone is not connected to the internet");
    const GFFloat height = status->errorHeaderView()->frame().size.height;
    EXPECT_GT(height, 0);
    EXPECT_EQ(status->tableView()->contentInset().top, inset + height);
    EXPECT_EQ(status->preferredContentSize().height, 320 + height);
    reachable(true);
    EXPECT_EQ(status->errorHeaderView(), nullptr);
    EXPECT_EQ(status->tableView()->contentInset().top, inset);
    EXPECT_EQ(title(), "Uploading");

    // Storage full: some wait and none uploads. Two quick changes leave one header.
    set("a", kNotUploaded);
    set("b", kNotUploaded);
    settle();
    EXPECT_EQ(headers(), 1u);
    ASSERT_TRUE(status->errorHeaderView());
    // The upgrade button tells the two headers apart: the one for a lost connection had none.
    ASSERT_TRUE(status->errorHeaderView()->upgradeButton());
    EXPECT_EQ(status->errorHeaderView()->upgradeButton()->titleForState(UXControlStateNormal), "Upgrade Storage");
    EXPECT_EQ(title(), "Skyvault Storage Full");
}

TEST_F(FLUploadStatusTest, TheLibraryScreenOpensItOnceAndForgetsItWhenItCloses) {
    // The library screen makes its own status screen, which falls back to the shared controller,
    // so the upload has to be entered there and not in the fixture's own.
    FLLibraryAssetStatusController::sharedController()->setStatus(FLLibraryAssetStatus::makeWithAssetID_state("a", kUploading).get());
    show();
    screen->_updateNonEditingToolbarItems();
    ASSERT_TRUE(screen->uploadProgressBarButtonItem());
    screen->uploadProgressButtonPressed(nullptr);
    settle();
    FLLibraryUploadStatusViewController* shown = screen->uploadStatusViewController();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->presentedInPopover()) << "a phone shows it adapted, with its Done button";
    EXPECT_TRUE(shown->navigationItem()->leftBarButtonItem());
    screen->uploadProgressButtonPressed(nullptr);
    EXPECT_EQ(screen->uploadStatusViewController(), shown) << "a second press does nothing";
    shown->_dismiss();
    // Closing finishes later, so this polls for up to 100 turns of 0.1 seconds, about ten seconds,
    // and stops as soon as the library screen has let go.
    for (int i = 0; i < 100 && screen->uploadStatusViewController(); ++i) OBTestPump::runFor(0.1);
    EXPECT_EQ(screen->uploadStatusViewController(), nullptr);
}
