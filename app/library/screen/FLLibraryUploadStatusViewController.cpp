/*
 * Shows the uploading and uploaded books as table rows, under a header that appears when the
 * network is gone or the cloud storage is full. Status, upload and reachability changes arrive
 * through observers made in viewDidLoad, hop to the main queue, and end in _mergeAssets for the
 * rows or _updateErrorHeader for the header. The ids are read anew from the status controller each
 * time, while _assetIdToState and _numAssetsAdded remember what the table was last told. The
 * header's height also lives in the table's top inset and in the preferred content size, so the
 * three have to change together.
 */
#include "FLLibraryUploadStatusViewController.h"

#include "FLLibraryPopoverTheming.h"
#include "FLLibraryViewController.h"
#include "FLUploadStatusCell.h"

#include "app/library/cloudbooks/FLCloudQuotaUIServices.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayoutGuide.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXToolbar.h"

#include <algorithm>

OB_REGISTERS(FLLibraryUploadStatusNavigationController);
OB_REGISTERS(FLLibraryUploadStatusViewController);

namespace {

// An asset's state, and the lowest of the three that isUploadState accepts (9, 10 and 11).
constexpr int64_t kUploading = 9;
// A value of the status controller's overall uploadStatus, not of a single asset's state, so it
// must not be compared with kUploading's kind.
constexpr int64_t kStorageFull = 2;
constexpr uint64_t kPhoneOrientations = 26, kAllOrientations = 30;

// Strings are looked up through the screen's class, so they come from the bundle that carries it.
std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLLibraryUploadStatusViewController>(), key); }

// Null counts as not uploading, so the observer's filter can be handed a missing status.
bool isUploadState(FLLibraryAssetStatus* status) { return status && status->state() >= 9 && status->state() <= 11; }

}  // namespace

// --- The navigation controller --------------------------------------------------------------------------------

Ref<FLLibraryUploadStatusNavigationController> FLLibraryUploadStatusNavigationController::makeWithRootViewController(UXViewController* root) {
    Ref<FLLibraryUploadStatusNavigationController> navigation = makeController<FLLibraryUploadStatusNavigationController>();
    if (root) navigation->pushViewController_animated(root, false);
    return navigation;
}

int64_t FLLibraryUploadStatusNavigationController::impl_preferredStatusBarStyle() {
    // Each child is asked by selector, so its registered implementation answers. The first nonzero
    // style wins: children answering 0 and then 1 give 1, and with no children, or only zeros, the
    // result is 0.
    static const OBSel style = obSel("preferredStatusBarStyle");
    for (const Ref<UXViewController>& child : childViewControllers())
        if (int64_t s = obSend<int64_t>(child.get(), style)) return s;
    return 0;
}

void FLLibraryUploadStatusNavigationController::obRegister(OBRegistry& r) {
    r.def<FLLibraryUploadStatusNavigationController, UXNavigationController>("FLLibraryUploadStatusNavigationController")
        .dispatched("preferredStatusBarStyle", &FLLibraryUploadStatusNavigationController::impl_preferredStatusBarStyle);
}

// --- The screen --------------------------------------------------------------------------------------------

Ref<FLLibraryUploadStatusViewController> FLLibraryUploadStatusViewController::make() {
    return makeController<FLLibraryUploadStatusViewController>();
}

FLLibraryUploadStatusViewController::~FLLibraryUploadStatusViewController() {
    // The list is emptied before the tokens are released. It holds two kinds: key-value
    // observations are ended by invalidating them, and any other token is handed back to the
    // notification center.
    for (const Ref<OBObject>& token : std::exchange(_observers, {})) {
        if (auto* observation = dynamic_cast<OBKeyValueObservation*>(token.get())) observation->invalidate();
        else OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    }
    // The table may outlive this object if something else still holds it, so it must not go on
    // naming it as data source and delegate. It is null when the view was never loaded.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
    // Covers a screen destroyed while still following, when viewWillDisappear has not turned it
    // off.
    if (_followingLight) FLLightLevelController::sharedInstance()->removeObserver(this);
}

// Read at each row lookup; while it is null, the default library is used instead.
void FLLibraryUploadStatusViewController::setLibrary(FLLibrary* library) { _library = Ref(library); }

// Set this before the view loads. viewDidLoad registers its observers on the controller that
// statusController() answers at that moment, and they stay there if another one is set later.
void FLLibraryUploadStatusViewController::setStatusController(FLLibraryAssetStatusController* controller) { _statusController = Ref(controller); }

FLLibraryAssetStatusController* FLLibraryUploadStatusViewController::statusController() const {
    return _statusController ? _statusController.get() : FLLibraryAssetStatusController::sharedController().get();  // shared: held for the process
}

// Row i of the table stands for id i of this list, in the order the status controller gives. Null
// statuses are skipped and take up no row.
std::vector<std::string> FLLibraryUploadStatusViewController::arrangedAssetIDs() {
    std::vector<std::string> ids;
    for (const Ref<FLLibraryAssetStatus>& status : statusController()->uploadAssets())
        if (status) ids.push_back(status->assetID());
    return ids;
}

void FLLibraryUploadStatusViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLoad"));
    // The table comes before everything below that touches it: _mergeAssets inserts rows into it
    // and _updateErrorHeader changes its inset.
    _tableView = UXTableView::makeWithFrame_style(view()->bounds(), UXTableViewStylePlain);
    _tableView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->setRowHeight(kRowHeight);
    view()->addSubview(_tableView.get());
    // Without a popover a Done button closes the screen (false unless the presenter said otherwise).
    setPresentedInPopover(_presentedInPopover);
    // No states are known yet, so without an error this gives the uploaded title. The
    // _updateErrorHeader call at the end sets the title again, once _mergeAssets has recorded the
    // states.
    _updateTitle(_uploadErrorType());

    // Every change hops to the main queue; the list and title follow only while the screen shows.
    Weak<FLLibraryUploadStatusViewController> weak(this);
    // Wraps a member function as a callback that accepts any arguments and drops them, so the same
    // helper fits the status observers and the key-value one. Only weak references are captured,
    // as the callbacks are kept in turn by objects this screen observes.
    auto onMain = [weak](void (FLLibraryUploadStatusViewController::*step)()) {
        return [weak, step](auto&&...) {
            obDispatchAsync(obDispatchGetMainQueue(), [weak, step] {
                if (Ref<FLLibraryUploadStatusViewController> self = weak.lock()) ((*self).*step)();
            });
        };
    };
    FLLibraryAssetStatusController* statuses = statusController();
    // Entering or leaving the upload states, and entering or leaving the uploading one: every change a row shows.
    _observers.push_back(statuses->addStatusObserverWithFilter_notify(&isUploadState, onMain(&FLLibraryUploadStatusViewController::statusesChanged)));
    _observers.push_back(statuses->addStatusObserverWithFilter_notify(
        [](FLLibraryAssetStatus* s) { return s && s->state() == kUploading; }, onMain(&FLLibraryUploadStatusViewController::statusesChanged)));
    _observers.push_back(obObserve(statuses, "uploadStatus", OBKeyValueObservingOptionNew, onMain(&FLLibraryUploadStatusViewController::_updateErrorHeader)));
    _observers.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        kNetworkReachabilityChangedNotification, nullptr, nullptr, [weak](OBNotification* note) {
            // A strong reference keeps the notification alive until the main queue gets to it.
            Ref<OBNotification> held(note);
            obDispatchAsync(obDispatchGetMainQueue(), [weak, held] {
                if (Ref<FLLibraryUploadStatusViewController> self = weak.lock()) self->_networkReachabilityChanged(held.get());
            });
        }));
    // Rows first, header second: the title set with the header depends on the states recorded
    // here.
    _mergeAssets(arrangedAssetIDs());
    _updateErrorHeader();
}

void FLLibraryUploadStatusViewController::statusesChanged() {
    // The rows and the recorded states stay as they are while the screen is hidden.
    if (!isVisible()) return;
    _mergeAssets(arrangedAssetIDs());
    _updateTitle(_uploadErrorType());
}

void FLLibraryUploadStatusViewController::_networkReachabilityChanged(OBNotification*) {
    // A change missed while hidden is caught up in viewWillAppear, which rebuilds the header in
    // any case.
    if (isVisible()) _updateErrorHeader();
}

void FLLibraryUploadStatusViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLayoutSubviews"));
    // Pinned under the top layout guide, the full width of the view; a new width may take another height.
    if (!_errorHeaderView) return;
    // `before` is the height already counted in the table's inset. The header is first given the
    // new width at that height, then asked what height the width needs.
    const GFFloat width = view()->bounds().size.width, before = _errorHeaderView->frame().size.height;
    _errorHeaderView->setFrame({{0, topLayoutGuide()->length()}, {width, before}});
    const GFFloat after = _errorHeaderView->layoutForWidth(width);
    // Without this return, each layout pass would set the preferred size again, even with nothing
    // changed.
    if (after == before) return;
    GFEdgeInsets inset = _tableView->contentInset();
    // Only the difference is added, since the old height is already in the inset: a header going
    // from 44 to 60 points adds 16.
    inset.top += after - before;
    _tableView->setContentInset(inset);
    _adjustPreferredContentSize();
}

void FLLibraryUploadStatusViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The network or the storage may have changed while the screen was away, so the header is
    // rebuilt before it shows.
    _updateErrorHeader();
    followLightLevel(true);
}

void FLLibraryUploadStatusViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // Finished uploads are dropped on the way out, not while the list is showing: nothing here
    // deletes table rows, and each row finds its book by its index in the controller's list.
    statusController()->removeCompletedUploads();
    followLightLevel(false);
}

// The shared helper updates _followingLight, which the destructor reads to know whether an
// observer is left.
void FLLibraryUploadStatusViewController::followLightLevel(bool on) { FLLibraryPopoverFollowLightLevel(this, on, _followingLight); }

uint64_t FLLibraryUploadStatusViewController::impl_supportedInterfaceOrientations() {
    return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPhone ? kPhoneOrientations : kAllOrientations;
}

int64_t FLLibraryUploadStatusViewController::impl_preferredStatusBarStyle() { return theme() ? theme()->statusBarStyle() : 0; }

// --- State ------------------------------------------------------------------------------------------------

FLUploadErrorType FLLibraryUploadStatusViewController::_uploadErrorType() {
    // The network is checked first, so a device that is offline with full storage reports the
    // network error.
    if (FLReachability::reachabilityForInternetConnection()->currentReachabilityStatus() == 0) return FLUploadErrorNetworkUnreachable;
    return statusController()->uploadStatus() == kStorageFull ? FLUploadErrorStorageFull : FLUploadErrorNone;
}

void FLLibraryUploadStatusViewController::_updateTitle(int64_t errorType) {
    switch (errorType) {
    case FLUploadErrorNone: {
        // One asset still uploading is enough for the uploading title: states 9 and 10 give it, 10
        // and 11 do not. An empty map reads as uploaded.
        const bool uploading = std::any_of(_assetIdToState.begin(), _assetIdToState.end(), [](const auto& e) { return e.second == kUploading; });
        navigationItem()->setTitle(localized(uploading ? "Skyvault_Uploading" : "Skyvault_Uploaded"));
        break;
    }
    case FLUploadErrorStorageFull:
        navigationItem()->setTitle(localized("Skyvault_Storage_Full_Title"));
        break;
    case FLUploadErrorNetworkUnreachable:
        // No music-player devices here: a phone's or a tablet's text.
        navigationItem()->setTitle(localized(PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPhone ? "NO_INTERNET_PRODUCT_PALMET"
                                                                                                               : "NO_INTERNET_PRODUCT_SLABET"));
        break;
    default:
        // An unknown error type leaves the title as it was.
        break;
    }
}

// Compares the given ids with the states last recorded and tells the table only about the
// differences. With A recorded at 9 and one row shown, the list A (now 10), B gives a reload of
// row 0 and an insert at row 1, and _numAssetsAdded goes from 1 to 2. A list with no differences
// leaves the table alone.
void FLLibraryUploadStatusViewController::_mergeAssets(const std::vector<std::string>& assetIDs) {
    std::vector<Ref<OBIndexPath>> inserts, reloads;
    for (size_t i = 0; i < assetIDs.size(); ++i) {
        Ref<FLLibraryAssetStatus> status = statusController()->statusForAssetID(assetIDs[i]);
        // An id without a status is recorded as state 0, so it still gets a row.
        const int64_t state = status ? status->state() : 0;
        auto known = _assetIdToState.find(assetIDs[i]);
        if (known != _assetIdToState.end() && known->second == state) continue;
        (known == _assetIdToState.end() ? inserts : reloads).push_back(OBIndexPath::indexPathForRow_inSection(int64_t(i), 0));
        // Recorded at once, so an id that appears twice in the list is inserted only the first
        // time.
        _assetIdToState[assetIDs[i]] = state;
    }
    if (inserts.empty() && reloads.empty()) return;
    // Without a table the new rows are only counted; their states are already recorded above.
    if (!_tableView) {
        _numAssetsAdded += int64_t(inserts.size());
        return;
    }
    // Rows never go while the screen lives. A new identifier's place in the list is a row of the new
    // numbering (the list holds at most the rows shown and the new ones); a reload past the old rows is
    // left to the inserts' own cells.
    std::erase_if(reloads, [&](const Ref<OBIndexPath>& p) { return p->row() >= _numAssetsAdded; });
    // Inserts and reloads go into one batch. The count rises inside it, after the filter above has
    // used the old value.
    _tableView->beginUpdates();
    _tableView->insertRowsAtIndexPaths_withRowAnimation(inserts, UXTableViewRowAnimationAutomatic);
    _numAssetsAdded += int64_t(inserts.size());
    _tableView->reloadRowsAtIndexPaths_withRowAnimation(reloads, UXTableViewRowAnimationFade);
    _tableView->endUpdates();
}

void FLLibraryUploadStatusViewController::_updateErrorHeader() {
    // Asking for view() or the table's inset needs a loaded view. The upload status observer calls
    // this without checking whether the screen is visible.
    if (!isViewLoaded()) return;
    if (_errorHeaderView) {
        GFEdgeInsets inset = _tableView->contentInset();
        // Takes out what the old header added. This balances only while the header's frame height
        // equals the height last added to the inset, so both must be changed in the same step, as
        // viewDidLayoutSubviews does.
        inset.top -= _errorHeaderView->frame().size.height;
        _tableView->setContentInset(inset);
        _errorHeaderView->removeFromSuperview();
        _errorHeaderView = nullptr;
    }
    const FLUploadErrorType type = _uploadErrorType();
    // The header is built anew even when the error is the same as before; with no error it simply
    // stays away.
    if (type == FLUploadErrorStorageFull || type == FLUploadErrorNetworkUnreachable) {
        _errorHeaderView = FLUploadErrorHeaderView::makeForErrorType(type);
        _errorHeaderView->setDelegate(this);
        _errorHeaderView->errorLabel()->setText(localized(type == FLUploadErrorStorageFull ? "Skyvault_Upload_Storage_Error_Header_Message"
                                                                                         : "Skyvault_Upload_Internet_Connection_Error_Header_Message"));
        // The button can be null, in which case there is nothing to label.
        if (UXButton* upgrade = _errorHeaderView->upgradeButton())
            upgrade->setTitle_forState(localized("Skyvault_Upload_Storage_Error_Upgrade_Button"), UXControlStateNormal);
        view()->addSubview(_errorHeaderView.get());
        _errorHeaderView->setFrame({{0, topLayoutGuide()->length()}, {view()->bounds().size.width, _errorHeaderView->frame().size.height}});
        // The frame gets its width first, then layoutForWidth answers the height for that width.
        // With an inset of 0 and a height of 60 the rows start 60 points lower, and removing the
        // header later brings the inset back to 0.
        const GFFloat height = _errorHeaderView->layoutForWidth(view()->bounds().size.width);
        GFEdgeInsets inset = _tableView->contentInset();
        inset.top += height;
        _tableView->setContentInset(inset);
    }
    _updateTitle(type);
    // Runs after the header has its final height, because the preferred size is worked out from
    // the header's frame.
    _adjustPreferredContentSize();
    // A new header has not been given the theme yet, so waiting for the next theme change would
    // leave it unstyled.
    _configureThemeForErrorHeaderView();
}

// The list's share is a fixed number of rows, however many books there are. Only the header
// changes the height, and the width is kept as it was.
void FLLibraryUploadStatusViewController::_adjustPreferredContentSize() {
    const GFFloat header = _errorHeaderView ? _errorHeaderView->frame().size.height : 0;
    setPreferredContentSize({preferredContentSize().width, kVisibleRows * kRowHeight + header});
}

// --- Rows ------------------------------------------------------------------------------------------------

Ref<FLLibraryAsset> FLLibraryUploadStatusViewController::_uploadAssetAtIndex(int64_t index) {
    const std::vector<std::string> ids = arrangedAssetIDs();
    FLLibrary* library = _library ? _library.get() : FLLibrary::defaultLibrary().get();
    // The index is checked for sign before the cast to size_t, where a negative one would turn
    // into a huge number. With two ids, index 2 falls through to the report, as does having no
    // library at all. The lookup belongs on the main queue.
    if (index >= 0 && size_t(index) < ids.size() && library) return library->libraryAssetOnMainQueueWithAssetID(ids[size_t(index)]);
    OB_REPORT("-[FLLibraryUploadStatusViewController _uploadAssetAtIndex:]", "Request for invalid asset at index %ld", long(index));
    return nullptr;
}

Ref<UXTableViewCell> FLLibraryUploadStatusViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    Ref<UXTableViewCell> reused = table->dequeueReusableCellWithIdentifier(std::string(FLUploadStatusCellIdentifier));
    // A null or foreign cell makes the cast null, and a new cell is made instead.
    Ref<FLUploadStatusCell> cell(dynamic_cast<FLUploadStatusCell*>(reused.get()));
    if (!cell) cell = FLUploadStatusCell::make();
    Ref<FLLibraryAsset> asset = _uploadAssetAtIndex(indexPath->row());
    // A row whose book or status cannot be found still gets a cell, configured with state 0 and
    // possibly a null asset.
    Ref<FLLibraryAssetStatus> upload = asset ? statusController()->statusForAssetID(asset->assetID()) : nullptr;
    cell->configureForAsset_uploadState(asset.get(), upload ? upload->state() : 0);
    // Colours are set each time a cell is handed out, since a reused one may date from before a
    // theme change.
    _configureThemeForCell(cell.get());
    return cell;
}

// --- Closing ---------------------------------------------------------------------------------------------

void FLLibraryUploadStatusViewController::setPresentedInPopover(bool on) {
    _presentedInPopover = on;
    // The button finds its action by name, so "_dismiss" has to stay exposed in obRegister.
    // Calling this again replaces or removes the button to match the new value.
    navigationItem()->setLeftBarButtonItem_animated(
        on ? nullptr : UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this, obSel("_dismiss")), false);
}

void FLLibraryUploadStatusViewController::_dismiss() { _dismissWithCompletion({}); }

void FLLibraryUploadStatusViewController::_dismissWithCompletion(std::function<void()> completion) {
    Weak<FLLibraryUploadStatusViewController> weak(this);
    // After the dismissal the delegate is told first, then the caller's completion runs. The
    // completion does not depend on this screen still being alive; the delegate call does.
    dismissViewControllerAnimated_completion(true, [weak, completion = std::move(completion)] {
        Ref<FLLibraryUploadStatusViewController> self = weak.lock();
        if (self)
            if (auto delegate = self->_delegate.lock()) delegate->libraryUploadStatusViewControllerDismissed(self.get());
        if (completion) completion();
    });
}

void FLLibraryUploadStatusViewController::uploadErrorHeaderViewUpgradeButtonPressed(OBObject*) { _presentUpgradeStorageFlow(); }

void FLLibraryUploadStatusViewController::_presentUpgradeStorageFlow() {
    // Taken from the delegate before the dismissal begins. The offer is presented from the library
    // screen's own navigation controller, as this popover will be gone by then; the strong
    // reference keeps that controller until the completion. If the delegate is not a library
    // screen, the services receive null.
    auto* screen = dynamic_cast<FLLibraryViewController*>(_delegate.object().get());
    Ref<UXNavigationController> navigation(screen ? screen->navigationController() : nullptr);
    _dismissWithCompletion([navigation] { FLCloudQuotaUIServices::sharedInstance()->presentUpgradeOfferWithNavigationController(navigation.get()); });
}

// --- Theme -------------------------------------------------------------------------------------------------

void FLLibraryUploadStatusViewController::impl_themeDidChange() {
    VXTheme* t = theme();
    // The theme can arrive before the view has loaded, when there is no table to colour yet.
    if (!t || !isViewLoaded()) return;
    FLLibraryPopoverThemeBars(navigationController(), t);
    view()->setTintColor(t->tintColor());
    // Only the cells on screen are repainted here; the others get their colours in
    // tableView_cellForRowAtIndexPath. Animations are off, so the change takes effect at once.
    UXView::performWithoutAnimation([&] {
        for (const Ref<UXTableViewCell>& cell : _tableView->visibleCells()) _configureThemeForCell(cell.get());
    });
    _tableView->setSeparatorColor(t->tableViewSeparatorColor());
    _tableView->setBackgroundColor(t->tableViewBackgroundColor());
    _configureThemeForErrorHeaderView();
    // The status bar style comes from the theme too, so the system has to ask for it again.
    setNeedsStatusBarAppearanceUpdate();
}

void FLLibraryUploadStatusViewController::_configureThemeForCell(UXTableViewCell* cell) {
    auto* status = dynamic_cast<FLUploadStatusCell*>(cell);
    VXTheme* t = theme();
    // Cells of another class, or a missing theme, leave the colours as they are.
    if (!status || !t) return;
    status->setBackgroundColor(t->tableViewBackgroundColor());
    // The text container has a background of its own and would stand out against the row if only
    // the cell were painted.
    status->textContainerView()->setBackgroundColor(t->tableViewBackgroundColor());
    status->titleLabel()->setTextColor(t->contentTextColor());
}

void FLLibraryUploadStatusViewController::_configureThemeForErrorHeaderView() {
    // Does nothing while no error is showing; _updateErrorHeader calls this again when it makes a
    // header.
    if (_errorHeaderView) _errorHeaderView->applyTheme(theme());
}

void FLLibraryUploadStatusViewController::obRegister(OBRegistry& r) {
    using C = FLLibraryUploadStatusViewController;
    // The strings from here on are the names by which methods are reached at run time. Renaming
    // one breaks its callers without a compile error: the Done button sends "_dismiss", and the
    // navigation controller above asks its children for "preferredStatusBarStyle".
    r.protocol("FLLibraryUploadStatusViewControllerDelegate").required<void(OBObject*)>("libraryUploadStatusViewControllerDismissed:");
    r.def<C, FLViewController>("FLLibraryUploadStatusViewController")
        .adopts("UXTableViewDelegate")
        .adopts("UXTableViewDataSource")
        .adopts("FLUploadErrorHeaderViewDelegate")
        .ivar("presentedInPopover", &C::_presentedInPopover)
        .ivar("numAssetsAdded", &C::_numAssetsAdded)
        .exposed("setPresentedInPopover:", &C::setPresentedInPopover)
        .exposed("_dismiss", &C::_dismiss)
        .exposed("_networkReachabilityChanged:", &C::_networkReachabilityChanged)
        .exposed("uploadErrorHeaderViewUpgradeButtonPressed:", &C::uploadErrorHeaderViewUpgradeButtonPressed)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations);
}
