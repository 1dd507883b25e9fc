/*
 * Runs annotation popovers in a real window and follows which element they remember as their
 * opener. The fixture supplies the window's root view and sets the focus on the shared screen
 * reader object; presenting a popover then records that focus. One test hides the popover and
 * looks at where the focus is sent, the other removes highlights through the colour editor. The
 * focus has to be set before presenting, since it is read at that moment.
 */
#include "app/accessibility/textbook/notes/HXAXNotesTesting.h"

#include "app/accessibility/engine/RVAccessibility.h"
#include "app/reader/annotations/views/DXAnnotationPopoverViewController.h"
#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "app/reader/annotations/views/DXHighlightColorEditorController.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// The popovers shown over a window's root view, the screen reader's focus set as the platform sets it.
class HXDXAnnotationPopoverViewControllerAccessibility : public DXAnnotationViewsTest {
protected:
    // The base fixture is set up before the window is opened on it, and page keeps the root view
    // for presenting.
    void SetUp() override {
        DXAnnotationViewsTest::SetUp();
        (void)hxaxNotesLoadSupportForTesting();
        page = Ref<UXView>(openRootWindow({768, 1024}));
    }
    // The screen reader object is shared by the whole program, so both elements are cleared here;
    // otherwise the next test would start with this one's focus.
    void TearDown() override {
        ax()->setCurrentlyFocusedElement(nullptr);
        ax()->setFirstElementForUpcomingScreenChange(nullptr);
        DXAnnotationViewsTest::TearDown();
    }
    static RVAccessibility* ax() { return RVAccessibility::sharedInstance(); }
    // Asked by selector, as the accessibility category adds this method at run time.
    static Ref<OBObject> originating(OBObject* popover) { return obSend<Ref<OBObject>>(popover, obSel("hxaxOriginatingButton")); }
    // The popover joins the root controller before it is presented, and settle() lets the
    // presentation finish before a test looks at the result.
    void present(DXAnnotationPopoverViewController* popover) {
        rootController->addChildViewController(popover);
        popover->presentFromRect_view({{300, 500}, {100, 20}}, page.get());
        settle();
    }
    Ref<UXView> page;
};

using HXDXHighlightColorEditorControllerAccessibility = HXDXAnnotationPopoverViewControllerAccessibility;

}  // namespace

TEST_F(HXDXAnnotationPopoverViewControllerAccessibility, ThePopoverGivesTheFocusBackToTheElementThatOpenedIt) {
    Ref<OBObject> button = adopt(new OBObject());
    ax()->setCurrentlyFocusedElement(button.get());
    Ref<DXAnnotationPopoverViewController> popover = DXAnnotationPopoverViewController::make();
    present(popover.get());
    EXPECT_EQ(originating(popover.get()), button);
    popover->hide();
    settle();
    // Hiding does not move the focus itself; it names the element that the next screen change
    // should start from.
    EXPECT_EQ(ax()->firstElementForUpcomingScreenChange(), button);
    EXPECT_FALSE(originating(popover.get())) << "held only while shown";
}

TEST_F(HXDXHighlightColorEditorControllerAccessibility, RemovingTheFocusedHighlightLetsGoOfItsElement) {
    Ref<DXAnnotation> focused = annotation(3), other = annotation(1);
    Ref<DXHighlightColorEditorController> editor = DXHighlightColorEditorController::make();
    editor->setAnnotation(focused.get());
    // The highlight itself has the focus, so presenting stores it as the opener. That is the case
    // the editor looks for when a highlight is removed.
    ax()->setCurrentlyFocusedElement(focused.get());
    present(editor.get());
    ASSERT_EQ(originating(editor.get()), Ref<OBObject>(focused));
    // Compared by identity with the stored opener, so removing this one must leave the association
    // alone.
    editor->p_removeAnnotation(other.get());
    EXPECT_EQ(originating(editor.get()), Ref<OBObject>(focused)) << "another highlight's removal changes nothing";
    // The opener is now the removed highlight, so it is replaced by its parent rep, which is null
    // in this test.
    editor->p_removeAnnotation(focused.get());
    EXPECT_FALSE(originating(editor.get())) << "the highlight's own element is about to vanish; it has no text rep here";
}
