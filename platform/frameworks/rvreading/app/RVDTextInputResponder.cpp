/*
 * Passes the keyboard's text, deletions and edit actions on to whichever editor is current. The
 * editor is looked up again on each call, so pushing or ending an editor on the canvas takes
 * effect without telling this object. Before each send the code asks whether the editor answers
 * the selector, and with no editor the request is dropped or gets an empty answer. Actions this
 * class does not implement take the runtime's forwarding path: a method signature first, then an
 * invocation aimed at the editor.
 */
#include "RVDTextInputResponder.h"

#include "platform/core/OBInvocation.h"
#include "platform/core/OBMethodSignature.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvreading/canvas/RVDEditorController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVDTextRange.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"

OB_REGISTERS(RVDTextInputResponder);

Ref<RVDTextInputResponder> RVDTextInputResponder::makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc) {
    Ref<RVDTextInputResponder> r = adopt(new RVDTextInputResponder());
    // Held weakly, so the responder does not keep the canvas controller alive; once that is gone,
    // the lookups through it give null.
    r->_icc = Weak<RVDInteractiveCanvasController>(icc);
    return r;
}

OBObject* RVDTextInputResponder::editor() const {
    // An editor set explicitly wins for as long as it is set; setting null goes back to the canvas
    // controller's. The result is a plain pointer, so a caller that keeps it needs its own
    // reference.
    if (_editor) return _editor.get();
    Ref<RVDInteractiveCanvasController> icc = _icc.lock();
    return icc ? icc->textInputEditor() : nullptr;
}

void RVDTextInputResponder::setEditor(OBObject* editor) { _editor = Ref<OBObject>(editor); }

void RVDTextInputResponder::setNextResponder(UXResponder* responder) { _nextResponder = Ref<UXResponder>(responder); }

// The locked reference ends with this call, so the pointer is good only while something else holds
// the controller.
RVDInteractiveCanvasController* RVDTextInputResponder::p_ICC() const { return _icc.lock().get(); }

RVWPRep* RVDTextInputResponder::editingTextRep() const {
    Ref<RVDInteractiveCanvasController> icc = _icc.lock();
    // The cast gives null when what is being edited is not a text rep.
    return icc ? dynamic_cast<RVWPRep*>(icc->editingRep()) : nullptr;
}

std::vector<RVWPRep*> RVDTextInputResponder::editingTextReps() const {
    // The list has one entry or none, and a null rep is left out.
    if (RVWPRep* rep = editingTextRep()) return {rep};
    return {};
}

UXWindow* RVDTextInputResponder::responderWindow() const {
    // The responder borrows its place in a window from the next responder, so it has none until
    // one is set.
    return _nextResponder ? _nextResponder->responderWindow() : nullptr;
}

// What the editor answers of these it is asked; what it does not is left alone.
void RVDTextInputResponder::selectAll(OBObject* sender) { obSend<void>(this, OB_SEL("selectAll:"), sender); }

// The public selectAll sends the selector to this object instead of calling here, so C++ callers
// also go through runtime dispatch.
void RVDTextInputResponder::impl_selectAll(OBObject* sender) {
    static const OBSel sel = obSel("selectAll:");
    // The editor may be null here and in the methods below; they rely on obRespondsToSelector
    // answering no for null.
    if (OBObject* e = editor(); obRespondsToSelector(e, sel)) obSend<void>(e, sel, sender);
}

std::string RVDTextInputResponder::editedText() const {
    static const OBSel sel = obSel("unfilteredText");
    OBObject* e = editor();
    return obRespondsToSelector(e, sel) ? obSend<std::string>(e, sel) : std::string();
}

OBRange RVDTextInputResponder::selectedRange() const {
    static const OBSel sel = obSel("selectedRange");
    OBObject* e = editor();
    // The fallback is a caret at the end of the text, counted in UTF-16 units: {4, 0} for "wolf",
    // and {0, 0} when there is no text either.
    return obRespondsToSelector(e, sel) ? obSend<OBRange>(e, sel) : OBRange{obUTF16Length(editedText()), 0};
}

void RVDTextInputResponder::setSelectedRange(OBRange range) {
    static const OBSel sel = obSel("setSelectedRange:");
    if (OBObject* e = editor(); obRespondsToSelector(e, sel)) obSend<void>(e, sel, range);
}

bool RVDTextInputResponder::replaceRange_withText(OBRange range, const std::string& text) {
    static const OBSel sel = obSel("replaceRange:withText:");
    OBObject* e = editor();
    // False tells the caller that no editor took the replacement; true means only that it was
    // handed on.
    if (!obRespondsToSelector(e, sel)) return false;
    obSend<void>(e, sel, range, text);
    return true;
}

void RVDTextInputResponder::insertText(const std::string& text) {
    static const OBSel sel = obSel("insertText:");
    if (OBObject* e = editor(); obRespondsToSelector(e, sel)) obSend<void>(e, sel, text);
}

void RVDTextInputResponder::deleteBackward() {
    static const OBSel sel = obSel("deleteBackward");
    if (OBObject* e = editor(); obRespondsToSelector(e, sel)) obSend<void>(e, sel);
}

// The editor's three-way answer decides; without an opinion, what it or this responder answers.
bool RVDTextInputResponder::impl_canPerformAction(OBSel action, OBObject* sender) {
    OBObject* e = editor();
    const int64_t answer = RVDEditorController::answerOfEditor_action_sender(e, action, sender);
    // A positive answer allows the action and a negative one refuses it outright; zero alone falls
    // through to the checks below.
    if (answer) return answer > 0;
    return obRespondsToSelector(e, action) ||
           obSendSuper<bool>(this, obClassOf<UXResponder>(), OB_SEL("canPerformAction:withSender:"), action, sender);
}

// Edit actions sent here (the menu's, the keyboard's) go on to the editor.
bool RVDTextInputResponder::impl_respondsToSelector(OBSel action) { return obRespondsToSelector(editor(), action); }

Ref<OBMethodSignature> RVDTextInputResponder::impl_methodSignature(OBSel action) {
    OBObject* e = editor();
    // The runtime needs a signature to build an invocation for a selector this class lacks. Null
    // means there is nothing to forward to.
    return obRespondsToSelector(e, action) ? obMethodSignatureForSelector(e, action) : nullptr;
}

void RVDTextInputResponder::impl_forwardInvocation(OBInvocation* invocation) {
    OBObject* e = editor();
    // The editor is looked up and asked again, as it may have changed since the signature was
    // given; if it no longer answers, the invocation goes nowhere.
    if (invocation && obRespondsToSelector(e, invocation->selector())) invocation->invokeWithTarget(e);
}

Ref<RVDTextRange> RVDTextInputResponder::selectedTextRange() const {
    static const OBSel selection = obSel("selection"), range = obSel("range");
    OBObject* e = editor();
    Ref<OBObject> current = obRespondsToSelector(e, selection) ? obSend<Ref<OBObject>>(e, selection) : nullptr;
    // An editor's selection object is preferred, but only if it answers "range" itself; otherwise
    // the editor's plain selected range is used.
    if (current && obRespondsToSelector(current.get(), range)) return RVDTextRange::textRangeWithRange(obSend<OBRange>(current.get(), range));
    return RVDTextRange::textRangeWithRange(selectedRange());
}

void RVDTextInputResponder::obRegister(OBRegistry& r) {
    // The optional methods are the ones an editor may leave out. The required ones are checked
    // before sending too, since setEditor: takes any object.
    r.protocol("RVDTextInput")
        .required<void(const std::string&)>("insertText:")
        .required<void()>("deleteBackward")
        .optional<std::string()>("unfilteredText")
        .optional<void(OBRange, const std::string&)>("replaceRange:withText:")
        .optional<void(OBObject*)>("selectAll:");
    // The factory is left empty, as the responder is made together with its canvas controller.
    r.def<RVDTextInputResponder, UXResponder>("RVDTextInputResponder")
        .factory({})
        .ivar("_editor", &RVDTextInputResponder::_editor, "@\"<RVDTextInput>\"")
        .ivar("_nextResponder", &RVDTextInputResponder::_nextResponder, "@\"UXResponder\"")
        .exposed("editor", &RVDTextInputResponder::editor)
        .exposed("setEditor:", &RVDTextInputResponder::setEditor)
        .exposed("setNextResponder:", &RVDTextInputResponder::setNextResponder)
        .exposed("p_ICC", &RVDTextInputResponder::p_ICC)
        .exposed("editingTextRep", &RVDTextInputResponder::editingTextRep)
        .exposed("editingTextReps", &RVDTextInputResponder::editingTextReps)
        .dispatched("selectAll:", &RVDTextInputResponder::impl_selectAll)
        .exposed("insertText:", &RVDTextInputResponder::insertText)
        .exposed("deleteBackward", &RVDTextInputResponder::deleteBackward)
        .dispatched("nextResponder", &RVDTextInputResponder::impl_nextResponder)
        .dispatched("canBecomeFirstResponder", &RVDTextInputResponder::impl_canBecomeFirstResponder)
        .dispatched("canPerformAction:withSender:", &RVDTextInputResponder::impl_canPerformAction)
        .exposed("selectedTextRange", &RVDTextInputResponder::selectedTextRange)
        .dispatched("methodSignatureForSelector:", &RVDTextInputResponder::impl_methodSignature)
        .dispatched("forwardInvocation:", &RVDTextInputResponder::impl_forwardInvocation)
        .exposed("respondsToSelector:", &RVDTextInputResponder::impl_respondsToSelector);
}
