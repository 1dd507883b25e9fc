// HXInteractiveCanvasController: long presses that select text, two-part taps,
// links tapped in text (outside links to the application, glossary links to the
// glossary pop-over, the rest followed in the book) and the whole canvas's free
// transform.

#include "HXInteractiveCanvasController.h"

#include "app/textbook/documentview/HXMadeByName.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/app/RVWPEditMenuController.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkGestureRecognizer.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkUIController.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/ui/UXGestureRecognizer.h"

#include <memory>

OB_REGISTERS_FN(obRegisterHXInteractiveCanvasControllerGestures);

namespace {

// A null rep or one that is not an HXWPRep gives null, so callers can pass a hit test's result
// straight in.
OBObject* highlightControllerOf(RVDRep* rep) {
    auto* text = dynamic_cast<HXWPRep*>(rep);
    return text ? text->highlightController() : nullptr;
}

// A book without an annotation controller, or with one that lacks the method, answers no. The Ref
// holds the controller through both the check and the send.
bool askAnnotations(const HXInteractiveCanvasController* icc, const char* selector) {
    Ref<OBObject> annotations = icc->bookAnnotationController();
    const OBSel sel = obSel(selector);
    return annotations && obRespondsToSelector(annotations.get(), sel) && obSend<bool>(annotations.get(), sel);
}

}  // namespace

// The delegate is asked by name and may lack the method. The send is typed with the engine's
// RVADocumentRoot and the result narrowed afterwards, so a root that is not an HXDocumentRoot
// gives null, the same as no delegate at all.
Ref<OBObject> HXInteractiveCanvasController::bookAnnotationController() const {
    static const OBSel rootSel = obSel("documentRoot");
    OBObject* d = delegate();
    auto* root = d && obRespondsToSelector(d, rootSel) ? dynamic_cast<HXDocumentRoot*>(obSend<RVADocumentRoot*>(d, rootSel)) : nullptr;
    return root ? root->annotationController() : nullptr;
}

bool HXInteractiveCanvasController::supportsReadingHighlights() const { return askAnnotations(this, "canReadAnnotations"); }

bool HXInteractiveCanvasController::supportsWritingHighlights() const { return askAnnotations(this, "canModifyAnnotations"); }

// The message is optional for the delegate. This controller goes along as the one argument, so a
// selector passed here must take exactly one, as "interactiveCanvasControllerWasTapped:" does.
void HXInteractiveCanvasController::tellDelegate(const char* selector) {
    const OBSel sel = obSel(selector);
    if (OBObject* d = delegate(); d && obRespondsToSelector(d, sel)) obSend<void>(d, sel, static_cast<OBObject*>(this));
}

// The point is in unscaled canvas coordinates, not the rep's own. True implies that the rep has a
// highlight controller, which startTwoPartTapAtPoint relies on.
bool HXInteractiveCanvasController::pointIsOnHighlight(RVDRep* rep, GFPoint point) const {
    static const OBSel sel = obSel("isCanvasPointOnHighlight:");
    OBObject* highlights = highlightControllerOf(rep);
    return highlights && obRespondsToSelector(highlights, sel) && obSend<bool>(highlights, sel, point);
}

// Long presses.

void HXInteractiveCanvasController::handleLongPress(RVDGesture* gesture) {
    const GFPoint point = unscaledLocation(gesture);
    switch (gesture->gestureState()) {
    case RVDGestureStateBegan: _selectOnLongPress = true; break;
    case RVDGestureStateChanged: {
        // A highlight being dragged takes the press over: nothing is selected at its end.
        static const OBSel drag = obSel("currentDragAnnotation");
        OBObject* highlights = highlightControllerOf(hitRep_allowsAllReps(point, true));
        // Worked out afresh on each change, so the last one before the press ends decides. A drag
        // that is already over by then leaves the press free to select again.
        _selectOnLongPress = !(highlights && obRespondsToSelector(highlights, drag) && obSend<OBObject*>(highlights, drag));
        break;
    }
    case RVDGestureStateEnded: {
        // With no change between begin and end, the flag still holds the true set at the start.
        if (!_selectOnLongPress) break;
        auto* rep = dynamic_cast<HXWPRep*>(hitRep_allowsAllReps(point, true));
        // A null rep has to be ruled out first, since the next test calls into it. A press on an
        // existing highlight is left alone and starts no selection.
        if (!rep || !rep->shouldBeginEditingWithGesture(gesture) || pointIsOnHighlight(rep, point)) break;
        beginEditingRep(rep);
        // The editor is fetched after beginEditingRep, because editing may have had no controller
        // before it, and it is still checked for null. It takes the point in the rep's natural
        // coordinates, hence the conversion, as one tap that was held.
        if (RVWPEditingController* editor = textEditingController())
            editor->tappedInRep_point_tapCount_isTapHold_precise(rep, rep->convertNaturalPointFromUnscaledCanvas(point), 1, true, false);
        break;
    }
    default: break;
    }
}

// Two-part taps: the host runs the start at once and the finish unless another gesture comes first.

void HXInteractiveCanvasController::startTwoPartTapAtPoint(GFPoint point) {
    auto* host = dynamic_cast<RVDVynCanvasViewController*>(layerHost());
    // The editor is captured as it is now, so both halves agree on whether text was being edited
    // when the tap came, even if editing ends in between.
    Ref<RVWPEditingController> editor(textEditingController());
    // Lambdas copy what they capture, so the flag sits on the heap for the start to write and the
    // finish to read.
    auto tookFirstResponder = std::make_shared<bool>(false);
    // Weak references let the controller and host go away while the finish is still waiting. Each
    // half locks its own and does nothing if it is gone.
    Weak<HXInteractiveCanvasController> weak(this);
    Weak<RVDVynCanvasViewController> weakHost(host);
    Ref<RVWPTwoPartAction> action = RVWPTwoPartAction::actionWithStartAction_cancelAction_finishAction(
        [editor, weakHost, tookFirstResponder] {
            if (editor) {
                // The selection collapses at once to a caret at its start: a range at 6 of length
                // 5 becomes an insertion point at 6. Editing itself ends in the finish.
                if (RVWPSelection* selection = editor->selection()) editor->setInsertionPoint(selection->range().location);
                return;
            }
            Ref<RVDVynCanvasViewController> h = weakHost.lock();
            // The flag is set only when the host really became first responder. A host that
            // already was, or that declines, leaves it false and the tap is still reported.
            if (h && !h->isFirstResponder() && h->takeFirstResponderOnTap()) *tookFirstResponder = h->becomeFirstResponder();
        },
        {},
        [weak, editor, tookFirstResponder, point] {
            Ref<HXInteractiveCanvasController> self = weak.lock();
            if (!self) return;
            // A tap made while text was being edited is spent on ending the editing: no highlight
            // editor opens and the delegate is not told.
            if (editor) return self->endEditing();
            // The hit test waits for the finish, so it sees the reps as they are after the delay
            // rather than when the finger came down.
            RVDRep* rep = self->hitRep_allowsAllReps(point, true);
            if (self->pointIsOnHighlight(rep, point) && self->supportsWritingHighlights()) {
                static const OBSel show = obSel("showHighlightEditorForHighlightAtPoint:");
                // No null check is needed here, because pointIsOnHighlight has just answered true
                // for the same rep. If the controller has no highlight editor to show, the tap
                // falls through to the delegate.
                if (OBObject* highlights = highlightControllerOf(rep); obRespondsToSelector(highlights, show)) {
                    obSend<void>(highlights, show, point);
                    return;
                }
            }
            // A tap that gave the host first responder has done its work and is not also reported.
            if (!*tookFirstResponder) self->tellDelegate("interactiveCanvasControllerWasTapped:");
        });
    // Where the layer host is no RVDVynCanvasViewController, the controller runs the delay itself.
    if (host) host->startDelayedTapAction(action.get());
    else startDelayedTapAction(action.get());
}

// Links tapped in text.

void HXInteractiveCanvasController::followLink(OBObject* books, OBObject* link) {
    // The jump is recorded before the link is followed, so that the place being left is noted
    // ahead of the move. A navigator may lack either method, and the other is still sent.
    static const OBSel record = obSel("recordOutgoingMajorNavigationJump"), follow = obSel("followLink:");
    RVWPHyperlinkUIController::sharedHyperlinkUIController()->endUISession();
    if (obRespondsToSelector(books, record)) obSend<void>(books, record);
    // Boxed: the book navigator answers whether it followed, in whatever shape its own method has.
    if (obRespondsToSelector(books, follow)) obSendBoxed(books, follow, {OBValue(Ref<OBObject>(link))});
}

// Only looks the link up: nothing is opened, recorded or followed. Null comes back for a missing
// field or URL, a URL outside the book, or no document navigator that can make links.
Ref<OBObject> HXInteractiveCanvasController::linkForHyperlinkField(RVWPHyperlinkField* field) const {
    OBURL* url = field ? field->url().get() : nullptr;
    // The current page's path matters for relative links: "../ch2/b.xhtml" on OPS/ch1/a.xhtml
    // stays in the book, while "../../../x.xhtml" from the same page climbs out of it and is
    // refused.
    if (!url || !p_isBookURL(url, p_currentDocumentPath())) return nullptr;
    OBObject* documents = documentNavigator();
    static const OBSel forURL = obSel("linkForURL:inStorage:");
    if (!documents || !obRespondsToSelector(documents, forURL)) return nullptr;
    return obSend<Ref<OBObject>>(documents, forURL, url, static_cast<OBObject*>(field->parentStorage().get()));
}

void HXInteractiveCanvasController::handleHyperlink_hitRep(RVWPHyperlinkField* field, RVWPRep* rep) {
    OBURL* url = field ? field->url().get() : nullptr;
    if (!url) return;
    // Outside links are tried first, so they work without navigators. A URL that is neither opened
    // outside nor the book's own is dropped here without a word.
    if (p_openedOutsideLink(url) || !p_isBookURL(url, p_currentDocumentPath())) return;
    OBObject* books = bookNavigator();
    OBObject* documents = documentNavigator();
    if (!books || !documents) return;  // no navigator: an in-book link goes nowhere
    // Without this check linkForHyperlinkField would return null for want of the method, and that
    // null would go on to be followed.
    if (!obRespondsToSelector(documents, obSel("linkForURL:inStorage:"))) return;
    static const OBSel anchorSel = obSel("anchorFromLink:"), entrySel = obSel("glossaryEntry"), termSel = obSel("term"),
                       present = obSel("presentGlossaryPopoverOfType:withTerm:rangeInRep:rep:");
    Ref<OBObject> link = linkForHyperlinkField(field);
    Ref<OBObject> anchor = obRespondsToSelector(books, anchorSel) ? obSend<Ref<OBObject>>(books, anchorSel, link.get()) : nullptr;
    // Looked up by name, so the class need not be registered. When it is not, the glossary step is
    // skipped and the link is followed like the rest.
    const OBClass* glossaryAnchor = obClassNamed("HXModelGlossaryEntryAnchor");
    Ref<OBObject> entry = anchor && glossaryAnchor && obIsKindOfClass(anchor.get(), glossaryAnchor) && obRespondsToSelector(anchor.get(), entrySel)
                              ? obSend<Ref<OBObject>>(anchor.get(), entrySel)
                              : nullptr;
    if (entry) {
        // The glossary's own pop-over, where the canvas's host presents one; else the entry is followed as a link.
        OBObject* host = layerHost();
        if (host && obConformsToProtocol(host, "HXGlossaryPresenting") && obRespondsToSelector(host, present)) {
            const std::string term = obRespondsToSelector(entry.get(), termSel) ? obSend<std::string>(entry.get(), termSel) : std::string();
            obSend<void>(host, present, int64_t(0), term, field->range(), static_cast<OBObject*>(rep));
            // Showing the pop-over takes the place of following: the return comes before
            // followLink, so no navigation jump is recorded.
            endEditing();
            return;
        }
    }
    followLink(books, link.get());
}

void HXInteractiveCanvasController::handleHyperlinkGesture(RVWPHyperlinkGestureRecognizer* recognizer) {
    if (!recognizer || (recognizer->state() != UXGestureRecognizerStateEnded)) return;
    if (recognizer->wasTapHold()) RVWPEditMenuController::sharedEditMenuController()->hideEditMenu();
    // A hit rep of another kind becomes null, which is accepted, since the rep is merely handed on
    // to the glossary pop-over.
    handleHyperlink_hitRep(recognizer->hitField(), dynamic_cast<HXWPRep*>(recognizer->hitRep()));
}

// Free transform of the whole canvas.

void HXInteractiveCanvasController::didBeginFreeTransform() {
    // Editing ends first, so the reps and then the delegate hear of the transform with no text
    // being edited. didEndFreeTransform tells them in the same order and does not resume editing.
    endEditing();
    makeRepsRecursivelyPerformSelectorIfImplemented("canvasDidBeginFreeTransform");
    tellDelegate("interactiveCanvasControllerFreeTransformWillBegin:");
}

void HXInteractiveCanvasController::didEndFreeTransform() {
    makeRepsRecursivelyPerformSelectorIfImplemented("canvasDidEndFreeTransform");
    tellDelegate("interactiveCanvasControllerFreeTransformDidEnd:");
}

bool HXInteractiveCanvasController::shouldShowTextOverflowGlyphs() const {
    // An unset default or a string such as "yes" counts as off; a stored true passes as a number
    // and counts as on.
    OBValue shown = OBUserDefaults::standardUserDefaults()->objectForKey("showTextOverflowIndicator");
    return shown.isNumber() && shown.boolValue();
}

// The engine's editor.

OBObject* HXInteractiveCanvasController::impl_canvasEditor() {
    static const OBSel editorSel = obSel("canvasEditor"), rootSel = obSel("documentRoot");
    // Asks the superclass's version, since sending "canvasEditor" to this object would come back
    // here.
    OBObject* held = obSendSuper<OBObject*>(this, obClassOf<RVWPInteractiveCanvasController>(), editorSel);
    OBObject* d = delegate();
    // A new editor is made only when none is held and the delegate has a non-null document root.
    // Otherwise the held one is returned, which may be null.
    if (held || !d || !obRespondsToSelector(d, rootSel) || !obSend<RVADocumentRoot*>(d, rootSel)) return held;
    Ref<OBObject> editor = hxMakeByName("HXCanvasEditor", "initWithInteractiveCanvasController:", static_cast<OBObject*>(this));
    if (!editor) return nullptr;
    // Stored so that the next call finds it held. The local Ref ends with this function, so the
    // bare pointer returned depends on the controller keeping its own reference.
    setCanvasEditor(editor.get());
    return editor.get();
}

void obRegisterHXInteractiveCanvasControllerGestures(OBRegistry& r) {
    using C = HXInteractiveCanvasController;
    // Adds to the class the names that runtime sends use. Each colon in a name stands for one
    // argument, so a changed signature needs its name changed too, and callers by string are not
    // checked when compiling.
    r.extend<C>()
        .exposed("selectOnLongPress", &C::selectOnLongPress)
        .exposed("bookAnnotationController", &C::bookAnnotationController)
        .exposed("supportsReadingHighlights", &C::supportsReadingHighlights)
        .exposed("supportsWritingHighlights", &C::supportsWritingHighlights)
        .exposed("handleHyperlink:hitRep:", &C::handleHyperlink_hitRep)
        .exposed("linkForHyperlinkField:", &C::linkForHyperlinkField)
        .exposed("documentNavigator", &C::documentNavigator)
        .exposed("handleHyperlinkGesture:", &C::handleHyperlinkGesture)
        .exposed("showHyperlinkInfoForField:inRep:openInEditMode:", &C::showHyperlinkInfoForField_inRep_openInEditMode)
        .exposed("didBeginFreeTransform", &C::didBeginFreeTransform)
        .exposed("didEndFreeTransform", &C::didEndFreeTransform)
        .exposed("shouldShowTextOverflowGlyphs", &C::shouldShowTextOverflowGlyphs)
        .exposed("suppressDoubleTapForSelection", &C::suppressDoubleTapForSelection)
        .exposed("spellCheckingSuppressed", &C::spellCheckingSuppressed)
        .exposed("handleHyperlinksWithTextGRs", &C::handleHyperlinksWithTextGRs)
        .exposed("shouldEverShowPathHighlightOnInvisibleShapes", &C::shouldEverShowPathHighlightOnInvisibleShapes)
        .exposed("wantsUpdatedScrollIndicatorInsets", &C::wantsUpdatedScrollIndicatorInsets);
}
