#pragma once
// The canvas controller's stack of editors (oldest first): what edit actions go
// to and which one takes typed text. An editor is any object; one that answers
// "canPerformEditorAction:withSender:" is asked, another takes the actions it
// answers.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <vector>

class OBClass;
class OBRegistry;

class RVDEditorController : public OBObject {
public:
    static Ref<RVDEditorController> make();

    const std::vector<Ref<OBObject>>& currentEditors() const noexcept { return _editors; }  // "currentEditors"
    void setCurrentEditors(std::vector<Ref<OBObject>> editors);    // "setCurrentEditors:"
    void pushEditor(OBObject* editor);                             // "pushEditor:": on top, once
    void popEditor(OBObject* editor);                              // "popEditor:": it and those above it
    // The newest editor that takes the action from the sender, or none.
    OBObject* editorForEditAction_withSender(OBSel action, OBObject* sender) const;  // "editorForEditAction:withSender:"
    // The newest editor of the class or a subclass.
    OBObject* mostSpecificCurrentEditorOfClass(OBClass* cls) const;  // "mostSpecificCurrentEditorOfClass:"
    // An editor's answer for an action, three ways: 1 offer, -1 decline, 0 no opinion. Editors answer
    // "canPerformEditorAction:withSender:" with a number (the sign counts) or a boolean (YES offers, NO
    // declines); one that does not answer it has no opinion.
    static int64_t answerOfEditor_action_sender(OBObject* editor, OBSel action, OBObject* sender);
    // The newest editor that takes typed text ("insertText:").
    OBObject* textInputEditor() const;                              // "textInputEditor"

    static void obRegister(OBRegistry&);

private:
    RVDEditorController() = default;
    std::vector<Ref<OBObject>> _editors;
};
