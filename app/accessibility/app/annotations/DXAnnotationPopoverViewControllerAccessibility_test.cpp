// The annotation popover, its note editors and the highlighted-text label over the real annotation views.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/annotations/DXAnnotationAccessibilityTesting.h"
#include "app/accessibility/app/mediacore/UXView+VXAccessibilityExtensions.h"
#include "app/reader/annotations/views/DXAnnotationPopoverViewController.h"
#include "app/reader/annotations/views/DXHighlightedTextLabel.h"
#include "app/reader/annotations/views/DXNoteEditorViewController.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/annotations/views/DXNotePopoverEditorController.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTextView.h"

class DXAnnotationPopoverViewControllerAccessibility : public DXAnnotationAccessibilityTest {
protected:
    // The popover is built with the fixture, before the categories are installed, but its view is
    // not loaded until present() needs it. The category's viewDidLoad therefore runs, and a test
    // can still change the release first.
    void SetUp() override {
        DXAnnotationAccessibilityTest::SetUp();
        page = Ref<UXView>(openRootWindow({768, 1024}));
        popover->setDelegate(delegate.get());
    }
    // The popover joins the root controller before it is shown from a 100 by 20 rectangle in the
    // page's coordinates. Both tests check its state only after settle().
    void present() {
        rootController->addChildViewController(popover.get());
        popover->presentFromRect_view({{300, 500}, {100, 20}}, page.get());
        settle();
    }
    Ref<UXView> page;
    Ref<DXAnnotationPopoverViewController> popover = DXAnnotationPopoverViewController::make();
    Ref<TEditorDelegate> delegate = TEditorDelegate::make();
};

// Follows one escape from the view to the delegate and to the screen-changed post that the
// category's didHide makes.
TEST_F(DXAnnotationPopoverViewControllerAccessibility, AnEscapeOnItsViewHidesTheShownPopover) {
    present();
    ASSERT_TRUE(popover->isShown());
    UXView* view = popover->view();
    EXPECT_EQ(vxaxIdentification(view), "DXNoteWindow");
    EXPECT_TRUE(UXAccessibility::viewIsModal(view));
    // Drops the posts made while the popover was showing, so whatever is heard below comes from
    // the escape.
    heard.clear();
    EXPECT_TRUE(escape(view));
    settle();
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(delegate->heard.back(), "didHide");
    ASSERT_FALSE(heard.empty());
    // The category posts after the popover's own didHide has run, and the test expects nothing to
    // be posted later than that.
    EXPECT_EQ(heard.back().number, UXAccessibilityScreenChangedNotification);
}

TEST_F(DXAnnotationPopoverViewControllerAccessibility, BeforeTheLaterReleasesItsViewIsLeftAsItIs) {
    // The release is read when the view loads, so this scope has to be open before present().
    // Opened afterwards, it would find the view already modal and identified.
    VXAccessibilityReleaseScope early(VXAccessibilityRelease::P);
    present();
    EXPECT_EQ(vxaxIdentification(popover->view()), "");
    EXPECT_FALSE(UXAccessibility::viewIsModal(popover->view()));
}

class DXNoteEditorViewControllerAccessibility : public DXAnnotationAccessibilityTest {};

// Covers both ends of the text view's reference: viewDidLoad sets it from the note editor's
// delegate, which is the popover here, and _axClearReferencesToSelfInButtons takes it away.
TEST_F(DXNoteEditorViewControllerAccessibility, TheNoteIsNamedAndAnEscapeFromItHidesItsPopover) {
    openRootWindow({768, 1024});
    Ref<TEditorDelegate> delegate = TEditorDelegate::make();
    Ref<DXNotePopoverEditorController> editor = DXNotePopoverEditorController::make();
    Ref<DXAnnotation> note = annotation(DXAnnotationStyleGreen);
    note->setAnnotationNote("first");
    editor->setAnnotation(note.get());
    editor->setAnnotationTheme(DXAnnotationTheme::greenTheme(4).get());
    editor->setDelegate(delegate.get());
    editor->presentFromRect_view({{300, 500}, {100, 20}}, rootController->view());
    settle();
    UXTextView* text = editor->noteEditorViewController()->textView();
    ASSERT_TRUE(text);
    EXPECT_EQ(UXAccessibility::label(text), "Note");
    // The escape relies on this reference: the text view has to lead back to the very popover that
    // shows it.
    EXPECT_EQ(vxaxParentAnnotationPopoverViewController(text).get(), editor.get());
    EXPECT_TRUE(escape(text));
    settle();
    EXPECT_EQ(delegate->heard.back(), "didHide");

    // Sent by hand, as the popover is already hidden and the text view still refers to it. Without
    // the reference the escape finds nothing to close and returns false.
    obSend<void>(editor.get(), obSel("_axClearReferencesToSelfInButtons"));
    EXPECT_FALSE(vxaxParentAnnotationPopoverViewController(text));
    EXPECT_FALSE(escape(text));
}

class DXNoteFullscreenEditorControllerAccessibility : public DXAnnotationAccessibilityTest {};

// The full-screen editor takes its label from another string lookup than the popover's editor,
// hence "Note text" here and "Note" there.
TEST_F(DXNoteFullscreenEditorControllerAccessibility, TheTextViewIsNamed) {
    openRootWindow(UXScreen::mainScreen()->bounds().size);
    Ref<DXNoteFullscreenEditorController> editor = DXNoteFullscreenEditorController::make();
    Ref<DXAnnotation> note = annotation(DXAnnotationStyleYellow);
    note->setAnnotationSelectedText("the passage");
    editor->setAnnotation(note.get());
    rootController->presentViewController_animated_completion(editor.get(), false);
    settle();
    ASSERT_TRUE(editor->textView());
    EXPECT_EQ(UXAccessibility::label(editor->textView()), "Note text");
    rootController->dismissViewControllerAnimated_completion(false);
    settle();
}

class DXHighlightedTextLabelAccessibility : public DXAnnotationAccessibilityTest {};

// One label goes through three states: no passage, a passage outside any cell, and the same
// passage inside a cell.
TEST_F(DXHighlightedTextLabelAccessibility, SpeaksThePassageExceptInsideATableCell) {
    Ref<DXAnnotation> passage = annotation(DXAnnotationStyleYellow);
    Ref<DXHighlightedTextLabel> label =
        DXHighlightedTextLabel::initWithFrame_generateHighlight_generateHighlightAsynchronously({{0, 0}, {300, 60}}, false, false);
    label->setAnnotation(passage.get());
    EXPECT_FALSE(UXAccessibility::isElement(label.get()));  // nothing to say
    struct Case {
        std::string text, spoken;
    };
    // The first case shows that percent signs and "%@" are spoken as they stand and not read as a
    // format. The second shows the bound: 3000 characters come back as the first 1024.
    const Case cases[] = {{"It was 100% %@ true", "It was 100% %@ true"}, {std::string(3000, 'w'), std::string(1024, 'w')}};
    for (const Case& c : cases) {
        passage->setAnnotationSelectedText(c.text);
        EXPECT_EQ(UXAccessibility::label(label.get()), c.spoken);
        EXPECT_TRUE(UXAccessibility::isElement(label.get()));
    }
    Ref<UXTableViewCell> cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "note");
    // The passage is still set, so only the new ancestor can turn the answer to false.
    cell->contentView()->addSubview(label.get());
    EXPECT_FALSE(UXAccessibility::isElement(label.get()));
}
