/*
 * Exercises the editor stack with two small editors, one that is asked about actions and one that
 * only responds to them. It first moves and pops entries, then checks where actions, typed text
 * and class lookups go, and last checks the methods the runtime shows.
 */
#include "RVDEditorController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBValidationRows.h"

#include <gtest/gtest.h>

namespace {

// Takes copies and typed text.
class TTextEditor : public OBObject {
public:
    void copy(OBObject*) {}
    void insertText(const std::string&) {}
};
// Asked about every action, and declines all but "paste:".
class TAskingEditor : public OBObject {
public:
    // A boolean answer leaves no room for no opinion, so "copy:" is declined although this class
    // has that method.
    bool canPerform(OBSel action, OBObject*) { return action == obSel("paste:"); }
    void copy(OBObject*) {}
};

void registerEditors() {
    // The static runs the lambda on the first call only, so the classes are defined once however
    // often this is called.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TTextEditor, OBObject>("TTextEditor").exposed("copy:", &TTextEditor::copy).exposed("insertText:", &TTextEditor::insertText);
        r.def<TAskingEditor, OBObject>("TAskingEditor")
            .exposed("canPerformEditorAction:withSender:", &TAskingEditor::canPerform)
            .exposed("copy:", &TAskingEditor::copy);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(RVDEditorController, ActionsAndTextGoToTheNewestEditorThatTakesThem) {
    registerEditors();
    auto controller = RVDEditorController::make();
    auto text = make<TTextEditor>();
    auto asking = make<TAskingEditor>();
    controller->pushEditor(text.get());
    controller->pushEditor(asking.get());
    controller->pushEditor(text.get());  // once only: moved to the top
    ASSERT_EQ(controller->currentEditors().size(), 2u);
    EXPECT_EQ(controller->currentEditors().back().get(), text.get());
    // Popping the top leaves the asking editor alone; the push and pop that follow must come back
    // to the same stack.
    controller->popEditor(text.get());
    controller->pushEditor(text.get());
    controller->popEditor(text.get());  // back to the asking editor alone
    // The last entry is the top, so the asking editor is consulted first in the checks below.
    controller->setCurrentEditors({text, asking});

    struct Case { const char* action; OBObject* editor; };
    // "copy:" is declined on top and falls to the text editor. "paste:" stays with the asking
    // editor on its YES alone, as it has no such method. "cut:" is declined by one and not
    // answered by the other, so none is found.
    for (const Case& c : {Case{"copy:", text.get()}, Case{"paste:", asking.get()}, Case{"cut:", nullptr}})
        EXPECT_EQ(controller->editorForEditAction_withSender(obSel(c.action), nullptr), c.editor) << c.action;
    // The asking editor on top has no "insertText:", so the search reaches the one below.
    EXPECT_EQ(controller->textInputEditor(), text.get());
    EXPECT_EQ(controller->mostSpecificCurrentEditorOfClass(obClassNamed("TAskingEditor")), asking.get());
    // Both editors descend from this class, so only the stack order separates them.
    EXPECT_EQ(controller->mostSpecificCurrentEditorOfClass(obClassNamed("OBObject")), asking.get());  // the newest
    EXPECT_EQ(controller->mostSpecificCurrentEditorOfClass(nullptr), nullptr);
    // The text editor is at the bottom, so popping it takes the asking editor away too.
    controller->popEditor(text.get());
    EXPECT_TRUE(controller->currentEditors().empty());
    EXPECT_EQ(controller->textInputEditor(), nullptr);

    using R = OBValidationRow;
    // In the type strings "@" is an object, ":" a selector and "#" a class.
    const std::vector<R> rows = {
        {R::Method, "RVDEditorController", "currentEditors", "@"},
        {R::Method, "RVDEditorController", "editorForEditAction:withSender:", "@", {":", "@"}},
        {R::Method, "RVDEditorController", "mostSpecificCurrentEditorOfClass:", "@", {"#"}},
        {R::Method, "RVDEditorController", "textInputEditor", "@"},
    };
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}
