/*
 * Keeps the editors in a vector whose back is the top of the stack, and answers each lookup by
 * walking it from the back, so newer editors win. No null ever enters the vector, which lets the
 * walks use the entries unchecked. An editor's own opinion comes before the plain test of whether
 * it responds to the action.
 */
#include "RVDEditorController.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(RVDEditorController);

Ref<RVDEditorController> RVDEditorController::make() { return adopt(new RVDEditorController()); }

void RVDEditorController::setCurrentEditors(std::vector<Ref<OBObject>> editors) {
    // Nulls are dropped here, but duplicates are kept; only a push removes an earlier entry.
    std::erase(editors, nullptr);
    _editors = std::move(editors);
}

void RVDEditorController::pushEditor(OBObject* editor) {
    if (!editor) return;
    // An editor already in the stack moves to the top, so [a, b] with a pushed becomes [b, a].
    std::erase_if(_editors, [&](const Ref<OBObject>& e) { return e.get() == editor; });
    _editors.emplace_back(editor);
}

void RVDEditorController::popEditor(OBObject* editor) {
    auto it = std::find_if(_editors.begin(), _editors.end(), [&](const Ref<OBObject>& e) { return e.get() == editor; });
    // Popping b from [a, b, c] leaves [a]. An editor that is not in the stack gives the end
    // iterator, so the range is empty and nothing is removed.
    _editors.erase(it, _editors.end());
}

int64_t RVDEditorController::answerOfEditor_action_sender(OBObject* editor, OBSel action, OBObject* sender) {
    static const OBSel ask = obSel("canPerformEditorAction:withSender:");
    if (!obRespondsToSelector(editor, ask)) return 0;
    const OBValue answer = obSendBoxed(editor, ask, {OBValue(action.name()), OBValue(sender)});
    // Booleans are taken before numbers because NO must decline (-1), while the number 0 means no
    // opinion. So 5 gives 1, -3 gives -1, and an answer that is neither kind gives 0.
    if (answer.isBool()) return answer.boolValue() ? 1 : -1;
    const int64_t n = answer.isNumber() ? answer.longLongValue() : 0;
    return n > 0 ? 1 : n < 0 ? -1 : 0;
}

OBObject* RVDEditorController::editorForEditAction_withSender(OBSel action, OBObject* sender) const {
    static const OBSel ask = obSel("canPerformEditorAction:withSender:");
    // An editor that declines is only passed over; the search goes on to the older ones below it.
    for (auto it = _editors.rbegin(); it != _editors.rend(); ++it) {
        OBObject* e = it->get();
        if (!obRespondsToSelector(e, ask)) {
            if (obRespondsToSelector(e, action)) return e;
            continue;
        }
        // No opinion: the editor takes what it answers.
        const int64_t answer = answerOfEditor_action_sender(e, action, sender);
        // A positive answer is enough by itself: the editor is returned even if it does not
        // respond to the action's selector.
        if (answer > 0 || (answer == 0 && obRespondsToSelector(e, action))) return e;
    }
    return nullptr;
}

OBObject* RVDEditorController::mostSpecificCurrentEditorOfClass(OBClass* cls) const {
    if (!cls) return nullptr;
    // Stack order decides, not closeness of class: a newer editor of a subclass is returned before
    // an older one of exactly this class.
    for (auto it = _editors.rbegin(); it != _editors.rend(); ++it)
        for (OBClass* c = (*it)->obClass(); c; c = c->superclass())
            if (c == cls) return it->get();
    return nullptr;
}

OBObject* RVDEditorController::textInputEditor() const {
    static const OBSel typed = obSel("insertText:");
    // Only the selector is tested; an editor's opinion on actions is not asked for here.
    for (auto it = _editors.rbegin(); it != _editors.rend(); ++it)
        if (obRespondsToSelector(it->get(), typed)) return it->get();
    return nullptr;
}

void RVDEditorController::obRegister(OBRegistry& r) {
    r.def<RVDEditorController, OBObject>("RVDEditorController")
        .factory([] { return Ref<OBObject>(RVDEditorController::make()); })
        .exposed("currentEditors", &RVDEditorController::currentEditors)
        .exposed("setCurrentEditors:", &RVDEditorController::setCurrentEditors)
        .exposed("pushEditor:", &RVDEditorController::pushEditor)
        .exposed("popEditor:", &RVDEditorController::popEditor)
        .exposed("editorForEditAction:withSender:", &RVDEditorController::editorForEditAction_withSender)
        .exposed("mostSpecificCurrentEditorOfClass:", &RVDEditorController::mostSpecificCurrentEditorOfClass)
        .exposed("textInputEditor", &RVDEditorController::textInputEditor);
}
