// The three full-screen screens over an open textbook: the glossary and the notes, presented modally, and the
// study cards, shown inside the notes. Each announces its coming and going with its vantage reason; the notes
// and study screens ask here for page numbers. The glossary screen builds after this folder and is made and
// driven by name.

#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/notes/HXNotesViewController.h"
#include "app/textbook/notes/cards/HXVynStudyViewController.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {

// Kept as constants because one transition passes its reason several times, and the announcements
// before and after it must carry the same one.
const std::string kToGlossary(HXVantageChangeReasonTransitionToGlossary);
const std::string kFromGlossary(HXVantageChangeReasonTransitionFromGlossary);
const std::string kToNotes(HXVantageChangeReasonTransitionToNotesVC);
// The notes leave with the study screen's reason, as the widgets expect.
const std::string kFromNotes(HXVantageChangeReasonTransitionFromStudyVC);
const std::string kToStudy(HXVantageChangeReasonTransitionToStudyVC);
// Has the same value as kFromNotes, so a listener cannot tell by the reason alone whether the
// notes or the study cards are leaving.
const std::string kFromStudy(HXVantageChangeReasonTransitionFromStudyVC);

// Gives null for a null object and for one that is no view controller, which lets callers test
// once after the cast.
UXViewController* asController(OBObject* object) { return dynamic_cast<UXViewController*>(object); }

// Asks isViewLoaded first, so that the question does not itself cause the view to be loaded. A
// superview is enough here; the view need not be in a window.
bool isOnScreen(UXViewController* controller) {
    return controller && controller->isViewLoaded() && controller->view()->superview();
}

// A by-name message whose parameters are typed on the receiver's side: sent boxed, so each is converted there.
OBValue tellBoxed(OBObject* target, const char* selector, const OBArray& args = {}) {
    // A null target or an unknown selector gives an empty value instead of a failure. That lets
    // the methods below send to screens that may not exist and read the absence from the result.
    const OBSel sel = obSel(selector);
    if (!target || !obRespondsToSelector(target, sel)) return {};
    return obSendBoxed(target, sel, args);
}

// A page index from a by-name answer; OBNotFound when nobody answered.
uint64_t pageIndexOrNotFound(const OBValue& answer) { return answer.isNull() ? OBNotFound : answer.unsignedLongLongValue(); }

HXNotesViewController* asNotes(OBObject* object) { return dynamic_cast<HXNotesViewController*>(object); }
HXVynStudyViewController* asStudy(OBObject* object) { return dynamic_cast<HXVynStudyViewController*>(object); }

}  // namespace

// --- Glossary ------------------------------------------------------------------------------------------------

bool HXBookViewController::p_ensureGlossaryViewController() {
    // Finishes a pending hide first. Otherwise a glossary on its way out would be handed back as
    // the current one and unloaded under the caller when its dismissal ends.
    p_unloadGlossaryViewControllerIfHiding();
    if (mGlossaryViewController) return true;
    OBClass* cls = obClassNamed("HXGlossaryViewController");
    // Without the class there is nothing to send to, and the cast below turns that into a false
    // result with no member changed.
    Ref<OBObject> made = cls ? obSendBoxed(cls, obSel("newViewController")).object() : nullptr;
    UXViewController* glossary = asController(made.get());
    if (!glossary) return false;
    // Makes this object answer for the glossary's transitions, which is how
    // animationControllerForDismissedController comes to be asked.
    glossary->setTransitioningDelegate(this);
    HXDocumentRoot* root = documentRoot();
    Ref<OBObject> glossaries = root ? root->glossaryController() : nullptr;
    tellBoxed(glossary, "furtherInitWithGlossaryController:", {OBValue(glossaries)});
    tellBoxed(glossary, "setBookViewController:", {OBValue(Ref<OBObject>(this))});
    // Connects the two resolvers, so that the book's links can reach glossary entries. It is
    // skipped when the glossary offers none.
    if (Ref<OBObject> resolver = tellBoxed(glossary, "glossaryLinkResolver").object())
        tellBoxed(mBookLinkResolver.get(), "setGlossaryLinkResolver:", {OBValue(resolver)});
    // Stored after the set-up is complete, so the member never holds a glossary without its
    // controller and book view.
    mGlossaryViewController = std::move(made);
    return true;
}

void HXBookViewController::p_unloadGlossaryViewControllerIfHiding() {
    // Safe to call at any time in the sense that it acts just during a hide. Both the dismissal's
    // completion and p_ensureGlossaryViewController call it, and whichever comes second finds the
    // flag cleared and leaves a newer glossary alone.
    if (!mHidingGlossary || !mGlossaryViewController) return;
    hxTellByName(mGlossaryViewController.get(), "unload");
    mGlossaryViewController = nullptr;
    mHidingGlossary = false;
}

// Sends its own selector, so the call reaches whatever implementation the runtime holds for it.
// The one registered at the end is impl_p_showGlossary, and calling that directly would bypass any
// other.
void HXBookViewController::p_showGlossary() {
    static const OBSel sel = obSel("p_showGlossary");
    obSend<void>(this, sel);
}

void HXBookViewController::impl_p_showGlossary() {
    // Set before the checks, so it records the wish to show the glossary even when it is already
    // up.
    _presentingGlossary = true;
    if (isGlossaryVisible() || !p_ensureGlossaryViewController()) return;
    UXViewController* glossary = asController(mGlossaryViewController.get());
    // Remembers the screen in front now. showGlossary reads it back as the destination when it
    // closes the glossary again.
    tellBoxed(glossary, "setOriginalViewController:", {OBValue(Ref<OBObject>(_visibleViewController))});
    glossary->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The two announcements bracket the call that starts the presentation. The second does not
    // wait for the animation, whose end just triggers the rotation attempt.
    vantageWillChangeBy_reason(this, kToGlossary);
    presentViewController_animated_completion(glossary, true, [] { UXViewController::attemptRotationToDeviceOrientation(); });
    vantageDidChangeBy_reason(this, kToGlossary);
}

void HXBookViewController::showGlossary(OBObject*) {
    // Works as a toggle: with the glossary up, the same command closes it and returns to the
    // screen it was opened from.
    if (isGlossaryVisible()) {
        hideGlossaryWithDestinationViewController(
            asController(tellBoxed(mGlossaryViewController.get(), "originalViewController").object().get()));
        return;
    }
    hxTellByName(this, "dismissTOCGlossaryView:", true);
    if (!p_ensureGlossaryViewController()) return;
    // The entry is chosen before the presentation starts, so the screen comes up with its content
    // in place. That is why the glossary is ensured here as well as in p_showGlossary.
    hxTellByName(mGlossaryViewController.get(), "showFirstEntry");
    p_showGlossary();
}

void HXBookViewController::showGlossaryEntry(OBObject* entry) {
    // The glossary has to exist before it can take the entry, so it is shown first. If it could
    // not be made, the message goes to null and nothing happens.
    if (!isGlossaryVisible()) p_showGlossary();
    tellBoxed(mGlossaryViewController.get(), "showEntry:", {OBValue(Ref<OBObject>(entry))});
}

void HXBookViewController::showGlossaryEntryAtPath(const std::string& path) {
    if (!isGlossaryVisible()) p_showGlossary();
    tellBoxed(mGlossaryViewController.get(), "showEntryAtPath:", {OBValue(path)});
}

void HXBookViewController::hideGlossaryWithDestinationViewController(UXViewController* destination) {
    static const OBSel sel = obSel("hideGlossaryWithDestinationViewController:");
    obSend<void>(this, sel, destination);
}

void HXBookViewController::impl_hideGlossaryWithDestinationViewController(UXViewController* destination) {
    // Follows the global animation switch, so a hide inside a block with animations turned off is
    // immediate.
    hideGlossaryWithDestinationViewController_animated(destination, UXView::areAnimationsEnabled());
}

void HXBookViewController::hideGlossaryWithDestinationViewController_animated(UXViewController* destination, bool animated) {
    // Cleared before the checks, so that isGlossaryPresenting turns false as soon as a hide is
    // asked for, even if the call then has nothing to do.
    _presentingGlossary = false;
    // A second hide during the dismissal is dropped, since it would announce and dismiss the same
    // screen twice.
    if (mHidingGlossary || !isGlossaryVisible()) return;
    mHidingGlossary = true;
    vantageWillChangeBy_reason(this, kFromGlossary);
    hideToolbarAnimated(false);
    // The screen underneath is arranged before the dismissal, so it is already right when the
    // glossary uncovers it. No destination, or the document view itself, means going back to the
    // pages.
    if (destination && destination != mDocumentViewController.get())
        p_addViewControllerInFront_reason(destination, kFromGlossary);
    else
        p_showDVC();
    Weak<HXBookViewController> weak(this);
    // The glossary is kept until the dismissal ends, because it is still on screen while it
    // animates out. The weak reference keeps the completion from prolonging the book view's life.
    dismissViewControllerAnimated_completion(animated, [weak] {
        if (Ref<HXBookViewController> self = weak.lock()) self->p_unloadGlossaryViewControllerIfHiding();
    });
    vantageDidChangeBy_reason(this, kFromGlossary);
}

bool HXBookViewController::isGlossaryVisible() {
    // Leaves the question to the glossary itself and does not create one just to ask.
    return mGlossaryViewController && tellBoxed(mGlossaryViewController.get(), "isGlossaryVisible").boolValue();
}

bool HXBookViewController::isGlossaryPresenting() { return _presentingGlossary && mGlossaryViewController; }

Ref<OBObject> HXBookViewController::animationControllerForDismissedController(UXViewController* dismissed) {
    // The null test comes first because a null argument would otherwise match an absent glossary.
    // For controllers other than the glossary the null answer leaves the standard dismissal in
    // place.
    if (!dismissed || dismissed != mGlossaryViewController.get()) return nullptr;
    OBClass* animator = obClassNamed("HXSplitViewTransitionAnimator");
    return animator ? tellBoxed(animator, "animator").object() : nullptr;
}

// --- Full-screen notes -----------------------------------------------------------------------------------------

OBObject* HXBookViewController::notesFullscreenViewController() {
    // Made on first use and kept until p_clearNotesFullscreenViewController drops it, so asking
    // for the notes has the side effect of building them.
    if (!mNotesFullscreenViewController) {
        Ref<HXNotesViewController> notes = HXNotesViewController::newNotesViewController();
        if (!notes) return nullptr;
        notes->setBookViewController(this);
        // The notes take the page colours of a reflowable book.
        Ref<OBObject> theme = themeForStyle(appearanceStyle());
        tellBoxed(notes.get(), "setTheme:", {OBValue(theme)});
        // Called for its effect: the view is loaded now, after the book view and the theme are set
        // and before the notes are handed out.
        notes->view();
        mNotesFullscreenViewController = std::move(notes);
    }
    return mNotesFullscreenViewController.get();
}

void HXBookViewController::p_clearNotesFullscreenViewController() {
    // Cuts the link back before letting go, since another holder may keep the notes alive for a
    // while.
    if (HXNotesViewController* notes = asNotes(mNotesFullscreenViewController.get())) notes->setBookViewController(nullptr);
    mNotesFullscreenViewController = nullptr;
}

bool HXBookViewController::isNotesFullscreenVisible() {
    // While the study cards lie over the notes, the notes count as not visible, although their
    // view is still on screen. A call to hide the notes is therefore refused during that time.
    if (!mNotesFullscreenViewController || isStudyViewControllerVisible()) return false;
    return isOnScreen(asController(mNotesFullscreenViewController.get()));
}

void HXBookViewController::showFullscreenNotesView(OBObject* sender) {
    static const OBSel sel = obSel("showFullscreenNotesView:");
    obSend<void>(this, sel, sender);
}

void HXBookViewController::impl_showFullscreenNotesView(OBObject*) {
    if (isNotesFullscreenVisible()) return;
    // The navigation overlay goes away at once, without animation or automatic hiding, before the
    // notes are presented.
    p_setNavigationOverlayHidden_animated_autoHides(true, false, false);
    HXNotesViewController* notes = asNotes(notesFullscreenViewController());
    if (!notes) return;
    // The notes get their way back and their place in the book before they appear. Without a
    // document view the navigation unit is null.
    notes->setOriginalViewController(_visibleViewController.get());
    notes->updateWithNavigationUnit(mDocumentViewController ? mDocumentViewController->currentNavigationUnit() : nullptr);
    vantageWillChangeBy_reason(this, kToNotes);
    presentViewController_animated_completion(notes, true, [] { UXViewController::attemptRotationToDeviceOrientation(); });
    vantageDidChangeBy_reason(this, kToNotes);
}

void HXBookViewController::hideFullscreenNotesView_andSearchForText_completion(OBObject* destination, const std::string& text,
                                                                               std::function<void(bool)> completion) {
    hideFullscreenNotesView_andSearchForText_animated_completion(destination, text, true, std::move(completion));
}

void HXBookViewController::hideFullscreenNotesView_andSearchForText_animated_completion(OBObject* destination, const std::string& text, bool animated, std::function<void(bool)> completion) {
    static const OBSel sel = obSel("hideFullscreenNotesView:andSearchForText:animated:completion:");
    obSend<void>(this, sel, destination, text, animated, std::move(completion));
}

void HXBookViewController::impl_hideFullscreenNotesView_andSearchForText_animated_completion(OBObject* destination,
                                                                                        const std::string& text, bool animated,
                                                                                        std::function<void(bool)> completion) {
    // Refused while a hide is already running or when the notes are not in front. The completion
    // then runs with false before this method returns, so a caller must be ready for it
    // immediately.
    if (mHidingNotesVC || !isNotesFullscreenVisible()) {
        if (completion) completion(false);
        return;
    }
    // Stays set until the dismissal has ended, and also keeps a memory warning from releasing the
    // notes while they animate out.
    mHidingNotesVC = true;
    vantageWillChangeBy_reason(this, kFromNotes);
    hideToolbarAnimated(false);
    UXViewController* front = asController(destination);
    if (front && front != mDocumentViewController.get())
        p_addViewControllerInFront_reason(front, kFromNotes);
    else
        p_showDVC();
    Weak<HXBookViewController> weak(this);
    // The text is captured by value, because the reference parameter may be gone by the time the
    // dismissal ends. If the book view itself has gone, the caller's completion does not run.
    dismissViewControllerAnimated_completion(animated, [weak, text, completion = std::move(completion)] {
        Ref<HXBookViewController> self = weak.lock();
        if (!self) return;
        // The notes are dropped before the flag is cleared and before other work starts, so a
        // search or a completion that opens the notes again gets a new controller.
        self->p_clearNotesFullscreenViewController();
        self->mHidingNotesVC = false;
        HXDocumentViewController* pages = self->mDocumentViewController.get();
        // A search takes precedence over editing: with "cell" the search popover opens and the
        // canvas is left alone. With empty text editing resumes, provided that the pages are
        // loaded and in front.
        if (!text.empty())
            hxTellByName(self.get(), "showSearchPopoverWithText:", text);
        else if (pages && self->_visibleViewController.get() == pages && pages->isViewLoaded())
            hxTellByName(pages->interactiveCanvasController(), "resumeEditing");
        // Runs last, so the caller finds the notes gone and the flag cleared.
        if (completion) completion(true);
    });
    vantageDidChangeBy_reason(this, kFromNotes);
}

void HXBookViewController::navigateFromNotesViewToAnchorInDVC_completion(OBObject* anchor, std::function<void()> completion) {
    const bool spinnerShown = setupLoadSpinner();
    HXDocumentRoot* root = documentRoot();
    // Reflowable pages exist only once the notes are gone, so their anchor is followed after the dismissal.
    const bool reflowable = root && root->reflowablePaginationController();
    // The completion may run much later, so it needs a reference of its own to the anchor.
    Ref<OBObject> held(anchor);
    // Pages that are not reflowable can turn while the notes still cover them, so the right page
    // is there when the notes leave.
    if (!reflowable) navigateToAnchorInDVC_pulse(anchor, false);
    Weak<HXBookViewController> weak(this);
    // The visible controller is read after that navigation, so the notes make way for whatever it
    // brought to the front.
    hideFullscreenNotesView_andSearchForText_completion(
        _visibleViewController.get(), {}, [weak, held, reflowable, spinnerShown, completion = std::move(completion)](bool finished) {
            Ref<HXBookViewController> self = weak.lock();
            if (!self || !finished) return;
            // Layout is brought up to date before a reflowable anchor is followed, as its position
            // depends on the pages laid out now.
            if (HXDocumentViewController* pages = self->mDocumentViewController.get())
                hxTellByName(pages->interactiveCanvasController(), "layoutIfNeeded");
            if (reflowable) self->navigateToAnchorInDVC_pulse(held.get(), false);
            // Taken down after the navigation, and just when setupLoadSpinner said above that it
            // had put one up.
            if (spinnerShown) self->hideLoadSpinner();
            if (completion) completion();
        });
}

// --- Study cards ---------------------------------------------------------------------------------------------

bool HXBookViewController::isStudyViewControllerVisible() { return isOnScreen(asController(mStudyViewController.get())); }

// Ignores its argument. A controller that is still there is reported and then replaced, so callers
// check for one first.
void HXBookViewController::loadStudyViewControllerForAnimation(bool) {
    if (mStudyViewController)
        OB_REPORT("-[HXBookViewController loadStudyViewControllerForAnimation:]", "expected nil value for '%s'", "self.studyViewController");
    Ref<HXVynStudyViewController> study = HXVynStudyViewController::makeWithDocumentRoot(documentRoot());
    study->setDelegate(this);
    mStudyViewController = std::move(study);
}

// Shows the cards for a unit as a child of the full-screen notes, or updates them in place when
// they are already up. An object of another class is treated like a null one: reported, and
// nothing is shown.
void HXBookViewController::showStudyCardsForNavigationUnit_useChapterTitle(OBObject* object, const std::string& given) {
    static constexpr const char* kMethod = "-[HXBookViewController showStudyCardsForNavigationUnit:useChapterTitle:]";
    auto* unit = dynamic_cast<HXNavigationUnit*>(object);
    if (!unit) {
        OB_REPORT(kMethod, "invalid nil value for '%s'", "navigationUnit");
        return;
    }
    if (!mStudyViewController) loadStudyViewControllerForAnimation(false);
    HXVynStudyViewController* study = asStudy(mStudyViewController.get());
    auto* notes = asNotes(mNotesFullscreenViewController.get());
    // The cards cover the whole window, so they take its frame. This needs notes that are loaded
    // and in a window; otherwise the frame stays as it is.
    if (notes && notes->isViewLoaded() && notes->view()->window()) study->view()->setFrame(notes->view()->window()->frame());
    std::string title = given;
    // A given title is used as it stands. An empty one is looked up in the navigation model by
    // unit, and if that gives nothing too, the case is reported and the cards go on with an empty
    // title.
    if (title.empty()) {
        auto* model = dynamic_cast<HXDocumentNavigationModel*>(navigationModel().get());
        if (model) title = model->titleStringForNavigationUnit(unit);
        if (title.empty()) OB_REPORT(kMethod, "no title for current navigation unit");
    }
    if (isStudyViewControllerVisible()) {
        // Already on show, so a second transition and a second insertion into the notes are
        // avoided.
        study->updateWithNavigationUnit_title(unit, title);
        return;
    }
    // Notes that exist but are not in front are reported and used all the same. Without any notes
    // there is no view to hold the cards, so the method ends.
    if (!isNotesFullscreenVisible() || !notes) {
        OB_REPORT(kMethod, "expect to only navigate to study cards from notes");
        if (!notes) return;
    }
    // Content first, then insertion, then the transition, so the cards do not slide in empty.
    study->updateWithNavigationUnit_title(unit, title);
    notes->view()->addSubview(study->view());
    notes->addChildViewController(study);
    p_setVisibleViewControllerToViewController_reason(study, kToStudy);
    study->transitionInWithCompletion({});
}

void HXBookViewController::studyViewControllerIsDone(HXVynStudyViewController* study) {
    if (!isStudyViewControllerVisible())
        OB_REPORT("-[HXBookViewController studyViewControllerIsDone:]", "study view controller needs to be visible when it is closing");
    // The notes become the visible controller before the cards move out, so code that asks during
    // the transition already gets the notes.
    p_setVisibleViewControllerToViewController_reason(asController(mNotesFullscreenViewController.get()), kFromStudy);
    Weak<HXBookViewController> weak(this);
    // Keeps the cards alive until their transition has ended, whatever happens to the member
    // meanwhile.
    Ref<HXVynStudyViewController> held(study);
    study->transitionOutWithCompletion([weak, held] {
        Ref<HXBookViewController> self = weak.lock();
        // Unloads just if these are still the current cards. A set loaded during the transition is
        // left in place.
        if (self && self->mStudyViewController.get() == held.get()) self->p_unloadStudyViewController();
    });
}

void HXBookViewController::p_unloadStudyViewController() {
    UXViewController* study = asController(mStudyViewController.get());
    if (!study) return;
    // A second reference, so the raw pointer used below stays valid while the view is detached
    // from its parents.
    Ref<OBObject> held = mStudyViewController;
    study->removeFromParentViewController();
    // The appearance messages are sent by hand around the removal from the superview, in the order
    // a controller expects: will disappear, view gone, did disappear.
    obSend<void>(study, obSel("viewWillDisappear:"), false);
    if (study->isViewLoaded()) study->view()->removeFromSuperview();
    obSend<void>(study, obSel("viewDidDisappear:"), false);
    mStudyViewController = nullptr;
    // Tells assistive technology that the screen has changed, so that it does not stay on an
    // element that has gone.
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

int64_t HXBookViewController::studyViewController_pageNumberForAnnotation(HXVynStudyViewController*, OBObject* annotation) {
    // The cast changes the type but not the meaning: OBNotFound goes through unchecked and must be
    // recognised by the receiver.
    return int64_t(pageNumberForAnnotation(annotation));
}

std::string HXBookViewController::studyViewController_pageNumberStringForAnnotation(HXVynStudyViewController*, OBObject* annotation) {
    return pageNumberStringForAnnotation(annotation);
}

Ref<OBObject> HXBookViewController::studyViewController_storageForCFI(OBObject*, const std::string& cfi) { return storageForCFI(cfi); }

// --- Page numbers ----------------------------------------------------------------------------------------------

bool HXBookViewController::canTrustCalculatedPageNumbers() {
    HXDocumentRoot* root = documentRoot();
    Ref<OBObject> pagination = root ? root->reflowablePaginationController() : nullptr;
    if (!pagination) return true;
    // A reflowable book without a document view has no page size to compare, so its numbers are
    // not to be used.
    if (!mDocumentViewController) return false;
    const GFSize size = mDocumentViewController->reflowablePageSizeForViewSize_compactHeight(
        view()->bounds().size, mDocumentViewController->isCompactHeight());
    return tellBoxed(pagination.get(), "presentationTypeMatchesPageSize:", {obBox(size)}).boolValue();
}

uint64_t HXBookViewController::pageNumberForAnnotation(OBObject* annotation) {
    // Not found is better than a number computed for another page size, which would point to the
    // wrong page.
    if (!canTrustCalculatedPageNumbers()) return OBNotFound;
    return pageIndexOrNotFound(tellBoxed(documentRoot(), "absolutePageIndexForAnnotation:", {OBValue(Ref<OBObject>(annotation))}));
}

std::string HXBookViewController::pageNumberStringForAnnotation(OBObject* annotation) {
    // Shows a localised dash in place of a number that does not fit the current layout.
    if (!canTrustCalculatedPageNumbers())
        return OBBundle::localizedStringForClass(obClassOf<HXBookViewController>(), "-", {}, "Glimfin");
    return tellBoxed(documentRoot(), "pageNumberStringForAnnotation:", {OBValue(Ref<OBObject>(annotation))}).stringValue();
}

uint64_t HXBookViewController::absolutePageIndexForCFI(const std::string& cfi) {
    // Does not ask canTrustCalculatedPageNumbers, unlike the lookups by annotation. A caller that
    // shows the result has to ask for itself.
    return pageIndexOrNotFound(tellBoxed(documentRoot(), "absolutePageIndexForCFI:", {OBValue(cfi)}));
}

Ref<OBObject> HXBookViewController::storageForCFI(const std::string& cfi) {
    return tellBoxed(documentRoot(), "storageForCFI:", {OBValue(cfi)}).object();
}

void HXBookViewController::p_releaseHiddenScreensOnMemoryWarning() {
    // During a hide the glossary is left alone, because the dismissal's completion unloads it.
    // Here it is unloaded directly, as p_unloadGlossaryViewControllerIfHiding does nothing unless
    // a hide is running.
    if (mGlossaryViewController && !isGlossaryVisible() && !mHidingGlossary) {
        hxTellByName(mGlossaryViewController.get(), "unload");
        mGlossaryViewController = nullptr;
    }
    // Tests isOnScreen and not isNotesFullscreenVisible, which is false while the study cards lie
    // over the notes. The latter would release the notes from under them.
    if (mNotesFullscreenViewController && !isOnScreen(asController(mNotesFullscreenViewController.get())) && !mHidingNotesVC)
        p_clearNotesFullscreenViewController();
}

// --- Registration ----------------------------------------------------------------------------------------------

void HXBookViewController::obRegisterScreens(OBRegistry& r) {
    using C = HXBookViewController;
    // Names registered as dispatched point to the impl_ methods, because their public counterparts
    // send that very selector. Registering the public one instead would make it call itself
    // without end.
    r.extend<C>()
        .adopts("HXVynStudyViewControllerDelegate")
        .adopts("UXViewControllerTransitioningDelegate")
        .exposed("glossaryViewController", &C::glossaryViewController)
        .exposed("p_ensureGlossaryViewController", &C::p_ensureGlossaryViewController)
        .exposed("p_unloadGlossaryViewControllerIfHiding", &C::p_unloadGlossaryViewControllerIfHiding)
        .dispatched("p_showGlossary", &C::impl_p_showGlossary)
        .exposed("showGlossary:", &C::showGlossary)
        .exposed("showGlossaryEntry:", &C::showGlossaryEntry)
        .exposed("showGlossaryEntryAtPath:", &C::showGlossaryEntryAtPath)
        .dispatched("hideGlossaryWithDestinationViewController:", &C::impl_hideGlossaryWithDestinationViewController)
        .exposed("hideGlossaryWithDestinationViewController:animated:", &C::hideGlossaryWithDestinationViewController_animated)
        .exposed("isGlossaryVisible", &C::isGlossaryVisible)
        .exposed("isGlossaryPresenting", &C::isGlossaryPresenting)
        .exposed("animationControllerForDismissedController:", &C::animationControllerForDismissedController)
        .exposed("notesFullscreenViewController", &C::notesFullscreenViewController)
        .exposed("p_clearNotesFullscreenViewController", &C::p_clearNotesFullscreenViewController)
        .exposed("isNotesFullscreenVisible", &C::isNotesFullscreenVisible)
        .exposed("hideFullscreenNotesView:andSearchForText:completion:", &C::hideFullscreenNotesView_andSearchForText_completion)
        .dispatched("hideFullscreenNotesView:andSearchForText:animated:completion:", &C::impl_hideFullscreenNotesView_andSearchForText_animated_completion)
        .exposed("navigateFromNotesViewToAnchorInDVC:completion:", &C::navigateFromNotesViewToAnchorInDVC_completion)
        .exposed("studyViewController", &C::studyViewController)
        .exposed("isStudyViewControllerVisible", &C::isStudyViewControllerVisible)
        .exposed("loadStudyViewControllerForAnimation:", &C::loadStudyViewControllerForAnimation)
        .exposed("showStudyCardsForNavigationUnit:useChapterTitle:", &C::showStudyCardsForNavigationUnit_useChapterTitle)
        .function("studyViewControllerIsDone:", +[](OBObject* self, OBSel, OBObject* study) {
            // The sender arrives untyped, so it is checked here, and an object of another class is
            // silently ignored.
            if (auto* s = asStudy(study)) static_cast<C*>(self)->studyViewControllerIsDone(s);
        })
        .function("studyViewController:pageNumberForAnnotation:", +[](OBObject* self, OBSel, OBObject*, OBObject* annotation) {
            // Goes straight to the page number lookup, so by-name callers get its unsigned result
            // and not the int64_t of the C++ delegate method.
            return static_cast<C*>(self)->pageNumberForAnnotation(annotation);
        })
        .function("studyViewController:pageNumberStringForAnnotation:", +[](OBObject* self, OBSel, OBObject*, OBObject* annotation) {
            return static_cast<C*>(self)->pageNumberStringForAnnotation(annotation);
        })
        .exposed("studyViewController:storageForCFI:", &C::studyViewController_storageForCFI)
        .exposed("p_unloadStudyViewController", &C::p_unloadStudyViewController)
        .exposed("canTrustCalculatedPageNumbers", &C::canTrustCalculatedPageNumbers)
        .exposed("pageNumberForAnnotation:", &C::pageNumberForAnnotation)
        .exposed("pageNumberStringForAnnotation:", &C::pageNumberStringForAnnotation)
        .exposed("absolutePageIndexForCFI:", &C::absolutePageIndexForCFI)
        .exposed("storageForCFI:", &C::storageForCFI);
}
