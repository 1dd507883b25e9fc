/*
 * Builds the container that previews a book and, on commit, turns that same container into the
 * opening book. The factory vets the book, then the initialiser wires up the worker, the cover,
 * the container and a future standing for the mini-bar presenter. minifiedPresenterArrived answers
 * that future, with null when no flow controller can supply a presenter, and commit hangs its
 * opening and loading steps on the answer instead of waiting for it. Classes and flow controllers
 * from higher layers are looked up by name, so a missing one leads to a fallback or a skipped step
 * rather than a link dependency.
 */
#include "app/library/booksviews/FLLibraryPreviewCoverPresenter.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/library/booksviews/FLLibraryPreviewCoverWorker.h"
#include "app/library/booksviews/UXViewController+FLFlowControllers.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/ui/UXPreviewPresentationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <mutex>

OB_REGISTERS(FLLibraryPreviewCoverPresenter);

namespace {

constexpr uint64_t kLargeCoverOptions = 0x40;

// Guards the list below. Both statics are allocated on the heap and never deleted, so they stay
// usable while other static objects are being destroyed.
std::mutex& commitsLock() {
    static auto* lock = new std::mutex();
    return *lock;
}
std::vector<std::string>& commits() {
    static auto* list = new std::vector<std::string>();
    return *list;
}

// The key window comes first because it can be smaller than the screen; the screen's size serves
// only when there is no key window.
GFSize windowBoundsSize() {
    if (UXWindow* window = UXWindow::keyWindow()) return window->bounds().size;
    return UXScreen::mainScreen()->bounds().size;
}

// The open-book container lives with the book presenter, above the library: it is reached by name.
using LoadCompletion = std::function<void(Ref<OBObject> controller, Ref<OBObject> helper, Ref<OBObject> error)>;
using LoadBlock = std::function<void(LoadCompletion)>;

// Sends a one-argument message if the container exists and responds to it, and otherwise does
// nothing. Callers therefore need no checks of their own, but a misspelt selector goes unnoticed.
void tell(UXViewController* container, const char* selector, OBValue value) {
    const OBSel sel = obSel(selector);
    if (container && obRespondsToSelector(container, sel)) obSendBoxed(container, sel, {std::move(value)});
}

// The fallback container, made by sending the init selector to the class found by name. The result
// is null when the class is not registered or lacks that selector; the last two arguments are
// passed as empty values.
Ref<UXViewController> makeLeastContainer(const std::string& assetID, UXViewController* cover) {
    static const OBSel make = obSel("initWithAssetID:placeholderViewController:holdAnimationAssertion:libraryAssetProvider:");
    OBClass* cls = obClassNamed("FLAssetPresentingViewController");
    if (!cls || !obRespondsToSelector(cls, make)) return nullptr;
    return obSendBoxed(cls, make, {OBValue(assetID), OBValue(Ref<OBObject>(cover)), OBValue(), OBValue()}).objectAs<UXViewController>();
}

// Runs the block as the transaction's commit, or at once without a transaction.
void commitIn(const Ref<OBObject>& transaction, std::function<void()> block) {
    // The cast yields null both for a null transaction and for an object of another type, and in
    // either case the block runs before this function returns.
    if (auto* t = dynamic_cast<BCTransaction*>(transaction.get())) t->commit(std::move(block));
    else block();
}

}  // namespace

Ref<FLLibraryPreviewCoverPresenter> FLLibraryPreviewCoverPresenter::previewPresenterForBook_library_originatingViewController(
    FLLibraryAsset* book, FLLibrary* library, UXViewController* origin) {
    if (!book || !book->isValid()) return nullptr;
    // A local or downloading book passes whatever its other states are. The preorder test touches
    // only the cloud case: for a cloud preorder that is neither local nor downloading the terms
    // are false, false and (true and false), so no presenter is made.
    if (!(book->isLocal() || book->isDownloading() || (book->isCloud() && !isPreorderBook(book)))) return nullptr;
    // The reference must be held before the initialiser runs, because that forms weak references
    // to the object and may lock one of them before it returns, when there is neither an opener
    // nor a transaction.
    Ref<FLLibraryPreviewCoverPresenter> presenter = adopt(new FLLibraryPreviewCoverPresenter());
    presenter->initWithBook_library_originatingViewController(book, library, origin);
    return presenter;
}

std::vector<std::string> FLLibraryPreviewCoverPresenter::unpresentedCommits() {
    std::lock_guard<std::mutex> hold(commitsLock());
    // The copy is made while the lock is held, so the caller's list does not change with later
    // commits.
    return commits();
}

void FLLibraryPreviewCoverPresenter::initWithBook_library_originatingViewController(FLLibraryAsset* book, FLLibrary* library,
                                                                                   UXViewController* origin) {
    _mainLibrary = Weak<FLLibrary>(library);
    _assetID = permanentOrTemporaryAssetID(book);
    _worker = FLLibraryPreviewCoverWorker::make();
    _worker->setOriginatingViewController(origin);
    // Fixed here for the presenter's lifetime: commit uses this value, not the book's state at
    // that moment, to choose the back button and the delayed downloading text.
    _willDownload = book->isDownloading() || book->isCloud();
    // The cover is requested at the size of the whole window, since it later serves as the
    // placeholder of the opening book.
    Ref<BCBookCoverSource> source =
        coverSourceForBook_size_options_identifier(BCCoverCache::sharedInstance(), book, windowBoundsSize(), kLargeCoverOptions, std::string());
    Ref<FLLibraryBookCoverViewController> cover = FLLibraryBookCoverViewController::initWithCoverSource(source);
    _worker->setBookCoverViewController(cover);
    cover->setStatusBarOverrideViewController(origin);
    if (_willDownload) {
        // The book's progress line, from the book presenter's progress controller (which builds after the
        // library, so by name); before its pre-warm no line comes.
        static const OBSel progress = obSel("progressStringForLibraryAsset:completion:");
        OBClass* controller = obClassNamed("FLBookProgressController");
        if (controller && obRespondsToSelector(controller, progress)) {
            // The request may outlast the preview, so the block holds the cover weakly and a late
            // line of text is dropped once the cover is gone.
            Weak<FLLibraryBookCoverViewController> weakCover(cover.get());
            Ref<OBBlock> done = OBBlock::make(std::function<void(std::string)>([weakCover](std::string text) {
                // The completion's thread is not assumed; the text reaches the view controller on
                // the main queue only.
                obDispatchAsync(obDispatchGetMainQueue(), [weakCover, text] {
                    if (Ref<FLLibraryBookCoverViewController> c = weakCover.lock()) c->setProgressText(text);
                });
            }));
            obSendBoxed(controller, progress, {OBValue(Ref<OBObject>(book)), OBValue(done)});
        }
    }
    cover->setBackgroundColor(nullptr);
    Ref<OBObject> transaction = flNewApplicationTransaction("newShowAssetTransaction");
    static const OBSel prepare = obSel("prepareAssetPresenterForAssetID:placeholderViewController:");
    // The search asks for the prepare selector along with the protocol, which is why it is sent
    // below without another check.
    OBObject* opener = flAncestorFlowControllerConformingToProtocol(origin, "FLBookPresenting",
                                                                    "prepareAssetPresenterForAssetID:placeholderViewController:");
    if (opener)
        _assetPresentingViewController = obSendBoxed(opener, prepare, {OBValue(_assetID), OBValue(Ref<OBObject>(cover))}).objectAs<UXViewController>();
    // Without a book opener the container holds the cover over the default library.
    if (!_assetPresentingViewController) _assetPresentingViewController = makeLeastContainer(_assetID, cover.get());
    tell(_assetPresentingViewController.get(), "setFl_previewActionItems:", OBValue(_worker->_previewActionItemsForBook(book)));
    // The future and the container must both be in place before the request below, because the
    // arrival step uses them and can run immediately.
    _minifiedAssetPresenterFuture = BCMutableFutureValue::make();
    static const OBSel minified = obSel("minifiedAssetPresenterForAssetID:completion:");
    Weak<FLLibraryPreviewCoverPresenter> weak(this);
    if (opener && obRespondsToSelector(opener, minified)) {
        Ref<OBBlock> arrived = OBBlock::make(std::function<void(Ref<OBObject>)>([weak, transaction](Ref<OBObject> presenter) {
            if (Ref<FLLibraryPreviewCoverPresenter> self = weak.lock()) self->minifiedPresenterArrived(std::move(presenter), transaction);
        }));
        obSendBoxed(opener, minified, {OBValue(_assetID), OBValue(arrived)});
    } else {
        // Having no mini bar is also an answer: without this call the future would stay open and
        // the loading step queued at commit would never reach the asset lookup.
        minifiedPresenterArrived(nullptr, transaction);
    }
}

void FLLibraryPreviewCoverPresenter::minifiedPresenterArrived(Ref<OBObject> presenter, Ref<OBObject> transaction) {
    Weak<FLLibraryPreviewCoverPresenter> weak(this);
    // The block may run later as the transaction's commit, so it holds the presenter weakly and
    // does nothing if the preview has been dropped by then.
    commitIn(transaction, [weak, presenter] {
        Ref<FLLibraryPreviewCoverPresenter> self = weak.lock();
        if (!self) return;
        // Resolves the future with the presenter as its value and no error. A null presenter is
        // stored too, and readers tell the cases apart by testing the value.
        self->_minifiedAssetPresenterFuture->set_error(OBValue(presenter), nullptr);
        // The container keeps the progress block, so a strong reference here would tie the
        // worker's lifetime to the container's.
        Weak<FLLibraryPreviewCoverWorker> worker(self->_worker.get());
        tell(self->_assetPresentingViewController.get(), "setDownloadProgressBlock:",
             OBValue(OBBlock::make(std::function<void(double, bool)>([worker](double progress, bool completed) {
                 if (Ref<FLLibraryPreviewCoverWorker> w = worker.lock()) w->_updateDownloadProgress_completed(progress, completed);
             }))));
    });
}

Ref<UXViewController> FLLibraryPreviewCoverPresenter::previewingContext_viewControllerForLocation(UXPreviewingContext*, GFPoint) {
    return _assetPresentingViewController;
}

// Opening takes two messages: prepare, without animation, and then open, sent from prepare's
// completion so that it cannot overtake the preparation. The flow controller is held weakly
// between the two, while the presenter is held strongly.
void FLLibraryPreviewCoverPresenter::openThroughMiniBar(const Ref<OBObject>& presenter) {
    static const OBSel prepare = obSel("minifiedPresenterPrepareToOpen:animated:completion:");
    static const OBSel open = obSel("minifiedPresenterOpen:");
    OBObject* flow =
        flAncestorFlowControllerConformingToProtocol(_worker->originatingViewController(), "FLMinifiedPresenting", "minifiedPresenterPrepareToOpen:animated:completion:");
    if (!flow) return;
    Weak<OBObject> weakFlow(flow);
    Ref<OBBlock> then = OBBlock::make(std::function<void()>([weakFlow, presenter] {
        if (Ref<OBObject> f = weakFlow.lock(); f && obRespondsToSelector(f.get(), open)) obSendBoxed(f.get(), open, {OBValue(presenter)});
    }));
    obSendBoxed(flow, prepare, {OBValue(presenter), OBValue(false), OBValue(then)});
}

void FLLibraryPreviewCoverPresenter::previewingContext_commitViewController(UXPreviewingContext*, UXViewController*) {
    // Set before anything else, since progress reports change the cover only once the worker is
    // committed.
    _worker->setCommitted(true);
    UXViewController* container = _assetPresentingViewController.get();
    if (!container) return;
    // These settings go in before loadWithAssetWithBlock: so that they already apply when loading
    // starts.
    tell(container, "setAutoDownload:", OBValue(true));
    tell(container, "setAutoOpen:", OBValue(true));
    tell(container, "setAutoOpenDelay:", OBValue(0.5));
    tell(container, "setMinifiedBarHidden:", OBValue(true));
    // From here the cover is part of the opening book, so the originating controller no longer
    // decides its status bar.
    if (FLLibraryBookCoverViewController* cover = _worker->bookCoverViewController()) cover->setStatusBarOverrideViewController(nullptr);
    // A strong reference on purpose: the answer may come after the preview's owner has let go, and
    // openThroughMiniBar still needs the worker.
    Ref<FLLibraryPreviewCoverPresenter> self(this);
    _minifiedAssetPresenterFuture->get([self](const OBValue& value, OBError*) {
        if (Ref<OBObject> presenter = value.object()) self->openThroughMiniBar(presenter);
    });
    Ref<BCMutableFutureValue> future = _minifiedAssetPresenterFuture;
    const std::string assetID = _assetID;
    // The block captures the future and the identifier rather than this object, so a container
    // that keeps it does not keep the presenter alive.
    tell(container, "loadWithAssetWithBlock:", OBValue(OBBlock::make(LoadBlock([future, assetID](LoadCompletion completion) {
        future->get([completion, assetID](const OBValue& value, OBError*) {
            static const OBSel load = obSel("minifiedAssetPresenterLoadAssetBlock");
            // A presenter that has its own load block is given the container's completion
            // directly; a null presenter, or one without that selector, leads to the lookup below.
            if (Ref<OBObject> presenter = value.object(); presenter && obRespondsToSelector(presenter.get(), load)) {
                Ref<OBBlock> block = obSendBoxed(presenter.get(), load).objectAs<OBBlock>();
                if (block) block->invoke<void, LoadCompletion>(completion);
                return;
            }
            // Without a mini player the book comes from an asset lookup, when the reader's is there.
            OBClass* lookup = obClassNamed("FLAssetLookup");
            static const OBSel find = obSel("assetLookupWithID:options:completion:");
            if (!lookup || !obRespondsToSelector(lookup, find)) return;
            Ref<OBBlock> done = OBBlock::make(std::function<void(Ref<OBObject>, Ref<OBObject>, Ref<OBObject>)>(
                [completion](Ref<OBObject> controller, Ref<OBObject> asset, Ref<OBObject> error) { completion(controller, asset, error); }));
            obSendBoxed(lookup, find, {OBValue(assetID), OBValue(OBDictionary{}), OBValue(done)});
        });
    }))));
    static const OBSel push = obSel("presenterPushViewController:animated:completion:");
    if (OBObject* stack = flAncestorFlowControllerConformingToProtocol(_worker->originatingViewController(), "FLPresenting",
                                                                       "presenterPushViewController:animated:completion:")) {
        obSendBoxed(stack, push, {OBValue(Ref<OBObject>(container)), OBValue(false), OBValue()});
    } else {
        // Without a stack nothing is pushed, but the rest of the commit still runs, so the back
        // button and the downloading text behave the same either way.
        std::lock_guard<std::mutex> hold(commitsLock());
        commits().push_back(_assetID);
    }
    _worker->setShowBackButton(_willDownload);
    _previewPresentationController = nullptr;
    if (_willDownload) {
        Weak<FLLibraryPreviewCoverWorker> worker(_worker.get());
        // The text waits kShowDownloadingDelay, 3 seconds, so a download that opens sooner need
        // not show it. The weak worker lets the timer fire harmlessly after the preview is gone.
        obDispatchAfterSeconds(kShowDownloadingDelay, obDispatchGetMainQueue(), [worker] {
            if (Ref<FLLibraryPreviewCoverWorker> w = worker.lock()) w->setShowDownloading(true);
        });
    }
}

UXPreviewPresentationController* FLLibraryPreviewCoverPresenter::previewPresentationController() const {
    return _previewPresentationController.lock().get();
}

void FLLibraryPreviewCoverPresenter::setPreviewPresentationController(UXPreviewPresentationController* controller) {
    _previewPresentationController = Weak<UXPreviewPresentationController>(controller);
}

void FLLibraryPreviewCoverPresenter::obRegister(OBRegistry& r) {
    using C = FLLibraryPreviewCoverPresenter;
    r.def<C, OBObject>("FLLibraryPreviewCoverPresenter")
        .adopts("FLLibraryPreviewPresenting")
        .ivar("willDownload", &C::_willDownload)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController);
    r.protocol("FLLibraryPreviewPresenting");
}
