/*
 * Runs the editor against the fixture's canvas controller with two boxes on display. The tests
 * cover stepping through the drawables by selector, the names the runtime must know, and the
 * selected state of the reps as the selection changes. Where reps are looked up, the infos are set
 * and laid out first, so that the controller has a rep for each box.
 */
#include "RVDCanvasEditor.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/app/RVDCanvasEditorHelper.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXKeyCommand.h"

namespace {

class RVDCanvasEditorTest : public RVAAppTest {
protected:
    // A second shape at y 250 on the fixture's own context and text, giving the tests a neighbour
    // to move to.
    Ref<RVWPShapeInfo> secondBox() {
        return RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context(), RVDInfoGeometry::makeWithPosition_size_angle({20, 250}, {100, 40}), nullptr, text);
    }
};

TEST_F(RVDCanvasEditorTest, MovesTheSelectionFromDrawableToDrawableInDisplayOrder) {
    Ref<RVWPShapeInfo> second = secondBox();
    icc()->setInfosToDisplay({box, second});
    icc()->layoutIfNeeded();
    Ref<RVDCanvasEditor> editor = RVDCanvasEditor::makeWithInteractiveCanvasController(icc());
    icc()->setCanvasEditor(editor.get());
    EXPECT_EQ(icc()->canvasEditor(), editor.get());
    // Follows the link both ways: from the editor to its helper and back to the same editor.
    EXPECT_EQ(editor->canvasEditorHelper()->canvasEditor(), editor.get());
    EXPECT_TRUE(obConformsToProtocol(editor.get(), kRVDCanvasEditorProtocol));

    struct Step {
        const char* action;
        RVDInfo* selected;
    };
    // Starts with nothing selected, so the first move right lands on index 0. The next reaches 1,
    // the third is clamped at 1, and the two moves left give 0 and 0 again.
    const Step steps[] = {{"moveWordRight:", box.get()},  {"moveWordRight:", second.get()},
                          {"moveWordRight:", second.get()},  // at the end it stays
                          {"moveWordLeft:", box.get()},    {"moveWordLeft:", box.get()}};
    for (const Step& s : steps) {
        ASSERT_TRUE(editor->canPerformEditorAction_withSender(obSel(s.action), nullptr)) << s.action;
        // Sent by selector rather than called directly, so the registered entries are tested along
        // with the methods.
        obSend<void>(editor.get(), obSel(s.action), (OBObject*)nullptr);
        ASSERT_EQ(editor->drawables().size(), 1u);
        EXPECT_EQ(editor->drawables().front().get(), s.selected) << s.action;
    }
    // The base editor accepts only the two moves, even with drawables displayed and one selected.
    EXPECT_FALSE(editor->canPerformEditorAction_withSender(obSel("copy:"), nullptr));

    editor->setSelectionToRep(nullptr);
    EXPECT_TRUE(editor->drawables().empty());
    EXPECT_TRUE(editor->physicalKeyboardIsSender(UXKeyCommand::keyCommandWithInput_modifierFlags_action("c", 0, obSel("copy:")).get()));
    EXPECT_FALSE(editor->physicalKeyboardIsSender(nullptr));

    icc()->setInfosToDisplay({});  // nothing shown: nothing to move to
    EXPECT_FALSE(editor->canPerformEditorAction_withSender(obSel("moveWordRight:"), nullptr));
}

TEST_F(RVDCanvasEditorTest, AnswersItsValidationRows) {
    using R = OBValidationRow;
    // Comparing with an empty list, rather than testing for emptiness, lets a failed run print the
    // rows that did not hold.
    EXPECT_EQ(obValidationFailures({
                  {R::ProtocolRequired, "RVDCanvasEditor", "canPerformEditorAction:withSender:"},
                  {R::Method, "RVDCanvasEditor", "canvasEditorHelper", "@"},
                  {R::ProtocolRequired, "RVDCanvasEditor", "canvasSelection"},
                  {R::Method, "RVDCanvasEditor", "canvasSelectionWithInfos:", "@", {"@"}},
                  {R::Method, "RVDCanvasEditor", "interactiveCanvasController", "@"},
                  {R::Method, "RVDCanvasEditorHelper", "canvasEditor", "@"},
              }),
              std::vector<std::string>{});
}

TEST_F(RVDCanvasEditorTest, TheRepsOfTheSelectedDrawablesBecomeSelectedAndTheOthersNot) {
    Ref<RVWPShapeInfo> second = secondBox();
    icc()->setInfosToDisplay({box, second});
    icc()->layoutIfNeeded();
    Ref<RVDCanvasEditor> editor = RVDCanvasEditor::makeWithInteractiveCanvasController(icc());
    RVDRep* first = icc()->repForInfo(box.get());
    RVDRep* other = icc()->repForInfo(second.get());
    ASSERT_TRUE(first && other);
    editor->setSelectionToRep(first);
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(other->isSelected());
    // Moving from one rep to the other has to deselect the first as well as select the second.
    editor->setSelectionToRep(other);
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(other->isSelected());
    editor->setSelectionToRep(nullptr);
    EXPECT_FALSE(other->isSelected());

    // A locked drawable stays selected but is not among the infos a reader may change.
    obSend<void>(second.get(), obSel("setLocked:"), true);
    // Both infos go into the selection. The lock is applied only when unlockedInfos is asked, so
    // the locked box's rep still becomes selected.
    editor->setCanvasSelection(editor->canvasSelectionWithInfos({box, second}).get());
    const auto unlocked = obSend<std::vector<Ref<OBObject>>>(editor->canvasSelection(), obSel("unlockedInfos"));
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked.front().get(), box.get());
    EXPECT_TRUE(other->isSelected());
}

}  // namespace
