/*
 * Drives the fullscreen note editor as a user would and checks its view tree, toolbar, insets and
 * the calls its delegate hears. A shared fixture opens a window the size of the main screen, gives
 * the editor a yellow annotation with a selected passage, and hooks up a recording delegate. Tests
 * set the modes first, then call present, because launch behaviour is decided while the editor
 * comes up. The delegate's heard list keeps the calls in order, so a test can check sequence as
 * well as content.
 */
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"

#include "app/mediacore/base/OBDate+VXAdditions.h"
#include "app/mediacore/views/VXPassthroughView.h"
#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "app/reader/annotations/views/DXHighlightedTextLabel.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXToolbar.h"

// The editor and delegate are made anew with each test's fixture object. The note is filled in
// SetUp, since it comes from a helper of the base class.
class DXNoteFullscreenEditorControllerTest : public DXAnnotationViewsTest {
protected:
    void SetUp() override {
        DXAnnotationViewsTest::SetUp();
        openRootWindow(UXScreen::mainScreen()->bounds().size);
        note = annotation(DXAnnotationStyleYellow);
        note->setAnnotationSelectedText("the passage");
        editor->setAnnotation(note.get());
        editor->setDelegate(delegate.get());
    }
    // Goes through a real modal presentation without animation, then settles so that appearance
    // callbacks and delegate calls have run before a test looks at the result.
    void present() {
        rootController->presentViewController_animated_completion(editor.get(), false);
        settle();
    }
    Ref<DXAnnotation> note;
    Ref<DXNoteFullscreenEditorController> editor = DXNoteFullscreenEditorController::make();
    Ref<TEditorDelegate> delegate = TEditorDelegate::make();
};

TEST_F(DXNoteFullscreenEditorControllerTest, EmptyNoteEditsAtOnceAndDoneHandsOverTheText) {
    editor->setEditsOnLaunch(true);
    present();
    EXPECT_TRUE(editor->textView()->isFirstResponder());
    EXPECT_TRUE(editor->keyboardVisible());
    ASSERT_EQ(editor->toolbar()->items().size(), 3u);
    EXPECT_EQ(editor->toolbar()->items()[2], Ref<UXBarButtonItem>(editor->doneBarButtonItem()));
    editor->doneButtonPressed(nullptr);
    settle();
    settle();
    // The text is handed over before willHide, while the editor is still up. An entry is "text:"
    // followed by the text, so the bare "text:" here is the empty note being delivered and not a
    // skipped call.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"willShow", "didShow", "text:", "willHide", "didHide"}));
}

TEST_F(DXNoteFullscreenEditorControllerTest, PreviewModeHasNoDoneAndNeverEditsByItself) {
    // Launch editing is switched on deliberately: preview mode has to win over it.
    editor->setEditsOnLaunch(true);
    editor->setPreviewMode(true);
    present();
    EXPECT_FALSE(editor->textView()->isFirstResponder());
    EXPECT_EQ(editor->toolbar()->items().size(), 2u);
    // Leaving preview mode while already on screen must rebuild the toolbar, taking it from two
    // items to three with Done at the end.
    editor->setPreviewMode(false);
    ASSERT_EQ(editor->toolbar()->items().size(), 3u);
    EXPECT_EQ(editor->toolbar()->items().back(), Ref<UXBarButtonItem>(editor->doneBarButtonItem()));
    EXPECT_EQ(std::count(delegate->heard.begin(), delegate->heard.end(), "text:"), 0);
}

TEST_F(DXNoteFullscreenEditorControllerTest, DateIsTheModificationElseTheCreation) {
    const OBDate created = note->annotationCreationDate();
    EXPECT_EQ(editor->dateText(), mailLikeDescriptionFromDate(note->annotationModificationDate()));
    // The date is cleared by key with an empty value. The editor is not given the annotation
    // again, so dateText has to read the note afresh on each call to fall back to the creation
    // date.
    note->setValue_forKey(OBValue(), "annotationModificationDate");
    EXPECT_EQ(editor->dateText(), mailLikeDescriptionFromDate(created));
}

TEST_F(DXNoteFullscreenEditorControllerTest, TheKeyboardInsetsTheContentByWhatItCovers) {
    editor->setEditsOnLaunch(true);
    present();
    editor->view()->layoutIfNeeded();
    UXScrollView* scroll = editor->scrollView();
    const GFRect keyboard = UXKeyboard::sharedKeyboard()->frame();
    // The expected inset is the overlap and not the keyboard's height: the keyboard frame is
    // converted from window coordinates into the editor's view and cut with the scroll view's
    // frame. With a scroll view ending at 900 and a keyboard starting at 700, the inset would be
    // 200, whatever lies below 900.
    const GFRect covered = GFRectIntersection(scroll->frame(), editor->view()->convertRect_fromView(keyboard, nullptr));
    // Guards the two equalities below, which would also hold at 0 if no keyboard had come up.
    EXPECT_GT(covered.size.height, 0);
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, covered.size.height);
    EXPECT_DOUBLE_EQ(scroll->scrollIndicatorInsets().bottom, covered.size.height);
    editor->textView()->resignFirstResponder();
    settle();
    EXPECT_FALSE(editor->keyboardVisible());
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, 0);
}

TEST_F(DXNoteFullscreenEditorControllerTest, PassageOffsetFollowsTheOrientationAndTheTextSitsBelowIt) {
    present();
    EXPECT_EQ(editor->highlightedTextLabel()->frame().origin, (GFPoint{30, 20}));
    EXPECT_EQ(editor->highlightColorBar()->frame().origin, (GFPoint{16, 20}));
    EXPECT_EQ(editor->highlightColorBar()->frame().size.height, editor->highlightedTextLabel()->frame().size.height);
    // The text view hangs 6 points under the passage label, so a taller passage pushes it down.
    EXPECT_EQ(editor->textView()->frame().origin.y, GFRectGetMaxY(editor->highlightedTextLabel()->frame()) + 6);
    EXPECT_EQ(editor->textView()->frame().origin.x, 25);
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    // Asks the method that computes the frame, not the label's current frame, so no layout pass is
    // needed after the turn.
    EXPECT_EQ(editor->highlightedTextLabelFrame().origin.y, 13);
    // The main screen is shared by the tests, so portrait is put back. The EXPECT above does not
    // return on failure, which means this line is still reached.
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
}

TEST_F(DXNoteFullscreenEditorControllerTest, DimmingIsAVeilThatLetsTouchesThrough) {
    editor->setShouldDim(true);
    present();
    VXPassthroughView* veil = editor->dimmingOverlayView();
    ASSERT_TRUE(veil);
    EXPECT_EQ(editor->view()->subviews().back().get(), veil);
    EXPECT_TRUE(veil->backgroundColor()->isEqual(UXColor::colorWithWhite_alpha(0, 0.2).get()));
    // The veil is the topmost subview, so an ordinary view would win this hit test; the touch has
    // to fall through to what lies beneath.
    EXPECT_NE(editor->view()->hitTest_withEvent({100, 300}, nullptr), veil);
}

TEST_F(DXNoteFullscreenEditorControllerTest, TypingAWrappingLineGrowsTheText) {
    editor->setEditsOnLaunch(true);
    present();
    const GFFloat before = editor->textView()->frame().size.height;
    std::string lines;
    // 300 times 21 characters make 6,300 without a line break, so the growth can come from
    // wrapping alone.
    for (int i = 0; i < 300; ++i) lines += "many words in a line ";
    EXPECT_TRUE(editor->textView()->replaceRange_withText({0, 0}, lines));
    EXPECT_GT(editor->textView()->frame().size.height, before);
    // The scrollable height ends exactly at the text's bottom edge and must be updated along with
    // the text view's frame.
    EXPECT_EQ(editor->scrollView()->contentSize().height, GFRectGetMaxY(editor->textView()->frame()));
}
