#pragma once
// The container of one open book. The book flow pushes it onto the presenter stack with the reader already
// made, or the library's preview makes it with the large cover as placeholder and it loads the book itself
// (after a download when asked), then swaps the cover for the book. It drives the reader's open and close
// calls, keeps the open-book bookkeeping (the library's last-open date, the book to reopen at the next
// launch, the reading activity), closes the book when its file is deleted, and chooses the cover-to-book
// animator for the presenter's pushes and pops.

#include "app/reader/registry/DXAssetViewControllerDelegate.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXViewController.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BCMutableFutureValue;
class UXApplication;
class UXBarButtonItem;
class VXButtonAndRadialProgress;
class FLAssetLookup;
class FLAssetPresentingFilePresenter;
class FLAssetPresentingViewControllerHoldAnimationAssertion;
class FLLibrary;
class FLLibraryAsset;
class FLLibraryDownloadStatus;
class OBKeyValueObservation;
class UXView;
class FLTransitioningViewController;
class OBNotification;
class UXPercentDrivenInteractiveTransition;
class UXPinchGestureRecognizer;

inline constexpr std::string_view FLAssetPresentingProtocolName = "FLAssetPresenting";
inline constexpr std::string_view FLAssetPresentingOpenLocationKey = "FLAssetPresentingOpenLocationKey";
inline constexpr std::string_view FLBookPresentingCoverAnimationSource = "FLBookPresentingCoverAnimationSource";
inline constexpr std::string_view FLBookPresentingCoverSource = "FLBookPresentingCoverSource";
inline constexpr std::string_view FLBookPresentingCoverImage = "FLBookPresentingCoverImage";
inline constexpr std::string_view FLBookDidCloseNotificationName = "FLBookDidCloseNotificationName";
inline constexpr std::string_view FLForYouForceEndOfBookKey = "FLForYouForceEndOfBook";
inline constexpr std::string_view FLMainViewControllerLastBookKey = "FLMainViewControllerLastBook";
inline constexpr std::string_view FLMainViewControllerSuccessfullyOpenedBookKey = "FLMainViewControllerSuccessfullyOpenedBook";

class FLAssetPresentingViewController : public UXViewController, public DXAssetViewControllerDelegate, public UXGestureRecognizerDelegate {
public:
    // (progress, completed): what the preview's download report shows.
    using ProgressBlock = std::function<void(double progress, bool completed)>;
    // The loader's three results: the reader, its helper, an error (ignored).
    using LoadCompletion = std::function<void(Ref<OBObject> controller, Ref<OBObject> helper, Ref<OBObject> error)>;
    using LoadBlock = std::function<void(LoadCompletion)>;

    enum AssetState : int32_t { Made = 0, AskedToOpen = 1, Open = 2, Closed = 3, CloseReported = 4 };
    enum StateFlag : uint64_t { Transitioning = 1, CloseRequested = 2, AutoOpening = 4, Downloading = 8 };
    // Seconds after an open at which the book counts as successfully opened.
    static constexpr double kSuccessfulOpenDelay = 10;

    // "initWithAssetID:assetViewController:helper:libraryAssetProvider:": for a reader already made.
    static Ref<FLAssetPresentingViewController> initWithAssetID_assetViewController_helper_libraryAssetProvider(
        std::string assetID, UXViewController* reader, OBObject* helper, FLLibrary* provider);
    // "initWithAssetID:placeholderViewController:holdAnimationAssertion:libraryAssetProvider:": for a book
    // that loads behind its cover; the assertion is kept weakly when it is one.
    static Ref<FLAssetPresentingViewController> initWithAssetID_placeholderViewController_holdAnimationAssertion_libraryAssetProvider(
        std::string assetID, UXViewController* placeholder, OBObject* assertion, FLLibrary* provider);
    // The placeholder form over the default library, without an assertion.
    static Ref<FLAssetPresentingViewController> makeWithAssetID_placeholder(std::string assetID, UXViewController* placeholder);
    ~FLAssetPresentingViewController() override;

    static Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> holdAnimationAssertion();
    // "futureViewControllerWithAssetID:libraryAssetProvider:options:": a future of a container whose
    // reader an asset lookup made (none and the error when it made none); cancelling it cancels the lookup.
    static Ref<BCMutableFutureValue> futureViewControllerWithAssetID_libraryAssetProvider_options(const std::string& assetID,
                                                                                                 FLLibrary* provider,
                                                                                                 const OBDictionary& options);
    // "animatorForAsset:opening:largeCover:": the cover-to-book animator for the reader's asset.
    static Ref<OBObject> animatorForAsset_opening_largeCover(OBObject* asset, bool opening, bool largeCover);
    // The book the next launch reopens: none after an open that was never confirmed (and the entry goes).
    static std::optional<std::string> lastKnownSuccessfullyOpenBookId();
    // Registers the last-book defaults (the class's one-time initialisation).
    static void registerLastBookDefaults();

    // --- FLAssetPresenting ----------------------------------------------------------------------------
    const std::string& assetPresenterAssetID() const noexcept { return _assetID; }
    UXViewController* assetPresenterAssetViewController() const noexcept { return _assetViewController.get(); }
    void assetPresenterChangeToLocation(OBObject* location);
    void assetPresenterDismissAnimated(bool animated) { vx_dismissAnimated(animated); }
    void assetPresenterUpdateToolbars();
    Ref<OBObject> assetPresenterCoverAnimationSource() const;
    Ref<OBObject> assetPresenterCoverSource() const;
    Ref<OBObject> assetPresenterCoverImage() const;
    bool assetPresenterKeepOpenWithoutBundle() const noexcept { return _stateFlags & (AutoOpening | Downloading); }
    Ref<OBObject> assetPresenterAnimator() const { return _animator.lock(); }
    void setAssetPresenterAnimator(OBObject* animator) { _animator = Weak<OBObject>(animator); }
    double assetPresenterCoverAspect() const noexcept { return _coverAspect; }
    void setAssetPresenterCoverAspect(double aspect) { _coverAspect = aspect; }
    // "BCWhitePointAdaptivityStyling": none (-1) before the book was asked to open or while its animator has
    // not revealed it yet; else the reader's.
    int64_t whitePointAdaptivityStylingPrimitiveStyle() const;

    // --- Configuration ---------------------------------------------------------------------------------
    UXViewController* placeholderViewController() const noexcept { return _placeholder.get(); }
    OBObject* assetHelper() const noexcept { return _assetHelper.get(); }
    FLTransitioningViewController* transitioningViewController() const noexcept { return _transitioning.get(); }
    const OBDictionary& openOptions() const noexcept { return _openOptions; }
    void setOpenOptions(OBDictionary options) { _openOptions = std::move(options); }
    const OBArray& fl_previewActionItems() const noexcept { return _previewActionItems; }
    void setFl_previewActionItems(OBArray items) { _previewActionItems = std::move(items); }
    bool autoDownload() const noexcept { return _autoDownload; }
    void setAutoDownload(bool on) { _autoDownload = on; }
    bool autoOpen() const noexcept { return _autoOpen; }
    void setAutoOpen(bool on) { _autoOpen = on; }
    double autoOpenDelay() const noexcept { return _autoOpenDelay; }
    void setAutoOpenDelay(double seconds) { _autoOpenDelay = seconds; }
    bool minifiedBarHidden() const noexcept { return _minifiedBarHidden; }
    void setMinifiedBarHidden(bool hidden) { _minifiedBarHidden = hidden; }
    bool minifiedBarVisibilityStyleIsHidden() const noexcept { return _minifiedBarHidden; }
    const ProgressBlock& downloadProgressBlock() const noexcept { return _progressBlock; }
    void setDownloadProgressBlock(ProgressBlock block) { _progressBlock = std::move(block); }
    const LoadBlock& loadBlock() const noexcept { return _loadBlock; }
    void loadWithAssetWithBlock(LoadBlock block) { _loadBlock = std::move(block); }
    // Hands a download report to the progress block, when one is set.
    void reportDownloadProgress(double progress, bool completed);
    // The book's download status, observed while set: a progress change in state 4 goes to the progress block.
    FLLibraryDownloadStatus* progressStatus() const noexcept { return _progressStatus.get(); }
    void setProgressStatus(FLLibraryDownloadStatus* status);
    // The mini bar's flow, found when the container joins a parent.
    Ref<OBObject> minifiedPresenter() const { return _minifiedPresenter.lock(); }
    // The open sample became the bought book: the sample closes behind a still picture of it and the book
    // it became opens in its place; the completion (may be empty) runs once it shows.
    void reload(std::function<void()> completion);
    // An animator's transition ends in this container view: the reader takes its size.
    void transitionContextWillCompleteTransitionInContainerView(UXView* containerView);

    // --- State -----------------------------------------------------------------------------------------
    int32_t assetState() const noexcept { return _assetState; }
    uint64_t stateFlags() const noexcept { return _stateFlags; }
    bool isResigningActive() const noexcept { return _isResigningActive; }
    bool willTerminate() const noexcept { return _willTerminate; }
    FLAssetPresentingFilePresenter* filePresenter() const noexcept { return _filePresenter.get(); }
    FLAssetLookup* assetLookup() const noexcept { return _assetLookup.get(); }

    // The container's own dismissal: ignored while the cover-to-book transition runs.
    void vx_dismissAnimated(bool animated);

    // --- The hosted book's delegate and the sample's buy button (FLAssetPresentingViewController+AssetDelegate.cpp,
    // +BuyButton.cpp) ----------------------------------------------------------------------------------------
    void assetViewController_willOpen(OBObject* controller, bool animated) override;
    void assetViewController_willClose(OBObject* controller, bool animated) override;
    bool assetViewController_requestOpenURL(OBObject* controller, OBURL* url) override;
    bool assetViewController_requestClose(OBObject* controller, bool animated) override;
    bool assetViewController_requestClose_withErrorBlock(OBObject* controller, bool animated, std::function<void(Ref<OBError>)> errorBlock) override;
    bool assetViewController_requestJumpToStore(OBObject* controller, bool animated) override;
    bool assetViewControllerRequestToBuy(OBObject* controller) override;
    void assetViewController_handleFamilyChangeError(OBObject*, OBError*) override {}
    void assetViewControllerSignificantReadingLocationChange(OBObject* controller) override;
    Ref<OBObject> assetViewControllerMinifiedBarButtonItem(OBObject*) override;
    Ref<OBObject> assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(OBObject* controller, bool isSample, bool isPreorder,
                                                                                const std::string& storeID) override;
    Ref<OBObject> assetViewController_buyButtonFromBarButtonItem(OBObject* controller, OBObject* item) override;
    Ref<OBObject> assetViewControllerProductProfile(OBObject* controller) override;
    void assetViewController_fadeStatusBar(OBObject* controller, bool fade) override;
    void assetViewController_statusBarOpacity(OBObject* controller, double opacity) override;
    // A book's link the app is asked to open: a web, mail or telephone link, an ISBN or the app's and the
    // store's own addresses, at most kMaximumLinkLength bytes long; the reader hears NO for any other.
    static bool isOpenableBookLink(const OBURL* url);
    static constexpr size_t kMaximumLinkLength = 8 * 1024;
    // The buy button's action: the reader's buy request.
    bool requestToBuy(OBObject* sender);
    // The sample's buy button item, its store identifier and the future of its product profile.
    UXBarButtonItem* buyButtonItem() const noexcept { return _buyButtonItem.get(); }
    VXButtonAndRadialProgress* buyButton() const;
    const std::string& storeID() const noexcept { return _storeID; }
    BCMutableFutureValue* sampleProfileFuture() const noexcept { return _sampleProfileFuture.get(); }
    // The side inset of a buy button whose title fits in `fittedWidth`: a short title is centred in at least
    // kBuyButtonMinimumWidth points, with at least kBuyButtonMinimumInset on each side.
    static GFFloat buyButtonSideInsetForFittedWidth(GFFloat fittedWidth);
    static constexpr GFFloat kBuyButtonMinimumWidth = 54, kBuyButtonHeight = 26, kBuyButtonMinimumInset = 5;
    static constexpr int64_t kBuyButtonTag = 7;
    static constexpr int64_t kNoBuyParametersError = 1001;
    static constexpr std::string_view kErrorDomain = "FLAssetPresentingViewControllerErrorDomain";
    // The application whose delegate hears the status bar, link and is-new requests: the shared one unless
    // given one (held weakly).
    void setApplication(UXApplication* application);
    UXApplication* application() const;

        static void obRegister(OBRegistry&);

    FLAssetPresentingViewController() = default;

private:
    void commonSetUp(std::string assetID, FLLibrary* provider, UXViewController* content);
    Ref<FLLibrary> provider() const;
    Ref<FLLibraryAsset> libraryAsset() const;
    Ref<OBObject> presenterObject() const;
    void tellMinifiedPresenter(std::string_view selector);

    void impl_loadView();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_willMoveToParentViewController(UXViewController* parent);
    void impl_didMoveToParentViewController(UXViewController* parent);
    void impl_preferredContentSizeDidChange(UXViewController* child);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    OBArray impl_previewActionItems() { return _previewActionItems; }
    UXViewController* impl_childForStatusBar();
    bool impl_vx_tabBarVisible() { return false; }

    void load();
    void reloadWith(Ref<OBObject> controller, Ref<OBObject> helper, std::function<void()> completion);
    void autoDownloadThenOpen();
    void loadWith(Ref<OBObject> controller, Ref<OBObject> helper);
    void swapToReader(Ref<UXViewController> reader, Ref<OBObject> helper, Ref<OBObject> coverSource);
    Ref<OBObject> swapAnimator(UXViewController* reader, const Ref<OBObject>& coverSource);
    void readerTransitionDidEnd(bool animated);
    void willOpen(bool animated);
    void didOpen(bool animated);
    void finalizeClose();
    void reportCloseToLibrary();
    void clearBookCaches(std::function<void()> completion);
    void finishDismissal(bool animated);
    bool endOfBookExperienceDue() const;
    // The book's reading high-water mark (0 to 1) in its helper's annotation store; 0 without one.
    float readingHighWaterMark() const;

    void startSuccessfullyOpenedTimer();
    void confirmSuccessfulOpen();
    void updateLastBook(const std::optional<std::string>& assetID);

    void applicationDidBecomeActive(OBNotification*);
    void applicationWillResignActive(OBNotification*);
    void applicationWillTerminate(OBNotification*);
    void applicationWillEnterForeground(OBNotification*);

    // --- The hosted book's delegate and the sample's buy button -----------------------------------------
    static void obRegisterHostedBookAnswers(OBRegistry&);
    void resetIsNewMarks();
    void clearNewMarkOfPlayedAudiobook(UXViewController* reader);
    Ref<VXButtonAndRadialProgress> makeBuyButton();
    void resizeBuyButton();
    void fetchSampleProfile();
    void configureBuyButtonForPricing();
    void presentBuyConfirmation(Ref<OBObject> profile);
    void purchaseSample(Ref<OBObject> profile);
    void setBuyButtonProgress(double progress);
    void forgetBuyButton();
    void libraryDownloadStatusChanged(OBNotification* notification);
    OBValue askApplicationDelegate(std::string_view selector, std::vector<OBValue> arguments = {}) const;
    Ref<UXBarButtonItem> _buyButtonItem;
    std::string _storeID;
    Weak<UXApplication> _application;

    std::string _assetID;
    Weak<OBObject> _provider;  // the library
    Ref<UXViewController> _assetViewController;
    Ref<OBObject> _assetHelper;
    Ref<UXViewController> _placeholder;
    Ref<FLTransitioningViewController> _transitioning;
    Weak<FLAssetPresentingViewControllerHoldAnimationAssertion> _holdAnimationAssertion;
    LoadBlock _loadBlock;
    Ref<FLAssetLookup> _assetLookup;
    OBDictionary _openOptions;
    bool _autoOpen = false, _autoDownload = false;
    double _autoOpenDelay = 0;
    ProgressBlock _progressBlock;
    Ref<FLLibraryDownloadStatus> _progressStatus;
    Ref<OBKeyValueObservation> _progressObservation, _stateObservation;
    Weak<OBObject> _minifiedPresenter;
    bool _minifiedBarHidden = false;
    Weak<OBObject> _animator;
    double _coverAspect = 0;
    OBArray _previewActionItems;
    int32_t _assetState = Made;
    uint64_t _stateFlags = 0;
    bool _isResigningActive = false, _willTerminate = false;
    bool _isBeingAddedToParentViewController = true, _isBeingRemovedFromParentViewController = false;
    Ref<FLAssetPresentingFilePresenter> _filePresenter;
    std::function<void(Ref<OBError>)> _errorCloseBlock;
    Ref<OBObject> _sampleToPurchasedMonitor;
    Ref<BCMutableFutureValue> _sampleProfileFuture;
    bool _havePresentedForYouEndOfBookExperience = false;

    // --- Pinch to close (FLAssetPresentingViewController+PinchToClose.cpp) -------------------------------
public:
    // The pinch made with the view; the close it drives and the reader that maps its scale, from a
    // pinch that started a close.
    UXPinchGestureRecognizer* pinchToCloseGR() const noexcept { return _pinchToCloseGR.get(); }
    UXPercentDrivenInteractiveTransition* percentDrivenTransition() const noexcept { return _percentDrivenTransition.get(); }
    OBObject* pinchToCloseDelegate() const noexcept { return _pinchToCloseDelegate.get(); }
    // "handlePinchToCloseGR:": the pinch's action.
    void handlePinchToCloseGR(UXPinchGestureRecognizer* recognizer);
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;
    bool gestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(UXGestureRecognizer* recognizer, UXGestureRecognizer* other) override;
    // The close's progress at a scale: (1 - max(scale, minimum)) x dampening, within 0...1; none when a
    // value is not a finite number.
    static std::optional<double> pinchToCloseProgress(double scale, double minimumScale, double dampening);
    // Whether a pinch released at this velocity (scale per second) and scale finishes the close.
    static bool pinchToCloseReleaseFinishes(double velocity, double scale);
    // Set once a pinch of any container went below scale 1, cleared when a pinch begins.
    static bool interactiveCloseStarted();

private:
    static void registerPinchToClose(OBRegistry& r);
    void setUpPinchToClose(UXView* root);
    void pinchToCloseStart(UXPinchGestureRecognizer* recognizer);
    void pinchToCloseUpdate(UXPinchGestureRecognizer* recognizer);
    void pinchToCloseRelease(UXPinchGestureRecognizer* recognizer);
    // Cancels the pinch's close, first moving a close still at 0 to 0.001.
    void cancelPinchToCloseTransition();
    bool isTransitioningForPinch() const;
    Ref<UXPinchGestureRecognizer> _pinchToCloseGR;
    Ref<UXPercentDrivenInteractiveTransition> _percentDrivenTransition;
    Ref<OBObject> _pinchToCloseDelegate;
};
