/*
 * Tests the responder with a real canvas controller and a small string editor pushed on its editor
 * stack. Keys typed through a keyboard driver have to reach the editor while it is pushed and go
 * nowhere before and after. Further tests check the names the runtime knows and follow an edit
 * action along the forwarding path, with a watcher put in its way.
 */
#include "RVDTextInputResponder.h"

#include "platform/core/OBInvocation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/app/RVDTextRange.h"
#include "platform/testing/OBValidationRows.h"

namespace {

// An editor of a plain string with a caret, as a text editing controller is to the keyboard.
class TTextEditor : public OBObject {
public:
    // The caret counts bytes, which match UTF-16 units for the plain ASCII text used here. It
    // moves past the insertion, so the next key continues from there.
    void insertText(const std::string& s) { text.insert(caret, s); caret += s.size(); }
    void deleteBackward() {
        // The caret steps back first and the character it then stands on is erased. At zero
        // nothing happens, which also keeps the unsigned caret from wrapping.
        if (caret) text.erase(--caret, 1);
    }
    std::string unfilteredText() const { return text; }
    OBRange selectedRange() const { return {caret, 0}; }
    void copy(OBObject*) { copied = text; }
    std::string text, copied;
    size_t caret = 0;
};

void registerOnce() {
    // The class goes into the shared registry, so it is defined on the first call only, whichever
    // test makes it.
    static bool once = [] {
        OBRegistry::shared()
            .def<TTextEditor, OBObject>("TTIRTextEditor")
            .adopts("RVDTextInput")
            .exposed("insertText:", &TTextEditor::insertText)
            .exposed("deleteBackward", &TTextEditor::deleteBackward)
            .exposed("unfilteredText", &TTextEditor::unfilteredText)
            .exposed("selectedRange", &TTextEditor::selectedRange)
            .exposed("copy:", &TTextEditor::copy);
        return true;
    }();
    (void)once;
}

class RVDTextInputResponderTest : public RVAAppTest {};

TEST_F(RVDTextInputResponderTest, TypedTextAndDeletionsReachTheCanvasControllersEditor) {
    registerOnce();
    // This is the controller's own responder, already tied to the editor stack used below.
    auto* responder = dynamic_cast<RVDTextInputResponder*>(icc()->textInputResponder());
    ASSERT_NE(responder, nullptr);
    Ref<UXKeyboardDriver> keyboard = UXKeyboardDriver::driverForWindow(window.get());
    ASSERT_TRUE(responder->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), responder);

    EXPECT_EQ(responder->editor(), nullptr);
    EXPECT_TRUE(keyboard->typeText("lost"));  // no editor: nothing takes it, nothing breaks

    Ref<TTextEditor> editor = adopt(new TTextEditor());
    icc()->editorController()->pushEditor(editor.get());
    // Nothing was set on the responder: it finds the pushed editor through the canvas controller.
    EXPECT_EQ(responder->editor(), editor.get());
    EXPECT_TRUE(keyboard->typeText("word"));
    // Two deletions cut "word" to "wo" with the caret at 2; typing "lf" then gives "wolf" with the
    // caret at 4.
    EXPECT_TRUE(keyboard->deleteBackward(2));
    EXPECT_TRUE(keyboard->typeText("lf"));
    EXPECT_EQ(editor->text, "wolf");
    EXPECT_EQ(responder->editedText(), "wolf");
    EXPECT_EQ(responder->selectedRange().location, 4u);

    // Ending editing empties the stack: the keys go nowhere again.
    icc()->endEditing();
    keyboard->typeText("x");
    // The test's own Ref keeps the editor readable after it has left the stack.
    EXPECT_EQ(editor->text, "wolf");
    EXPECT_EQ(responder->p_ICC(), icc());
    EXPECT_EQ(responder->editingTextRep(), nullptr);
}

TEST_F(RVDTextInputResponderTest, AnswersItsValidationRows) {
    // The call returns the rows that failed, so an empty list means that each name, type and
    // superclass matched.
    EXPECT_EQ(obValidationFailures({
                  {OBValidationRow::KindOf, "RVDTextInputResponder", "UXResponder"},
                  {OBValidationRow::Method, "RVDTextInputResponder", "editingTextRep", "@"},
                  {OBValidationRow::Method, "RVDTextInputResponder", "editingTextReps", "@"},
                  {OBValidationRow::Method, "RVDTextInputResponder", "editor", "@"},
                  {OBValidationRow::Method, "RVDTextInputResponder", "selectAll:", "v", {"@"}},
                  {OBValidationRow::Method, "RVDTextInputResponder", "p_ICC", "@"},
                  {OBValidationRow::Ivar, "RVDTextInputResponder", "_editor"},
                  {OBValidationRow::Ivar, "RVDTextInputResponder", "_nextResponder", "UXResponder"},
              }),
              std::vector<std::string>{});
}

}  // namespace

TEST_F(RVDTextInputResponderTest, EditActionsGoToTheEditorAsInvocationsThatAWatcherSees) {
    registerOnce();
    auto* responder = dynamic_cast<RVDTextInputResponder*>(icc()->textInputResponder());
    ASSERT_NE(responder, nullptr);
    // The responder has no copy: of its own, so its answer depends wholly on the current editor.
    EXPECT_FALSE(obRespondsToSelector(responder, obSel("copy:"))) << "no editor: nothing to forward to";
    Ref<TTextEditor> editor = adopt(new TTextEditor());
    editor->text = "kept";
    icc()->editorController()->pushEditor(editor.get());
    EXPECT_TRUE(obRespondsToSelector(responder, obSel("copy:")));
    EXPECT_FALSE(obRespondsToSelector(responder, obSel("paste:"))) << "only what the editor answers";

    // A replacement of the responder's forwarding (as a category installs) sees the invocation and sends it on.
    OBClass* cls = obClassOf<RVDTextInputResponder>();
    // Static, because the replacement below is a lambda turned into a plain function pointer and
    // cannot capture locals.
    static std::vector<std::string> seen;
    seen.clear();  // what an earlier run of the test saw
    static const OBImp* original = nullptr;
    // The returned implementation is stored before anything is sent, since the watcher calls
    // through it.
    original = cls->replaceMethod(obSel("forwardInvocation:"), obImpFromFunction(+[](OBObject* self, OBSel sel, OBInvocation* invocation) {
                                      seen.push_back(invocation->selector().name());
                                      // Without this onward call the watcher would swallow the
                                      // action and the editor would never copy.
                                      original->boxed(original, self, sel, {OBValue(Ref<OBObject>(invocation))});
                                  }));
    obSend<void>(responder, obSel("copy:"), static_cast<OBObject*>(nullptr));
    // The class is shared by the whole process, so the forwarding is put back before the checks;
    // otherwise later sends would still pass through the watcher.
    cls->replaceMethod(obSel("forwardInvocation:"), original);
    EXPECT_EQ(seen, std::vector<std::string>{"copy:"});
    EXPECT_EQ(editor->copied, "kept") << "the editor did the work";

    // A caret inside "kept" tells the editor's real range apart from a fallback at the start or at
    // the end, which would be 0 or 4.
    editor->caret = 2;
    Ref<RVDTextRange> selected = responder->selectedTextRange();
    EXPECT_EQ(selected->range(), (OBRange{2, 0})) << "an editor without a selection object: its selected range";
    // The two ranges are separate objects, so this checks equality by value and not by identity.
    EXPECT_TRUE(selected->isEqual(RVDTextRange::textRangeWithRange({2, 0}).get()));
    icc()->endEditing();
}
