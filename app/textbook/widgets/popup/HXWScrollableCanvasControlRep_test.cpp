// The scrollable control on the textbook's canvas controller, which stands above the canvas library.
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlRep.h"

#include "app/textbook/widgets/canvas/HXWCanvasControlTesting.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlLayout.h"
#include "app/textbook/widgets/popup/HXWScrollableInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDEditorController.h"

#include <gtest/gtest.h>

namespace {

using Placed = hxwtest::TPlaced<HXWScrollableCanvasControlLayout>;

class HXWScrollableCanvasControlRepTest : public hxwtest::CanvasControlTest {
protected:
    void SetUp() override {
        static const bool once = (Placed::registerAs("THXWPlacedTextbookScrollableControl"), true);
        (void)once;
        hxwtest::CanvasControlTest::SetUp();
        control = Placed::make();
    }
    Ref<Placed> control;
};

}  // namespace

// A free transform beginning on the page ends the editing in the sub-canvas too, as the page's canvas does.
TEST_F(HXWScrollableCanvasControlRepTest, AFreeTransformOfThePageEndsTheSubCanvasEditing) {
    HXWScrollableCanvasControlRep* rep = show<HXWScrollableCanvasControlRep>(control.get());
    ASSERT_TRUE(rep);
    auto* inner = dynamic_cast<HXWScrollableInteractiveCanvasController*>(rep->scrollableCanvasController()->interactiveCanvasController());
    ASSERT_TRUE(inner);
    Ref<OBObject> editor = adopt(new OBObject());
    inner->editorController()->pushEditor(editor.get());
    ASSERT_EQ(inner->editorController()->currentEditors().size(), 1u);
    rep->canvasDidBeginFreeTransform();
    EXPECT_TRUE(inner->editorController()->currentEditors().empty());
    hide();
}
