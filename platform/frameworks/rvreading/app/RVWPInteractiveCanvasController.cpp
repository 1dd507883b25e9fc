/*
 * Decides which gestures over text this controller takes and where they go. Both canHandleGesture
 * and handleGesture try the link route first, then look for a text rep under the gesture, and fall
 * back to the base class. Handling a gesture over a rep whose storage is not being edited makes a
 * new editor through beginEditingTextRep, and the gesture is then passed to that editor. The link
 * route runs only when this controller and its layer host both answer for it.
 */
#include "RVWPInteractiveCanvasController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/UXResponder.h"

OB_REGISTERS(RVWPInteractiveCanvasController);

Ref<RVWPInteractiveCanvasController> RVWPInteractiveCanvasController::make() {
    Ref<RVWPInteractiveCanvasController> c = adopt(new RVWPInteractiveCanvasController());
    c->setUp();
    return c;
}

RVWPEditingController* RVWPInteractiveCanvasController::textEditingController() const {
    // Gives null when the current text input editor is of another kind, as well as when there is
    // none.
    return dynamic_cast<RVWPEditingController*>(textInputEditor());
}

std::string RVWPInteractiveCanvasController::wpEditorClassName() {
    static const OBSel sel = obSel("wpEditorClassOverride");
    OBObject* d = delegate();
    // The delegate need not implement the override; not answering and answering with an empty
    // string both lead to the default name.
    std::string name = obRespondsToSelector(d, sel) ? obSend<std::string>(d, sel) : std::string();
    return name.empty() ? "RVWPEditingController" : name;
}

RVWPEditingController* RVWPInteractiveCanvasController::beginEditingTextRep(RVWPRep* rep) {
    static const OBSel became = obSel("didBecomeTextInputEditor");
    if (!rep || !rep->storage()) return nullptr;
    // The qualified call is needed: a virtual one would reach this class's beginEditingRep, which
    // calls this method again for the same rep, without end.
    RVDInteractiveCanvasController::beginEditingRep(rep);
    const std::string name = wpEditorClassName();
    OBClass* cls = OBRegistry::shared().classNamed(name);
    Ref<RVWPEditingController> editor;
    // The class is looked up by name at run time, so its ancestry is checked before an instance is
    // made and cast. An unknown name or an unrelated class leaves editor null and takes the
    // fallback below.
    if (cls && cls->isSubclassOf(obClassOf<RVWPEditingController>())) editor = obCast<RVWPEditingController>(cls->makeInstance());
    if (!editor) {
        // Only a failed override is reported; the default name falls back silently.
        if (name != "RVWPEditingController")
            OB_REPORT("-[RVWPInteractiveCanvasController beginEditingTextRep:]", "%s is not a kind of RVWPEditingController", name.c_str());
        editor = RVWPEditingController::makeWithStorage_interactiveCanvasController(rep->storage(), this);
    } else {
        // An instance from the class's factory has not been given its storage or controller yet,
        // whereas the fallback above gets both as it is made.
        editor->initWithStorage_interactiveCanvasController(rep->storage(), this);
    }
    // The flag covers the push, the change of first responder and the notice to the editor, so
    // code run by any of these can tell that the editor is still being put in place. It is cleared
    // only after all three.
    editor->setIsBecomingActive(true);
    editorController()->pushEditor(editor.get());
    if (UXResponder* responder = textInputResponder()) responder->becomeFirstResponder();
    if (obRespondsToSelector(editor.get(), became)) obSend<void>(editor.get(), became);
    editor->setIsBecomingActive(false);
    return editor.get();
}

void RVWPInteractiveCanvasController::beginEditingRep(RVDRep* rep) {
    auto* text = dynamic_cast<RVWPRep*>(rep);
    // A text rep without a storage goes to the base class, since beginEditingTextRep would return
    // null for it and begin nothing.
    if (text && text->storage()) beginEditingTextRep(text);
    else RVDInteractiveCanvasController::beginEditingRep(rep);
}

RVWPRep* RVWPInteractiveCanvasController::textRepForGesture(RVDGesture* gesture) const {
    // Null both where no rep is hit and where the rep hit is not a text rep.
    return dynamic_cast<RVWPRep*>(hitRep(gesture->unscaledLocationForICC(const_cast<RVWPInteractiveCanvasController*>(this))));
}

RVWPHyperlinkField* RVWPInteractiveCanvasController::linkTappedByGesture(RVDGesture* gesture, RVWPRep** rep) const {
    static const OBSel textGRs = obSel("handleHyperlinksWithTextGRs"), wants = obSel("wantsHyperlinkGestureRecognizer");
    *rep = nullptr;
    if (gesture->gestureKind() != RVWPImmediateSingleTap || !obRespondsToSelector(this, textGRs) || !obSend<bool>(this, textGRs))
        return nullptr;
    // Only where the host put no link recognizer of its own on the canvas.
    OBObject* host = layerHost();
    // A host that does not answer the question counts as having its own recognizer, so the text
    // gestures leave links alone unless it plainly says no.
    if (!host || !obRespondsToSelector(host, wants) || obSend<bool>(host, wants)) return nullptr;
    RVWPRep* text = textRepForGesture(gesture);
    if (!text) return nullptr;
    // The gesture's location is in unscaled canvas coordinates and must be turned into the rep's
    // own before the field lookup. A smart field of another kind casts to null and counts as no
    // link.
    auto* field = dynamic_cast<RVWPHyperlinkField*>(
        text->smartFieldAtPoint(text->convertNaturalPointFromUnscaledCanvas(gesture->unscaledLocationForICC(const_cast<RVWPInteractiveCanvasController*>(this)))));
    if (field) *rep = text;
    return field;
}

void RVWPInteractiveCanvasController::showLink(RVWPHyperlinkField* field, RVWPRep* rep) {
    static const OBSel own = obSel("showHyperlinkInfoForField:inRep:openInEditMode:"), host = obSel("showHyperlinkInfoForField:inRep:");
    // This controller's own method comes first and is told not to open in edit mode. If neither it
    // nor the host answers, nothing is shown.
    if (obRespondsToSelector(this, own)) return obSend<void>(this, own, field, rep, false);
    if (OBObject* h = layerHost(); h && obRespondsToSelector(h, host)) obSend<void>(h, host, field, rep);
}

bool RVWPInteractiveCanvasController::canHandleGesture(RVDGesture* gesture) {
    RVWPRep* linkRep = nullptr;
    // This must precede the checks below: an immediate single tap is not among the text kinds
    // there, so a link tap would otherwise be left to the base class.
    if (linkTappedByGesture(gesture, &linkRep)) return true;
    const std::string& kind = gesture->gestureKind();
    const bool text = kind == RVDShortTap || kind == RVWPImmediateDoubleTap || kind == RVWPLongPress;
    RVWPRep* rep = text ? textRepForGesture(gesture) : nullptr;
    if (!rep) return RVAInteractiveCanvasController::canHandleGesture(gesture);
    // Short and double taps on a link are declined so that they do not start editing. A long press
    // skips this test and is taken even on a link.
    if (kind != RVWPLongPress) {
        const GFPoint natural = rep->convertNaturalPointFromUnscaledCanvas(gesture->unscaledLocationForICC(this));
        if (dynamic_cast<RVWPHyperlinkField*>(rep->smartFieldAtPoint(natural))) return false;
    }
    return true;
}

bool RVWPInteractiveCanvasController::handleGesture(RVDGesture* gesture) {
    RVWPRep* linkRep = nullptr;
    if (RVWPHyperlinkField* field = linkTappedByGesture(gesture, &linkRep)) {
        // Every state of a link tap is consumed, but only the ended one shows the link, so it is
        // shown on lifting and not before.
        if (gesture->gestureState() == RVDGestureStateEnded) showLink(field, linkRep);
        return true;
    }
    RVWPEditingController* editor = textEditingController();
    RVWPRep* rep = textRepForGesture(gesture);
    // Editors are matched by storage, not by rep: moving to another rep that shows the same
    // storage keeps the current editor.
    if (rep && (!editor || editor->storage() != rep->storage())) {
        // A finger that began elsewhere and moved over text keeps its editor.
        if (gesture->gestureState() == RVDGestureStateBegan || gesture->gestureKind() != RVWPLongPress || !editor)
            editor = beginEditingTextRep(rep);
    }
    // A long press that has slid off all text still reaches the editor, so it can follow the press
    // to its end. Other kinds off text go to the base class.
    if (editor && (rep || gesture->gestureKind() == RVWPLongPress)) return editor->handleGesture(gesture);
    return RVAInteractiveCanvasController::handleGesture(gesture);
}

void RVWPInteractiveCanvasController::obRegister(OBRegistry& r) {
    r.def<RVWPInteractiveCanvasController, RVAInteractiveCanvasController>("RVWPInteractiveCanvasController")
        .factory([] { return Ref<OBObject>(RVWPInteractiveCanvasController::make()); })
        .exposed("beginEditingTextRep:", &RVWPInteractiveCanvasController::beginEditingTextRep);
}
