#include "RVDTextInputResponder.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/testing/OBValidationRows.h"

namespace {

// An editor of a plain string with a caret, as a text editing controller is to the keyboard.
class TTextEditor : public OBObject {
public:
    void insertText(const std::string& s) { text.insert(caret, s); caret += s.size(); }
    void deleteBackward() {
        if (caret) text.erase(--caret, 1);
    }
    std::string unfilteredText() const { return text; }
    std::string text;
    size_t caret = 0;
};

void registerOnce() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TTextEditor, OBObject>("TTIRTextEditor")
            .adopts("RVDTextInput")
            .exposed("insertText:", &TTextEditor::insertText)
            .exposed("deleteBackward", &TTextEditor::deleteBackward)
            .exposed("unfilteredText", &TTextEditor::unfilteredText);
        return true;
    }();
    (void)once;
}

class RVDTextInputResponderTest : public RVAAppTest {};

TEST_F(RVDTextInputResponderTest, TypedTextAndDeletionsReachTheCanvasControllersEditor) {
    registerOnce();
    auto* responder = dynamic_cast<RVDTextInputResponder*>(icc()->textInputResponder());
    ASSERT_NE(responder, nullptr);
    Ref<UXKeyboardDriver> keyboard = UXKeyboardDriver::driverForWindow(window.get());
    ASSERT_TRUE(responder->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), responder);

    EXPECT_EQ(responder->editor(), nullptr);
    EXPECT_TRUE(keyboard->typeText("lost"));  // no editor: nothing takes it, nothing breaks

    Ref<TTextEditor> editor = adopt(new TTextEditor());
    icc()->editorController()->pushEditor(editor.get());
    EXPECT_EQ(responder->editor(), editor.get());
    EXPECT_TRUE(keyboard->typeText("word"));
    EXPECT_TRUE(keyboard->deleteBackward(2));
    EXPECT_TRUE(keyboard->typeText("lf"));
    EXPECT_EQ(editor->text, "wolf");
    EXPECT_EQ(responder->editedText(), "wolf");
    EXPECT_EQ(responder->selectedRange().location, 4u);

    // Ending editing empties the stack: the keys go nowhere again.
    icc()->endEditing();
    keyboard->typeText("x");
    EXPECT_EQ(editor->text, "wolf");
    EXPECT_EQ(responder->p_ICC(), icc());
    EXPECT_EQ(responder->editingTextRep(), nullptr);
}

TEST_F(RVDTextInputResponderTest, AnswersItsValidationRows) {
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
