/*
 * Takes a book from open to close on behalf of a reader container. Opening pauses font loading,
 * reads the document through an opener on a loading queue, and continues on the main thread once
 * the opener has finished and the view is in a window; that step builds the page controller,
 * places the reader and releases the open animator. Closing cancels pending work, saves, and later
 * tears the document down under its read access. Screens that may be absent are messaged by
 * selector and skipped when unanswered. Delayed opening work holds the controller weakly and
 * checks a shared cancel flag.
 */
#include "HXBookViewController.h"

#include "app/reader/registry/DXAssetProtocol.h"
#include "app/reader/registry/DXAssetViewControllerDelegate.h"
#include "app/textbook/bookview/HXBookView.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXBookOpener.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/HXVynDocument.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "app/textbook/model/plugin/HXPerformanceRegressionLogger.h"
#include "app/textbook/navigation/HXTOCViewController.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUndoManager.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/app/RVWPLoadableFonts.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXProgressView.h"
#include "platform/ui/UXResponder+OBUndoManager.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(HXBookViewController);

namespace {

constexpr const char* kSource = "Classes/HXBookViewController";

// The error codes after which the container handles a family change instead of the alert.
bool isFamilyChangeError(const OBError* error) {
    // Both the domain and one of the three codes must match. A null error is no family change, so
    // a failed read without details ends in the alert.
    if (!error || error->domain() != "folianserrors") return false;
    const int64_t code = error->code();
    return code == -42597 || code == -42596 || code == -42595;
}

// A message to a collaborator another folder builds; sent only when answered.
bool sendIfAnswered(OBObject* target, const char* selector, auto... args) {
    // The result says whether the message was taken, which lets callers run a fallback of their
    // own, as open() and p_showDVC() do. Argument types are deduced at the call, so callers cast
    // this or nullptr to OBObject* to fix the type that is sent.
    const OBSel sel = obSel(selector);
    if (!target || !obRespondsToSelector(target, sel)) return false;
    obSend<void>(target, sel, args...);
    return true;
}

// The resolver of the book's links into its glossary, made by name; none without the glossary's controller.
Ref<OBObject> glossaryLinkResolverForRoot(HXDocumentRoot* root) {
    // Three things must be there: the glossary's controller, the resolver class and its factory
    // method. If one is missing the result is null, and the book's link resolver is then set up
    // without a glossary part.
    static const OBSel make = obSel("glossaryLinkResolverWithGlossaryController:");
    Ref<OBObject> controller = root->glossaryController();
    OBClass* resolver = obClassNamed("HXGlossaryLinkResolver");
    if (!controller || !resolver || !obRespondsToSelector(resolver, make)) return nullptr;
    return obSendBoxed(resolver, make, OBArray{OBValue(controller)}).object();
}

// Boxed, so a getter may hand out its object held or not.
Ref<OBObject> askIfAnswered(OBObject* target, const char* selector) {
    const OBSel sel = obSel(selector);
    return target && obRespondsToSelector(target, sel) ? obSendBoxed(target, sel).object() : nullptr;
}

// The performance logger runs the block only while performance logging is on.
void logEvent(const char* event, HXBookDescription* description) {
    // The description is held by a reference because the block may outlive the caller's pointer.
    // The event is captured as a bare pointer, so it must be a string literal or something else
    // that lives as long.
    Ref<HXBookDescription> held(description);
    HXPerformanceRegressionLogger::logEventWithBlock([event, held](OBObject* shared) {
        static_cast<HXPerformanceRegressionLogger*>(shared)->logEvent_forBookDescription(event, held);
    });
}

HXOrivanePubAssetPlugin* plugin() { return HXOrivanePubAssetPlugin::sharedPlugin(); }

void registerUserDefaults() {
    // A static initialiser runs once per process, on the first controller made, and the language
    // makes other threads wait for it; later controllers skip the registration.
    static const bool once = [] {
        OBUserDefaults::standardUserDefaults()->registerDefaults({{std::string(HXDefaultAppearanceStyleKey), OBValue(int64_t(0))}});
        return true;
    }();
    (void)once;
}

}  // namespace

// --- Creation ---------------------------------------------------------------------------------------------

HXBookViewController::HXBookViewController() { registerUserDefaults(); }

Ref<HXBookViewController> HXBookViewController::makeWithBookDescription(Ref<HXBookDescription> description) {
    // The object is fully constructed and held by a reference before its init runs, because the
    // init sends selectors to the object itself to find its theme.
    Ref<HXBookViewController> controller = makeController<HXBookViewController>();
    controller->initWithBookDescription(description.get());
    return controller;
}

Ref<HXBookViewController> HXBookViewController::makeWithBookProofingHelper(Ref<OBObject> helper) {
    Ref<HXBookViewController> controller = makeController<HXBookViewController>();
    controller->initWithBookProofingHelper(helper.get());
    return controller;
}

// A null description is allowed: the proofing init passes one, and p_openBook() later fills it in
// from the helper's asset. Until then the book counts as not reflowable.
void HXBookViewController::initWithBookDescription(OBObject* description) {
    mBookDescription = obCast<HXBookDescription>(Ref<OBObject>(description));
    mIsCompleteBook = true;
    // OBNotFound means that no page was asked for; 0 would be a valid page index.
    mOpeningAbsolutePageIndexOverride = OBNotFound;
    const bool reflowable = mBookDescription && mBookDescription->isEpub();
    mTheme = p_themeForAppearanceStyle();
    Ref<UXColor> themed = mTheme ? mTheme->contentBackgroundColor() : nullptr;
    // A book that is not reflowable gets the dark grey whatever its theme. A reflowable one takes
    // the theme's page colour, or white when there is no theme or the theme gives no colour.
    _viewBackgroundColor = !reflowable ? UXColor::colorWithRed_green_blue_alpha(0.3, 0.3, 0.3, 1) : themed ? themed : UXColor::whiteColor();
}

// The appearance screens answer the style and its theme; until they land the book has no theme.
Ref<VXTheme> HXBookViewController::p_themeForAppearanceStyle() {
    static const OBSel styleSel = obSel("appearanceStyle"), themeSel = obSel("themeForStyle:");
    // Both selectors are needed, since the style from the first is the argument of the second. The
    // style stays boxed in between, so its type need not be known here.
    if (!obRespondsToSelector(this, styleSel) || !obRespondsToSelector(this, themeSel)) return nullptr;
    const OBValue style = obSendBoxed(this, styleSel);
    return obCast<VXTheme>(obSendBoxed(this, themeSel, {style}).object());
}

void HXBookViewController::initWithBookProofingHelper(OBObject* helper) {
    initWithBookDescription(nullptr);
    setProofingHelper(helper);
}

HXBookViewController::~HXBookViewController() {
    // Pending work is cancelled before the members go. The font pause is given back here too, for
    // a controller destroyed before its open animation ended.
    p_cancelPendingOpenWork();
    if (mBookOpener) mBookOpener->cancel();
    p_resumeFontLoading();
    plugin()->didCloseBook(this);
    p_cleanupAfterViewUnload();
    // viewIfLoaded() keeps the destructor from creating a view. The view and the page controller
    // can be held elsewhere and live on, so both lose their link to this object.
    if (auto* view = dynamic_cast<HXBookView*>(viewIfLoaded())) view->setBookDelegate(nullptr);
    if (mDocumentViewController) mDocumentViewController->setToolbarDelegate(nullptr);
    sendIfAnswered(mProofingHelper.get(), "cancel");
}

// --- The reader protocol -----------------------------------------------------------------------------------

void HXBookViewController::open(bool animated) {
    logEvent("open", mBookDescription.get());
    // The toolbar's preloading pauses the engine's background font loading; without it the pause is made here.
    if (!sendIfAnswered(this, "runPreloadOptimizations")) RVWPLoadableFonts::sharedInstance()->pauseBackgroundLoading();
    // Marks a pause as owed whichever branch made it. The end of the open, the close and the
    // destructor all call p_resumeFontLoading(), and the flag lets one of them give it back.
    _fontLoadingPaused = true;
    if (!mBookDescription && !mProofingHelper)
        RVU_ASSERT_FAILURE("-[HXBookViewController open:]", "Invalid parameter not satisfying: %s",
                           std::string("(self.bookDescription != nil) || (self.proofingHelper != nil)"));
    plugin()->willOpenBook(this);
    if (auto* container = DXAssetViewControllerDelegate::of(mAssetViewControllerDelegate.lock().get()))
        container->assetViewController_willOpen(this, animated);
    // Without a proofing helper the book is read straight away; with one, the helper's status
    // decides below.
    if (!mProofingHelper) {
        p_openBook();
        return;
    }
    static const OBSel statusSel = obSel("status");
    // A helper that doesn't answer status counts as 2, which none of the tests below match, so the
    // book is opened. Statuses 0 and 1 lead to the preview, 3 and 4 to the failure step, and 5
    // closes the document.
    const int64_t status = obRespondsToSelector(mProofingHelper.get(), statusSel) ? obSend<int64_t>(mProofingHelper.get(), statusSel) : 2;
    if (status == 0 || status == 1) sendIfAnswered(this, "p_showProofingPreview");
    else if (status == 3 || status == 4) sendIfAnswered(this, "p_proofingFailed:", status);
    else if (status == 5) closeDocument();
    else p_openBook();
}

void HXBookViewController::openToLocation_animated(OBObject* location, bool animated) {
    // Targets left from an earlier request are dropped first, so that a new one cannot be mixed
    // with, say, an old page index.
    mOpeningCFIOverride.clear();
    mOpeningFragmentOverride.clear();
    mOpeningAbsolutePageIndexOverride = OBNotFound;
    mOpeningLocationOverride = nullptr;
    // The passed location is not used with a proofing helper; the load takes its place from
    // p_proofingTarget().
    if (mProofingHelper) {
        open(animated);
        return;
    }
    if (plugin()->currentBook().get() == this) {
        // The book is current but still being read, so there are no pages to jump on. The location
        // is kept for the load to use, and no second open is started.
        if (!mDocumentViewController) {
            mOpeningLocationOverride = Ref<OBObject>(location);
            return;
        }
        Weak<HXBookViewController> weak(this);
        Ref<OBObject> held(location);
        // An expanded widget is dismissed first and the jump runs as its completion. When the page
        // controller doesn't answer the dismissal, the jump runs at once. The weak pointer lets a
        // jump that comes after the controller is gone do nothing.
        std::function<void()> jump = [weak, held] {
            if (Ref<HXBookViewController> self = weak.lock()) self->p_jumpToLocation(held.get());
        };
        if (!sendIfAnswered(mDocumentViewController.get(), "dismissExpandedAnimatedWithCompletionBlock:", jump)) jump();
        return;
    }
    // The target is stored before open(), since the load that open() starts is what reads it.
    p_takeOpeningTarget(location);
    open(animated);
}

void HXBookViewController::saveState() { p_savePlaceholder(); }

void HXBookViewController::assetViewControllerUpdateToolbars() {
    sendIfAnswered(this, "p_updateToolbarButtonStatesWithTraits:", traitCollection().get());
}

int64_t HXBookViewController::assetViewControllerWhitePointAdaptivityStyle() {
    // A missing description answers as for a book that is not reflowable, here and in
    // assetBookType().
    return mBookDescription && mBookDescription->isEpub() ? 1 : 0;
}

std::string HXBookViewController::assetBookType() {
    return mBookDescription && mBookDescription->isEpub() ? "FoliansAuthor-Reflowable" : "FoliansAuthor";
}

Ref<OBObject> HXBookViewController::asset() {
    // The description's asset comes first. The helper's serves a proofing open until p_openBook()
    // has made a description, and the helper itself is dropped at the end of the load.
    if (mBookDescription && mBookDescription->asset()) return mBookDescription->asset();
    return askIfAnswered(mProofingHelper.get(), "asset");
}

// The container is held weakly, so each use locks it and must cope with null.
Ref<OBObject> HXBookViewController::assetViewControllerDelegate() { return mAssetViewControllerDelegate.lock(); }
void HXBookViewController::setAssetViewControllerDelegate(OBObject* delegate) { mAssetViewControllerDelegate = Weak<OBObject>(delegate); }
Ref<OBObject> HXBookViewController::contentOpenAnimator() { return mContentOpenAnimator; }
void HXBookViewController::setContentOpenAnimator(Ref<OBObject> animator) { mContentOpenAnimator = std::move(animator); }
Ref<OBObject> HXBookViewController::theme() { return mTheme; }

void HXBookViewController::assetViewControllerPrepareForReload() {
    // The annotation controller is reached through the pages, so before the load has made them
    // this does nothing.
    OBObject* annotations = annotationController();
    static const OBSel clearSel = obSel("setPlaceholder:pageHistoryDictionary:withContentNode:");
    if (annotations && obRespondsToSelector(annotations, clearSel))
        obSendBoxed(annotations, clearSel, {OBValue(), OBValue(), OBValue()});
}

// --- Opening -----------------------------------------------------------------------------------------------

void HXBookViewController::p_openBook() {
    // A proofing open starts with only the helper, so its description is made here, before the
    // asset check below needs it.
    if (mProofingHelper && !mBookDescription)
        mBookDescription = plugin()->descriptionForAsset(askIfAnswered(mProofingHelper.get(), "asset").get());
    DXAssetProtocol* record = mBookDescription ? DXAssetProtocol::of(mBookDescription->asset().get()) : nullptr;
    // A book without an asset ID cannot be opened; the document is closed before any document or
    // opener is made.
    if (!record || record->assetID().empty()) {
        closeDocument();
        return;
    }
    // Both must be null on entry, as one controller runs one load at a time. p_finishBookLoad()
    // and p_cancelBookOpen() reset the opener.
    if (mDocument) RVU_ASSERT_FAILURE("-[HXBookViewController p_openBook]", "expected nil value for '%s'", std::string("mDocument"));
    if (mBookOpener) RVU_ASSERT_FAILURE("-[HXBookViewController p_openBook]", "expected nil value for '%s'", std::string("mBookOpener"));
    mDocument = HXVynDocument::makeWithBookDescription(mBookDescription);
    HXDocumentRoot* root = mDocument ? mDocument->hxDocumentRoot().get() : nullptr;
    if (!root || !root->context())
        RVU_ASSERT_FAILURE("-[HXBookViewController p_openBook]", "invalid nil value for '%s'",
                           std::string(root ? "mDocument.context" : "mDocument.documentRoot"));
    mBookOpener = HXBookOpener::makeWithDocumentRoot(Ref<HXDocumentRoot>(root));
    // The completion may run on the loading queue's worker, after a close or after the controller is gone:
    // it holds the controller weakly, and the close's token stops it.
    Weak<HXBookViewController> weak(this);
    // The flag is captured by shared pointer. A cancel sets this copy to true and gives the
    // controller a new one, so an old completion stays cancelled even if another open begins.
    std::shared_ptr<bool> cancelled = _openWorkCancelled;
    // This raw pointer is compared and not followed. It tells a completion of the current opener
    // from one of an opener that has since been replaced or cleared.
    HXBookOpener* opener = mBookOpener.get();
    auto finish = [weak, cancelled, opener] {
        Ref<HXBookViewController> self = weak.lock();
        if (!self || *cancelled || self->mBookOpener.get() != opener) return;
        self->didLoadBook(nullptr);
    };
    // The block is set before the operation is queued; the other way round, a quick read could
    // finish with no completion to run.
    mBookOpener->setCompletionBlock([finish] {
        // What follows touches views, so it must run on the main thread: directly when already
        // there, otherwise by a hop to the main queue.
        if (OBThread::isMainThread()) finish();
        else obDispatchAsync(obDispatchGetMainQueue(), finish);
    });
    HXBookOpener::loadingQueue()->addOperation(mBookOpener.get());
}

void HXBookViewController::didLoadBook(OBObject*) { p_finishBookLoadIfReady(); }

// Two events have to happen, in either order: the read finishes and the view enters a window. Both
// call this, and the later one does the work. isViewLoaded() is asked first so that the check does
// not itself load the view, and the opener is null after the load, which stops a second run.
void HXBookViewController::p_finishBookLoadIfReady() {
    if (mBookOpener && isViewLoaded() && view()->window() && mBookOpener->isFinished()) p_finishBookLoad();
}

void HXBookViewController::bookView_didMoveToWindow(HXBookView*, UXWindow* window) {
    if (window && mBookOpener) p_finishBookLoadIfReady();
}

void HXBookViewController::p_finishBookLoad() {
    logEvent("didLoadBook:begin", mBookDescription.get());
    // Remembered here because mProofingHelper is cleared before the end of this method, where the
    // answer is still needed.
    const bool proofing = bool(mProofingHelper);
    // The helper is let go below, once the pages are placed.
    const ProofingTarget target = p_proofingTarget();
    sendIfAnswered(this, "p_hideProofingPreview");
    if (mBookOpener->isSuccessful()) {
        HXDocumentRoot* root = mDocument->hxDocumentRoot().get();
        sendIfAnswered(obClassNamed("RVWPEquationInfo"), "registerMathMLFontsWithWP");
        root->setSuppliedAnnotationProvider(plugin()->sharedAnnotationProvider());
        root->documentDidLoad();
        // The page controller must be stored before the steps below: documentRoot(),
        // navigationModel() and the history slave are all reached through it.
        setDocumentViewController(documentViewControllerWithDocument(mDocument.get()));
        if (mBookDescription->isEpub()) {
            OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
            const int64_t style = defaults->integerForKey(HXDefaultAppearanceStyleKey);
            // Style 3 is not kept as the style to return to; the stored day style is used instead,
            // through dayStyleOrWhite(). With 3 in the defaults and 1 stored as the day style, the
            // argument is 1. This is settled before the light-level step can change the
            // appearance.
            _styleBeforeAutoNight = style == 3 ? dayStyleOrWhite(defaults->integerForKey(HXBookViewControllerStyleBeforeAutoNightKey)) : style;
            if (VXTheme::isAutoNightModeEnabled()) _updateAppearanceFromLightLevelController(lightLevelController());
        }
        // The layout is kept small while the book opens, and this push needs its pop: further down
        // for an author's preview, otherwise in p_endBookOpeningLayout() once the open has ended.
        mDocumentViewController->pushMinimizeLayoutPadding();
        mDocumentViewController->setPerformanceModeBookOpening(true);
        mDocumentViewController->setJumpedToPageOnBookOpen(bool(mProofingHelper));
        if (!mBookDescription->isEpub()) sendIfAnswered(root->searchController().get(), "updatePaginationResults");
        // Cleared first, so that without the resolver class the book has no link resolver rather
        // than one tied to another document.
        mBookLinkResolver = nullptr;
        if (OBClass* resolver = obClassNamed("HXBookLinkResolver")) {
            Ref<OBObject> made = resolver->makeInstance();
            static const OBSel initSel = obSel("initWithDocumentLinkResolver:glossaryLinkResolver:");
            if (made && obRespondsToSelector(made.get(), initSel))
                obSend<void>(made.get(), initSel, Ref<OBObject>(root->documentLinkResolver()), glossaryLinkResolverForRoot(root));
            mBookLinkResolver = made;
        }
        // One content node without its body makes the book a sample, and the sample path places
        // the reader differently.
        mIsCompleteBook = allBodiesExist(root->rootNode().get());
        if (mIsCompleteBook) p_finishCompleteBookLoad(target);
        else p_finishSampleLoad(target);
        // Connected last, since the formatter and the history slave both come from the loaded
        // document, and bookspotHistorySlave() reports a failure without pages.
        if (navigationHistoryStepperController) {
            sendIfAnswered(navigationHistoryStepperController.get(), "setPageIndexFormatter:", static_cast<OBObject*>(root));
            sendIfAnswered(navigationHistoryStepperController.get(), "setSlave:", bookspotHistorySlave().get());
        }
    } else {
        p_closeAfterFailedRead(mBookOpener->error());
    }
    // Cleared after its success and its error have been read. From here on
    // p_finishBookLoadIfReady() does nothing, and an assetViewControllerDidOpenAnimated() call no
    // longer counts as coming before the load.
    mBookOpener = nullptr;
    if (mProofingHelper) {
        // A failed read leaves no page controller, so there is no opening layout to end, but the
        // helper is let go all the same.
        if (mDocumentViewController) {
            mDocumentViewController->popMinimizeLayoutPadding();
            mDocumentViewController->setPerformanceModeBookOpening(false);
        }
        mProofingHelper = nullptr;
    }
    sendIfAnswered(this, "p_updateToolbarButtonStates");
    sendIfAnswered(this, "p_updateFromTheme");
    // The container said the book was open while it was still being read. The steps that
    // assetViewControllerDidOpenAnimated() put off for lack of pages are made up here.
    if (_openEndedBeforeLoad && mDocumentViewController) {
        _openEndedBeforeLoad = false;
        if (!proofing) p_endBookOpeningLayout();  // an author preview's load ended its opening layout itself
        p_finishOpenOnDocumentView(proofing);
    }
    // If nothing has reported the views ready by the time the delay ends, the timer does, so the
    // container's animator is not left waiting. A report made after the animator was released
    // finds none left to tell.
    p_scheduleOpenAnimationFallback();
    logEvent("didLoadBook:end", mBookDescription.get());
}

// Places the reader in a full book, in order of preference: the proofing target, the stored or
// requested place, then the table of contents.
void HXBookViewController::p_finishCompleteBookLoad(const ProofingTarget& target) {
    HXDocumentRoot* root = documentRoot();
    if (Ref<HXTOCModel> toc = root->tocModel()) {
        toc->setBookTitle(mBookDescription->bookTitle());
        toc->setBookSubtitle(mBookDescription->bookSubtitle());
    }
    // A proofing target overrides the normal choice, so the launch page and the contents are not
    // considered.
    if (!target.empty()) {
        p_openCompleteBookAtProofingTarget(target);
        p_handOverIntroMediaAfterOpen();
        return;
    }
    sendIfAnswered(this, "p_buildIntroMediaViewController");
    _bookOpenDestinationIsTOC = p_wantsToOpenToTOC();
    // With no page to go to, the contents come up first. A reflowable book still gets its pages
    // into the view hierarchy, behind the contents.
    if (!p_hasDestinationPage()) {
        if (mBookDescription->isEpub()) p_insertDVCInBack();
        p_showTOC();
    }
    if (p_restoreToLaunchPage()) {
        // A reader taken to a page does not get the intro: p_kickOffIntroMediaIfNecessary()
        // returns once this is set, and the contents are told not to show it.
        mHasSeenIntroMedia = true;
        p_showDVC();
        // Put in front before the page was laid out, the pages get their pinch-to-close once they are.
        p_setupCanvasExitTransformController();
        viewsAreReadyForOpenAnimation();
    } else {
        // The launch page could not be restored, so the flag is corrected to match where the book
        // really opens, whatever was worked out before.
        _bookOpenDestinationIsTOC = true;
        p_showTOC();
    }
    p_handOverIntroMediaAfterOpen();
}

void HXBookViewController::p_handOverIntroMediaAfterOpen() {
    // Without an intro there is nothing to hand over, and the ready report at the end of this
    // method is skipped as well.
    if (!mIntroMediaViewController) return;
    sendIfAnswered(mIntroMediaViewController.get(), "setNeedsMoviePosterForOpenAnimation:", !mHasSeenIntroMedia);
    // The table of contents in front hosts the intro, and shows it when the book opens with no place to go.
    HXTOCViewController* toc = p_selectedTocViewController();
    if (auto* media = dynamic_cast<UXViewController*>(mIntroMediaViewController.get()); toc && media)
        toc->setIntroMediaViewController_showIt(media, !mHasSeenIntroMedia);
    // If the open animation ended before the intro existed, its start was missed and is made up
    // here. Otherwise assetViewControllerDidOpenAnimated() starts it.
    if (mOpenAnimationDidFinish) p_kickOffIntroMediaIfNecessary();
    viewsAreReadyForOpenAnimation();
}

// Places the reader in a sample. A chapter from the proofing target wins; failing that, the first
// navigation unit is opened and a proofing page index, if there is one, then moves within it.
void HXBookViewController::p_finishSampleLoad(const ProofingTarget& target) {
    p_preparePages();
    sendIfAnswered(mDocumentViewController.get(), "setAllowPortraitTOC:", false);
    HXDocumentRoot* root = documentRoot();
    // When the chapter link exists it is followed and the method ends there, so a page index given
    // along with it is not used.
    if (Ref<HXModelLink> chapter = HXModelLink::modelLinkWithChapterGUID_context(target.chapterGUID, nullptr)) {
        followLink(chapter.get());
        viewsAreReadyForOpenAnimation();
        return;
    }
    Ref<HXModelLink> first = root ? root->linkForNavigationUnitIndex(0) : nullptr;
    // followLink: returns whether it worked, so the send needs a check of its own:
    // sendIfAnswered() reports only that the message was taken.
    static const OBSel follow = obSel("followLink:");
    const bool followed = first && obRespondsToSelector(mDocumentViewController.get(), follow) &&
                          obSend<bool>(mDocumentViewController.get(), follow, static_cast<OBObject*>(first.get()));
    // The first unit's link has been tried by now. With a page index of 4, for instance, the
    // sample goes to the unit's fifth page, as indexes start at 0.
    if (target.pageIndex != OBNotFound) {
        setPageIndexForProofing(target.pageIndex);
    } else if (!followed) {
        // Last resort when the link was missing or not followed: the first unit is set directly at
        // its page 0, provided the model has units.
        Ref<OBObject> model = navigationModel();
        auto* nav = dynamic_cast<HXDocumentNavigationModel*>(model.get());
        if (nav && !nav->navigationUnits().empty())
            mDocumentViewController->setCurrentNavigationUnit_withRelativePageIndex_animated(nav->navigationUnits().front().get(), 0, false);
    }
    viewsAreReadyForOpenAnimation();
}

void HXBookViewController::p_closeAfterFailedRead(Ref<OBError> error) {
    // Kept in a member because the block below ignores the error handed to it and decides by the
    // one from the read.
    _failedReadError = std::move(error);
    Weak<HXBookViewController> weak(this);
    closeDocumentWithErrorBlock([weak](Ref<OBError>) {
        Ref<HXBookViewController> self = weak.lock();
        if (!self) return;
        if (isFamilyChangeError(self->_failedReadError.get())) {
            // Handed over on a later turn of the main queue, after the close callback has
            // returned. The controller and the container are looked up again then, since either
            // may be gone.
            obDispatchAsync(obDispatchGetMainQueue(), [weak] {
                Ref<HXBookViewController> later = weak.lock();
                auto* container = later ? DXAssetViewControllerDelegate::of(later->mAssetViewControllerDelegate.lock().get()) : nullptr;
                if (container)
                    container->assetViewController_handleFamilyChangeError(
                        later.get(), OBError::make("AssetEngineErrorDomain", 2003, OBDictionary()).get());
            });
            return;
        }
        // Failures other than a family change are shown to the reader.
        self->p_showFailedOpenAlert();
    });
}

void HXBookViewController::p_showFailedOpenAlert() {
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        HXLocalizedString(HXBookViewControllerOpenFailedTitle), std::string(), UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("OK"), UXAlertActionStyleCancel).get());
    // The plugin presents the alert, not this controller, whose own view is on its way out with
    // the close.
    HXOrivanePubAssetPlugin::presentAlertController_animated(alert.get(), true);
}

void HXBookViewController::closeDocument() { closeDocumentWithErrorBlock({}); }

void HXBookViewController::closeDocumentWithErrorBlock(std::function<void(Ref<OBError>)> errorBlock) {
    logEvent("closeDocument", mBookDescription.get());
    // Releases an animator that still waits for content, even when the book never loaded; a close
    // during the open would otherwise leave it waiting.
    p_bookContentDidLoad();
    sendIfAnswered(this, "dismissActivePopoverIsTransitioning:", false);
    // The reader's place is saved before the fade and the close request, while the pages are still
    // there to give it.
    p_savePlaceholder();
    // The toolbar fades out first; the container is asked once the fade ends.
    p_fadeToolbarForClose([weak = Weak<HXBookViewController>(this), errorBlock = std::move(errorBlock)]() mutable {
        // The block is moved out when the fade ends, hence the mutable lambda: the end of the fade
        // is expected once. If the controller is gone by then, neither the request nor the error
        // block runs.
        if (Ref<HXBookViewController> self = weak.lock()) self->p_requestCloseWithErrorBlock(std::move(errorBlock));
    });
}

void HXBookViewController::p_requestCloseWithErrorBlock(std::function<void(Ref<OBError>)> errorBlock) {
    logEvent("requestClose", mBookDescription.get());
    // The container does the closing and gets the error block with the request; this object does
    // not remove itself.
    if (auto* container = DXAssetViewControllerDelegate::of(mAssetViewControllerDelegate.lock().get())) {
        container->assetViewController_requestClose_withErrorBlock(this, true, std::move(errorBlock));
        return;
    }
    // No container to close through: the error still reaches the reader.
    if (errorBlock) errorBlock(nullptr);
}

void HXBookViewController::p_scheduleOpenAnimationFallback() {
    Weak<HXBookViewController> weak(this);
    // The flag is taken when the timer starts, so a close during the delay turns this timer off
    // without touching one that a later open sets up.
    std::shared_ptr<bool> cancelled = _openWorkCancelled;
    obDispatchAfterSeconds(HXBookViewControllerOpenAnimationFallbackSeconds, obDispatchGetMainQueue(), [weak, cancelled] {
        if (*cancelled) return;
        if (Ref<HXBookViewController> self = weak.lock()) self->viewsAreReadyForOpenAnimation();
    });
}

void HXBookViewController::p_cancelPendingOpenWork() {
    *_openWorkCancelled = true;
    // Blocks scheduled so far keep the old flag, now true. Later work captures this new one, so a
    // cancelled open does not block the next.
    _openWorkCancelled = std::make_shared<bool>(false);
}

Ref<HXDocumentViewController> HXBookViewController::documentViewControllerWithDocument(HXVynDocument* document) {
    // Adds the new page controller as a child and makes this object its delegate throughout. It
    // does not store it: the caller must pass the result to setDocumentViewController().
    Ref<HXDocumentViewController> controller = HXDocumentViewController::makeWithDocument(document);
    addChildViewController(controller.get());
    controller->setToolbarDelegate(this);
    controller->setBookNavigationDelegate(this);
    sendIfAnswered(controller.get(), "setUserAnnotationDelegate:", static_cast<OBObject*>(this));
    controller->setSpinnerProvider(this);
    controller->setBookPropertiesDelegate(this);
    controller->setStatusBarOwner(this);
    sendIfAnswered(controller.get(), "setPinchToShowTOCGestureRecognizerDelegate:", static_cast<OBObject*>(this));
    controller->setRevealTOCDelegate(this);
    controller->setThemeDelegate(this);
    return controller;
}

// Walks the tree depth first and stops at the first content node without a body: with three
// chapters whose second has none, the third is not visited. An empty container counts as complete.
// A null node is reported and gives false; a node of another class is reported and gives true.
bool HXBookViewController::allBodiesExist(HXModelNode* node) {
    if (!node) {
        RVU_ASSERT_FAILURE("+[HXBookViewController allBodiesExist:]", "Invalid parameter not satisfying: %s", std::string("node"));
        return false;
    }
    if (auto* content = dynamic_cast<HXModelContentNode*>(node)) return content->nodeBodyExists();
    if (auto* container = dynamic_cast<HXModelContainerNode*>(node)) {
        for (uint64_t i = 0; i < container->count(); ++i)
            if (!allBodiesExist(container->nodeAtIndex(i).get())) return false;
        return true;
    }
    RVU_ASSERT_FAILURE("+[HXBookViewController allBodiesExist:]", "Unexpected HXModelNode class: %@.", node->description());
    return true;
}

void HXBookViewController::viewsAreReadyForOpenAnimation() {
    // The flag covers only the log entry. The report to the animator below is tried on every call,
    // and takes effect while there is an animator left.
    if (!mHaveCalledDidOpen) {
        logEvent("viewsAreReadyForOpenAnimation", mBookDescription.get());
        mHaveCalledDidOpen = true;
    }
    p_bookContentDidLoad();
}

void HXBookViewController::p_bookContentDidLoad() {
    // Taken out of the member before it is told, so a call that comes back here during the message
    // finds none and the animator hears of the content once.
    Ref<OBObject> animator = std::move(mContentOpenAnimator);
    mContentOpenAnimator = nullptr;
    sendIfAnswered(animator.get(), "bookContentDidLoad");
}

void HXBookViewController::p_kickOffIntroMediaIfNecessary() {
    // The intro starts by itself only when the book has no page to go to and the intro has not
    // been seen. Marking it seen below makes further calls do nothing.
    if (!mIntroMediaViewController || p_hasDestinationPage() || mHasSeenIntroMedia) return;
    sendIfAnswered(mIntroMediaViewController.get(), "ensureReadyToPlay");
    sendIfAnswered(mIntroMediaViewController.get(), "playForBookOpen");
    mHasSeenIntroMedia = true;
}

void HXBookViewController::setPageIndexForProofing(uint64_t index) {
    if (!mDocumentViewController) return;
    // The index means different things: in a full book it counts absolute physical pages, in a
    // sample it counts pages within the first navigation unit.
    if (mIsCompleteBook) {
        sendIfAnswered(mDocumentViewController->documentNavigator(), "setVisibleAbsolutePhysicalPageIndex:", index);
    } else {
        Ref<OBObject> model = navigationModel();
        auto* nav = dynamic_cast<HXDocumentNavigationModel*>(model.get());
        HXNavigationUnit* first = nav && !nav->navigationUnits().empty() ? nav->navigationUnits().front().get() : nullptr;
        // The index comes from the desktop: one past the unit's pages is refused, not shown.
        const uint64_t pages = first ? first->pageCountForPresentationType(mDocumentViewController->currentPresentationType()) : 0;
        // With 12 pages in the unit, 0 to 11 are accepted and 12 is refused. A sample without
        // units has a count of 0 and refuses every index.
        if (first && index < pages)
            mDocumentViewController->setCurrentNavigationUnit_withRelativePageIndex_animated(first, index, false);
        else
            RVU_ASSERT_FAILURE("-[HXBookViewController setPageIndexForProofing:]", "Couldn't navigate to page index %ld", int64_t(index));
    }
    // Refreshed in every case, also after a refused index, when the page on screen has not
    // changed.
    mDocumentViewController->p_updateVisibleInfos();
}

// A container without an open animation (or one that does not wait for the content) says the book is open
// while it is still read: what needs the pages is done once the load made them.
void HXBookViewController::assetViewControllerDidOpenAnimated(bool) {
    const bool pagesMade = bool(mDocumentViewController);
    // Without pages, the flag is set only if an opener is still at work, since p_finishBookLoad()
    // is what will use it. After a cancelled or failed read nothing is owed.
    if (pagesMade) p_endBookOpeningLayout();
    else _openEndedBeforeLoad = bool(mBookOpener);
    p_resumeFontLoading();
    p_kickOffIntroMediaIfNecessary();
    // Set for p_handOverIntroMediaAfterOpen(): if the load is still running, the call just above
    // found no intro, and the flag tells the load to start it.
    mOpenAnimationDidFinish = true;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(HXBookOpenAnimationCompleteNotification, this);
    logEvent("openDidFinish", mBookDescription.get());
    if (pagesMade) p_finishOpenOnDocumentView(bool(mProofingHelper));
}

// The document root makes its annotation controller by name over the shared store; a program without that
// class has none to expect.
bool HXBookViewController::p_expectsAnnotationController() const { return obClassNamed("HXAnnotationController") != nullptr; }

// Undoes what p_finishBookLoad() set up for opening. Callers check mDocumentViewController first,
// as it is used here without a test.
void HXBookViewController::p_endBookOpeningLayout() {
    mDocumentViewController->setPerformanceModeBookOpening(false);
    mDocumentViewController->popMinimizeLayoutPadding();
}

void HXBookViewController::p_finishOpenOnDocumentView(bool proofing) {
    HXDocumentRoot* root = mDocumentViewController->hxDocumentRoot();
    // Reported only for a normal open with the annotation class present; an author's preview may
    // do without the controller.
    if (!proofing && root && !root->annotationController() && p_expectsAnnotationController())
        RVU_ASSERT_FAILURE("-[HXBookViewController assetViewControllerDidOpenAnimated:]", "Expected an annotationController when not proofing");
    // The reader's highlight and note edits are steps of the undo manager the book's views share: the window's,
    // which the book view reaches wherever the pages are shown while they open. Once per book.
    OBObject* annotations = annotationController();
    // The current undo manager is asked for first. A controller that already has one is left
    // alone, so coming here again for the same book does not register it twice.
    static const OBSel registerUndoSel = obSel("registerWithUndoManager:"), registeredSel = obSel("undoManager");
    if (annotations && obRespondsToSelector(annotations, registerUndoSel) &&
        !(obRespondsToSelector(annotations, registeredSel) && obSendBoxed(annotations, registeredSel).object()))
        if (OBUndoManager* undo = UXResponderUndoManager(this))
            obSendBoxed(annotations, registerUndoSel, {OBValue(Ref<OBObject>(undo))});
    p_offerAlertAfterOpen();
}

void HXBookViewController::p_resumeFontLoading() {
    // The engine is resumed only when a pause is owed, and the flag is cleared first, so several
    // callers cannot resume more than was paused.
    if (!_fontLoadingPaused) return;
    _fontLoadingPaused = false;
    RVWPLoadableFonts::sharedInstance()->resumeBackgroundLoading();
}

// --- Closing -----------------------------------------------------------------------------------------------

void HXBookViewController::close(bool animated) {
    logEvent("close", mBookDescription.get());
    sendIfAnswered(this, "dismissActivePopover");
    // Set before the messages below, so code they reach already sees a closing book. The document
    // itself stays up here and is taken down after the close animation, in
    // assetViewControllerDidCloseAnimated().
    mIsClosing = true;
    // A running autohide timer would otherwise still act on the toolbar during the close.
    if (auto* toolbar = dynamic_cast<HXToolbarController*>(mToolbarController.get())) toolbar->clearAutohideTimer();
    sendIfAnswered(mProofingHelper.get(), "cancel");
    // Stops the load before the rest of the close, so no completion can build pages for a book
    // that is going away.
    p_cancelBookOpen();
    // Reached through mDocument rather than the pages, so user data is saved even when the book
    // closes before its pages were made.
    if (HXDocumentRoot* root = mDocument ? mDocument->hxDocumentRoot().get() : nullptr)
        if (Ref<OBObject> manager = root->userDataManager()) sendIfAnswered(manager.get(), "save:", root->moc().get());
    if (mDocumentViewController && _visibleViewController.get() == mDocumentViewController.get()) p_hideTOC();
    if (auto* container = DXAssetViewControllerDelegate::of(mAssetViewControllerDelegate.lock().get()))
        container->assetViewController_willClose(this, animated);
    plugin()->willCloseBook(this);
    if (mDocumentViewController) mDocumentViewController->viewWillDisappear(animated);
}

void HXBookViewController::p_cancelBookOpen() {
    // The flag goes up before the opener is cancelled: should cancelling run the completion, the
    // completion finds itself cancelled. With the opener null, a later move to a window does
    // nothing either.
    p_cancelPendingOpenWork();
    if (mBookOpener) mBookOpener->cancel();
    mBookOpener = nullptr;
}

void HXBookViewController::assetViewControllerDidCloseAnimated(bool) {
    mIsClosing = true;
    logEvent("assetViewControllerDidCloseAnimated:begin", mBookDescription.get());
    p_hideTOC();
    // The delegate is cleared before the reference is dropped, as others may still hold the
    // controller.
    sendIfAnswered(mChapterBrowserController.get(), "setDelegate:", static_cast<OBObject*>(nullptr));
    mChapterBrowserController = nullptr;
    sendIfAnswered(mGlossaryViewController.get(), "unload");
    mGlossaryViewController = nullptr;
    // The local reference keeps the root alive through both calls. The running read is told to
    // stop before read access is requested for the teardown.
    if (Ref<HXDocumentRoot> root = mDocument ? mDocument->hxDocumentRoot() : nullptr) {
        root->cancelOrivanePubRead();
        Weak<HXBookViewController> weak(this);
        // The teardown runs inside the document's read access. If the controller is gone when the
        // block runs, this step is skipped, and the destructor still tells the plugin that the
        // book closed.
        root->accessController()->performRead([weak] {
            if (Ref<HXBookViewController> self = weak.lock()) self->closeDocumentWithReadLock(nullptr);
        });
    }
    logEvent("assetViewControllerDidCloseAnimated:end", mBookDescription.get());
    mBookDescription = nullptr;
    // The pages leave the view and controller hierarchies, but the member is kept:
    // closeDocumentWithReadLock() may run later and needs it to reach the root and tear the pages
    // down.
    if (mDocumentViewController) {
        if (mDocumentViewController->isViewLoaded()) mDocumentViewController->view()->removeFromSuperview();
        mDocumentViewController->removeFromParentViewController();
        if (_visibleViewController.get() == mDocumentViewController.get()) _visibleViewController = nullptr;
    }
}

void HXBookViewController::closeDocumentWithReadLock(OBObject*) {
    mIsClosing = true;
    // A book closed during its read has no pages yet: its document's root closes.
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    if (!root && mDocument) root = mDocument->hxDocumentRoot().get();
    if (root) {
        // An extra reference keeps the object context alive while the root closes, until the end
        // of this block.
        Ref<RVPObjectContext> context(root->context());
        root->willClose();
        // The book's fonts go with it. A pause the open made and its animation never ended is given back,
        // so a book closed early leaves the engine loading fonts for the next one.
        p_resumeFontLoading();
        if (DXAssetProtocol* record = DXAssetProtocol::of(asset().get())) RVWPLoadableFonts::sharedInstance()->unloadGroup(record->assetID());
    }
    // The contents' link to pagination is cut before the pages are torn down, so the contents do
    // not go on using it.
    sendIfAnswered(mFlowTocViewController.get(), "setReflowablePaginationController:", static_cast<OBObject*>(nullptr));
    if (mDocumentViewController) mDocumentViewController->teardown();
    // Sent with or without a root. The destructor sends it as well, for a controller that never
    // came through here.
    plugin()->didCloseBook(this);
}

// --- Views --------------------------------------------------------------------------------------------------

void HXBookViewController::impl_loadView() {
    Ref<HXBookView> view = HXBookView::makeWithExpandedLayout(true);
    // Through this delegate the view reports entering a window, one of the two events that
    // p_finishBookLoadIfReady() waits for.
    view->setBookDelegate(this);
    view->setBackgroundColor(defaultBackgroundColor());
    view->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The view must be set before the toolbar, overlay and title are loaded: asking for view()
    // while there is none would start loading it again.
    setView(view.get());
    sendIfAnswered(this, "p_loadToolbar");
    sendIfAnswered(this, "p_loadNavigationOverlay");
    sendIfAnswered(this, "p_loadTitleLabel");
}

void HXBookViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    // A first value taken from the defaults. For a reflowable book the load sets it again, with
    // style 3 replaced by the day style.
    _styleBeforeAutoNight = OBUserDefaults::standardUserDefaults()->integerForKey(HXDefaultAppearanceStyleKey);
    p_observeNavigationHistory();
}

void HXBookViewController::impl_viewWillAppear(bool animated) {
    // Skipped when the book comes back from under a screen it presented: impl_viewDidDisappear()
    // left auto-night on in that case, so the two stay paired.
    if (!presentedViewController() && VXTheme::isAutoNightModeEnabled()) _enableAutoNightMode();
    // The toolbar and theme refresh is meant for the view's entry into its container, not for each
    // later appearance.
    if (isMovingToParentViewController()) {
        sendIfAnswered(this, "p_updateToolbarButtonStates");
        sendIfAnswered(this, "p_updateFromTheme");
    }
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
}

void HXBookViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (UXWindow* window = view()->window()) window->makeKeyWindow();
    sendIfAnswered(this, "p_updateCenterTitle");
    // The object names the book view now on screen; impl_viewWillDisappear() posts the same name
    // with null, so listeners can tell shown from gone.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(HXBookControllerChangeNotification, this);
}

void HXBookViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(HXBookControllerChangeNotification, nullptr);
}

void HXBookViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidDisappear:"), animated);
    // A presented screen also makes the view disappear, yet the book is still open beneath it.
    // Auto-night and the stored style are therefore touched only when nothing is presented.
    if (!presentedViewController()) {
        if (VXTheme::isAutoNightModeEnabled()) _disableAutoNightMode();
        // Read again by p_finishBookLoad() when the defaults hold style 3, so the next book knows
        // which day style to return to.
        OBUserDefaults::standardUserDefaults()->setInteger(_styleBeforeAutoNight, HXBookViewControllerStyleBeforeAutoNightKey);
    }
}

void HXBookViewController::impl_didReceiveMemoryWarning() {
    // Only a closing book gives its views back; an open one keeps what the reader sees.
    if (mIsClosing) obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("didReceiveMemoryWarning"));
    // Runs for open and closing books alike, as it concerns screens the reader does not see.
    p_releaseHiddenScreensOnMemoryWarning();
}

void HXBookViewController::p_cleanupAfterViewUnload() {
    // Called from the destructor. Controllers that point back here lose their delegate before they
    // are released, since another holder could keep them alive after this object.
    _visibleViewController = nullptr;
    mFlowTocViewController = nullptr;
    sendIfAnswered(mChapterBrowserController.get(), "setDelegate:", static_cast<OBObject*>(nullptr));
    mChapterBrowserController = nullptr;
    _bookmarkToolbarButton = _displaySettingsToolbarButton = _searchToolbarButton = _notesToolbarButton = _tocGlossaryButton = nullptr;
    sendIfAnswered(mToolbarController.get(), "setDelegate:", static_cast<OBObject*>(nullptr));
    mToolbarController = nullptr;
    mProofingPreviewView = nullptr;
    mProofingProgressView = nullptr;
    mProofingScrimView = nullptr;
    mIntroMediaViewController = nullptr;
    // The stepper follows the page history until it is torn down.
    sendIfAnswered(navigationHistoryStepperController.get(), "teardown");
    navigationHistoryStepperController = nullptr;
    navigationOverlayView = nullptr;
    mTitleLabel = nullptr;
    mTitleLabelToolbar = nullptr;
    mActionlessBookmarkButton = nullptr;
    mCanvasExitTransformDelegate = nullptr;
    mCanvasExitTransformController = nullptr;
    mNotesFullscreenViewController = nullptr;
    _searchViewController = nullptr;
    mDebugPopover = nullptr;
    // Ends all notifications to this object, which must not be messaged once it is destroyed.
    OBNotificationCenter::defaultCenter()->removeObserver(this);
}

// --- Seams: the screens other folders add answer these by name ------------------------------------------

bool HXBookViewController::p_showTOC() { return sendIfAnswered(this, "showTOC"); }

void HXBookViewController::p_hideTOC() { sendIfAnswered(this, "hideTOC"); }

// Until the page and contents switching lands: the page view fills the book view, in front.
void HXBookViewController::p_showDVC() {
    // The message goes to this object under the same name as the method. An implementation
    // registered for it must not be this one, or the send would call itself without end.
    if (sendIfAnswered(this, "p_showDVC") || !mDocumentViewController) return;
    UXView* page = mDocumentViewController->view();
    page->setFrame(view()->bounds());
    page->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view()->addSubview(page);
    // The visible child is set directly, so this fallback posts no vantage change.
    _visibleViewController = mDocumentViewController;
}

void HXBookViewController::p_insertDVCInBack() {
    if (sendIfAnswered(this, "p_insertDVCInBack") || !mDocumentViewController) return;
    UXView* page = mDocumentViewController->view();
    page->setFrame(view()->bounds());
    // Index 0 puts the pages beneath the other subviews, and the visible child stays what it was.
    view()->insertSubview_atIndex(page, 0);
}

// --- Computed values and accessors ------------------------------------------------------------------------

HXDocumentRoot* HXBookViewController::documentRoot() const {
    // The root is taken from the pages, not from mDocument, so it is null and reported until the
    // load has made them. Callers still have to handle null.
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    if (!root) RVU_ASSERT_FAILURE("-[HXBookViewController documentRoot]", "invalid nil value for '%s'", std::string("documentRoot"));
    return root;
}

Ref<OBObject> HXBookViewController::navigationModel() const {
    // A missing root gives two reports, one from documentRoot() and one from here; the caller gets
    // null and checks for it.
    HXDocumentRoot* root = documentRoot();
    Ref<OBObject> model = root ? Ref<OBObject>(root->navigationModel()) : nullptr;
    if (!model) RVU_ASSERT_FAILURE("-[HXBookViewController navigationModel]", "invalid nil value for '%s'", std::string("navModel"));
    return model;
}

Ref<OBObject> HXBookViewController::bookspotHistorySlave() const {
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    // Returns early so that a missing root is reported once, and not a second time as a missing
    // slave.
    if (!root) {
        RVU_ASSERT_FAILURE("-[HXBookViewController bookspotHistorySlave]", "invalid nil value for '%s'", std::string("self.documentRoot"));
        return nullptr;
    }
    Ref<OBObject> slave = root->bookspotHistorySlave();
    if (!slave)
        RVU_ASSERT_FAILURE("-[HXBookViewController bookspotHistorySlave]", "invalid nil value for '%s'", std::string("bookspotHistorySlave"));
    return slave;
}

OBObject* HXBookViewController::documentNavigator() const {
    return mDocumentViewController ? mDocumentViewController->documentNavigator() : nullptr;
}

OBObject* HXBookViewController::annotationController() const {
    // Unlike documentRoot(), this stays silent without pages, because asking before the load is
    // normal here: the result is simply null.
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    return root ? root->annotationController().get() : nullptr;
}

Ref<UXColor> HXBookViewController::defaultBackgroundColor() const { return viewBackgroundColor(); }
Ref<UXColor> HXBookViewController::viewBackgroundColor() const { return _viewBackgroundColor; }
void HXBookViewController::setViewBackgroundColor(Ref<UXColor> color) { _viewBackgroundColor = std::move(color); }
void HXBookViewController::setBookDescription(Ref<HXBookDescription> description) { mBookDescription = std::move(description); }
void HXBookViewController::setDocumentViewController(Ref<HXDocumentViewController> controller) { mDocumentViewController = std::move(controller); }
void HXBookViewController::setProofingHelper(OBObject* helper) { mProofingHelper = Ref<OBObject>(helper); }
void HXBookViewController::setTheme(Ref<VXTheme> theme) { mTheme = std::move(theme); }
void HXBookViewController::setSpinnerView(Ref<UXView> view) { mSpinnerView = std::move(view); }

void HXBookViewController::obRegister(OBRegistry& r) {
    using C = HXBookViewController;
    // These strings are the names that other code looks up. Senders skip a selector nobody
    // answers, so a changed name drops the call without an error. The colons must match the number
    // of arguments.
    r.def<C, UXViewController>("HXBookViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("DXAssetViewController")
        .adopts("HXBookViewDelegate")
        .adopts("HXTOCGlossaryMenuPopoverViewControllerDelegate")
        .ivar("mIsClosing", &C::mIsClosing)
        .ivar("mIsCompleteBook", &C::mIsCompleteBook)
        .ivar("mHaveCalledDidOpen", &C::mHaveCalledDidOpen)
        .ivar("mOpenAnimationDidFinish", &C::mOpenAnimationDidFinish)
        .ivar("_bookOpenDestinationIsTOC", &C::_bookOpenDestinationIsTOC)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .exposed("initWithBookDescription:", &C::initWithBookDescription)
        .exposed("initWithBookProofingHelper:", &C::initWithBookProofingHelper)
        .exposed("open:", &C::open)
        .exposed("openToLocation:animated:", &C::openToLocation_animated)
        .exposed("close:", &C::close)
        .exposed("saveState", &C::saveState)
        .exposed("assetViewControllerUpdateToolbars", &C::assetViewControllerUpdateToolbars)
        .exposed("assetViewControllerWhitePointAdaptivityStyle", &C::assetViewControllerWhitePointAdaptivityStyle)
        .exposed("assetBookType", &C::assetBookType)
        .exposed("asset", &C::asset)
        .exposed("assetViewControllerDelegate", &C::assetViewControllerDelegate)
        .exposed("setAssetViewControllerDelegate:", &C::setAssetViewControllerDelegate)
        .exposed("contentOpenAnimator", &C::contentOpenAnimator)
        .exposed("setContentOpenAnimator:", &C::setContentOpenAnimator)
        .exposed("assetViewControllerDidOpenAnimated:", &C::assetViewControllerDidOpenAnimated)
        .exposed("assetViewControllerDidCloseAnimated:", &C::assetViewControllerDidCloseAnimated)
        .exposed("assetViewControllerPrepareForReload", &C::assetViewControllerPrepareForReload)
        .exposed("allowsFullScreen", &C::allowsFullScreen)
        .exposed("opensAsync", &C::opensAsync)
        // The document view asks its theme delegate for the theme as a plain object.
        .function("theme", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->hxTheme(); })
        .exposed("didLoadBook:", &C::didLoadBook)
        .exposed("viewsAreReadyForOpenAnimation", &C::viewsAreReadyForOpenAnimation)
        .exposed("closeDocument", &C::closeDocument)
        .exposed("closeDocumentWithReadLock:", &C::closeDocumentWithReadLock)
        .exposed("bookView:didMoveToWindow:", &C::bookView_didMoveToWindow)
        .exposed("bookDescription", &C::bookDescription)
        .exposed("proofingHelper", &C::proofingHelper)
        .exposed("setProofingHelper:", &C::setProofingHelper)
        .exposed("documentViewController", &C::documentViewController)
        .exposed("chapterBrowserController", &C::chapterBrowserController)
        .exposed("flowTocViewController", &C::flowTocViewController)
        .exposed("toolbarController", &C::toolbarController)
        .exposed("visibleViewController", &C::visibleViewController)
        .exposed("bookLinkResolver", &C::bookLinkResolver)
        .exposed("isCompleteBook", &C::isCompleteBook)
        .exposed("openAnimationDidFinish", &C::openAnimationDidFinish)
        .exposed("bookOpenDestinationIsTOC", &C::bookOpenDestinationIsTOC)
        .exposed("setBookOpenDestinationIsTOC:", &C::setBookOpenDestinationIsTOC)
        .exposed("documentNavigator", &C::documentNavigator)
        .exposed("p_hasDestinationPage", &C::p_hasDestinationPage)
        .exposed("p_wantsToOpenToTOC", &C::p_wantsToOpenToTOC)
        .exposed("p_isPageLocationApplicable", &C::p_isPageLocationApplicable)
        .exposed("p_savePlaceholder", &C::p_savePlaceholder)
        .exposed("p_placeholderLocationDidChange", &C::p_placeholderLocationDidChange)
        .exposed("jumpToPageLocation:touchHistory:minor:", &C::jumpToPageLocation_touchHistory_minor);
    // Called after the definition above: the class must exist before its further members can be
    // added to it.
    obRegisterBookmarks(r);
    obRegisterPopovers(r);
    obRegisterSizeTransitions(r);
    obRegisterLayout(r);
    // The categories' members, once the class exists (their files sort before this one).
    obRegisterVantage(r);
    obRegisterAuthorPreview(r);
    obRegisterAppearance(r);
    obRegisterUpdateAlerts(r);
    obRegisterTOC(r);  // pages and contents switching
    obRegisterChapterBrowser(r);
    obRegisterPreviews(r);
    obRegisterScreens(r);  // the glossary, notes and study cards
    obRegisterLinks(r);
}
