// The large cover: a book that cannot or should not open at once (during the launch, still to be downloaded)
// shows its cover as large as the window allows in an open-book container, which downloads the book and
// opens it by itself.

#include "app/shell/presenting/FLBookFlowController.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "app/library/booksviews/FLBookshelfDownloadStatuses.h"
#include "app/library/booksviews/FLBooksViewsBundle.h"
#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLAssetPresentingViewControllerHoldAnimationAssertion.h"
#include "app/shell/presenting/FLMinifiedAssetPresenter.h"
#include "app/shell/presenting/FLPresenting.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/frameworks/vxcommoncore/BCSeriesCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

namespace {

constexpr uint64_t kLargeCoverOptions = 0x440;
// The downloading line shows only once a download has taken a while.
constexpr double kDownloadingTextDelay = 3;
// The audiobook screen's option (its header is the audiobook screens', which this folder does not link).
constexpr std::string_view kShouldNotAutoplayKey = "DXAudiobookOptionsShouldNotAutoplayKey";

// The app delegate's window, else the key window, else the screen.
GFSize largeCoverSize() {
    static const OBSel windowSel = obSel("window");
    UXApplication* application = UXApplication::sharedApplication();
    OBObject* delegate = application ? application->delegateObject() : nullptr;
    // A delegate without a window property, or with none set yet, falls through to the next
    // choice.
    if (delegate && obRespondsToSelector(delegate, windowSel))
        if (auto window = obSendBoxed(delegate, windowSel).objectAs<UXWindow>()) return window->bounds().size;
    if (UXWindow* key = UXWindow::keyWindow()) return key->bounds().size;
    return UXScreen::mainScreen()->bounds().size;
}

// A series shows its last book's cover; until the series' books are known the cover waits for them.
void whenSeriesCoverKnown(Ref<BCSeriesCoverSource> series, std::function<void(Ref<OBObject>)> then) {
    // Books that are already known are answered directly, before this function returns. Callers
    // must therefore be ready for the answer to come at once as well as later.
    if (std::vector<Ref<BCBookCoverSource>> books = series->coverSourcesFlags(FLBookCoverFlagWait); !books.empty())
        return then(Ref<OBObject>(books.back()));
    // The observer and the time limit share this callback, and whichever answers first empties it.
    // It is shared because each of them holds its own copy of the closure.
    auto pending = std::make_shared<std::function<void(Ref<OBObject>)>>(std::move(then));
    // The handler needs the token to remove itself, but the token exists only after the handler
    // has been registered, hence the shared slot that is filled afterwards.
    auto token = std::make_shared<Ref<OBObject>>();
    auto answer = [series, pending, token](bool last) {
        std::vector<Ref<BCBookCoverSource>> books = series->coverSourcesFlags(0);
        // A notification without books is ignored so that the wait goes on; with last set, the
        // empty answer is accepted. An emptied callback means that the answer was already given.
        if ((books.empty() && !last) || !*pending) return;
        if (*token) series->removeSeriesImageObserver(token->get());
        // The callback is taken out before it is called, so a second trigger during the call finds
        // nothing to run.
        std::exchange(*pending, nullptr)(books.empty() ? nullptr : Ref<OBObject>(books.back()));
    };
    *token = series->addSeriesImageObserverWithHandler_queue_notifyImmediately([answer] { answer(false); }, obDispatchGetMainQueue(), true);
    // A series whose books never come shows a blank cover rather than none.
    obDispatchAfterSeconds(BCBookCoverSource::kLongestWaitSeconds, obDispatchGetMainQueue(), [answer] { answer(true); });
}

// What the large cover's progress line shows: the downloading text once it is due, and the last progress.
struct CoverProgress {
    // Weak because the delayed text and the progress block share this object and can outlive the
    // cover's screen; refresh then does nothing.
    Weak<FLLibraryBookCoverViewController> cover;
    bool showText = false;
    double value = 0;
    // A download that starts after the cover showed has no status yet: it is handed to the container when it comes.
    Ref<OBObject> newStatusToken;
    void refresh() const {
        Ref<FLLibraryBookCoverViewController> c = cover.lock();
        if (!c) return;
        // Until the text is due an empty optional is set, while the value is passed on regardless,
        // so progress that arrives early is already in place when the text appears.
        c->setProgressText(showText ? std::optional<std::string>(flBooksViewsString("Library_Info_Downloading")) : std::nullopt);
        c->setProgressValue(value);
    }
};

}  // namespace

Ref<BCMutableFutureValue> FLBookFlowController::_largeCoverViewControllerForBook_options_minifiedPresenter_holdAnimationAssertion(
    FLLibraryAsset* book, const OBDictionary& options, OBObject* minifiedPresenter, OBObject* holdAssertion) {
    if (!book) {
        Ref<BCMutableFutureValue> none = BCMutableFutureValue::make();
        // Here set_error also delivers results: it takes a value and an error, and a null error
        // means that the value counts. With both null the caller gets an answer without a
        // container instead of waiting for good.
        none->set_error(OBValue(), nullptr);
        return none;
    }
    const GFSize size = largeCoverSize();
    OBDictionary merged = optionsForLibraryAsset(book);
    // Runs after the asset's own options, so the caller's value wins where both have the same key.
    for (const auto& [key, value] : options) merged.set(key, value);
    // A book being downloaded counts even if it is already local. The flag brings the back button,
    // the delayed text and the observer for a new download status.
    const bool download = book->isDownloading() || !book->isLocal();
    const std::string assetID = book->assetID();
    BCCoverCache* cache = BCCoverCache::sharedInstance();
    // A series without a series source does not fail here but goes on to the ordinary cover below.
    if (book->isSeriesContainer())
        if (Ref<BCSeriesCoverSource> series = seriesSourceForBook_size_options_identifier(cache, book, size, kLargeCoverOptions, {})) {
            Ref<BCMutableFutureValue> future = BCMutableFutureValue::make();
            Ref<FLBookFlowController> self(this);
            // The answer may come long after this call, so the raw pointers are turned into owning
            // references before they are captured.
            Ref<OBObject> mini(minifiedPresenter), hold(holdAssertion);
            whenSeriesCoverKnown(series, [self, future, assetID, download, merged, mini, hold](Ref<OBObject> source) {
                Ref<BCMutableFutureValue> built =
                    self->_largeCoverViewControllerForAssetID_coverSource_download_options_minifiedPresenter_holdAnimationAssertion(
                        assetID, source.get(), download, merged, mini.get(), hold.get());
                // Passes the inner result on unchanged, so the future returned earlier behaves
                // like the one of a single book.
                built->get([future](const OBValue& value, OBError* error) { future->set_error(value, error); });
            });
            return future;
        }
    Ref<BCBookCoverSource> source = coverSourceForBook_size_options_identifier(cache, book, size, kLargeCoverOptions, {});
    return _largeCoverViewControllerForAssetID_coverSource_download_options_minifiedPresenter_holdAnimationAssertion(
        assetID, source.get(), download, merged, minifiedPresenter, holdAssertion);
}

Ref<BCMutableFutureValue> FLBookFlowController::_largeCoverViewControllerForAssetID_coverSource_download_options_minifiedPresenter_holdAnimationAssertion(
    const std::string& assetID, OBObject* coverSource, bool download, const OBDictionary& options, OBObject* minifiedPresenter,
    OBObject* holdAssertion) {
    Ref<BCMutableFutureValue> future = BCMutableFutureValue::make();
    Ref<BCMutableFutureValue> image;
    // A null source, or one of another type, leaves the image future unset, and the container is
    // then built without a cover.
    if (auto* source = dynamic_cast<FLBookCoverSource*>(coverSource)) image = source->coverImageFutureWithFlags(FLBookCoverFlagWait);
    Ref<FLBookFlowController> self(this);
    Ref<OBObject> mini(minifiedPresenter), hold(holdAssertion);
    auto build = [self, future, assetID, download, options, mini, hold](Ref<GFImage> art) {
        // Missing art is allowed: the placeholder is made with a null image, and the cover option
        // further down is left out.
        Ref<UXImage> cover = art ? UXImage::imageWithGFImage(art) : nullptr;
        Ref<FLLibraryBookCoverViewController> placeholder = FLLibraryBookCoverViewController::initWithCoverImage(cover);
        placeholder->setBackgroundColor(nullptr);
        OBDictionary openOptions = options;
        // Opening from a cover suppresses autoplay by default; a value that the caller has set,
        // even false, is kept.
        if (!openOptions.find(std::string(kShouldNotAutoplayKey))) openOptions.set(std::string(kShouldNotAutoplayKey), true);
        if (cover) openOptions.set(std::string(FLBookPresentingCoverImage), OBValue(Ref<OBObject>(cover)));
        Ref<FLAssetPresentingViewController> container =
            FLAssetPresentingViewController::initWithAssetID_placeholderViewController_holdAnimationAssertion_libraryAssetProvider(
                assetID, placeholder.get(), hold.get(), self->_provider.get());
        // With a minified presenter, the container gets the presenter's block for loading the
        // asset. Null or another type leaves the container's own way of loading.
        if (auto* presenter = dynamic_cast<FLMinifiedAssetPresenter*>(mini.get()))
            container->loadWithAssetWithBlock(presenter->minifiedAssetPresenterLoadAssetBlock());
        container->setAutoOpen(true);
        container->setAutoDownload(true);
        container->setOpenOptions(std::move(openOptions));
        // Shared by the progress block and the delayed text, so whichever comes second still sees
        // what the first one stored.
        auto progress = std::make_shared<CoverProgress>();
        progress->cover = Weak<FLLibraryBookCoverViewController>(placeholder.get());
        container->setDownloadProgressBlock([progress](double value, bool) {
            progress->value = value;
            progress->refresh();
        });
        if (download) {
            Weak<FLAssetPresentingViewController> weak(container.get());
            // The observer hears about new statuses of other books too, so it filters by
            // identifier. It holds the container weakly, and its token is kept by the progress
            // block's shared state.
            progress->newStatusToken = FLBookshelfDownloadStatuses::shared()->addNewStatusObserver([weak, assetID](const std::string& id) {
                Ref<FLAssetPresentingViewController> c = weak.lock();
                Ref<FLLibraryDownloadStatus> status = FLBookshelfDownloadStatuses::shared()->statusForAssetID(id);
                // A status is handed over once: the container must still exist, be downloading and
                // have no status of its own yet. This keeps a later notification from replacing
                // the one already being followed.
                if (!c || id != assetID || !status || c->progressStatus() || !(c->stateFlags() & FLAssetPresentingViewController::Downloading)) return;
                c->setProgressStatus(status.get());
                // Passes on the progress reached so far, so that the line need not wait for the
                // next change.
                if (status->state() == 4) c->reportDownloadProgress(status->progressValue(), false);
            });
        }
        placeholder->setShowBackButton(download);
        if (download)
            obDispatchAfterSeconds(kDownloadingTextDelay, obDispatchGetMainQueue(), [progress] {
                progress->showText = true;
                progress->refresh();
            });
        // The container is complete by now, with its options, blocks and observer in place,
        // because whoever waits on the future may push it straight away.
        future->set_error(OBValue(Ref<OBObject>(container)), nullptr);
    };
    if (!image) {
        // Even with nothing to wait for, the build is put off to the main queue, so the caller has
        // the future in hand before it is answered, as it does when an image is loaded.
        obDispatchAsync(obDispatchGetMainQueue(), [build] { build(nullptr); });
        return future;
    }
    // The image may arrive on any queue; the container is made on the main one.
    image->get([build](const OBValue& value, OBError*) {
        // The error is not looked at: a failed load gives no image, and the book still gets its
        // container with a blank cover.
        Ref<GFImage> art = value.objectAs<GFImage>();
        obDispatchAsync(obDispatchGetMainQueue(), [build, art] { build(art); });
    });
    return future;
}

Ref<FLAssetPresentingViewControllerHoldAnimationAssertion>
FLBookFlowController::_pushLargeCoverAndOpenBook_options_minifiedPresenter_selectTab_transaction_completion(
    FLLibraryAsset* book, const OBDictionary& options, OBObject* minifiedPresenter, bool selectTab, Ref<OBObject> transaction,
    std::function<void()> completion) {
    // Made first because each way out returns it, including those that push nothing.
    Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> hold = FLAssetPresentingViewController::holdAnimationAssertion();
    // Whoever holds it may forget it: the hold ends by itself after a while, and at once when nothing is pushed.
    Weak<FLAssetPresentingViewControllerHoldAnimationAssertion> weakHold(hold.get());
    // Several triggers share this: the time limit, a cancelled transaction and the early exits. It
    // holds the assertion weakly, so a pending timer does not keep the assertion alive.
    auto release = [weakHold] {
        if (auto h = weakHold.lock()) h->invalidate();
    };
    obDispatchAfterSeconds(kLargeCoverHoldLimit, obDispatchGetMainQueue(), release);
    Ref<OBObject> held = _delegate.lock();
    FLPresenting* delegate = FLPresenting::of(held.get());
    if (!delegate || !book) {
        release();
        return hold;
    }
    auto* t = dynamic_cast<BCTransaction*>(transaction.get());
    if (t) t->whenCancelled(release);
    Ref<FLBookFlowController> self(this);
    Ref<FLLibraryAsset> asset(book);
    Ref<OBObject> mini(minifiedPresenter);
    // Modal screens are dismissed first, and the rest waits for their transitions to finish, so
    // that the push does not start while another screen is still leaving.
    delegate->presenterDismissModalControllerAnimated_completion(false, nullptr);
    delegate->presenterFinishModalTransitionsWithCompletion([self, asset, options, mini, selectTab, transaction, completion, held, weakHold, release] {
        // May be null by now if the caller has let go of the assertion; the container is then made
        // without a hold.
        Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> h = weakHold.lock();
        Ref<BCMutableFutureValue> future =
            self->_largeCoverViewControllerForBook_options_minifiedPresenter_holdAnimationAssertion(asset.get(), options, mini.get(), h.get());
        future->get([self, asset, selectTab, transaction, completion, held, release](const OBValue& value, OBError*) {
            Ref<FLAssetPresentingViewController> container = value.objectAs<FLAssetPresentingViewController>();
            auto push = [self, asset, selectTab, completion, held, container, release] {
                FLPresenting* d = FLPresenting::of(held.get());
                // Without a container or a delegate nothing will be pushed, so the hold is ended
                // here and the completion is not called.
                if (!container || !d) return release();
                // The order matters: open books are taken off the tabs first, then the library tab
                // is selected if asked for, then its stack goes back to the root. The cover
                // therefore lands directly on the root and not on top of another book.
                self->_popAllPresenters();
                if (selectTab) d->presenterEnsureLibraryTabSelected();
                d->presenterPopToRootAnimated_completion(false, nullptr);
                static const OBSel setCollection = obSel("setCollectionForBook:");
                if (OBObject* collectible = self->_bookCollectiblePresenter.get(); collectible && obRespondsToSelector(collectible, setCollection))
                    obSendBoxed(collectible, setCollection, {OBValue(Ref<OBObject>(asset))});
                // The hold is not released after a successful push. It lasts until its holder ends
                // it, the transaction is cancelled or the time limit runs out.
                d->presenterPushViewController_tabIdentifier_animated_completion(container.get(), "library", false, completion);
            };
            auto* tr = dynamic_cast<BCTransaction*>(transaction.get());
            // Without a transaction there is nothing to wait for, so the push happens as soon as
            // the container is ready.
            if (!tr) return push();
            // A commit after the transaction ended never runs: then nothing is pushed and the hold goes.
            if (!tr->isOpen()) return release();
            tr->commit(push);
        });
    });
    return hold;
}

void FLBookFlowController::_popAllPresenters() {
    FLPresenting* delegate = FLPresenting::of(_delegate.lock().get());
    if (!delegate) return;
    delegate->presenterEnumerateTabs([](UXViewController* tab, bool, bool, const std::string&) {
        auto* nav = dynamic_cast<UXNavigationController*>(tab);
        if (!nav) return;
        std::vector<Ref<UXViewController>> stack = nav->viewControllers();
        // Looks from the bottom of the stack for the first controller that presents a book. In a
        // stack of shelf, list, book, notes it stops at index 2 and keeps shelf and list; whatever
        // lay above the book goes with it.
        for (size_t i = 0; i < stack.size(); ++i)
            if (obConformsToProtocol(stack[i].get(), FLAssetPresentingProtocolName)) {
                // A presenter at the root stays, since cutting there would leave the navigation
                // controller with an empty stack. The controllers above it then stay as well.
                if (i > 0) nav->setViewControllers_animated(std::vector<Ref<UXViewController>>(stack.begin(), stack.begin() + i), false);
                return;
            }
    });
}

bool FLBookFlowController::_shouldOpenBookUsingLargeCover() {
    FLPresenting* delegate = FLPresenting::of(_delegate.lock().get());
    Ref<FLAppLaunchCoordinator> coordinator = _launchCoordinator.lock();
    // The large cover is meant for the time before the launch has finished. Once it has, or when
    // the delegate or the coordinator is gone, books open the usual way.
    if (!delegate || !coordinator || coordinator->appLaunchCoordinatorHasAppLaunched()) return false;
    // A book that is already showing rules the cover out; after that, the library or the store
    // must be on screen.
    if (delegate->presenterFirstVisibleChildConformingToProtocol(FLAssetPresentingProtocolName)) return false;
    return delegate->presenterIsShowingLibrary() || delegate->presenterIsShowingStore();
}
