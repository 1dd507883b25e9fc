/*
 * A subclass of the editor records the flags that come out of a selection change, so the test can
 * compare what was passed in with what the superclass went on to announce. The test also checks
 * that the editor can be found by name, which is how the scrollable canvas refers to it.
 */
#include "app/textbook/widgets/popup/HXWScrollableWPEditingController.h"

#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"

#include <gtest/gtest.h>

namespace {

// Hears the flags each selection change is told with.
class TScrollableEditor : public HXWScrollableWPEditingController {
public:
    // Takes the place of the inherited handler and keeps the first argument alone, which arrives
    // after the bits have been cleared.
    void impl_changed(uint64_t flags, uint64_t) { told.push_back(flags); }
    std::vector<uint64_t> told;
};

}  // namespace

TEST(HXWScrollableWPEditingController, PassesSelectionsOnWithoutThePageCanvasFlags) {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TScrollableEditor, HXWScrollableWPEditingController>("TScrollableEditor")
            .factory([] { return Ref<OBObject>(adopt(new TScrollableEditor())); })
            .dispatched("selectionChangedWithFlags:wpFlags:", &TScrollableEditor::impl_changed);
        return true;
    }();
    (void)once;
    OBClass* made = obClassNamed("HXWScrollableWPEditingController");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isSubclassOf(obClassNamed("HXWPEditingController")));
    // The scrollable canvas names it as its text editor.
    EXPECT_EQ(HXWScrollableCanvasController::makeWithDocumentRoot(nullptr)->wpEditorClassOverride(), "HXWScrollableWPEditingController");
    Ref<TScrollableEditor> editor = obCast<TScrollableEditor>(obClassNamed("TScrollableEditor")->makeInstance());
    ASSERT_TRUE(editor);
    // 0xFF loses 0x50 and leaves 0xAF, 0x50 leaves 0, and 0x05 has neither bit and stays as it is.
    for (uint64_t flags : {uint64_t(0xFF), uint64_t(0x50), uint64_t(0x05), uint64_t(0)})
        editor->setSelection_withFlags(RVWPSelection::makeWithRange({0, 0}).get(), flags);
    // The setter without flags adds the fifth entry, 0.
    editor->setSelection(RVWPSelection::makeWithRange({0, 0}).get());
    EXPECT_EQ(editor->told, (std::vector<uint64_t>{0xAF, 0, 0x05, 0, 0}));
}
