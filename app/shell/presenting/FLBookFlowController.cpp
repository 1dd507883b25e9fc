/*
 * Opens a book inside its presenting container and closes it again. One request becomes an Open
 * record, passed by shared pointer through the launch wait, the merging of options and the
 * decision, then to the large cover or the normal push, and finish settles the result. Answers of
 * the minified presenter and of the container futures are handled inside the caller's transaction
 * if there is one. Library, minified presenter and view-stack delegate may each be missing, which
 * skips a step or ends the open without an error. A flow is made through its factory method, which
 * also starts the watching of ownership.
 */
#include "app/shell/presenting/FLBookFlowController.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/shell/launch/FLAppLaunchAssertion.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLAssetPresentingViewControllerHoldAnimationAssertion.h"
#include "app/shell/presenting/FLMinifiedPresenting.h"
#include "app/shell/presenting/FLPresenting.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationSerializationManager.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(FLBookFlowController);

namespace {

// A condition is one bit, at the place of its number. With conditions numbered 1 and 3, for
// example, the masks would be 2 and 10, so the second wait covers both conditions.
constexpr uint64_t kInitialFetchMask = 1u << FLAppLaunchConditionInitialFetchInitiated;
constexpr uint64_t kMainScreenMask = kInitialFetchMask | (1u << FLAppLaunchConditionMainScreenShown);
constexpr uint64_t kIntermediateCoverOptions = 0x460;

// The car's resume entry carries no location: reaching the open now-playing screen, it starts it playing.
// Known by name, since the audiobook reader is a plug-in of its own.
void playIfNowPlaying(OBObject* reader) {
    static const OBSel play = obSel("play");
    // Looked up at each call and not kept like the selector, because the plug-in may be loaded
    // after the first call.
    OBClass* nowPlaying = obClassNamed("DXAudiobookNowPlayingViewController");
    if (reader && nowPlaying && obIsKindOfClass(reader, nowPlaying) && obRespondsToSelector(reader, play)) obSendBoxed(reader, play);
}

// A boolean option: accepted only as a number; otherwise the fallback.
bool flag(const OBDictionary& options, std::string_view key, bool fallback) {
    // A missing key and a value of the wrong type are treated alike: a string under a key whose
    // fallback is true still gives true.
    const OBValue* v = options.find(std::string(key));
    return v && v->isNumber() ? v->boolValue() : fallback;
}

// Runs the block as the transaction's commit, or at once on the main queue's turn without a transaction.
void commitIn(const Ref<OBObject>& transaction, std::function<void()> block) {
    if (auto* t = dynamic_cast<BCTransaction*>(transaction.get())) return t->commit(std::move(block));
    block();
}

// The answer to an open that is refused: not opened, but with no error, so finish raises no alert.
Ref<OBError> declined() { return nullptr; }

}  // namespace

// What one open carries from step to step; nothing of an open lives in the controller.
struct FLBookFlowController::Open {
    Ref<OBObject> transaction;
    std::string assetID;
    Ref<OBObject> location;
    OBDictionary options;  // the caller's
    OBDictionary merged;   // the library's options under the caller's
    Completion completion;  // dropped after its one call
    // The minified presenter for the asset, or null; finish opens it only if the open succeeds.
    Ref<OBObject> mini;
    Ref<UXViewController> topmost;
    // When true the topmost presenter stays where it is: neither the large cover nor the closing
    // step is used.
    bool canOpenOverCurrent = false;
    // Set by the first finish; a later answer, such as a push that completes after a cancellation,
    // is ignored.
    bool finished = false;
};

// Observing starts here, once adopt has given the object an owner, and not in the constructor; the
// destructor ends it.
Ref<FLBookFlowController> FLBookFlowController::initWithLibraryAssetProvider(FLLibrary* provider) {
    Ref<FLBookFlowController> flow = adopt(new FLBookFlowController(provider));
    flow->observeOwnership();
    return flow;
}

FLBookFlowController::FLBookFlowController(FLLibrary* provider) : _provider(provider) {}

FLBookFlowController::~FLBookFlowController() { stopObservingOwnership(); }

void FLBookFlowController::setLaunchCoordinator(FLAppLaunchCoordinator* coordinator) {
    // Weak, so a coordinator that has gone counts as none and opens start without waiting.
    _launchCoordinator = Weak<FLAppLaunchCoordinator>(coordinator);
}

// Defaults drawn from the library's record, which gather lays under the caller's options. A null
// asset gives no options, so an open of a book the library does not know can still go on.
OBDictionary FLBookFlowController::optionsForLibraryAsset(FLLibraryAsset* asset) {
    OBDictionary options;
    if (!asset) return options;
    if (isPreorderBook(asset)) options.set(std::string(DXHelperNumberIsPreorderKey), true);
    if (isAudiobook(asset)) {
        if (std::optional<OBDate> opened = asset->lastOpenDate()) options.set(std::string(DXHelperDateLastOpenKey), OBValue(*opened));
        options.set(std::string(FLBookPresentingResetLocationForMiniToFullTransition), false);
    }
    return options;
}

// --- The launch wait -----------------------------------------------------------------------------------------

void FLBookFlowController::showAssetWithTransaction_assetID_location_options_completion(Ref<OBObject> transaction, const std::string& assetID,
                                                                                        Ref<OBObject> location, const OBDictionary& options,
                                                                                        Completion completion) {
    auto open = std::make_shared<Open>();
    open->transaction = std::move(transaction);
    open->assetID = assetID;
    open->location = std::move(location);
    open->options = options;
    open->completion = std::move(completion);
    waitForLaunch(open);
}

void FLBookFlowController::waitForLaunch(std::shared_ptr<Open> open) {
    Ref<FLAppLaunchCoordinator> coordinator = _launchCoordinator.lock();
    if (!coordinator) return gather(open);
    Ref<FLBookFlowController> self(this);
    // The main screen may not count as shown before the library has begun its first fetch. Both waits are
    // bounded: a launch that never gets there ends the open and lets the main screen go.
    Ref<FLAppLaunchAssertion> hold = coordinator->appLaunchCoordinatorHoldAtConditionAssertion(FLAppLaunchConditionMainScreenShown);
    // Frees the main screen when the first fetch begins or the time runs out; both are handled
    // alike, so the flags are unnamed. Without this the wait for the main screen further down
    // would run into its limit, because the hold stands in the way of that very condition.
    coordinator->appLaunchCoordinatorOnConditionMask_timeout_performBlock(kInitialFetchMask, kLaunchWaitLimit, [hold](bool, bool) {
        if (hold) hold->invalidate();
    });
    // Read from the caller's options, since the merged ones do not exist yet. Such an open waits
    // for the first fetch only, so it can come before the main screen.
    if (flag(open->options, FLBookPresentingForceOpenBeforeWelcomeCompleted, false)) {
        coordinator->appLaunchCoordinatorOnConditionMask_timeout_performBlock(kInitialFetchMask, kLaunchWaitLimit, [self, open](bool, bool timedOut) {
            if (timedOut) return self->finish(open, false, nullptr, nullptr);
            self->gather(open);
        });
        return;
    }
    coordinator->appLaunchCoordinatorOnConditionMask_timeout_performBlock(kMainScreenMask, kLaunchWaitLimit, [self, open, hold](bool latest, bool timedOut) {
        if (timedOut && hold) hold->invalidate();
        // A wait that timed out, or whose first flag is false, ends as not opened with no error,
        // so the user sees no alert.
        if (!latest || timedOut) return self->finish(open, false, nullptr, nullptr);
        self->gather(open);
    });
}

// --- Gather and decide ---------------------------------------------------------------------------------------

void FLBookFlowController::gather(std::shared_ptr<Open> open) {
    Ref<FLLibraryAsset> asset = _provider ? _provider->libraryAssetOnMainQueueWithAssetID(open->assetID) : nullptr;
    // Later writes win: the library's options first, the caller's over them, the location last. An
    // audiobook's default of false for the reset option gives way to a caller's true, and a
    // location passed as an argument replaces one in the options.
    open->merged = optionsForLibraryAsset(asset.get());
    for (const auto& [key, value] : open->options) open->merged.set(key, value);
    if (open->location) open->merged.set(std::string(FLAssetPresentingOpenLocationKey), OBValue(open->location));
    Ref<FLBookFlowController> self(this);
    auto answered = [self, open](Ref<OBObject> mini) {
        // The commit is entered only when the minified presenter has answered, so decide reads the
        // stack at that time and not when the open was asked for.
        commitIn(open->transaction, [self, open, mini] { self->decide(open, mini); });
    };
    FLMinifiedPresenting* minified = FLMinifiedPresenting::of(_minifiedPresenter.get());
    if (!minified) return answered(nullptr);
    minified->minifiedPresenterAssetPresenterForAssetID_options_completion(open->assetID, open->merged, answered);
}

// Chooses the way of the open from the presenters now on the stack. A book already there is
// brought to the front unless the caller wants it reopened; an open that may not close the present
// one is declined; the rest go by large cover or by the normal path. The book's own presenter is
// looked for first, since otherwise a second copy could be opened over it.
void FLBookFlowController::decide(std::shared_ptr<Open> open, Ref<OBObject> mini) {
    open->mini = mini;
    std::vector<Ref<UXViewController>> presenters = currentPresenters();
    Ref<UXViewController> existing;
    for (const Ref<UXViewController>& p : presenters)
        if (auto* c = dynamic_cast<FLAssetPresentingViewController*>(p.get()); c && c->assetPresenterAssetID() == open->assetID) {
            existing = p;
            break;
        }
    open->topmost = presenters.empty() ? nullptr : presenters.back();
    // These two come from the caller alone, not from the merged options. With neither given, an
    // open presenter of the same book is reused and one of a different book may be closed.
    const bool closeAndReopen = flag(open->options, FLBookPresentingCloseAndReopenAssetIfNeeded, false);
    const bool forceExisting = flag(open->options, FLBookPresentingForceExistingAssetToClose, true);
    FLMinifiedPresenting* minified = FLMinifiedPresenting::of(_minifiedPresenter.get());
    open->canOpenOverCurrent = mini && minified && minified->minifiedPresenterCanOpenPresenter_overCurrentPresenter(mini.get(), open->topmost.get());
    // An audiobook open over another one replaces it; a book opened over an audiobook replaces the one below
    // it, behind its large cover.
    Ref<FLLibraryAsset> asset = _provider ? _provider->libraryAssetOnMainQueueWithAssetID(open->assetID) : nullptr;
    // Two presenters are needed because the one below the audiobook may be the one to replace.
    // With a novel below an audiobook, opening a second audiobook replaces the first, while
    // opening another book replaces the novel and asks for the large cover. With the audiobook
    // alone, replaced stays null.
    const bool overAudiobook = !existing && open->topmost && presenters.size() >= 2 && isPresenterAudiobook(open->topmost.get());
    const bool replacing = overAudiobook && asset && isAudiobook(asset.get());
    Ref<UXViewController> replaced = replacing ? open->topmost : overAudiobook ? presenters[presenters.size() - 2] : nullptr;
    const bool beforeWelcome = flag(open->merged, FLBookPresentingForceOpenBeforeWelcomeCompleted, false);
    const bool forceLargeCover = !beforeWelcome && (flag(open->merged, FLBookPresentingForceLargeCover, false) || (overAudiobook && !replacing));
    const bool useLargeCover = !beforeWelcome && flag(open->merged, FLBookPresentingUseLargeCoverIfNeeded, false);

    Ref<FLBookFlowController> self(this);
    if (existing && !closeAndReopen) {
        FLPresenting* delegate = FLPresenting::of(_delegate.lock().get());
        auto forward = [self, open, existing] {
            auto* c = dynamic_cast<FLAssetPresentingViewController*>(existing.get());
            if (open->location && c) c->assetPresenterChangeToLocation(open->location.get());
            // Comes after the change of location, so playback is started at the place asked for.
            if (c && flag(open->options, DXAudioBookForceAudiobookPlayIfCurrentAsset, false)) playIfNowPlaying(c->assetPresenterAssetViewController());
            self->finish(open, true, nullptr, nullptr);
        };
        if (delegate) return delegate->presenterPopToViewController_animated_completiond(existing.get(), true, forward);
        return forward();
    }
    // Reached only if the caller set the force option to false, as it defaults to true.
    if (open->topmost && !replaced && !open->canOpenOverCurrent && !forceExisting) return finish(open, false, declined(), nullptr);
    if (!open->canOpenOverCurrent && (forceLargeCover || (useLargeCover && _shouldOpenBookUsingLargeCover())))
        return openWithLargeCover(open, replaced);
    openNormally(open);
}

// --- The large-cover path --------------------------------------------------------------------------------------

void FLBookFlowController::openWithLargeCover(std::shared_ptr<Open> open, Ref<UXViewController> replacing) {
    Ref<FLLibraryAsset> asset = _provider ? _provider->libraryAssetOnMainQueueWithAssetID(open->assetID) : nullptr;
    // The cover is built from the library's record, so a book the library does not have cannot go
    // this way; the open ends without an error.
    if (!asset) return finish(open, false, nullptr, nullptr);
    Ref<FLBookFlowController> self(this);
    if (auto* t = dynamic_cast<BCTransaction*>(open->transaction.get()))
        t->whenCancelled([self, weakOpen = std::weak_ptr<Open>(open)] {
            if (std::shared_ptr<Open> o = weakOpen.lock()) self->finish(o, false, nullptr, nullptr);
        });
    if (!replacing) {
        // The open's answer carries the hold, which its caller lets go of.
        auto answer = std::make_shared<Ref<OBObject>>();
        *answer = _pushLargeCoverAndOpenBook_options_minifiedPresenter_selectTab_transaction_completion(
            asset.get(), open->merged, open->mini.get(), true, open->transaction, [self, open, answer] {
                // The completion hands on the hold returned by the very call it is passed to, so
                // the two share a box that is filled on return; the completion must not run before
                // that. Taking the hold out leaves the box empty.
                self->finish(open, true, nullptr, std::exchange(*answer, nullptr));
            });
        return;
    }
    Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> hold = FLAssetPresentingViewController::holdAnimationAssertion();
    Ref<BCMutableFutureValue> future =
        _largeCoverViewControllerForBook_options_minifiedPresenter_holdAnimationAssertion(asset.get(), open->merged, open->mini.get(), hold.get());
    Ref<OBObject> held = _delegate.lock();
    future->get([self, open, replacing, hold, held](const OBValue& value, OBError* error) {
        Ref<FLAssetPresentingViewController> container = value.objectAs<FLAssetPresentingViewController>();
        Ref<OBError> failure(error);
        commitIn(open->transaction, [self, open, replacing, hold, held, container, failure] {
            FLPresenting* d = FLPresenting::of(held.get());
            // Three ways to fail, one way out. The hold goes first, as no transition will follow;
            // if the future gave no error, finish raises no alert.
            if (!container || failure || !d) {
                hold->invalidate();
                return self->finish(open, false, failure, nullptr);
            }
            container->setMinifiedBarHidden(true);
            // The container takes the old one's place without animation, then the stack is popped
            // to it. With a novel below an audiobook, the new book first replaces the novel under
            // the audiobook, and the animated pop then uncovers it. When the audiobook itself was
            // replaced, the container is already in the last place.
            d->presenterReplaceViewController_withViewController_animated_completion(replacing.get(), container.get(), false, [self, open, hold, held, container] {
                FLPresenting::of(held.get())->presenterPopToViewController_animated_completiond(container.get(), true, [self, open, hold, container] {
                    // Released only now, with the container in place; the caller is given no hold,
                    // unlike in the branch without a replacement.
                    hold->invalidate();
                    container->setMinifiedBarHidden(false);
                    self->finish(open, true, nullptr, nullptr);
                });
            });
        });
    });
}

// --- The normal path -------------------------------------------------------------------------------------------

void FLBookFlowController::openNormally(std::shared_ptr<Open> open) {
    // The steps are written last to first, as each takes the next as its completion: prepare the
    // mini, dismiss the overlay, dismiss the modal, close the topmost book, push the new one. Read
    // them from the bottom up. The chain makes a step wait until the one before it has reported
    // its end.
    const bool animated = !flag(open->options, FLBookPresentWithoutAnimations, false);
    const bool overStore = flag(open->merged, FLBookPresentingCanPresentOverStore, false);
    Ref<FLBookFlowController> self(this);
    FLPresenting* delegate = FLPresenting::of(_delegate.lock().get());
    if (!delegate) return finish(open, false, nullptr, nullptr);
    Ref<OBObject> held = _delegate.lock();
    auto closeTopmost = [self, open, animated, held] {
        FLPresenting* d = FLPresenting::of(held.get());
        if (!open->topmost || open->canOpenOverCurrent) return self->pushPresenter(open);
        d->presenterDismissOverlay_completion(true, [self, open, animated] {
            self->closePresenter_animated_completion(open->topmost.get(), animated, [self, open] { self->pushPresenter(open); });
        });
    };
    auto dismissModal = [open, animated, held, closeTopmost] {
        FLPresenting::of(held.get())->presenterDismissModalControllerAnimated_completion(animated, closeTopmost);
    };
    auto dismissOverlay = [overStore, held, dismissModal] {
        // An open over the store leaves the overlay alone at this point; it is still dismissed if
        // a topmost book has to be closed.
        if (overStore) return dismissModal();
        FLPresenting::of(held.get())->presenterDismissOverlay_completion(true, dismissModal);
    };
    FLMinifiedPresenting* minified = FLMinifiedPresenting::of(_minifiedPresenter.get());
    if (open->mini && minified) return minified->minifiedPresenterPrepareToOpen_animated_completion(open->mini.get(), animated, dismissOverlay);
    dismissOverlay();
}

// Builds the container and pushes it. The future is asked for even when the library does not know
// the book, so a failure comes from there with its error and reaches finish; only the cover image
// and the collection step need the asset.
void FLBookFlowController::pushPresenter(std::shared_ptr<Open> open) {
    Ref<FLBookFlowController> self(this);
    Ref<OBObject> held = _delegate.lock();
    FLPresenting* delegate = FLPresenting::of(held.get());
    if (!delegate) return finish(open, false, nullptr, nullptr);
    Ref<FLLibraryAsset> asset = _provider ? _provider->libraryAssetOnMainQueueWithAssetID(open->assetID) : nullptr;
    // The cover the container animates from, at the intermediate size, as far as the cache has it now.
    if (asset)
        if (Ref<BCBookCoverSource> source = coverSourceForBook_size_options_identifier(BCCoverCache::sharedInstance(), asset.get(),
                                                                                      BCCoverCache::intermediateSize(), kIntermediateCoverOptions, {}))
            if (Ref<GFImage> image = source->coverImageState_flags(nullptr, 1))
                open->merged.set(std::string(FLBookPresentingCoverImage), OBValue(Ref<OBObject>(UXImage::imageWithGFImage(image))));
    const bool overStore = flag(open->merged, FLBookPresentingCanPresentOverStore, false);
    static const OBSel fromStoreTab = obSel("minifiedAssetPresenterCanPresentAssetFromStoreTab");
    // Asked only of a mini that answers the selector. A yes leaves the selected tab as it is,
    // without asking the delegate whether a book can open there.
    const bool miniFromStore = open->mini && obRespondsToSelector(open->mini.get(), fromStoreTab) &&
                               obSendBoxed(open->mini.get(), fromStoreTab).boolValue();
    if (!miniFromStore && !delegate->presenterCanOpenBookInCurrentContext(overStore)) delegate->presenterEnsureLibraryTabSelected();
    Ref<BCMutableFutureValue> future =
        FLAssetPresentingViewController::futureViewControllerWithAssetID_libraryAssetProvider_options(open->assetID, _provider.get(), open->merged);
    // The open holds its transaction: the transaction's block holds the open weakly, or neither would go.
    if (auto* t = dynamic_cast<BCTransaction*>(open->transaction.get()))
        t->whenCancelled([self, weakOpen = std::weak_ptr<Open>(open)] {
            if (std::shared_ptr<Open> o = weakOpen.lock()) self->finish(o, false, nullptr, nullptr);
        });
    const bool animated = !flag(open->options, FLBookPresentWithoutAnimations, false);
    future->get([self, open, held, animated](const OBValue& value, OBError* error) {
        Ref<FLAssetPresentingViewController> container = value.objectAs<FLAssetPresentingViewController>();
        Ref<OBError> failure(error);
        commitIn(open->transaction, [self, open, held, animated, container, failure] {
            FLPresenting* d = FLPresenting::of(held.get());
            if (!container || failure || !d) return self->finish(open, false, failure, nullptr);
            // Looked up anew, since the library may have changed while the future was pending.
            Ref<FLLibraryAsset> asset = self->_provider ? self->_provider->libraryAssetOnMainQueueWithAssetID(open->assetID) : nullptr;
            static const OBSel needs = obSel("collectionNeedsUpdateForPresentingBook:");
            static const OBSel setCollection = obSel("setCollectionForBook:");
            OBObject* collectible = self->_bookCollectiblePresenter.get();
            if (d->presenterIsShowingLibrary() && collectible && asset && obRespondsToSelector(collectible, needs) &&
                obSendBoxed(collectible, needs, {OBValue(Ref<OBObject>(asset))}).boolValue()) {
                // The stack is taken back to its root without animation and the collection
                // switched before the push, so the container goes in over the updated library and
                // not over the old view.
                d->presenterPopToRootAnimated_completion(false, nullptr);
                if (obRespondsToSelector(collectible, setCollection)) obSendBoxed(collectible, setCollection, {OBValue(Ref<OBObject>(asset))});
            }
            d->presenterPushViewController_animated_completion(container.get(), animated, [self, open] { self->finish(open, true, nullptr, nullptr); });
        });
    });
}

void FLBookFlowController::finish(const std::shared_ptr<Open>& open, bool opened, Ref<OBError> error, Ref<OBObject> hold) {
    // Every outcome ends here once: a late cancellation of a finished open does nothing.
    if (std::exchange(open->finished, true)) return;
    // Taken out of the record before the calls below, so what it captured is freed with this call
    // and not with the last callback that still holds the open.
    Completion completion = std::exchange(open->completion, nullptr);
    if (opened) {
        if (FLMinifiedPresenting* minified = FLMinifiedPresenting::of(_minifiedPresenter.get()); minified && open->mini)
            minified->minifiedPresenterOpen(open->mini.get());
        _updateAssetAfterOpen(open->assetID);
    } else if (error) {
        // Comes before the completion, so a caller that is told of the error finds it already
        // handed to the alert code.
        handleBookOpenError_assetID(error.get(), open->assetID);
    }
    if (completion) completion(opened, std::move(error), std::move(hold));
}

// Clears the new mark of a managed book once it has been opened. Nothing happens while managed
// books may sync.
void FLBookFlowController::_updateAssetAfterOpen(const std::string& assetID) {
    if (!_provider || assetID.empty() || DXAnnotationSerializationManager::managedBooksAllowedToSync()) return;
    Weak<FLLibrary> weak(_provider.get());
    // The block works in the context it is given, so the asset is looked up there by ID and not
    // carried over from the main queue: managed objects belong to their own context. The library
    // is held weakly, and if it has gone nothing is written.
    _provider->performNamed_workerQueueBlock("_updateAssetAfterOpen:", [weak, assetID](OBManagedObjectContext* context) {
        Ref<FLLibrary> library = weak.lock();
        Ref<FLLibraryAsset> asset = library ? library->libraryAssetWithAssetID_inManagedObjectContext(assetID, context) : nullptr;
        // Writes only if the mark is still set, so opening the book again leaves the record
        // untouched.
        if (asset && isManagedBook(asset.get()) && asset->valueForKey(kFLLibraryAssetIsNewKey).boolValue())
            asset->setValue_forKey(OBValue(false), kFLLibraryAssetIsNewKey);
    });
}

// --- Presenter stack -----------------------------------------------------------------------------------------------

std::vector<Ref<UXViewController>> FLBookFlowController::currentPresenters() {
    // Ordered from the bottom of the stack up: decide takes the last as the topmost and the one
    // before it as the one below. Without a delegate the list is empty.
    FLPresenting* delegate = FLPresenting::of(_delegate.lock().get());
    return delegate ? delegate->presenterChildrenConformingToProtocol(FLAssetPresentingProtocolName) : std::vector<Ref<UXViewController>>();
}

bool FLBookFlowController::isPresenterAudiobook(UXViewController* presenter) {
    auto* c = dynamic_cast<FLAssetPresentingViewController*>(presenter);
    Ref<FLLibraryAsset> asset = c && _provider ? _provider->libraryAssetOnMainQueueWithAssetID(c->assetPresenterAssetID()) : nullptr;
    return asset && isAudiobook(asset.get());
}

void FLBookFlowController::closePresenter_animated_completion(UXViewController* presenter, bool animated, std::function<void()> completion) {
    // The reader is told before the pop is asked for, while it is still on the stack. One that
    // lacks the selector is popped without notice.
    if (auto* c = dynamic_cast<FLAssetPresentingViewController*>(presenter))
        if (UXViewController* reader = c->assetPresenterAssetViewController(); reader && obRespondsToSelector(reader, obSel("assetViewControllerPrepareForClose")))
            obSendBoxed(reader, obSel("assetViewControllerPrepareForClose"));
    FLPresenting* delegate = FLPresenting::of(_delegate.lock().get());
    // Without a delegate nothing is popped, yet the completion runs, so an open waiting on it goes
    // on.
    if (!delegate) {
        if (completion) completion();
        return;
    }
    delegate->presenterPopViewController_animated_completion(presenter, animated, std::move(completion));
}

Ref<FLAssetPresentingViewController> FLBookFlowController::prepareAssetPresenterForAssetID_placeholderViewController(const std::string& assetID,
                                                                                                                   UXViewController* placeholder) {
    Ref<FLAssetPresentingViewController> c =
        FLAssetPresentingViewController::initWithAssetID_placeholderViewController_holdAnimationAssertion_libraryAssetProvider(assetID, placeholder, nullptr,
                                                                                                                             _provider.get());
    Ref<FLLibraryAsset> asset = _provider ? _provider->libraryAssetOnMainQueueWithAssetID(assetID) : nullptr;
    // Library options alone, as no caller's dictionary comes in here; an unknown book gets an
    // empty one.
    c->setOpenOptions(optionsForLibraryAsset(asset.get()));
    return c;
}

Ref<UXViewController> FLBookFlowController::bookPresenterCurrentlyOpenBook() {
    FLPresenting* delegate = FLPresenting::of(_delegate.lock().get());
    return delegate ? delegate->presenterFirstVisibleChildConformingToProtocol(FLAssetPresentingProtocolName) : nullptr;
}

void FLBookFlowController::minifiedAssetPresenterForAssetID_completion(const std::string& assetID, std::function<void(Ref<OBObject>)> completion) {
    FLMinifiedPresenting* minified = FLMinifiedPresenting::of(_minifiedPresenter.get());
    if (!minified) {
        if (completion) completion(nullptr);
        return;
    }
    Ref<FLLibraryAsset> asset = _provider ? _provider->libraryAssetOnMainQueueWithAssetID(assetID) : nullptr;
    // The same question gather asks, but with the library's options only. A flow without a
    // minified presenter has already answered null above.
    minified->minifiedPresenterAssetPresenterForAssetID_options_completion(assetID, optionsForLibraryAsset(asset.get()), std::move(completion));
}

namespace {
void showAssetFromRuntime(OBObject* self, OBSel, Ref<OBObject> transaction, std::string assetID, Ref<OBObject> location, OBDictionary options,
                          Ref<OBBlock> block) {
    using Three = void(bool, Ref<OBObject>, Ref<OBObject>);
    FLBookFlowController::Completion completion;
    // The block takes plain objects, so the error crosses as one. A block of another signature is
    // not called, and the open runs without a completion.
    if (block && block->function<Three>())
        completion = [block](bool opened, Ref<OBError> error, Ref<OBObject> hold) { block->invoke<void, bool, Ref<OBObject>, Ref<OBObject>>(opened, error, hold); };
    static_cast<FLBookFlowController*>(self)->showAssetWithTransaction_assetID_location_options_completion(transaction, assetID, location, options,
                                                                                                          std::move(completion));
}
void minifiedPresenterFromRuntime(OBObject* self, OBSel, std::string assetID, Ref<OBBlock> block) {
    using One = void(Ref<OBObject>);
    std::function<void(Ref<OBObject>)> completion;
    // The same signature test as above: a block that does not match leaves the completion empty.
    if (block && block->function<One>()) completion = [block](Ref<OBObject> p) { block->invoke<void, Ref<OBObject>>(p); };
    static_cast<FLBookFlowController*>(self)->minifiedAssetPresenterForAssetID_completion(assetID, std::move(completion));
}
}  // namespace

// Defines the class first and calls registerStoreItems last, because that one extends the
// definition; the two cannot change places. The functions above stand in for methods whose
// completion arrives as a block, and the rest are exposed directly.
void FLBookFlowController::obRegister(OBRegistry& r) {
    using C = FLBookFlowController;
    r.def<C, OBObject>("FLBookFlowController")
        .adopts(FLBookPresentingProtocolName)
        .function("showAssetWithTransaction:assetID:location:options:completion:", &showAssetFromRuntime)
        .function("minifiedAssetPresenterForAssetID:completion:", &minifiedPresenterFromRuntime)
        .exposed("prepareAssetPresenterForAssetID:placeholderViewController:", &C::prepareAssetPresenterForAssetID_placeholderViewController)
        .exposed("requestOpenLastKnownBookWithTransaction:", &C::requestOpenLastKnownBookWithTransaction)
        .exposed("bookPresenterCurrentlyOpenBook", &C::bookPresenterCurrentlyOpenBook)
        .exposed("_updateAssetAfterOpen:", &C::_updateAssetAfterOpen);
    r.protocol(FLBookPresentingProtocolName);
    registerStoreItems(r);
}
