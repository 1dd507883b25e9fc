/*
 * Hosts a book's reader inside a container view controller and carries it from first appearance to
 * a close that is reported once. A container starts either with a finished reader, which opens as
 * the view appears, or with a placeholder cover, behind which the book is downloaded if asked,
 * looked up and then swapped in through _transitioning. Both ways meet in willOpen and didOpen,
 * which advance _assetState; the disappearance handlers, or finalizeClose when those were skipped,
 * advance it to CloseReported. _stateFlags marks work in flight, and its Transitioning bit holds
 * back any dismissal until the swap has ended. Asynchronous callbacks take the container weakly
 * and do nothing once it is gone.
 */
#include "app/shell/presenting/FLAssetPresentingViewController.h"

#include "app/shell/flow/FLSnapshotViewController.h"
#include "app/shell/activity/FLUserActivityManager.h"

#include "app/library/booksviews/FLBookshelfDownloadStatuses.h"
#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/mediacore/controllers/VXViewControllerNullAnimationTransitionCoordinator.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/registry/DXAssetProtocol.h"
#include "app/reader/registry/DXAssetViewController.h"
#include "app/shell/flow/FLTransitioningViewController.h"
#include "app/shell/presenting/FLAssetLookup.h"
#include "app/shell/presenting/FLAssetPresentingFilePresenter.h"
#include "app/shell/presenting/FLAssetPresentingViewControllerHoldAnimationAssertion.h"
#include "app/shell/presenting/FLBookCacheController.h"
#include "app/shell/presenting/FLAudiobookOpenAnimator.h"
#include "app/shell/presenting/FLAudiobookSlideOpenAnimator.h"
#include "app/shell/presenting/FLBookFadeOpenAnimator.h"
#include "app/shell/presenting/FLBookReloadAnimator.h"
#include "app/shell/presenting/FLBookSlideOpenAnimator.h"
#include "app/shell/presenting/FLMinifiedPresenting.h"
#include "app/shell/presenting/FLPresenting.h"
#include "app/shell/presenting/FLReaderAssetFields.h"
#include "app/shell/presenting/UXImage+FLGenericBookCover.h"
#include "app/shell/presenting/UXViewController+VXFlowControllerHosting.h"
#include "app/store/FLSampleToPurchaseMonitor.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibrary+BookClose.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"
#include "platform/system/PSAggregateStatistics.h"
#include "platform/ui/UXApplication+WhitePointAdaptivity.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPercentDrivenInteractiveTransition.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXView.h"

#include <filesystem>

OB_REGISTERS(FLAssetPresentingViewController);

namespace {

DXAssetViewController* readerOf(UXViewController* controller) { return DXAssetViewController::of(controller); }

std::string readerAssetID(UXViewController* reader) { return flReaderAssetID(flReaderAssetOf(reader).get()); }
Ref<OBURL> readerAssetURL(UXViewController* reader) { return flReaderAssetURL(flReaderAssetOf(reader).get()); }

// Sends an optional message with a boolean when the reader answers it.
void tellReader(UXViewController* reader, const char* selector, std::optional<bool> flag = std::nullopt) {
    // A reader that does not implement the selector is skipped. The flag has to match the
    // selector's form: "assetViewControllerDidCloseAnimated:" takes one argument and gets a
    // boolean, while "assetViewControllerPrepareForReload" takes none and is sent without it.
    if (!reader || !obRespondsToSelector(reader, obSel(selector))) return;
    if (flag) obSendBoxed(reader, obSel(selector), {OBValue(*flag)});
    else obSendBoxed(reader, obSel(selector));
}

OBUserDefaults* defaults() { return OBUserDefaults::standardUserDefaults(); }

// An open option's value, or none when it is not an object.
Ref<OBObject> optionObject(const OBDictionary& options, std::string_view key) {
    const OBValue* value = options.find(std::string(key));
    return value ? value->object() : nullptr;
}

}  // namespace

// --- Creation ---------------------------------------------------------------------------------------------

Ref<FLAssetPresentingViewController> FLAssetPresentingViewController::initWithAssetID_assetViewController_helper_libraryAssetProvider(
    std::string assetID, UXViewController* reader, OBObject* helper, FLLibrary* provider) {
    Ref<FLAssetPresentingViewController> c = makeController<FLAssetPresentingViewController>();
    c->_assetViewController = reader;
    c->_assetHelper = helper;
    // The delegate is set before the container can appear, so it is in place by the time willOpen
    // asks the reader to open.
    if (DXAssetViewController* r = readerOf(reader)) r->setAssetViewControllerDelegate(c.get());
    c->commonSetUp(std::move(assetID), provider, reader);
    return c;
}

Ref<FLAssetPresentingViewController>
FLAssetPresentingViewController::initWithAssetID_placeholderViewController_holdAnimationAssertion_libraryAssetProvider(
    std::string assetID, UXViewController* placeholder, OBObject* assertion, FLLibrary* provider) {
    // No reader exists yet on this path. _assetViewController stays null, so the appearance
    // handlers skip the opening, and viewDidAppear turns to automatic opening or downloading
    // instead.
    Ref<FLAssetPresentingViewController> c = makeController<FLAssetPresentingViewController>();
    c->_placeholder = placeholder;
    // The assertion is kept weakly: the swap waits for it only while somebody else holds on to it.
    // Any other kind of object is ignored, and the swap then waits for nothing.
    if (auto* hold = dynamic_cast<FLAssetPresentingViewControllerHoldAnimationAssertion*>(assertion))
        c->_holdAnimationAssertion = Weak<FLAssetPresentingViewControllerHoldAnimationAssertion>(hold);
    c->commonSetUp(std::move(assetID), provider, placeholder);
    if (placeholder) c->setPreferredContentSize(placeholder->preferredContentSize());
    return c;
}

Ref<FLAssetPresentingViewController> FLAssetPresentingViewController::makeWithAssetID_placeholder(std::string assetID,
                                                                                               UXViewController* placeholder) {
    return initWithAssetID_placeholderViewController_holdAnimationAssertion_libraryAssetProvider(std::move(assetID), placeholder, nullptr,
                                                                                                FLLibrary::defaultLibrary().get());
}

// Shared by both creation paths. The observers registered here name their selectors as strings,
// which have to match the names given to the runtime in obRegister; removeObserver in the
// destructor undoes them together.
void FLAssetPresentingViewController::commonSetUp(std::string assetID, FLLibrary* provider, UXViewController* content) {
    registerLastBookDefaults();
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->addObserver_selector_name_object(this, OB_SEL("_applicationDidBecomeActive:"), UXApplicationDidBecomeActiveNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("_applicationWillResignActive:"), UXApplicationWillResignActiveNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("_applicationWillTerminate:"), UXApplicationWillTerminateNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("_applicationWillEnterForeground:"), UXApplicationWillEnterForegroundNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("_libraryDownloadStatusChanged:"), FLLibraryDownloadStatusNotification, nullptr);
    _assetID = std::move(assetID);
    // The library is held weakly, so provider() and libraryAsset() can answer null at any later
    // moment and their callers check for that.
    _provider = Weak<OBObject>(provider);
    _sampleProfileFuture = BCMutableFutureValue::make();
    // The content sits in a child controller of its own, so cover, still picture and reader can be
    // exchanged inside it while this container keeps its place in the hierarchy. The
    // didMoveToParentViewController call completes the containment that addChildViewController
    // began.
    _transitioning = FLTransitioningViewController::initWithContentViewController(content);
    addChildViewController(_transitioning.get());
    _transitioning->didMoveToParentViewController(this);
    // Starts as true so that the first appearance counts as an opening. viewDidAppear clears it
    // once there is a parent, and later appearances, such as after another screen covered the
    // book, do not open it again.
    _isBeingAddedToParentViewController = true;
}

// The order matters: notifications and download observations stop first, then the reader loses its
// delegate, and only then does finalizeClose close the reader, so that closing cannot call back
// into a container being destroyed.
FLAssetPresentingViewController::~FLAssetPresentingViewController() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    setProgressStatus(nullptr);
    // The delegate is cleared only when it still points here. A reader that has meanwhile been
    // given another delegate keeps that one.
    if (DXAssetViewController* r = readerOf(_assetViewController.get()); r && r->assetViewControllerDelegate().get() == this)
        r->setAssetViewControllerDelegate(nullptr);
    if (_sampleProfileFuture) _sampleProfileFuture->cancel();
    // A container going away after a pinch or a removal without disappearance still reports its close.
    finalizeClose();
    if (_filePresenter) _filePresenter->deactivate();
    forgetBuyButton();
}

Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> FLAssetPresentingViewController::holdAnimationAssertion() {
    return FLAssetPresentingViewControllerHoldAnimationAssertion::make();
}

// The future and its lookup are tied both ways: the lookup's completion resolves the future, and
// the callback added at the end keeps the lookup alive and passes a cancellation on to it.
Ref<BCMutableFutureValue> FLAssetPresentingViewController::futureViewControllerWithAssetID_libraryAssetProvider_options(
    const std::string& assetID, FLLibrary* provider, const OBDictionary& options) {
    Ref<BCMutableFutureValue> future = BCMutableFutureValue::make();
    Weak<FLLibrary> weakProvider(provider);
    Ref<FLAssetLookup> lookup = FLAssetLookup::assetLookupWithID_options_completion(
        assetID, options, [future, assetID, weakProvider, options](Ref<OBObject> controller, Ref<OBObject> helper, Ref<OBError> error) {
            auto* reader = dynamic_cast<UXViewController*>(controller.get());
            // A reader without a helper counts as a failure, like no reader at all. The future
            // then resolves with an empty value and whatever error the lookup gave, which may be
            // null.
            if (!reader || !helper) {
                future->set_error(OBValue(), error.get());
                return;
            }
            Ref<FLAssetPresentingViewController> container =
                initWithAssetID_assetViewController_helper_libraryAssetProvider(assetID, reader, helper.get(), weakProvider.lock().get());
            // The options go in before the container is handed out, because willOpen reads the
            // start location from them at the first appearance.
            container->setOpenOptions(options);
            future->set_error(OBValue(Ref<OBObject>(container)), error.get());
        });
    future->get([lookup](const OBValue&, OBError* error) {
        // Every resolution of the future reaches this callback, so domain and code are both
        // compared; only a cancellation stops the lookup.
        if (error && error->domain() == BCFutureErrorDomain && error->code() == BCFutureErrorCancelled) lookup->cancel();
    });
    return future;
}

// Chooses the animator by asset type. The large cover matters for one case only, an audiobook
// being opened; an audiobook closing with largeCover true still gets FLAudiobookOpenAnimator. A
// null asset gives an empty type and so falls through to the book slide.
Ref<OBObject> FLAssetPresentingViewController::animatorForAsset_opening_largeCover(OBObject* asset, bool opening, bool largeCover) {
    // The asset types the PDF and audiobook plug-ins answer (the plug-ins are other libraries).
    static constexpr std::string_view pdfType = "application/pdf", audiobookType = "audiobook";
    const std::string type = asset ? flReaderAssetType(asset) : std::string();
    if (type == pdfType) return FLBookFadeOpenAnimator::initOpening(opening);
    if (type == audiobookType) {
        if (opening && largeCover) return FLAudiobookSlideOpenAnimator::initOpening(true);
        return FLAudiobookOpenAnimator::initOpening(opening);
    }
    return FLBookSlideOpenAnimator::initOpening(opening);
}

// --- FLAssetPresenting ------------------------------------------------------------------------------------

void FLAssetPresentingViewController::assetPresenterChangeToLocation(OBObject* location) {
    if (DXAssetViewController* r = readerOf(_assetViewController.get())) r->openToLocation_animated(location, true);
}

void FLAssetPresentingViewController::assetPresenterUpdateToolbars() {
    if (DXAssetViewController* r = readerOf(_assetViewController.get())) r->assetViewControllerUpdateToolbars();
}

// The option counts only if the object can report its frame; otherwise the answer is null, as if
// no source had been given.
Ref<OBObject> FLAssetPresentingViewController::assetPresenterCoverAnimationSource() const {
    Ref<OBObject> source = optionObject(_openOptions, FLBookPresentingCoverAnimationSource);
    return source && obRespondsToSelector(source.get(), obSel("coverAnimationSourceFrame")) ? source : nullptr;
}
// Answers -1 as long as the reader should not influence the display: before opening was asked for,
// while the animator says its content is not yet revealed, and when there is no reader. An
// animator that does not answer isContentRevealed does not hold the style back.
int64_t FLAssetPresentingViewController::whitePointAdaptivityStylingPrimitiveStyle() const {
    static const OBSel revealed = obSel("isContentRevealed");
    Ref<OBObject> animator = _animator.lock();
    if (_assetState == Made || (animator && obRespondsToSelector(animator.get(), revealed) && !obSend<bool>(animator.get(), revealed))) return -1;
    DXAssetViewController* r = readerOf(_assetViewController.get());
    return r ? r->assetViewControllerWhitePointAdaptivityStyle() : -1;
}

Ref<OBObject> FLAssetPresentingViewController::assetPresenterCoverSource() const { return optionObject(_openOptions, FLBookPresentingCoverSource); }
Ref<OBObject> FLAssetPresentingViewController::assetPresenterCoverImage() const { return optionObject(_openOptions, FLBookPresentingCoverImage); }

void FLAssetPresentingViewController::reportDownloadProgress(double progress, bool completed) {
    if (_progressBlock) _progressBlock(progress, completed);
}

Ref<OBObject> FLAssetPresentingViewController::assetViewControllerMinifiedBarButtonItem(OBObject*) {
    Ref<OBObject> mini = minifiedPresenter();
    static const OBSel item = obSel("minifiedPresenterBarButtonItem");
    return mini && obRespondsToSelector(mini.get(), item) ? obSendBoxed(mini.get(), item).object() : nullptr;
}

// --- Collaborators ------------------------------------------------------------------------------------------

Ref<FLLibrary> FLAssetPresentingViewController::provider() const { return Ref<FLLibrary>(dynamic_cast<FLLibrary*>(_provider.lock().get())); }

// Looks the asset up again on each call, so changes such as a sample becoming a purchase are seen.
// The result is null when the library is gone or the identifier is empty. As the library method's
// name says, this belongs on the main queue.
Ref<FLLibraryAsset> FLAssetPresentingViewController::libraryAsset() const {
    Ref<FLLibrary> library = provider();
    return library && !_assetID.empty() ? library->libraryAssetOnMainQueueWithAssetID(_assetID) : nullptr;
}

// Found by walking up the ancestors at the time of the call, so it is null while the container is
// outside a hierarchy. The const_cast is there because the lookup takes a non-const controller.
Ref<OBObject> FLAssetPresentingViewController::presenterObject() const {
    return Ref<OBObject>(vxAncestorFlowControllerConformingToProtocol(const_cast<FLAssetPresentingViewController*>(this), FLPresentingProtocolName));
}

void FLAssetPresentingViewController::tellMinifiedPresenter(std::string_view selector) {
    Ref<OBObject> mini = minifiedPresenter();
    const OBSel sel = obSel(selector);
    if (mini && obRespondsToSelector(mini.get(), sel)) obSendBoxed(mini.get(), sel, {OBValue(_assetID)});
}

// --- Views and appearance -------------------------------------------------------------------------------------

void FLAssetPresentingViewController::impl_loadView() {
    // The starting size is provisional: both views have flexible width and height and follow
    // whatever size the parent gives. The content must take the root's bounds before it is added,
    // as flexible resizing keeps the margins it starts with.
    Ref<UXView> root = UXView::make({{0, 0}, {320, 480}});
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    setView(root.get());
    UXView* content = _transitioning->view();
    content->setFrame(root->bounds());
    content->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    root->addSubview(content);
    setUpPinchToClose(root.get());
    // Until the reader arrives the shelf may show around the cover, whose size is known once its view loaded.
    root->setOpaque(bool(_assetViewController));
    if (_placeholder) {
        _placeholder->loadViewIfNeeded();
        setPreferredContentSize(_placeholder->preferredContentSize());
    }
}

// Opens a reader that was there from the start. With a placeholder the reader is still null here,
// and swapToReader performs the same two steps, timer and willOpen, later.
void FLAssetPresentingViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    if (_placeholder)
        if (UXNavigationController* nav = navigationController()) nav->setNavigationBarHidden_animated(true, false);
    if (_isBeingAddedToParentViewController && _assetViewController) {
        // The timer goes first because it records the opening as unconfirmed. If the process dies
        // inside willOpen, the next launch finds that record and does not return to the book.
        startSuccessfullyOpenedTimer();
        willOpen(animated);
    }
}

// Decides how the opening goes on. A reader already present is simply reported as open. Otherwise
// a local book with _autoOpen loads, at once or after _autoOpenDelay, and anything else downloads
// if _autoDownload is set; with neither, the placeholder stays.
void FLAssetPresentingViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (UXNavigationController* nav = navigationController()) nav->setNavigationBarHidden_animated(true, false);
    if (!_isBeingAddedToParentViewController) return;
    if (parentViewController()) _isBeingAddedToParentViewController = false;
    if (_assetViewController) {
        didOpen(animated);
        return;
    }
    Ref<FLLibraryAsset> asset = libraryAsset();
    // Only a local asset is loaded directly. With _autoOpen set but the book not local, control
    // falls through to the download below, which performs the opening itself once it resolves.
    if (_autoOpen && asset && asset->state() == FLAssetStateLocal) {
        if (_autoOpenDelay <= 0) return load();
        Weak<FLAssetPresentingViewController> weak(this);
        obDispatchAfterSeconds(_autoOpenDelay, obDispatchGetMainQueue(), [weak] {
            // The container may have been dismissed during the delay; the weak reference then
            // makes this a no-op.
            if (Ref<FLAssetPresentingViewController> self = weak.lock()) self->load();
        });
        return;
    }
    if (_autoDownload) autoDownloadThenOpen();
}

// Fetches the book through the library and then opens it if _autoOpen is set. Progress arrives
// from the status observation while the library works, and the final report comes from the
// resolved closure, which has to run on the main queue.
void FLAssetPresentingViewController::autoDownloadThenOpen() {
    _stateFlags |= Downloading;
    setProgressStatus(FLBookshelfDownloadStatuses::shared()->statusForAssetID(_assetID).get());
    const bool downloading = _progressStatus && _progressStatus->state() == 4;
    // The first report is sent straight away so that the listener has a starting value. Outside
    // state 4 that value is 0, whatever number the status holds.
    reportDownloadProgress(downloading ? _progressStatus->progressValue() : 0, false);
    Ref<FLLibrary> library = provider();
    Ref<FLLibraryAsset> asset = libraryAsset();
    Weak<FLAssetPresentingViewController> weak(this);
    auto resolved = [weak](bool local) {
        Ref<FLAssetPresentingViewController> self = weak.lock();
        if (!self) return;
        // Success reports (1.0, true) and failure (0.0, false). A failure still goes on to load()
        // when _autoOpen is set; if the lookup then yields no reader, loadWith dismisses the
        // container.
        self->reportDownloadProgress(local ? 1.0 : 0.0, local);
        // The complement is taken on a 64-bit value, the width of _stateFlags, so exactly this one
        // bit is cleared and the others survive.
        self->_stateFlags &= ~uint64_t(Downloading);
        if (self->_autoOpen) {
            self->_stateFlags |= AutoOpening;
            self->load();
        }
    };
    const bool resolving = library && asset && library->resolveLibraryAsset_completion(asset.get(), [resolved](Ref<OBObject> local, Ref<OBError> error) {
        const bool ok = local && !error;
        // The completion may arrive on another queue, so the outcome is reduced to a boolean and
        // carried to the main queue before it touches the container.
        obDispatchAsync(obDispatchGetMainQueue(), [resolved, ok] { resolved(ok); });
    });
    // A book no source needs to fetch is as local as it will get.
    if (!resolving) resolved(asset && asset->state() == FLAssetStateLocal);
}

void FLAssetPresentingViewController::impl_willMoveToParentViewController(UXViewController* parent) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("willMoveToParentViewController:"), parent);
    // A null parent means removal. The disappearance handlers read this flag to tell a real close
    // from the view merely being covered; didMoveToParentViewController resets it.
    _isBeingRemovedFromParentViewController = parent == nullptr;
    // Looked up from the new parent, as the container is not attached to it yet. The reference is
    // not cleared on removal, when the ancestors are no longer there to search.
    if (parent) _minifiedPresenter = Weak<OBObject>(vxAncestorFlowControllerConformingToProtocol(parent, FLMinifiedPresentingProtocolName));
}

void FLAssetPresentingViewController::impl_didMoveToParentViewController(UXViewController* parent) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("didMoveToParentViewController:"), parent);
    _isBeingRemovedFromParentViewController = false;
    // The toolkit's removal ends with this call: a close that skipped the disappearance is finalised here.
    if (!parent) finalizeClose();
}

void FLAssetPresentingViewController::impl_preferredContentSizeDidChange(UXViewController* child) {
    // Only the placeholder's size is passed on. Changes reported by other children, the reader
    // included, leave the container's preferred size alone.
    if (child && child == _placeholder.get()) setPreferredContentSize(child->preferredContentSize());
}

UXViewController* FLAssetPresentingViewController::impl_childForStatusBar() { return _transitioning.get(); }

// During the swap the toolkit's resize does not reach the cover and the book being exchanged: they take the new
// size once the size transition ends.
void FLAssetPresentingViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size, coordinator);
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    // Outside a swap the normal resizing is enough. The coordinator is also checked, since the new
    // frames are set from its completion.
    if (!(_stateFlags & Transitioning) || !transition) return;
    Weak<FLAssetPresentingViewController> weak(this);
    transition->animateAlongsideTransition_completion([](UXViewControllerTransitionCoordinatorContext*) {}, [weak, size](UXViewControllerTransitionCoordinatorContext*) {
        Ref<FLAssetPresentingViewController> self = weak.lock();
        if (!self) return;
        for (UXViewController* c : {self->_placeholder.get(), self->_assetViewController.get()})
            if (c && c->isViewLoaded()) c->view()->setFrame({{0, 0}, size});
    });
}

// Brings the reader to the container's size when the two differ at the end of a transition. For
// example, a reader laid out at 320 by 480 in a container of 768 by 1024 is told of the change and
// then resized; with equal bounds nothing happens.
void FLAssetPresentingViewController::transitionContextWillCompleteTransitionInContainerView(UXView* containerView) {
    UXViewController* reader = _assetViewController.get();
    if (!reader || !containerView || !reader->isViewLoaded()) return;
    const GFRect bounds = containerView->bounds();
    if (reader->view()->bounds() == bounds) return;
    // This change has no animation of its own, so a coordinator that animates nothing stands in.
    // The calls follow the usual order: the reader hears of the new size and registers its blocks,
    // the frame changes, the alongside blocks run, and the completions come last.
    Ref<VXViewControllerNullAnimationTransitionCoordinator> coordinator = VXViewControllerNullAnimationTransitionCoordinator::make();
    coordinator->setContainerView(containerView);
    reader->viewWillTransitionToSize_withTransitionCoordinator(bounds.size, coordinator.get());
    reader->view()->setFrame(bounds);
    coordinator->_runAlongsideAnimations();
    coordinator->_runAlongsideCompletionsAfterCommit();
}

// Moves the observation from the old download status to the new one. Passing null just stops
// observing, which the destructor relies on. Setting the same status again returns early and keeps
// the observations running.
void FLAssetPresentingViewController::setProgressStatus(FLLibraryDownloadStatus* status) {
    if (status == _progressStatus.get()) return;
    // The old observations end before _progressStatus changes, so no callback for the previous
    // status can report the new one's progress.
    if (_progressObservation) _progressObservation->invalidate();
    if (_stateObservation) _stateObservation->invalidate();
    _progressObservation = _stateObservation = nullptr;
    _progressStatus = status;
    if (!status) return;
    setBuyButtonProgress(status->progressValue());
    Weak<FLAssetPresentingViewController> weak(this);
    _progressObservation = obObserve(status, "progressValue", 0, [weak](OBObject*, const OBDictionary&) {
        Ref<FLAssetPresentingViewController> self = weak.lock();
        // The current status is read again instead of trusting the change that fired: progress
        // counts only in state 4 and is always reported as not completed. Completion comes from
        // autoDownloadThenOpen.
        if (self && self->_progressStatus && self->_progressStatus->state() == 4)
            self->reportDownloadProgress(self->_progressStatus->progressValue(), false);
    });
    // A change of state alone reports nothing: the next progress or the resolution does.
    _stateObservation = obObserve(status, "state", 0, [](OBObject*, const OBDictionary&) {});
}

// --- Loading the book behind its cover ---------------------------------------------------------------------

void FLAssetPresentingViewController::load() {
    Weak<FLAssetPresentingViewController> weak(this);
    // The block is copied before it is called, because its completion clears _loadBlock and may do
    // so before the call returns. The copy keeps the running block alive until then.
    if (LoadBlock block = _loadBlock) {
        block([weak](Ref<OBObject> controller, Ref<OBObject> helper, Ref<OBObject>) {
            if (Ref<FLAssetPresentingViewController> self = weak.lock()) {
                self->loadWith(controller, helper);
                // A load block serves for one load; a later load() goes through the ordinary
                // lookup.
                self->_loadBlock = nullptr;
            }
        });
        return;
    }
    // The lookup is stored so that finishDismissal can cancel it if the user leaves before the
    // book is ready.
    _assetLookup = FLAssetLookup::assetLookupWithID_options_completion(_assetID, _openOptions, [weak](Ref<OBObject> controller, Ref<OBObject> helper, Ref<OBError>) {
        if (Ref<FLAssetPresentingViewController> self = weak.lock()) self->loadWith(controller, helper);
    });
}

// Takes the result of a load and prepares the swap in two waits: first for the hold assertion, if
// it is still alive, then for the fade of the views the placeholder names. Either wait is skipped
// when there is nothing to wait for.
void FLAssetPresentingViewController::loadWith(Ref<OBObject> controller, Ref<OBObject> helper) {

    Ref<UXViewController> reader(dynamic_cast<UXViewController*>(controller.get()));
    // Without both a reader and a helper there is nothing to show behind the cover, so the
    // container leaves.
    if (!reader || !helper) return vx_dismissAnimated(true);
    static const OBSel topViews = obSel("coverAnimationHostTopViewsToFadeOut");
    static const OBSel sourceFor = obSel("coverAnimationHostSourceForItem:");
    OBArray fade;
    if (_placeholder && obRespondsToSelector(_placeholder.get(), topViews)) {
        OBValue views = obSendBoxed(_placeholder.get(), topViews);
        if (views.isArray()) fade = views.array();
    }
    Ref<OBObject> coverSource = _placeholder && obRespondsToSelector(_placeholder.get(), sourceFor)
                                    ? obSendBoxed(_placeholder.get(), sourceFor, {OBValue(_assetID)}).object()
                                    : nullptr;
    Weak<FLAssetPresentingViewController> weak(this);
    // The container is captured weakly but reader and helper strongly. They are stored in the
    // container only in swapToReader, so during the fade and the hold this closure is what keeps
    // them alive.
    auto swap = [weak, reader, helper, coverSource] {
        if (Ref<FLAssetPresentingViewController> self = weak.lock()) self->swapToReader(reader, helper, coverSource);
    };
    auto fadeThenSwap = [fade, swap] {
        // With no views to fade the swap starts immediately instead of after 0.2 seconds of an
        // empty animation.
        if (fade.empty()) return swap();
        UXView::animateWithDuration_animations_completion(
            0.2,
            [fade] {
                for (const OBValue& v : fade)
                    if (auto view = v.objectAs<UXView>()) view->setAlpha(0);
            },
            [swap](bool) { swap(); });
    };
    if (Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> hold = _holdAnimationAssertion.lock()) {
        // The result is ignored: a value and an error both release the swap. The hop to the main
        // queue is needed because views change next and the future may resolve elsewhere.
        hold->future()->get([fadeThenSwap](const OBValue&, OBError*) {
            obDispatchAsync(obDispatchGetMainQueue(), fadeThenSwap);
        });
        return;
    }
    fadeThenSwap();
}

// Puts the reader in place of the cover. Reader, helper, delegate and animator are all set before
// willOpen, which uses the first two and may make the reader report its content to the animator at
// once.
void FLAssetPresentingViewController::swapToReader(Ref<UXViewController> reader, Ref<OBObject> helper, Ref<OBObject> coverSource) {

    _assetViewController = reader;
    _assetHelper = helper;
    startSuccessfullyOpenedTimer();
    DXAssetViewController* r = readerOf(reader.get());
    if (r) r->setAssetViewControllerDelegate(this);
    Ref<OBObject> animator = swapAnimator(reader.get(), coverSource);
    if (r) r->setContentOpenAnimator(animator);
    setAssetPresenterAnimator(animator.get());
    willOpen(true);
    // From here until readerTransitionDidEnd a dismissal returns without effect, since removing
    // the container in mid-swap would leave the transition without its views.
    _stateFlags |= Transitioning;
    Ref<OBObject> presenter = presenterObject();
    if (FLPresenting* p = FLPresenting::of(presenter.get())) p->presenterVisibleViewControllerWillChangeAnimated(true);
    Weak<FLAssetPresentingViewController> weak(this);
    _transitioning->transitionToContentViewController_withTransition_completion(reader.get(), animator.get(), [weak, animator]() mutable {
        Ref<FLAssetPresentingViewController> self = weak.lock();
        // The capture is dropped by hand because the closure may outlive the transition, and the
        // animator's assertions would then keep the wallpaper paused.
        animator = nullptr;  // with it goes the wallpaper's pause
        if (self) self->readerTransitionDidEnd(true);
    });
}

// The common end of a first swap and of a reload. The reader lets go of the animator, the
// presenter hears the matching DidChange for its WillChange, and didOpen marks the book as open.
void FLAssetPresentingViewController::readerTransitionDidEnd(bool animated) {
    _minifiedBarHidden = false;
    if (DXAssetViewController* r = readerOf(_assetViewController.get())) r->setContentOpenAnimator(nullptr);
    Ref<OBObject> presenter = presenterObject();
    if (FLPresenting* p = FLPresenting::of(presenter.get())) p->presenterVisibleViewControllerDidChangeAnimated(animated);
    didOpen(animated);
    if (isViewLoaded()) view()->setOpaque(true);
    // The Transitioning bit must be cleared before the deferred close below, because
    // vx_dismissAnimated does nothing while it is set.
    _stateFlags &= ~uint64_t(AutoOpening | Transitioning);
    // A close asked for during the swap was only recorded and is carried out now. The exchange
    // empties _errorCloseBlock before the block runs, so it runs once even if it leads back here.
    if (_stateFlags & CloseRequested) {
        vx_dismissAnimated(true);
        if (auto block = std::exchange(_errorCloseBlock, nullptr)) block(nullptr);
    }
}

// --- Reloading the bought book in place of its sample ----------------------------------------------------

void FLAssetPresentingViewController::reload(std::function<void()> completion) {
    UXViewController* old = _assetViewController.get();
    if (!old) return;
    // The picture is taken before the reader is told to close, while its pages are still on
    // screen. It then covers the time until the new reader arrives.
    Ref<FLSnapshotViewController> still = FLSnapshotViewController::initWithViewController(old);
    tellReader(old, "assetViewControllerPrepareForReload");
    if (DXAssetViewController* r = readerOf(old)) r->close(false);
    tellReader(old, "assetViewControllerDidCloseAnimated:", false);
    _transitioning->setContentViewController(still.get());
    Weak<FLAssetPresentingViewController> weak(this);
    // The lookup waits for the caches to be cleared, so that the new reader is not built from what
    // was cached for the sample. The reader is kept until then because clearBookCaches takes its
    // key from it.
    clearBookCaches([weak, completion] {
        Ref<FLAssetPresentingViewController> self = weak.lock();
        if (!self) return;
        if (DXAssetViewController* r = readerOf(self->_assetViewController.get()); r && r->assetViewControllerDelegate().get() == self.get())
            r->setAssetViewControllerDelegate(nullptr);
        self->_assetViewController = nullptr;
        self->_assetHelper = nullptr;
        // No open options are passed here, unlike in load(): they belonged to the first opening.
        self->_assetLookup = FLAssetLookup::assetLookupWithID_options_completion(
            self->_assetID, {}, [weak, completion](Ref<OBObject> controller, Ref<OBObject> helper, Ref<OBError>) {
                if (Ref<FLAssetPresentingViewController> self = weak.lock()) self->reloadWith(controller, helper, completion);
            });
    });
}

void FLAssetPresentingViewController::reloadWith(Ref<OBObject> controller, Ref<OBObject> helper, std::function<void()> completion) {
    _assetLookup = nullptr;
    Ref<UXViewController> reader(dynamic_cast<UXViewController*>(controller.get()));
    // The bought book cannot be made: the sample it replaced is closed already, so the container goes.
    if (!reader || !helper) {
        // With _assetViewController null, the disappearance handlers and finalizeClose return
        // early, so the close has to be reported to the activity manager and the library right
        // here, before the dismissal.
        _assetState = CloseReported;
        FLUserActivityManager::sharedInstance()->stopReadingCurrentAsset();
        reportCloseToLibrary();
        vx_dismissAnimated(true);
        if (completion) completion();
        return;
    }
    _assetViewController = reader;
    _assetHelper = helper;
    DXAssetViewController* r = readerOf(reader.get());
    if (r) r->setAssetViewControllerDelegate(this);
    // As in swapToReader, reader, helper and delegate are in place before the opening starts. The
    // flag false asks for an opening without animation, since the still picture hides it.
    willOpen(false);
    _stateFlags |= Transitioning;
    Ref<OBObject> presenter = presenterObject();
    if (FLPresenting* p = FLPresenting::of(presenter.get())) p->presenterVisibleViewControllerWillChangeAnimated(false);
    // The bought book goes in under the still picture of the sample, which fades once the book reports its content.
    Ref<FLBookReloadAnimator> animator = FLBookReloadAnimator::make();
    if (r) r->setContentOpenAnimator(animator);
    Weak<FLAssetPresentingViewController> weak(this);
    _transitioning->transitionToContentViewController_withTransition_completion(reader.get(), animator.get(), [weak, completion, animator]() mutable {
        animator = nullptr;  // held until the swap ends
        if (Ref<FLAssetPresentingViewController> self = weak.lock()) self->readerTransitionDidEnd(false);
        if (completion) completion();
    });
}

// The animator of the swap: the reader reports its content to it, and it keeps the home screen's wallpaper
// still while the book replaces the cover.
Ref<OBObject> FLAssetPresentingViewController::swapAnimator(UXViewController* reader, const Ref<OBObject>& coverSource) {
    static const OBSel largeCover = obSel("coverAnimationSourceUseLargeCover");
    static const OBSel image = obSel("coverAnimationSourceImage");
    static const OBSel frame = obSel("coverAnimationSourceFrame");
    OBObject* source = coverSource.get();
    // A cover source is optional and so is each of its answers. Without one, or without this
    // answer, the cover counts as not large.
    const bool large = source && obRespondsToSelector(source, largeCover) && obSendBoxed(source, largeCover).boolValue();
    Ref<OBObject> animator = animatorForAsset_opening_largeCover(flReaderAssetOf(reader).get(), true, large);
    auto* open = dynamic_cast<FLBookOpenAnimator*>(animator.get());
    // Everything below configures a book open animator. Another kind of animator is returned as it
    // was made.
    if (!open) return animator;
    Ref<UXImage> cover = source && obRespondsToSelector(source, image) ? obSendBoxed(source, image).objectAs<UXImage>() : nullptr;
    // A book without art still turns from a cover: the one drawn for it, as large as the placeholder.
    if (!cover || cover->size().width <= 0 || cover->size().height <= 0)
        cover = fl_genericCoverImageForLibraryAsset_size(libraryAsset().get(), isViewLoaded() ? view()->bounds().size : UXScreen::mainScreen()->bounds().size);
    open->setCoverImage(cover);
    if (source && obRespondsToSelector(source, frame)) {
        // The frame is asked for when the animator needs it, since the source may have moved by
        // then. The source is held weakly, and an empty rectangle is returned once it is gone.
        Weak<OBObject> weakSource(source);
        open->setClosedCoverFrameBlock([weakSource] {
            Ref<OBObject> s = weakSource.lock();
            return s ? obSend<GFRect>(s.get(), frame) : GFRect{};
        });
    }
    open->setSkipZoomPhase(true);
    // The pause lasts as long as the animator holds the assertion. That is why the swap's
    // completion releases the animator explicitly.
    open->setAssertions({VXTilehomeWallpaperManager::sharedManager()->pauseAnimation()});
    return animator;
}

// --- Opening ---------------------------------------------------------------------------------------------------

void FLAssetPresentingViewController::willOpen(bool animated) {
    FLBookCacheController::sharedInstance()->setMetadataForAssetID_withHelper(_assetID, _assetHelper.get());
    FLUserActivityManager::sharedInstance()->startReadingAsset(libraryAsset().get());
    _assetState = AskedToOpen;
    Ref<FLLibraryAsset> asset = libraryAsset();
    // Read from the library at each opening, so an end-of-book experience already shown for this
    // book in an earlier session is not offered again.
    _havePresentedForYouEndOfBookExperience = asset && asset->valueForKey(kFLLibraryAssetDidRunForYouEndOfBookExperienceKey).boolValue();
    // The previous presenter is deactivated before it is replaced; a reload comes through here a
    // second time with the presenter of the sample still set.
    if (_filePresenter) _filePresenter->deactivate();
    _filePresenter = FLAssetPresentingFilePresenter::initWithViewController(this);
    DXAssetViewController* r = readerOf(_assetViewController.get());
    if (!r) return;
    Ref<OBObject> location = optionObject(_openOptions, FLAssetPresentingOpenLocationKey);
    // A location in the options replaces the plain opening, it does not follow it: the reader gets
    // one of the two calls.
    if (location) r->openToLocation_animated(location.get(), animated);
    else r->open(animated);
}

// Records the opening in the library and tells the reader and the minified presenter. _assetState
// becomes Open before any of them is told, so whoever asks back sees the finished state.
void FLAssetPresentingViewController::didOpen(bool animated) {
    if (Ref<FLLibrary> library = provider()) library->updateLibraryAssetWithID_withLastOpenDate(_assetID, OBDate::now());
    _assetState = Open;
    tellReader(_assetViewController.get(), "assetViewControllerDidOpenAnimated:", animated);
    tellMinifiedPresenter("minifiedPresenterDidOpenAssetID:");
    // The reader's white point (a PDF's reading style) reaches the display once it shows.
    updateWhitePointAdaptivityStyle();
    Ref<FLLibraryAsset> asset = libraryAsset();
    // Purchases are watched only for a sample. After a reload didOpen runs again, and for a bought
    // book isSample is false, so no new monitor is made.
    if (asset && asset->isSample()) {
        Weak<FLAssetPresentingViewController> weak(this);
        _sampleToPurchasedMonitor = FLSampleToPurchaseMonitor::initWithAssetID_notify(_assetID, [weak](FLLibraryAsset*) {
            Ref<FLAssetPresentingViewController> self = weak.lock();
            if (!self) return;
            self->_sampleToPurchasedMonitor = nullptr;
            // The bought book replaces the sample only while it is still open.
            if (self->_assetState == Open) self->reload(nullptr);
        });
    }
}

// --- Closing ---------------------------------------------------------------------------------------------------

void FLAssetPresentingViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // A pinch's close is left to the removal's finalisation.
    if (!_isBeingRemovedFromParentViewController || !_assetViewController || _percentDrivenTransition) return;
    // A deliberate close forgets the last book. While the application terminates it is kept, so
    // the next launch can return to it.
    if (!_willTerminate) updateLastBook(std::nullopt);
    _assetState = Closed;
    if (DXAssetViewController* r = readerOf(_assetViewController.get())) r->close(animated);
}

void FLAssetPresentingViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidDisappear:"), animated);
    // The condition is the same as in viewWillDisappear, so the two halves of the close run
    // together or both leave the work to finalizeClose.
    if (!_isBeingRemovedFromParentViewController || !_assetViewController || _percentDrivenTransition) return;
    tellMinifiedPresenter("minifiedPresenterDidCloseAssetID:");
    tellReader(_assetViewController.get(), "assetViewControllerDidCloseAnimated:", animated);
    // Marking the close as reported is what keeps finalizeClose, which runs right after when the
    // parent becomes null, from closing and reporting again.
    _assetState = CloseReported;
    clearBookCaches(nullptr);
    FLUserActivityManager::sharedInstance()->stopReadingCurrentAsset();
    reportCloseToLibrary();
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLBookDidCloseNotificationName, this);
    // Makes the container ready for another round: if the same instance is added again, its next
    // appearance counts as an opening.
    _isBeingAddedToParentViewController = true;
}

// Completes whatever part of the close has not happened, going by _assetState, and may be called
// repeatedly. After a pinch the state is Open, so both stages run; after viewWillDisappear alone
// it is Closed, so only the report runs; at CloseReported both are skipped. The comparisons depend
// on the states being declared in the order of the book's life.
void FLAssetPresentingViewController::finalizeClose() {
    if (!_assetViewController) return;
    if (_assetState <= Open) {
        if (!_willTerminate) updateLastBook(std::nullopt);
        if (DXAssetViewController* r = readerOf(_assetViewController.get())) {
            // The reading state is saved while the reader is still open, ahead of the close.
            r->saveState();
            r->close(false);
        }
        _assetState = Closed;
    }
    if (_assetState <= Closed) {
        tellMinifiedPresenter("minifiedPresenterDidCloseAssetID:");
        tellReader(_assetViewController.get(), "assetViewControllerDidCloseAnimated:", false);
        _assetState = CloseReported;
        clearBookCaches(nullptr);
        reportCloseToLibrary();
    }
    _sampleToPurchasedMonitor = nullptr;
}

void FLAssetPresentingViewController::reportCloseToLibrary() {
    if (Ref<FLLibrary> library = provider()) FLLibraryDidCloseLibraryAsset(library.get(), libraryAsset().get());
}

// Clears the cached data of the current reader's book one second later, then calls the completion.
// With no key there is nothing to clear, and the completion runs at once, before this call
// returns.
void FLAssetPresentingViewController::clearBookCaches(std::function<void()> completion) {
    // The key is read now and captured by value, because the reader may have been replaced or
    // released when the delay ends.
    const std::string key = readerAssetID(_assetViewController.get());
    if (key.empty()) {
        if (completion) completion();
        return;
    }
    obDispatchAfterSeconds(1, obDispatchGetMainQueue(), [key, completion] {
        if (FLBookProtocolCache* cache = FLBookProtocolCache::sharedInstance()) cache->clearCacheForDatabaseKey(key);
        if (completion) completion();
    });
}

// --- Dismissal -------------------------------------------------------------------------------------------------

void FLAssetPresentingViewController::vx_dismissAnimated(bool animated) {
    if (_stateFlags & Transitioning) return;
    Ref<OBObject> presenter = presenterObject();
    static const OBSel prepare = obSel("presenterPrepareEndOfBookExperienceWithAssetPresenter:continuation:");
    if (presenter && obRespondsToSelector(presenter.get(), prepare) && endOfBookExperienceDue()) {
        Weak<FLAssetPresentingViewController> weak(this);
        Ref<OBBlock> continuation = OBBlock::make(std::function<void()>([weak, animated] {
            Ref<FLAssetPresentingViewController> self = weak.lock();
            if (!self) return;
            // Both records are needed: the member stops a second offer from this container, and
            // the library entry is what willOpen reads at the next opening.
            self->_havePresentedForYouEndOfBookExperience = true;
            FLLibraryUpdateLibraryAssetWithID_didRunForYouEndOfBookExperience(self->provider().get(), self->_assetID, true);
            self->finishDismissal(animated);
        }));
        obSendBoxed(presenter.get(), prepare, {OBValue(Ref<OBObject>(this)), OBValue(continuation)});
        return;
    }
    finishDismissal(animated);
}

// Forced by the user default, or once per book when its reading went past 95 % (the high-water mark of
// its global annotation, in the annotation store its helper reads); and only where the store can show it.
bool FLAssetPresentingViewController::endOfBookExperienceDue() const {
    // The mark must be above 0.95, not equal to it: 0.95 is not enough, while 0.96 is, provided
    // the experience has not been shown yet. The user default skips both tests, but the store
    // still has to agree below.
    if (!defaults()->boolForKey(FLForYouForceEndOfBookKey) && (_havePresentedForYouEndOfBookExperience || !(readingHighWaterMark() > 0.95f)))
        return false;
    OBObject* store = vxAncestorFlowControllerConformingToProtocol(const_cast<FLAssetPresentingViewController*>(this), "FLStorePresenting");
    static const OBSel can = obSel("canPresentEndOfBookStoreExperience");
    return store && obRespondsToSelector(store, can) && obSendBoxed(store, can).boolValue();
}

// Answers 0 whenever a link of the chain is missing, be it helper, annotation provider, context or
// global annotation. An unread book and one without annotations therefore look the same and are
// never past the limit.
float FLAssetPresentingViewController::readingHighWaterMark() const {
    static const OBSel annotationProvider = obSel("annotationProvider");
    if (!_assetHelper || !obRespondsToSelector(_assetHelper.get(), annotationProvider)) return 0;
    // The boxed value is kept in a local because the provider below is a plain pointer into it; a
    // temporary would be gone before the pointer is used.
    const OBValue held = obSendBoxed(_assetHelper.get(), annotationProvider);
    auto* provider = dynamic_cast<DXAnnotationProvider*>(held.objectPointer());
    Ref<OBManagedObjectContext> context = provider ? provider->newManagedObjectContext() : nullptr;
    Ref<DXAnnotation> global = context ? DXAnnotation::globalAnnotationForAssetID_inManagedObjectContext(_assetID, context.get()) : nullptr;
    return global ? global->readingProgressHighWaterMark() : 0;
}

// Leaves by the first way that applies: the presenter's own pop, a navigation pop, or the
// dismissal of a modal presentation. A lookup still running is cancelled first, so no book arrives
// for a container on its way out.
void FLAssetPresentingViewController::finishDismissal(bool animated) {
    if (_assetLookup) _assetLookup->cancel();
    // The pop may drop the last other reference to this container, so it holds one on itself until
    // the method returns.
    Ref<FLAssetPresentingViewController> keep(this);
    Ref<OBObject> presenter = presenterObject();
    if (FLPresenting* p = FLPresenting::of(presenter.get())) return p->presenterPopViewController_animated_completion(this, animated, nullptr);
    // A navigation controller does not pop its root, hence the test for more than one controller.
    // The container must also be on top, or the pop would remove a different screen.
    if (UXNavigationController* nav = navigationController(); nav && nav->topViewController() == this && nav->viewControllers().size() > 1) {
        nav->popViewControllerAnimated(animated);
        return;
    }
    if (presentingViewController()) dismissViewControllerAnimated_completion(animated);
}

// --- Application notifications ---------------------------------------------------------------------------------

void FLAssetPresentingViewController::applicationDidBecomeActive(OBNotification*) {
    _isResigningActive = false;
    // A pinch that was under way when the application lost focus gets no further touches, so it is
    // cancelled and the book returns to full size.
    if (_percentDrivenTransition) cancelPinchToCloseTransition();
    if (_filePresenter) _filePresenter->activate();
}

void FLAssetPresentingViewController::applicationWillResignActive(OBNotification*) {
    // While this is set, updateLastBook ignores requests to forget the book, so a disappearance
    // caused by leaving the application does not lose it.
    _isResigningActive = true;
    if (_filePresenter) _filePresenter->deactivate();
}

void FLAssetPresentingViewController::applicationWillTerminate(OBNotification*) { _willTerminate = true; }

// Checks the book after time in the background, when its file may have been removed. A missing
// file closes the container; otherwise the cloud's reading data is fetched for it.
void FLAssetPresentingViewController::applicationWillEnterForeground(OBNotification*) {
    Ref<OBURL> url = readerAssetURL(_assetViewController.get());
    if (!url) return;
    std::error_code ec;
    // symlink_status looks at the entry itself and does not follow a link, and the overload with
    // an error code reports problems without throwing.
    if (url->isFileURL() && !std::filesystem::exists(std::filesystem::symlink_status(url->path(), ec))) return vx_dismissAnimated(true);
    if (FLCloudSyncManager* sync = FLCloudSyncManager::sharedInstance()) sync->getForBook(readerAssetID(_assetViewController.get()));
}

// --- Last book ---------------------------------------------------------------------------------------------------

void FLAssetPresentingViewController::registerLastBookDefaults() {
    // The static initialiser runs once per process, however often containers are made. Registered
    // defaults apply only where nothing is stored: on a first launch there is no last book, and
    // the opened flag reads true, so it is not mistaken for a failed opening.
    static const bool once = [] {
        defaults()->registerDefaults(OBDictionary{{std::string(FLMainViewControllerLastBookKey), OBValue("")},
                                                  {std::string(FLMainViewControllerSuccessfullyOpenedBookKey), OBValue(true)}});
        return true;
    }();
    (void)once;
}

// Has three outcomes. An identifier means that book was opened successfully; an empty string means
// none is stored or the stored one was refused; no value means the last opening was never
// confirmed, in which case the stored book is removed as well.
std::optional<std::string> FLAssetPresentingViewController::lastKnownSuccessfullyOpenBookId() {
    registerLastBookDefaults();
    if (defaults()->boolForKey(FLMainViewControllerSuccessfullyOpenedBookKey)) {
        // Only an identifier the library can look up comes back: never a path or anything with separators.
        OBValue stored = defaults()->objectForKey(FLMainViewControllerLastBookKey);
        std::string id = stored.isString() ? stored.stringValue() : std::string();
        // The explicit length of 3 makes the null character part of the set; without it the string
        // would end before it. "ABC123" passes, while "..", "a/b" and anything longer than 256
        // characters come back as an empty string.
        const bool plain = id.size() <= 256 && id != "." && id != ".." && id.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
        return plain ? id : std::string();
    }
    defaults()->removeObjectForKey(FLMainViewControllerLastBookKey);
    return std::nullopt;
}

// Stores the opened flag as false before the reader starts and lets confirmSuccessfulOpen set it
// to true after kSuccessfulOpenDelay. If the application crashes in between, the false value
// remains for lastKnownSuccessfullyOpenBookId to find; synchronize asks for it to be written out
// at once for that reason.
void FLAssetPresentingViewController::startSuccessfullyOpenedTimer() {
    defaults()->setBool(false, FLMainViewControllerSuccessfullyOpenedBookKey);
    defaults()->synchronize();
    Weak<FLAssetPresentingViewController> weak(this);
    obDispatchAfterSeconds(kSuccessfulOpenDelay, obDispatchGetMainQueue(), [weak] {
        if (Ref<FLAssetPresentingViewController> self = weak.lock()) self->confirmSuccessfulOpen();
    });
}

// Runs once the book has survived the delay. It counts the opening by type, and again by origin
// for store or ubiquity books, then makes this the last book.
void FLAssetPresentingViewController::confirmSuccessfulOpen() {
    DXAssetViewController* r = readerOf(_assetViewController.get());
    const std::string type = r ? r->assetBookType() : std::string();
    PSAggregateStatistics::addValue_forScalarKey(1, "com.orivane.folians.bookopened." + type);
    if (Ref<FLLibraryAsset> asset = libraryAsset()) {
        // A book of the cloud document container is one the ubiquity source lists.
        if (!asset->storeID().empty()) PSAggregateStatistics::addValue_forScalarKey(1, "com.orivane.folians.bookopened-store." + type);
        else if (asset->dataSourceIdentifier() == kFLLibraryDataSourceUbiquityIdentifier)
            PSAggregateStatistics::addValue_forScalarKey(1, "com.orivane.folians.bookopened-ubiquity." + type);
    }
    updateLastBook(_assetID);
    // Set after the last book is stored, so the flag does not vouch for an identifier from an
    // earlier opening.
    defaults()->setBool(true, FLMainViewControllerSuccessfullyOpenedBookKey);
    defaults()->synchronize();
}

// A value stores this container's book and no value forgets it. Forgetting is refused while the
// application terminates or is inactive, since the book was then not closed by choice. The old
// entry is removed first, so an empty identifier ends up as no entry.
void FLAssetPresentingViewController::updateLastBook(const std::optional<std::string>& assetID) {
    if (!assetID && (_willTerminate || _isResigningActive)) return;
    defaults()->removeObjectForKey(FLMainViewControllerLastBookKey);
    defaults()->synchronize();
    if (assetID && !assetID->empty()) defaults()->setObject(OBValue(_assetID), FLMainViewControllerLastBookKey);
}

// --- Registration --------------------------------------------------------------------------------------------------

namespace {
Ref<FLAssetPresentingViewController> makeWithPlaceholderFromRuntime(std::string assetID, UXViewController* placeholder, OBObject* assertion,
                                                                   OBObject* provider) {
    // A provider of another type, or none, is replaced by the default library, so a caller through
    // the runtime always gets a container with a library lookup.
    auto* library = dynamic_cast<FLLibrary*>(provider);
    return FLAssetPresentingViewController::initWithAssetID_placeholderViewController_holdAnimationAssertion_libraryAssetProvider(
        std::move(assetID), placeholder, assertion, library ? library : FLLibrary::defaultLibrary().get());
}
void setDownloadProgressBlockFromRuntime(OBObject* self, OBSel, Ref<OBBlock> block) {
    using Report = void(double, bool);
    // The cast is unchecked: the function is registered for this class alone, so the receiver is
    // one of its instances.
    auto* c = static_cast<FLAssetPresentingViewController*>(self);
    // A null block, or one that does not offer a function of the expected signature, clears the
    // setting; the wrapper below is made only for a block it can invoke.
    if (!block || !block->function<Report>()) return c->setDownloadProgressBlock(nullptr);
    c->setDownloadProgressBlock([block](double progress, bool completed) { block->invoke<void, double, bool>(progress, completed); });
}
void loadWithBlockFromRuntime(OBObject* self, OBSel, Ref<OBBlock> block) {
    using Loader = void(FLAssetPresentingViewController::LoadCompletion);
    auto* c = static_cast<FLAssetPresentingViewController*>(self);
    if (!block || !block->function<Loader>()) return c->loadWithAssetWithBlock(nullptr);
    // The wrapper holds the block, so it lives until load() has used it and cleared _loadBlock.
    // The completion is moved on because it is passed to the block once.
    c->loadWithAssetWithBlock([block](FLAssetPresentingViewController::LoadCompletion done) {
        block->invoke<void, FLAssetPresentingViewController::LoadCompletion>(std::move(done));
    });
}
// The media core's dismissal answers whether it dismissed: a cover inside the container reaches this one so.
bool dismissFromRuntime(OBObject* self, OBSel, bool animated) {
    // Answers true whether the container leaves now, waits for the end-of-book experience or is
    // still in a swap.
    static_cast<FLAssetPresentingViewController*>(self)->vx_dismissAnimated(animated);
    return true;
}
}  // namespace

// Publishes the class to the runtime by selector name. These strings are the contract with
// notification observers, protocol callers and the toolkit: a renamed one compiles but is no
// longer found. The ivar codes have to match the fields, "i" being a 32-bit integer and "Q" an
// unsigned 64-bit one. The dispatched entries are the toolkit's own overridable methods, whose
// impl_ versions call the superclass through obSendSuper where its behaviour is needed.
void FLAssetPresentingViewController::obRegister(OBRegistry& r) {
    using C = FLAssetPresentingViewController;
    r.def<C, UXViewController>("FLAssetPresentingViewController")
        .adopts(FLAssetPresentingProtocolName)
        .adopts("DXAssetViewControllerDelegate")
        .adopts("FLMinifiedBarVisibilityStyling")
        .adopts("BCWhitePointAdaptivityStyling")
        .exposed("whitePointAdaptivityStylingPrimitiveStyle", &C::whitePointAdaptivityStylingPrimitiveStyle)
        .ivar("assetState", &C::_assetState, "i")
        .ivar("stateFlags", &C::_stateFlags, "Q")
        .classMethod("initWithAssetID:placeholderViewController:holdAnimationAssertion:libraryAssetProvider:", &makeWithPlaceholderFromRuntime)
        .classMethod("holdAnimationAssertion", &C::holdAnimationAssertion)
        .exposed("assetPresenterAssetID", &C::assetPresenterAssetID)
        .exposed("assetPresenterAssetViewController", &C::assetPresenterAssetViewController)
        .exposed("assetPresenterChangeToLocation:", &C::assetPresenterChangeToLocation)
        .exposed("assetPresenterDismissAnimated:", &C::assetPresenterDismissAnimated)
        .exposed("assetPresenterUpdateToolbars", &C::assetPresenterUpdateToolbars)
        .exposed("assetPresenterCoverAnimationSource", &C::assetPresenterCoverAnimationSource)
        .exposed("assetPresenterCoverSource", &C::assetPresenterCoverSource)
        .exposed("assetPresenterCoverImage", &C::assetPresenterCoverImage)
        .exposed("assetPresenterKeepOpenWithoutBundle", &C::assetPresenterKeepOpenWithoutBundle)
        .exposed("assetPresenterAnimator", &C::assetPresenterAnimator)
        .exposed("setAssetPresenterAnimator:", &C::setAssetPresenterAnimator)
        .exposed("assetPresenterCoverAspect", &C::assetPresenterCoverAspect)
        .exposed("setAssetPresenterCoverAspect:", &C::setAssetPresenterCoverAspect)
        .exposed("minifiedBarVisibilityStyleIsHidden", &C::minifiedBarVisibilityStyleIsHidden)
        .exposed("transitionContextWillCompleteTransitionInContainerView:", &C::transitionContextWillCompleteTransitionInContainerView)
        .exposed("setAutoDownload:", &C::setAutoDownload)
        .exposed("setAutoOpen:", &C::setAutoOpen)
        .exposed("setAutoOpenDelay:", &C::setAutoOpenDelay)
        .exposed("setMinifiedBarHidden:", &C::setMinifiedBarHidden)
        .exposed("setOpenOptions:", &C::setOpenOptions)
        .exposed("setFl_previewActionItems:", &C::setFl_previewActionItems)
        .function("setDownloadProgressBlock:", &setDownloadProgressBlockFromRuntime)
        .function("loadWithAssetWithBlock:", &loadWithBlockFromRuntime)
        .function("vx_dismissAnimated:", &dismissFromRuntime)
        .exposed("vx_tabBarVisible", &C::impl_vx_tabBarVisible)
        .exposed("assetViewController:requestClose:", &C::assetViewController_requestClose)
        .exposed("assetViewControllerMinifiedBarButtonItem:", &C::assetViewControllerMinifiedBarButtonItem)
        .exposed("_applicationDidBecomeActive:", &C::applicationDidBecomeActive)
        .exposed("_applicationWillResignActive:", &C::applicationWillResignActive)
        .exposed("_applicationWillTerminate:", &C::applicationWillTerminate)
        .exposed("_applicationWillEnterForeground:", &C::applicationWillEnterForeground)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("willMoveToParentViewController:", &C::impl_willMoveToParentViewController)
        .dispatched("didMoveToParentViewController:", &C::impl_didMoveToParentViewController)
        .dispatched("previewActionItems", &C::impl_previewActionItems)
        .dispatched("childViewControllerForStatusBarStyle", &C::impl_childForStatusBar)
        .dispatched("childViewControllerForStatusBarHidden", &C::impl_childForStatusBar)
        .dispatched("preferredContentSizeDidChangeForChildContentContainer:", &C::impl_preferredContentSizeDidChange)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize);
    obRegisterHostedBookAnswers(r);
    r.protocol(FLAssetPresentingProtocolName);
    registerPinchToClose(r);
    r.protocol("FLMinifiedBarVisibilityStyling");
}
