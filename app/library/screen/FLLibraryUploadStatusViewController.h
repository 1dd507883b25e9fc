#pragma once
// What is uploading to the cloud documents: a small table of the books uploading or uploaded since
// the status controller last dropped completed uploads, each with its size and state, under a title
// that says whether uploads still run. When uploads cannot go on a header says why (no connection,
// or storage full with the way to an upgrade). Rows only accumulate while the screen lives; closing
// it drops the completed uploads. The library screen presents it in its navigation controller.

#include "app/library/screen/FLUploadErrorHeaderView.h"
#include "app/reader/shell/base/FLViewController.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTableView.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class FLLibrary;
class FLLibraryAsset;
class OBNotification;
class FLLibraryAssetStatusController;
class FLUploadStatusCell;

class FLLibraryUploadStatusViewControllerDelegate {
public:
    virtual ~FLLibraryUploadStatusViewControllerDelegate() = default;
    // "libraryUploadStatusViewControllerDismissed:"
    virtual void libraryUploadStatusViewControllerDismissed(OBObject* screen) = 0;
};

// Its status bar style is its first child's that is not the default.
class FLLibraryUploadStatusNavigationController : public UXNavigationController {
public:
    static Ref<FLLibraryUploadStatusNavigationController> makeWithRootViewController(UXViewController* root);
    FLLibraryUploadStatusNavigationController() = default;
    static void obRegister(OBRegistry&);

private:
    int64_t impl_preferredStatusBarStyle();
};

class FLLibraryUploadStatusViewController : public FLViewController,
                                            public UXTableViewDelegate,
                                            public UXTableViewDataSource,
                                            public FLUploadErrorHeaderViewDelegate {
public:
    static constexpr GFFloat kRowHeight = 64;
    static constexpr int64_t kVisibleRows = 5;

    static Ref<FLLibraryUploadStatusViewController> make();
    FLLibraryUploadStatusViewController() = default;
    ~FLLibraryUploadStatusViewController() override;

    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    bool presentedInPopover() const noexcept { return _presentedInPopover; }
    void setPresentedInPopover(bool on);
    // Tests give their own; otherwise the shared one.
    void setStatusController(FLLibraryAssetStatusController* controller);
    FLLibraryAssetStatusController* statusController() const;
    void setLibrary(FLLibrary* library);

    UXTableView* tableView() const noexcept { return _tableView.get(); }
    FLUploadErrorHeaderView* errorHeaderView() const noexcept { return _errorHeaderView.get(); }
    int64_t numAssetsAdded() const noexcept { return _numAssetsAdded; }

    FLUploadErrorType _uploadErrorType();
    void _updateTitle(int64_t errorType);
    void _updateErrorHeader();
    void _mergeAssets(const std::vector<std::string>& assetIDs);
    void _adjustPreferredContentSize();
    void _dismiss();
    void _dismissWithCompletion(std::function<void()> completion);
    Ref<FLLibraryAsset> _uploadAssetAtIndex(int64_t index);
    void _presentUpgradeStorageFlow();
    void _networkReachabilityChanged(OBNotification* notification);
    void uploadErrorHeaderViewUpgradeButtonPressed(OBObject* header) override;

    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return _numAssetsAdded; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;

    static void obRegister(OBRegistry&);

private:
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidLayoutSubviews();
    void impl_viewWillDisappear(bool animated);
    void impl_themeDidChange();
    int64_t impl_preferredStatusBarStyle();
    uint64_t impl_supportedInterfaceOrientations();
    std::vector<std::string> arrangedAssetIDs();
    void _configureThemeForCell(UXTableViewCell* cell);
    void _configureThemeForErrorHeaderView();
    void statusesChanged();
    void followLightLevel(bool on);

    OBWeakDelegate<FLLibraryUploadStatusViewControllerDelegate> _delegate;
    Ref<FLLibraryAssetStatusController> _statusController;
    Ref<FLLibrary> _library;
    Ref<UXTableView> _tableView;
    Ref<FLUploadErrorHeaderView> _errorHeaderView;
    std::map<std::string, int64_t> _assetIdToState;
    std::vector<std::string> _shownIDs;
    std::vector<Ref<OBObject>> _observers;
    int64_t _numAssetsAdded = 0;
    bool _presentedInPopover = false;
    bool _followingLight = false;
};
