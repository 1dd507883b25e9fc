/*
 * Runs the canvas screen of a book: it puts its own tap, highlight and transform gestures on the
 * canvas and presents glossary, dictionary, look-up, share and mail screens over it. A glossary
 * request remembers the term's info and range, turns them into a rectangle and presents by type;
 * later layouts use the same pair to move the pop-over. Glossary and share controllers are stored
 * only after they really show, and isPresentingPopover reads those fields. The delegate, or the
 * parent when none is set, supplies the source view, document root and theme.
 */
#include "HXVynCanvasViewController.h"

#include "app/reader/pageturning/FLLookupViewController.h"
#include "app/reader/sharing/VXActivityController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/UXReferenceLibraryViewController+VXAdditions.h"
#include "app/textbook/documentview/FLReferenceLibraryViewController.h"
#include "app/textbook/documentview/HXHighlightGestureController.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXTimeoutDragGestureRecognizer.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "app/textbook/documentview/HXMadeByName.h"
#include "app/textbook/documentview/HXShortTapGestureRecognizer.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBWeakAssociation.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDGroupRep.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"
#include "platform/frameworks/vxcommoncore/base/DXAssetHTMLTemplate.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXMailComposeViewController.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXToolbar.h"
#include "platform/ui/UXTouchType.h"
#include "platform/ui/UXTraitCollection.h"

OB_REGISTERS(HXVynCanvasViewController);

namespace {

// Posted whenever the edit menu hides: annotation pop-overs close with it.
constexpr std::string_view kAnnotationPopoverShouldHide = "DXAnnotationPopoverShouldHideNotification";
// The one result that brings up the failure alert; with other results the composer just closes.
constexpr int64_t kMailResultFailed = 3;
constexpr int64_t kManagedBookSourceAccountManagement = 2;
// Only its address counts, as the key of the weak association that holds the delegate; the value
// is not read.
const char kDelegateKey = 0;

std::string localized(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<HXVynCanvasViewController>(), key, {}, "Glimfin");
}

// Boxed, so an answer held (Ref) or borrowed (a plain pointer) is read alike.
Ref<OBObject> ask(OBObject* o, const char* selector) {
    const OBSel sel = obSel(selector);
    // A null object and one that does not answer the selector both give null, so calls can be
    // chained without checks in between: no theme delegate simply means no theme.
    return o && obRespondsToSelector(o, sel) ? obSendBoxed(o, sel).object() : nullptr;
}

// False stands for a null object, for one that does not answer and for a real no. A book without
// an asset therefore counts as not managed.
bool askBool(OBObject* o, const char* selector) {
    const OBSel sel = obSel(selector);
    return o && obRespondsToSelector(o, sel) && obSend<bool>(o, sel);
}

bool inPopoverPresentation(UXViewController* vc) { return vc && vc->isInPopoverPresentation(); }

// Dismisses a presented controller from its presenter; the completion runs at once when it is not presented.
void dismissPresented(UXViewController* vc, bool animated, std::function<void()> completion = {}) {
    UXViewController* presenter = vc ? vc->presentingViewController() : nullptr;
    // The presenter must still be showing this very controller, or the call could close something
    // else. The completion is moved into the dismissal here and run directly only on the other
    // path, so it is never started from both.
    if (presenter && presenter->presentedViewController() == vc) return presenter->dismissViewControllerAnimated_completion(animated, std::move(completion));
    if (completion) completion();
}

// One compact axis is enough: regular width with compact height still counts as compact. Null
// traits count as not compact, which is why presentationStyleForTraitCollection checks for null
// itself.
bool isCompact(UXTraitCollection* traits) {
    return traits && (traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ||
                      traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact);
}

// Gathers the scroll view's own pan and the pans attached to the canvas view, subclasses included.
// The pointers are borrowed, so use them at once and do not keep them.
std::vector<UXGestureRecognizer*> panRecognizers(RVDInteractiveCanvasController* icc) {
    std::vector<UXGestureRecognizer*> pans;
    if (RVDScrollView* scroll = icc->scrollView())
        if (UXPanGestureRecognizer* pan = scroll->panGestureRecognizer()) pans.push_back(pan);
    if (UXView* canvas = icc->canvasView())
        for (const Ref<UXGestureRecognizer>& r : canvas->gestureRecognizers())
            if (dynamic_cast<UXPanGestureRecognizer*>(r.get())) pans.push_back(r.get());
    return pans;
}

}  // namespace

HXVynCanvasViewController::HXVynCanvasViewController() = default;
HXVynCanvasViewController::~HXVynCanvasViewController() = default;

// Null when there is no canvas controller or when it is of another class; code here that needs no
// more than the engine's interface uses interactiveCanvasController() instead.
HXInteractiveCanvasController* HXVynCanvasViewController::hxInteractiveCanvasController() const {
    return dynamic_cast<HXInteractiveCanvasController*>(interactiveCanvasController());
}

OBObject* HXVynCanvasViewController::delegate() const {
    // The association is weak, so when the delegate set earlier has been destroyed the answer
    // falls back to the parent without anyone resetting it. The caller receives a borrowed
    // pointer, since the strong reference ends with this method.
    Ref<OBObject> held = obGetAssociatedWeakObject(const_cast<HXVynCanvasViewController*>(this), &kDelegateKey);
    return held ? held.get() : parentViewController();
}

void HXVynCanvasViewController::setDelegate(OBObject* d) { obSetAssociatedWeakObject(this, &kDelegateKey, d); }

// Null when the delegate is not a view controller; callers must then do without a source view and
// fall back to this controller's own traits.
UXViewController* HXVynCanvasViewController::owner() const { return dynamic_cast<UXViewController*>(delegate()); }

UXView* HXVynCanvasViewController::sourceView() const {
    UXViewController* o = owner();
    // Asked in this order because view() on a controller whose view is not loaded would load it as
    // a side effect.
    return o && o->isViewLoaded() ? o->view() : nullptr;
}

// The owner's traits decide, because the glossary pop-overs are anchored in the owner's view; this
// controller's own traits serve only when there is no owner.
bool HXVynCanvasViewController::ownerIsCompact() const {
    UXViewController* o = owner();
    Ref<UXTraitCollection> traits = o ? o->traitCollection() : traitCollection();
    return isCompact(traits.get());
}

// True as soon as one of the four kept controllers is set. The mail composer and the glossary
// screen used in compact size are not counted.
bool HXVynCanvasViewController::isPresentingPopover() const {
    return mGlossaryPopoverViewController || _referenceLibraryViewController || _lookupController || _sharePopoverController;
}

// View and gestures ------------------------------------------------------------------------------

void HXVynCanvasViewController::impl_viewDidLoad() {
    // The base set-up runs first, so the settings below have the last word.
    obSendSuper<void>(this, obClassOf<RWACanvasViewController>(), OB_SEL("viewDidLoad"));
    // Widgets over the canvas take touches alongside it.
    view()->setExclusiveTouch(false);
    setTakeFirstResponderOnTap(true);
    view()->setBackgroundColor(UXColor::clearColor());
}

// After a layout (a rotation) the pop-overs point at the term where it now is.
void HXVynCanvasViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<RWACanvasViewController>(), OB_SEL("viewDidLayoutSubviews"));
    // Costs next to nothing in an ordinary layout, since it returns at once when no term is
    // remembered.
    repositionGlossaryIfPopoverAnimated(false);
}

void HXVynCanvasViewController::impl_setUpGestureRecognizers() {
    obSendSuper<void>(this, obClassOf<RWACanvasViewController>(), OB_SEL("setUpGestureRecognizers"));
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    RVDGestureDispatcher* gd = icc ? icc->gestureDispatcher() : nullptr;
    // The tap field doubles as the mark that set-up has run, so a second call adds no second set
    // of recognizers. impl_teardown clears it, after which set-up may run again.
    if (!gd || mSingleTFTapGestureRecognizer || !icc->canvasView()) return;
    // May be null; the helpers check it before they build a dependency on it.
    UXGestureRecognizer* immediatePress = gd->gestureRecognizerWithKind(RVWPImmediatePress);
    // Must run before setUpHighlightGestures, which uses both tap fields without a null check.
    setUpTapRecognizers(immediatePress);
    setUpHighlightGestures(immediatePress);
    setUpFreeTransform();
}

// The textbook's short taps stand in for the engine's: a tap held too long is no tap, and a pencil may tap.
void HXVynCanvasViewController::setUpTapRecognizers(UXGestureRecognizer* immediatePress) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    RVDGestureDispatcher* gd = icc->gestureDispatcher();
    auto make = [&](std::string_view kind, std::vector<UXTouchType> touches) {
        // The recognizers already registered for this kind leave first, so that one touch is not
        // reported twice under the same kind.
        gd->removeGestureRecognizersWithKind(kind);
        Ref<HXShortTapGestureRecognizer> tap = HXShortTapGestureRecognizer::makeWithGestureDispatcher_gestureKind(gd, std::string(kind));
        uxSetAllowedTouchTypes(tap.get(), touches);
        gd->addGestureRecognizer_forKind_toView(tap.get(), std::string(kind), icc->canvasView());
        // The tap waits until the immediate press has failed, so a touch taken by that press does
        // not count as a tap as well.
        if (immediatePress) tap->requireGestureRecognizerToFail(immediatePress);
        return tap;
    };
    mSingleTFTapGestureRecognizer = make(RVDShortTap, {UXTouchTypeDirect, UXTouchTypeStylus});
    // Unlike the single tap this one takes no stylus, so of these two recognizers a pencil can
    // only set off the first.
    mDelayedTFTapGestureRecognizer = make(RVDDelayedShortTap, {UXTouchTypeDirect});
    // The canvas also carries recognizers that have no gesture kind, so each is asked whether it
    // answers before its kind is compared. The delayed tap then waits for every tap-and-touch
    // recognizer found to fail.
    static const OBSel kindSel = obSel("gestureKind");
    for (const Ref<UXGestureRecognizer>& r : icc->canvasView()->gestureRecognizers())
        if (obRespondsToSelector(r.get(), kindSel) && obSend<std::string>(r.get(), kindSel) == RVWPTapAndTouch)
            mDelayedTFTapGestureRecognizer->requireGestureRecognizerToFail(r.get());
}

// The annotations' drag-to-highlight and margin-note gestures.
void HXVynCanvasViewController::setUpHighlightGestures(UXGestureRecognizer* immediatePress) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    RVDGestureDispatcher* gd = icc->gestureDispatcher();
    Ref<HXHighlightGestureController> gestures = HXHighlightGestureController::make();
    // The field keeps the gesture controller alive after this method; the local reference gives
    // typed access to it during set-up.
    mHighlightGestureController = gestures;
    gestures->setInteractiveCanvasController(icc);
    gestures->setUpGestureRecognizers();
    // Read after the set-up call, and either may be null; the wiring below leaves out the rules
    // for a missing one.
    UXGestureRecognizer* highlight = gestures->highlightGestureRecognizer();
    UXGestureRecognizer* marginNotes = gestures->marginNotesGestureRecognizer();
    UXGestureRecognizer* longPress = gd->gestureRecognizerWithKind(RVWPLongPress);
    // Sets the precedence: highlight begins only after the immediate press has failed, and the
    // long press only after highlight has failed. Turning one of these round would let the weaker
    // gesture win or make two wait for each other.
    if (highlight && immediatePress) highlight->requireGestureRecognizerToFail(immediatePress);
    if (highlight && longPress) longPress->requireGestureRecognizerToFail(highlight);
    // A touch claimed by the margin-note gesture must not also act as a tap, so both kinds of tap
    // wait for it to fail.
    if (marginNotes) {
        mSingleTFTapGestureRecognizer->requireGestureRecognizerToFail(marginNotes);
        mDelayedTFTapGestureRecognizer->requireGestureRecognizerToFail(marginNotes);
    }
    // Pans wait for the margin-note and highlight gestures, so a drag that marks text does not
    // scroll the page too. The immediate press may run together with a pan, so holding it does not
    // by itself stop scrolling.
    for (UXGestureRecognizer* pan : panRecognizers(icc)) {
        if (marginNotes) pan->requireGestureRecognizerToFail(marginNotes);
        if (highlight) pan->requireGestureRecognizerToFail(highlight);
        if (immediatePress) gd->allowSimultaneousRecognitionByRecognizers({immediatePress, pan});
    }
    if (longPress && highlight) gd->allowSimultaneousRecognitionByRecognizers({longPress, highlight});
}

// The widgets' two-finger transform, direct touches only, measured against the document's view.
void HXVynCanvasViewController::setUpFreeTransform() {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    RVDGestureDispatcher* gd = icc->gestureDispatcher();
    // A transform recognizer of this class that the dispatcher already has is reused. One of
    // another class, or none, makes the cast null, and a new recognizer takes over the kind.
    Ref<HXWFreeTransformGestureRecognizer> transform(dynamic_cast<HXWFreeTransformGestureRecognizer*>(gd->gestureRecognizerWithKind(RVDFreeTransform)));
    if (!transform) {
        gd->removeGestureRecognizersWithKind(RVDFreeTransform);
        transform = HXWFreeTransformGestureRecognizer::makeWithGestureDispatcher_gestureKind(gd, std::string(RVDFreeTransform));
        gd->addGestureRecognizer_forKind_toView(transform.get(), std::string(RVDFreeTransform), icc->canvasView());
    }
    // Applied to a reused recognizer as well as to a new one, so both end up with the same touch
    // rule.
    uxSetAllowedTouchTypes(transform.get(), {UXTouchTypeDirect});
    // The source view is read once, here. It is null when the owner is missing or its view is not
    // loaded, and a delegate set later does not reach the recognizer through setDelegate.
    transform->setUnmovingParentView(sourceView());
}

// Does nothing before set-up, after teardown or when the gesture controller does not answer the
// selector, so callers need no check of their own.
void HXVynCanvasViewController::setHighlightGesturesEnabled(bool enabled) {
    static const OBSel sel = obSel("setEnabled:");
    if (mHighlightGestureController && obRespondsToSelector(mHighlightGestureController.get(), sel))
        obSend<void>(mHighlightGestureController.get(), sel, enabled);
}

// Leaves the gestures on, whatever their state was before the call, so do not use it where they
// are meant to stay off.
void HXVynCanvasViewController::resetHighlightGestureRecognizers() {
    setHighlightGesturesEnabled(false);
    setHighlightGesturesEnabled(true);
}

void HXVynCanvasViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    // The highlight gestures are off while the base class handles the new size, because text
    // positions under a finger are about to change.
    setHighlightGesturesEnabled(false);
    obSendSuper<void>(this, obClassOf<RWACanvasViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinator);
    // They come back as soon as the base call returns, not when the coordinator's animation ends,
    // and even if they were off before the size change.
    setHighlightGesturesEnabled(true);
}

bool HXVynCanvasViewController::impl_shouldSelectAndShowEditMenuOnFirstTapForRep(RVDRep* rep) {
    // A group never opens the edit menu on the first tap; for other reps the base class decides.
    if (dynamic_cast<RVDGroupRep*>(rep)) return false;
    return obSendSuper<bool>(this, obClassOf<RWACanvasViewController>(), OB_SEL("shouldSelectAndShowEditMenuOnFirstTapForRep:"), rep);
}

// A margin-note marker under the gesture is the highlight gestures', not the text editor's.
bool HXVynCanvasViewController::impl_shouldPreventGestureFromEditingController(OBObject* gesture) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || !gesture) return false;
    GFPoint unscaled;
    // An engine gesture knows its unscaled point itself. A plain recognizer gives a location in
    // the canvas view, which has to be converted first. An object that is neither leaves the
    // gesture to the text editor.
    if (auto* engine = dynamic_cast<RVDGesture*>(gesture)) unscaled = engine->unscaledLocationForICC(icc);
    else if (auto* recognizer = dynamic_cast<UXGestureRecognizer*>(gesture))
        unscaled = icc->convertBoundsToUnscaledPoint(recognizer->locationInView(icc->canvasView()));
    else return false;
    // Both the hit test and the margin-note test take the unscaled point, so the answer does not
    // depend on the zoom. A rep of another class has no marker to protect and gives false.
    auto* rep = dynamic_cast<HXWPRep*>(icc->hitRep(unscaled));
    return rep && rep->hasMarginNoteAtCanvasPoint(unscaled);
}

bool HXVynCanvasViewController::impl_shouldIgnoreTextGestures() {
    // The class is found by name and asked through a selector, so where it is not registered the
    // answer is false and text gestures go on working.
    OBClass* highlights = obClassNamed("HXWPHighlightController");
    static const OBSel sel = obSel("activePopoverEditor");
    // An editor returned here, whatever its class, is enough to have text gestures ignored; a null
    // one leaves them on.
    return highlights && obRespondsToSelector(highlights, sel) && obSend<Ref<OBObject>>(highlights, sel);
}

void HXVynCanvasViewController::impl_hideEditMenu() {
    // Sent with this controller as its object, so an observer can listen to one canvas alone, and
    // sent before the base class hides the menu.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kAnnotationPopoverShouldHide, this);
    obSendSuper<void>(this, obClassOf<RWACanvasViewController>(), OB_SEL("hideEditMenu"));
}

void HXVynCanvasViewController::impl_teardown() {
    // Screens are closed before the base teardown, while the canvas they point into is still in
    // place.
    dismissAll();
    obSendSuper<void>(this, obClassOf<RWACanvasViewController>(), OB_SEL("teardown"));
    // With this field empty, impl_setUpGestureRecognizers will build the gestures again when it is
    // next called.
    mSingleTFTapGestureRecognizer = nullptr;
    mDelayedTFTapGestureRecognizer = nullptr;
    // Switching off and the controller's own teardown both go through the field, so it is cleared
    // last. The cast is needed because the field's type is more general than the highlight
    // controller.
    setHighlightGesturesEnabled(false);
    if (auto* gestures = dynamic_cast<HXHighlightGestureController*>(mHighlightGestureController.get())) gestures->teardown();
    mHighlightGestureController = nullptr;
}

void HXVynCanvasViewController::dismissAll() {
    // Each call skips a controller that is null or no longer presented, so no state is checked
    // here. The fields are cleared only afterwards, since the dismissals read them.
    dismissPresented(_glossaryPopoverNavController.get(), false);
    dismissPresented(_sharePopoverController.get(), false);
    dismissPresented(_referenceLibraryViewController.get(), false);
    dismissPresented(_lookupController.get(), false);
    _sharePopoverController = nullptr;
    _referenceLibraryViewController = nullptr;
    _lookupController = nullptr;
    forgetGlossaryState();
}

// Glossary, dictionary and look-up ----------------------------------------------------------------

void HXVynCanvasViewController::forgetGlossaryState() {
    mGlossaryPopoverViewController = nullptr;
    _glossaryPopoverNavController = nullptr;
    _glossaryHitInfo = nullptr;
}

void HXVynCanvasViewController::presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(int64_t type, std::string term, OBRange range,
                                                                                     OBObject* rep) {
    auto* shown = dynamic_cast<RVDRep*>(rep);
    // With no usable rep there is no place to point at, so the former term is forgotten too;
    // otherwise a later layout would work out a rectangle for the wrong term.
    if (!shown) {
        _glossaryHitInfo = nullptr;
        return;
    }
    _glossaryRangeInRep = range;
    // The info is kept and not the rep: glossaryTargetRect asks the canvas for the rep that
    // belongs to it each time, so the term can still be found after a layout has replaced the rep.
    _glossaryHitInfo = Ref<RVDInfo>(shown->info());
    presentGlossaryOfType(type, term, glossaryTargetRect());
}

void HXVynCanvasViewController::replaceGlossaryPopoverWithDictionaryForTerm(std::string term) {
    // Needs the place remembered by an earlier
    // presentGlossaryPopoverOfType_withTerm_rangeInRep_rep; without it there is nothing to anchor
    // the new screen to.
    if (term.empty() || !_glossaryHitInfo) return;
    const GFRect rect = glossaryTargetRect();
    // Passing false for forget keeps the hit info, so the screen that follows can still be
    // repositioned after a rotation.
    dismissGlossaryPopoversAnimated_cleanup(false, false);
    // Type 2 is the look-up controller, not the reference library, which is type 1.
    presentGlossaryOfType(2, term, rect);
}

// The term's rectangle in the canvas view; the zero rectangle when its text rep is not on the canvas.
GFRect HXVynCanvasViewController::glossaryTargetRect() const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    // The lookup may fail because the info has no rep at the moment or because that rep is not a
    // text rep; both end in the zero rectangle.
    auto* rep = icc && _glossaryHitInfo ? dynamic_cast<HXWPRep*>(icc->repForInfo(_glossaryHitInfo.get())) : nullptr;
    if (!rep) return GFRectZero;
    GFRect rect = rep->popoverPresentationRectForRange(_glossaryRangeInRep);
    // The range's rectangle is relative to the rep, so the rep's origin is added. A rectangle at
    // (10, 20) in a rep at (100, 300) becomes (110, 320) on the unscaled canvas, with its size
    // unchanged.
    const GFPoint origin = rep->frameInUnscaledCanvas().origin;
    rect.origin.x += origin.x;
    rect.origin.y += origin.y;
    // The rep may sit on a canvas with a controller of its own, and the conversion must then use
    // that one; this screen's controller serves when none is found.
    RVDCanvas* canvas = rep->canvas();
    auto* repCanvas = canvas ? dynamic_cast<RVDInteractiveCanvasController*>(canvas->canvasController()) : nullptr;
    return (repCanvas ? repCanvas : icc)->convertUnscaledToBoundsRect(rect);
}

// Whether it shows: a presenter already showing something else refuses it, and then nothing is remembered.
bool HXVynCanvasViewController::presentPopover(UXViewController* controller, int64_t style, GFRect rectInView) {
    // The style comes first because it decides which presentation controller the next calls get.
    controller->setModalPresentationStyle(style);
    if (UXPopoverPresentationController* popover = controller->popoverPresentationController()) {
        // The rectangle has to be in the coordinates of the owner's view; presentGlossaryOfType
        // converts it before it calls here.
        popover->setSourceView(sourceView());
        popover->setSourceRect(rectInView);
        popover->setPermittedArrowDirections(UXPopoverArrowDirectionAny);
    }
    // This lets the presentation ask this controller for its style, so a shown pop-over can turn
    // full screen when the size class changes.
    if (UXPresentationController* presentation = controller->presentationController()) presentation->setDelegate(this);
    presentViewController_animated_completion(controller, true);
    return controller->presentingViewController() != nullptr;
}

void HXVynCanvasViewController::presentGlossaryOfType(int64_t type, const std::string& term, GFRect rect) {
    UXView* source = sourceView();
    UXView* canvas = canvasView();
    // Goes from the canvas view to the owner's view. When either view is missing the rectangle
    // stays in canvas coordinates.
    const GFRect sourceRect = source && canvas ? canvas->convertRect_toView(rect, source) : rect;
    const bool compact = ownerIsCompact();
    // Serves types 1 and 2; a glossary entry takes the compact flag itself, because it goes to a
    // different screen there.
    const int64_t popoverUnlessCompact = compact ? UXModalPresentationStyleFullScreen : UXModalPresentationStylePopover;
    // Type 0 is a glossary entry, 1 the reference library and 2 the look-up. Other values return
    // before the dismissal below, so a wrong type leaves the current screen standing.
    if (type < 0 || type > 2) return;
    // A new one takes the place of the one shown (the term stays remembered).
    dismissGlossaryPopoversAnimated_cleanup(false, false);
    switch (type) {
    case 0: return presentGlossaryEntry(term, sourceRect, compact);
    case 1: {
        Ref<FLReferenceLibraryViewController> dictionary = FLReferenceLibraryViewController::makeWithTerm(term);
        if (!dictionary || !presentPopover(dictionary.get(), popoverUnlessCompact, sourceRect)) return;
        // Runs only once the dictionary is on screen, and the field is filled only then, so a
        // refused presentation leaves no trace.
        handleMissingDictionaries(dictionary.get());
        _referenceLibraryViewController = dictionary;
        return;
    }
    case 2: {
        // The range spans the whole term in UTF-16 units, not bytes: "café" with a
        // single-character é takes 5 bytes in UTF-8 but gives length 4.
        Ref<FLLookupViewController> lookup = FLLookupViewController::makeWithString_range(term, OBMakeRange(0, obUTF16Length(term)));
        // The theme is reached through the delegate's theme delegate. A gap at either step passes
        // a null theme on, and the look-up is presented all the same.
        Ref<OBObject> themes = ask(delegate(), "themeDelegate");
        lookup->updateForTheme(dynamic_cast<VXTheme*>(ask(themes.get(), "theme").get()));
        if (!presentPopover(lookup.get(), popoverUnlessCompact, sourceRect)) return;
        std::function<void()> previous = lookup->dismissCompletionHandler();
        // Setting a handler replaces the one already there, so the former is captured by value and
        // called from the new one.
        lookup->setDismissCompletionHandler([previous] {
            if (previous) previous();
        });
        _lookupController = lookup;
        return;
    }
    default: return;
    }
}

// Compact: the book's own glossary screen at the entry. Else the glossary's pop-over with its toolbar.
void HXVynCanvasViewController::presentGlossaryEntry(const std::string& term, GFRect sourceRect, bool compact) {
    static const OBSel rootSel = obSel("documentRoot");
    OBObject* d = delegate();
    // The delegate may have no document root or one of another class. The glossary is then null,
    // and the code below has to cope with that.
    auto* root = d && obRespondsToSelector(d, rootSel) ? dynamic_cast<HXDocumentRoot*>(obSend<RVADocumentRoot*>(d, rootSel)) : nullptr;
    Ref<OBObject> glossary = root ? root->glossaryController() : nullptr;
    if (compact) {
        static const OBSel entrySel = obSel("entryForTerm:"), showSel = obSel("showGlossaryEntry:"), sharedSel = obSel("sharedPlugin");
        // Each step accepts a null from the one before, so a missing model, entry, plugin or book
        // simply shows nothing. The glossary fields stay empty on this path, and the pop-over
        // methods do not manage the screen it opens.
        Ref<OBObject> model = ask(glossary.get(), "model");
        Ref<OBObject> entry = model && obRespondsToSelector(model.get(), entrySel) ? obSend<Ref<OBObject>>(model.get(), entrySel, term) : nullptr;
        OBClass* plugin = obClassNamed("HXOrivanePubAssetPlugin");
        Ref<OBObject> shared = plugin && obRespondsToSelector(plugin, sharedSel) ? obSend<Ref<OBObject>>(plugin, sharedSel) : nullptr;
        Ref<OBObject> book = ask(shared.get(), "currentBook");
        if (entry && book && obRespondsToSelector(book.get(), showSel)) obSend<void>(book.get(), showSel, entry.get());
        return;
    }
    static const OBSel presentingSel = obSel("setGlossaryPresenting:");
    // Made by class name and initializer selector, so the result is checked: nothing is shown
    // unless it is a view controller.
    Ref<OBObject> made = hxMakeByName("HXGlossaryPopoverViewController", "initWithTerm:glossaryController:", term, glossary.get());
    Ref<UXViewController> popover(dynamic_cast<UXViewController*>(made.get()));
    if (!popover) return;
    Ref<UXNavigationController> nav = newNavigationControllerForGlossaryView(popover.get());
    // The navigation controller is what gets presented, so it has to carry the preferred size of
    // the glossary inside it.
    nav->setPreferredContentSize(popover->preferredContentSize());
    if (!presentPopover(nav.get(), UXModalPresentationStylePopover, sourceRect)) return;
    mGlossaryPopoverViewController = popover;
    _glossaryPopoverNavController = nav;
    // The glossary learns its presenter only after it shows, and only if it accepts one. Through
    // it, it can call back to the methods of the glossary protocol registered below.
    if (obRespondsToSelector(popover.get(), presentingSel)) obSend<void>(popover.get(), presentingSel, static_cast<OBObject*>(this));
}

Ref<UXNavigationController> HXVynCanvasViewController::newNavigationControllerForGlossaryView(UXViewController* glossary) {
    Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(glossary);
    // The bar carries the Done button, needed where the glossary fills the screen; in a pop-over
    // it is hidden. The adaptive style method sets it anew when the presentation changes form.
    nav->setNavigationBarHidden(!ownerIsCompact());
    nav->setToolbarHidden(false);
    UXToolbar* toolbar = nav->toolbar();
    toolbar->setOpaque(false);
    toolbar->setTranslucent(true);
    toolbar->setBackgroundColor(UXColor::colorWithWhite_alpha(1, 0.97));
    glossary->navigationItem()->setRightBarButtonItem_animated(
        UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this, obSel("doneButtonPressed:")), false);
    static const OBSel insetSel = obSel("toolbarButtonHInset");
    OBClass* cls = glossary->obClass();
    // Asked of the glossary's class, not the instance; a class without the answer gets no inset.
    const GFFloat inset = obRespondsToSelector(cls, insetSel) ? GFFloat(obSend<double>(cls, insetSel)) : 0;
    // The glossary controller is the target of these buttons, so it must answer their selectors;
    // Done, by contrast, comes back to this controller.
    auto plain = [&](const char* key, const char* action) {
        return OBValue(UXBarButtonItem::makeWithTitle_style_target_action(localized(key), UXBarButtonItemStylePlain, glossary, obSel(action)));
    };
    // The flexible space pushes the two buttons to opposite ends, and the equal fixed spaces keep
    // both the same distance from the edge.
    glossary->setToolbarItems({OBValue(UXBarButtonItem::fixedSpace(inset)), plain("Glossary Index", "showGlossaryIndex"),
                               OBValue(UXBarButtonItem::flexibleSpace()), plain("Look Up", "showDictionaryEntry"),
                               OBValue(UXBarButtonItem::fixedSpace(inset))});
    return nav;
}

void HXVynCanvasViewController::doneButtonPressed(OBObject*) {
    // What this controller presents itself comes first. The stored navigation controller is the
    // fallback for when that answer is null.
    UXViewController* shown = presentedViewController();
    if (!shown && _glossaryPopoverNavController) shown = _glossaryPopoverNavController.get();
    // The completion may run after the closing animation, when this controller may be gone, so it
    // holds it weakly. With nothing to dismiss it runs at once, and the state is cleared all the
    // same.
    Weak<HXVynCanvasViewController> weak(this);
    dismissPresented(shown, true, [weak] {
        if (Ref<HXVynCanvasViewController> self = weak.lock()) self->forgetGlossaryState();
    });
}

// Closes whichever of the three screens is up and drops the references straight away, even while
// an animated closing still runs. With forget false the hit info survives for a replacement to
// use; the share sheet is left alone.
void HXVynCanvasViewController::dismissGlossaryPopoversAnimated_cleanup(bool animated, bool forget) {
    dismissPresented(_glossaryPopoverNavController.get(), animated);
    dismissPresented(_referenceLibraryViewController.get(), animated);
    _referenceLibraryViewController = nullptr;
    dismissPresented(_lookupController.get(), animated);
    _lookupController = nullptr;
    mGlossaryPopoverViewController = nullptr;
    _glossaryPopoverNavController = nullptr;
    if (forget) _glossaryHitInfo = nullptr;
}

void HXVynCanvasViewController::dismissGlossaryPopoverAnimated(bool animated) { dismissGlossaryPopoversAnimated_cleanup(animated, true); }

// Acts only if one of the three is shown as a pop-over, and then closes whatever is up. A screen
// that fills the window in compact size stays until dismissGlossaryPopoverAnimated is called.
void HXVynCanvasViewController::dismissGlossaryIfPopoverAnimated(bool animated) {
    if (inPopoverPresentation(_glossaryPopoverNavController.get()) || inPopoverPresentation(_referenceLibraryViewController.get()) ||
        inPopoverPresentation(_lookupController.get()))
        dismissGlossaryPopoverAnimated(animated);
}

void HXVynCanvasViewController::repositionGlossaryIfPopoverAnimated(bool) {
    if (!_glossaryHitInfo) return;
    UXView* source = sourceView();
    UXView* canvas = canvasView();
    // Worked out anew from the remembered info and range, with the same conversion as when
    // presenting, so the arrow follows the term to its new place.
    const GFRect rect = source && canvas ? canvas->convertRect_toView(glossaryTargetRect(), source) : glossaryTargetRect();
    auto point = [&](UXViewController* vc) {
        if (UXPopoverPresentationController* popover = vc ? vc->popoverPresentationController() : nullptr) popover->setSourceRect(rect);
    };
    if (inPopoverPresentation(_glossaryPopoverNavController.get())) point(_glossaryPopoverNavController.get());
    point(_referenceLibraryViewController.get());
    point(_lookupController.get());
}

// For a glossary that reports it has already closed: nothing is dismissed here, the state is just
// dropped.
void HXVynCanvasViewController::glossaryPopoverWasDismissed() { forgetGlossaryState(); }

bool HXVynCanvasViewController::isGlossaryPresented() { return mGlossaryPopoverViewController && _referenceLibraryViewController; }

// Share and mail ----------------------------------------------------------------------------------

void HXVynCanvasViewController::presentSharePopoverWithItemProvider_targetRect(OBObject* itemProvider, GFRect targetRect) {
    UXView* canvas = canvasView();
    if (!itemProvider || !canvas) return;
    // An earlier sheet is closed first, because a presenter that is already showing something
    // refuses the new one.
    dismissSharePopover();
    Ref<VXActivityController> activity = VXActivityController::makeWithActivityItems_applicationActivities({OBValue(Ref<OBObject>(itemProvider))});
    static const OBSel rootSel = obSel("documentRoot");
    OBObject* d = delegate();
    auto* root = d && obRespondsToSelector(d, rootSel) ? dynamic_cast<HXDocumentRoot*>(obSend<RVADocumentRoot*>(d, rootSel)) : nullptr;
    Ref<OBObject> asset = root ? ask(root->bookDescription().get(), "asset") : nullptr;
    // The flag is set before the sheet is fetched and shown; a missing root, description or asset
    // leaves it false.
    activity->setManagedBook(askBool(asset.get(), "isManagedBook"));
    Ref<UXViewController> sheet(activity->viewController().get());
    if (!sheet) return;
    sheet->setModalPresentationStyle(UXModalPresentationStylePopover);
    if (UXPopoverPresentationController* popover = sheet->popoverPresentationController()) {
        popover->setSourceView(canvas);
        // The target rectangle is in canvas coordinates, so the canvas view is the source here,
        // unlike the glossary pop-overs with their owner's view.
        popover->setSourceRect(targetRect);
        popover->setPermittedArrowDirections(UXPopoverArrowDirectionAny);
        // When the user closes the sheet by tapping outside,
        // popoverPresentationControllerDidDismissPopover clears the two share fields.
        popover->setDelegate(this);
    }
    presentViewController_animated_completion(sheet.get(), true);
    // A refused presentation leaves no parent controller, and then neither the sheet nor its
    // activity object is stored. Otherwise a sheet that never appeared would count as shown.
    if (!sheet->presentingViewController()) return;
    _sharePopoverController = sheet;
    _shareActivityController = activity;
}

void HXVynCanvasViewController::dismissSharePopover() {
    // False also when there is no sheet. One shown in another style stays up and stays stored.
    if (!inPopoverPresentation(_sharePopoverController.get())) return;
    dismissPresented(_sharePopoverController.get(), false);
    _sharePopoverController = nullptr;
    _shareActivityController = nullptr;
}

std::string HXVynCanvasViewController::htmlMailBodyForSelectionText(const std::string& text) {
    // Escaping comes before the line breaks are added; the other way round the break tags would be
    // escaped too and appear as text.
    std::string escaped = DXEscapedHTMLString(text), body;
    // Each line break grows the text by three bytes, from one to four, so the 32 spare bytes cover
    // ten breaks without another allocation. It is a size hint, not a limit.
    body.reserve(escaped.size() + 32);
    for (char c : escaped) {
        // Carriage returns are dropped, so a Windows line end, \r\n, gives one break and not two.
        if (c == '\n') body += "<br>";
        else if (c != '\r') body += c;
    }
    return "<html><body><p>" + body + "</p></body></html>";
}

bool HXVynCanvasViewController::presentMailForSelectionText_subject(const std::string& text, const std::string& subject) {
    // False tells the caller that no composer was opened. True means that one was handed over for
    // presentation, not that a mail was sent.
    if (!UXMailComposeViewController::canSendMail()) return false;
    Ref<UXMailComposeViewController> mail = UXMailComposeViewController::make();
    mail->setMailComposeDelegate(this);
    mail->setSubject(subject);
    mail->setMessageBody_isHTML(htmlMailBodyForSelectionText(text), true);
    static const OBSel rootSel = obSel("documentRoot");
    OBObject* d = delegate();
    auto* root = d && obRespondsToSelector(d, rootSel) ? dynamic_cast<HXDocumentRoot*>(obSend<RVADocumentRoot*>(d, rootSel)) : nullptr;
    Ref<OBObject> asset = root ? ask(root->bookDescription().get(), "asset") : nullptr;
    // Set only for a managed book; for others the composer keeps its default.
    if (askBool(asset.get(), "isManagedBook")) mail->setSourceAccountManagement(kManagedBookSourceAccountManagement);
    presentViewController_animated_completion(mail.get(), true);
    _mailComposer = mail;
    return true;
}

// The composer goes first, so the failure alert has a presenter to come from.
void HXVynCanvasViewController::mailComposeController_didFinishWithResult_error(UXMailComposeViewController* composer, int64_t result,
                                                                                 OBError*) {
    // Clearing the field below may drop the last reference this controller has, while the composer
    // is still needed for the dismissal.
    Ref<UXViewController> keep(composer);
    // The delegate is cut off before the dismissal, so the composer cannot report a second result.
    if (composer) composer->setMailComposeDelegate(nullptr);
    _mailComposer = nullptr;
    Weak<HXVynCanvasViewController> weak(this);
    // The alert is raised from the completion, and the weak reference covers the case that this
    // controller goes away during the animation. The result is captured by value, as the method
    // has returned by then.
    dismissPresented(composer, true, [weak, result] {
        Ref<HXVynCanvasViewController> self = weak.lock();
        if (!self || result != kMailResultFailed) return;
        Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
            localized("Error"), localized("Failed to send email"), UXAlertControllerStyleAlert);
        alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("OK"), UXAlertActionStyleCancel).get());
        self->presentViewController_animated_completion(alert.get(), true);
    });
}

// Presentation delegates --------------------------------------------------------------------------

void HXVynCanvasViewController::popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController* controller) {
    UXViewController* closed = controller ? controller->presentedViewController() : nullptr;
    if (!closed) return;
    // Compared by identity with the stored controllers, so a late message about one already
    // replaced changes nothing. Closing the reference library also forgets the term, and closing
    // the share sheet frees its activity object too.
    if (closed == _glossaryPopoverNavController.get()) forgetGlossaryState();
    else if (closed == _referenceLibraryViewController.get()) _referenceLibraryViewController = nullptr, forgetGlossaryState();
    else if (closed == _lookupController.get()) _lookupController = nullptr;
    else if (closed == _sharePopoverController.get()) _sharePopoverController = nullptr, _shareActivityController = nullptr;
}

int64_t HXVynCanvasViewController::presentationStyleForTraitCollection(UXTraitCollection* traits) {
    // Null is reported as a programming error and still gets a usable answer, full screen. The
    // caller below puts in this controller's own traits first, so this is reached only when those
    // are null as well.
    if (!traits) {
        RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "-[HXVynCanvasViewController adaptivePresentationStyleForPresentationController:traitCollection:]",
            "Classes/HXVynCanvasViewController", __LINE__, "invalid nil value for '%s'", "traitCollection");
        return UXModalPresentationStyleFullScreen;
    }
    return isCompact(traits) ? UXModalPresentationStyleFullScreen : UXModalPresentationStylePopover;
}

// The variant without traits; it uses this controller's own, so both selectors follow one rule.
int64_t HXVynCanvasViewController::adaptivePresentationStyleForPresentationController(UXPresentationController* controller) {
    return adaptivePresentationStyleForPresentationController_traitCollection(controller, traitCollection().get());
}

int64_t HXVynCanvasViewController::adaptivePresentationStyleForPresentationController_traitCollection(UXPresentationController* controller,
                                                                                                    UXTraitCollection* traits) {
    const int64_t style = presentationStyleForTraitCollection(traits ? traits : traitCollection().get());
    UXViewController* presented = controller ? controller->presentedViewController() : nullptr;
    // Keeps the Done button in step with the form: hidden in a pop-over, visible when the same
    // glossary goes full screen. During the first presentation the field is not yet set, so the
    // bar stays as newNavigationControllerForGlossaryView left it.
    if (presented && presented == _glossaryPopoverNavController.get())
        _glossaryPopoverNavController->setNavigationBarHidden(style == UXModalPresentationStylePopover);
    return style;
}

void HXVynCanvasViewController::obRegister(OBRegistry& r) {
    using C = HXVynCanvasViewController;
    // Other code may have registered the protocol already, so it is defined here only when the
    // name is still unknown.
    if (!obProtocolNamed("HXGlossaryPresenting"))
        r.protocol("HXGlossaryPresenting")
            .required<void(int64_t, std::string, OBRange, OBObject*)>("presentGlossaryPopoverOfType:withTerm:rangeInRep:rep:")
            .required<void(bool)>("dismissGlossaryPopoverAnimated:")
            .required<void()>("glossaryPopoverWasDismissed")
            .required<bool()>("isGlossaryPresented")
            .optional<void(std::string)>("replaceGlossaryPopoverWithDictionaryForTerm:");
    if (!obProtocolNamed("HXSharePopoverPresenting"))
        r.protocol("HXSharePopoverPresenting")
            .required<void(OBObject*, GFRect)>("presentSharePopoverWithItemProvider:targetRect:")
            .required<void()>("dismissSharePopover");
    // The impl_ methods are reached through the dispatched selectors, and several pass the same
    // selector on with obSendSuper, so a name changed here must change there too. The
    // interactiveCanvasController entry returns the narrowed type, and so gives null for a canvas
    // controller of another class.
    r.def<C, RWACanvasViewController>("HXVynCanvasViewController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("UXMailComposeViewControllerDelegate")
        .adopts("HXGlossaryPresenting")
        .adopts("HXSharePopoverPresenting")
        .adopts("UXPopoverPresentationControllerDelegate")
        .ivar("mSingleTFTapGestureRecognizer", &C::mSingleTFTapGestureRecognizer)
        .ivar("mDelayedTFTapGestureRecognizer", &C::mDelayedTFTapGestureRecognizer)
        .ivar("mHighlightGestureController", &C::mHighlightGestureController)
        .ivar("mGlossaryPopoverViewController", &C::mGlossaryPopoverViewController)
        .ivar("_referenceLibraryViewController", &C::_referenceLibraryViewController)
        .ivar("_lookupController", &C::_lookupController)
        .ivar("_sharePopoverController", &C::_sharePopoverController)
        .ivar("_glossaryPopoverNavController", &C::_glossaryPopoverNavController)
        .ivar("_glossaryHitInfo", &C::_glossaryHitInfo)
        .exposed("interactiveCanvasController", &C::hxInteractiveCanvasController)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("wantsHyperlinkGestureRecognizer", &C::impl_no)
        .dispatched("shouldHideCanvasLayerInMagnifier", &C::impl_no)
        .dispatched("setUpGestureRecognizers", &C::impl_setUpGestureRecognizers)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("shouldSelectAndShowEditMenuOnFirstTapForRep:", &C::impl_shouldSelectAndShowEditMenuOnFirstTapForRep)
        .dispatched("shouldPreventGestureFromEditingController:", &C::impl_shouldPreventGestureFromEditingController)
        .dispatched("shouldIgnoreTextGestures", &C::impl_shouldIgnoreTextGestures)
        .dispatched("hideEditMenu", &C::impl_hideEditMenu)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("teardown", &C::impl_teardown)
        .exposed("presentGlossaryPopoverOfType:withTerm:rangeInRep:rep:", &C::presentGlossaryPopoverOfType_withTerm_rangeInRep_rep)
        .exposed("replaceGlossaryPopoverWithDictionaryForTerm:", &C::replaceGlossaryPopoverWithDictionaryForTerm)
        .exposed("dismissGlossaryIfPopoverAnimated:", &C::dismissGlossaryIfPopoverAnimated)
        .exposed("dismissGlossaryPopoverAnimated:", &C::dismissGlossaryPopoverAnimated)
        .exposed("repositionGlossaryIfPopoverAnimated:", &C::repositionGlossaryIfPopoverAnimated)
        .exposed("glossaryPopoverWasDismissed", &C::glossaryPopoverWasDismissed)
        .exposed("isGlossaryPresented", &C::isGlossaryPresented)
        .exposed("resetHighlightGestureRecognizers", &C::resetHighlightGestureRecognizers)
        .exposed("presentSharePopoverWithItemProvider:targetRect:", &C::presentSharePopoverWithItemProvider_targetRect)
        .exposed("dismissSharePopover", &C::dismissSharePopover)
        .exposed("newNavigationControllerForGlossaryView:", &C::newNavigationControllerForGlossaryView)
        .exposed("doneButtonPressed:", &C::doneButtonPressed)
        .exposed("popoverPresentationControllerDidDismissPopover:", &C::popoverPresentationControllerDidDismissPopover)
        .exposed("adaptivePresentationStyleForPresentationController:", &C::adaptivePresentationStyleForPresentationController)
        .exposed("adaptivePresentationStyleForPresentationController:traitCollection:",
                 &C::adaptivePresentationStyleForPresentationController_traitCollection)
        .exposed("mailComposeController:didFinishWithResult:error:", &C::mailComposeController_didFinishWithResult_error)
        .exposed("glossaryPopoverViewController", &C::glossaryPopoverViewController)
        .exposed("referenceLibraryViewController", &C::referenceLibraryViewController)
        .exposed("lookupController", &C::lookupController)
        .exposed("sharePopoverController", &C::sharePopoverController);
}
