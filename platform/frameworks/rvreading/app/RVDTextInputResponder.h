#pragma once
// The responder the keyboard talks to while text on the canvas is edited: it
// becomes first responder in place of the canvas view (its next responder) and
// hands typed text, deletions and selection changes to its editor, the canvas
// controller's text-input editor unless one was set.

#include "platform/core/OBObject.h"
#include "platform/ui/UXResponder.h"
#include "platform/ui/UXTextInputTraits.h"

#include <string>
#include <vector>

class OBInvocation;
class OBMethodSignature;
class OBRegistry;
class RVDInteractiveCanvasController;
class RVDTextRange;
class RVWPRep;

class RVDTextInputResponder : public UXResponder, public UXKeyInput {
public:
    // "initWithInteractiveCanvasController:"
    static Ref<RVDTextInputResponder> makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc);

    OBObject* editor() const;                       // "editor"
    void setEditor(OBObject* editor);               // "setEditor:"
    void setNextResponder(UXResponder* responder);  // "setNextResponder:"
    RVDInteractiveCanvasController* p_ICC() const;  // "p_ICC"
    RVWPRep* editingTextRep() const;                // "editingTextRep"
    std::vector<RVWPRep*> editingTextReps() const;  // "editingTextReps"
    void selectAll(OBObject* sender);               // "selectAll:"
    // "selectedTextRange": the editor's selection in storage positions (its "selection"'s range when it
    // has one), as the speaking side asks for it.
    Ref<RVDTextRange> selectedTextRange() const;

    // The keyboard's side.
    std::string editedText() const override;
    OBRange selectedRange() const override;
    void setSelectedRange(OBRange range) override;
    bool replaceRange_withText(OBRange range, const std::string& text) override;
    const UXTextInputTraits& textInputTraits() const override { return _traits; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    UXWindow* responderWindow() const override;

    static void obRegister(OBRegistry&);

private:
    RVDTextInputResponder() = default;
    UXResponder* impl_nextResponder() { return _nextResponder.get(); }
    bool impl_canBecomeFirstResponder() { return true; }
    bool impl_canPerformAction(OBSel action, OBObject* sender);
    void impl_selectAll(OBObject* sender);
    // Edit actions the editor answers are forwarded to it as invocations, so that what watches the
    // responder (the screen reader's text operations) sees each one go by.
    Ref<OBMethodSignature> impl_methodSignature(OBSel action);
    void impl_forwardInvocation(OBInvocation* invocation);
    bool impl_respondsToSelector(OBSel action);

    Ref<OBObject> _editor;           // conforming to RVDTextInput
    Ref<UXResponder> _nextResponder;
    Weak<RVDInteractiveCanvasController> _icc;
    UXTextInputTraits _traits;
};
