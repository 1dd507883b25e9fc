/*
 * Sets the selection through two canvas editors, one whose controller answers the focus message
 * and one whose controller does not. The first controller counts what it is told; the second half
 * passes when the selection simply returns.
 */
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/frameworks/rvreading/app/RVDCanvasEditor.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"

namespace {

// A canvas controller whose category would move focus: it notes the rep it is told of.
class TAXFocusCanvasController : public RVDInteractiveCanvasController {
public:
    static Ref<TAXFocusCanvasController> make() {
        Ref<TAXFocusCanvasController> c = adopt(new TAXFocusCanvasController());
        c->setUp();
        return c;
    }
    // Raised by the handler that SetUp registers for this subclass alone, so the base class
    // controller used in the second half does not gain the message.
    int told = 0;
};

class RVDCanvasEditorAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared()
                .def<TAXFocusCanvasController, RVDInteractiveCanvasController>("TAXFocusCanvasController")
                .function("rvaxDidFocusRep:", +[](OBObject* self, OBSel, OBObject*) { ++static_cast<TAXFocusCanvasController*>(self)->told; });
            RVAccessibilityInstallSafeCategory("RVDCanvasEditorAccessibility");
            return true;
        }();
        (void)once;
    }
};

TEST_F(RVDCanvasEditorAccessibility, SelectingARepTellsTheCanvasControllerWhenItListens) {
    Ref<TAXFocusCanvasController> listening = TAXFocusCanvasController::make();
    Ref<RVDCanvasEditor> editor = RVDCanvasEditor::makeWithInteractiveCanvasController(listening.get());
    // A null rep is enough here: the category sends the message whatever the rep, so the count
    // goes from 0 to 1.
    editor->setSelectionToRep(nullptr);
    EXPECT_EQ(listening->told, 1);
    Ref<RVDInteractiveCanvasController> plain = RVDInteractiveCanvasController::make();
    Ref<RVDCanvasEditor> other = RVDCanvasEditor::makeWithInteractiveCanvasController(plain.get());
    other->setSelectionToRep(nullptr);  // a controller without the message is left alone
    listening->teardown();
    plain->teardown();
}

}  // namespace
