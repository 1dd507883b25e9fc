/*
 * Exercises the popover note editor against a window of 768 × 1024 points and a green annotation
 * whose note reads "first". Most checks compare the delegate's recorded calls, which show both the
 * text handed over and its place between the show and hide messages. The others cover the length
 * limit of the text view and the choice of arrow directions, the latter by calling the calculation
 * directly without opening a popover.
 */
#include "app/reader/annotations/views/DXNotePopoverEditorController.h"

#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "app/reader/annotations/views/DXNoteEditorViewController.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXPopoverController.h"

class DXNotePopoverEditorControllerTest : public DXAnnotationViewsTest {
protected:
    void SetUp() override {
        DXAnnotationViewsTest::SetUp();
        page = Ref<UXView>(openRootWindow({768, 1024}));
        note = annotation(DXAnnotationStyleGreen);
        note->setAnnotationNote("first");
        editor->setAnnotation(note.get());
        // Set before the note view has loaded, so the colour check in the first test covers the
        // theme being picked up at load time.
        editor->setAnnotationTheme(DXAnnotationTheme::greenTheme(4).get());
        editor->setDelegate(delegate.get());
    }
    // Null until the note view has loaded, so call it after present.
    UXTextView* text() { return editor->noteEditorViewController()->textView(); }
    void present() {
        // There is room on the right alone: 300 - 320 falls short of the left margin, while 400 +
        // 320 = 720 stays within 768 - 10 = 758.
        editor->presentFromRect_view({{300, 500}, {100, 20}}, page.get());
        settle();
    }
    Ref<UXView> page;
    Ref<DXAnnotation> note;
    Ref<DXNotePopoverEditorController> editor = DXNotePopoverEditorController::make();
    Ref<TEditorDelegate> delegate = TEditorDelegate::make();
};

TEST_F(DXNotePopoverEditorControllerTest, TheWholeTextGoesToTheDelegateWheneverEditingEnds) {
    editor->setEditsOnLaunch(true);
    present();
    ASSERT_TRUE(text());
    EXPECT_EQ(text()->text(), "first");
    EXPECT_TRUE(text()->isFirstResponder());
    EXPECT_TRUE(text()->textColor()->isEqual(DXAnnotationTheme::greenTheme(4)->noteTextColor().get()));
    Ref<UXKeyboardDriver> keys = UXKeyboardDriver::driverForWindow(window.get());
    // Typed through the keyboard driver, so it lands at the insertion point of the first
    // responder, after the existing text.
    EXPECT_TRUE(keys->typeText(" and more"));
    editor->hide();
    settle();
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"willShow", "didShow", "text:first and more", "willHide", "didHide"}));
    EXPECT_EQ(delegate->edited.get(), note.get());

    // A tap outside asks the popover first: the unchanged text is handed over again.
    delegate->heard.clear();
    present();
    // Calls the question a tap outside would raise, without dismissing anything. Launch editing is
    // still on, so there is an edit to end.
    EXPECT_TRUE(editor->popoverControllerShouldDismissPopover(editor->popoverController()));
    // Index 2 follows willShow and didShow of the second presentation, as the list was cleared
    // before it.
    EXPECT_EQ(delegate->heard[2], "text:first and more");
}

TEST_F(DXNotePopoverEditorControllerTest, WithoutEditsOnLaunchNothingIsHandedOverUntouched) {
    present();
    EXPECT_FALSE(text()->isFirstResponder());
    editor->hide();
    // No "text:" entry appears: hiding asks the note view to end editing, but none had begun.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"willShow", "didShow", "willHide", "didHide"}));
}

TEST_F(DXNotePopoverEditorControllerTest, NotesStopAtOneHundredThousandCharacters) {
    editor->setEditsOnLaunch(true);
    note->setAnnotationNote("");
    present();
    UXTextView* t = text();
    std::string words;
    while (words.size() < 99999) words += words.size() % 10 == 9 ? ' ' : 'a';
    // The filler has 99,999 characters with a space at every tenth place, leaving room for exactly
    // one more.
    EXPECT_TRUE(t->replaceRange_withText({0, 0}, words));
    EXPECT_TRUE(t->replaceRange_withText({99999, 0}, "b"));  // exactly 100,000
    EXPECT_FALSE(t->replaceRange_withText({0, 0}, "c"));
    UXPasteboard::generalPasteboard()->setString("pasted");
    t->setSelectedRange({0, 0});
    // Pasting is sent by selector, as a menu would do it, and must respect the same limit as typed
    // text.
    obSend<void>(t, OB_SEL("paste:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(t->text().size(), 100000u);

    // A longer note synced from elsewhere is shown whole; edits may shrink it but never grow it.
    t->setText(words + "xxxxxx");
    // The text now has 99,999 + 6 = 100,005 characters. One more is refused, swapping one for one
    // keeps the length and passes, and removing three gives 100,002, which is accepted although
    // still over the limit.
    EXPECT_FALSE(t->replaceRange_withText({0, 0}, "y"));
    EXPECT_TRUE(t->replaceRange_withText({0, 1}, "z"));
    EXPECT_TRUE(t->replaceRange_withText({0, 3}, ""));
    EXPECT_EQ(t->text().size(), 100002u);
}

TEST_F(DXNotePopoverEditorControllerTest, ArrowDirectionsFollowTheRoomAroundTheTarget) {
    // The popover is 320 × 253; on a portrait tablet the keyboard's top is at 706, so k is 696.
    struct Case { GFRect target; bool vertical; uint64_t arrows; };
    // The target at y 300 has room on all four sides, so the preference decides. At y 100 there is
    // none above (100 - 253 < 10), leaving the up arrow. At y 680 the sides fail (680 > 650) and
    // so does below (700 + 253 > 696), leaving the down arrow.
    const Case cases[] = {
        {{{380, 300}, {20, 20}}, false, UXPopoverArrowDirectionRight | UXPopoverArrowDirectionLeft},
        {{{380, 300}, {20, 20}}, true, UXPopoverArrowDirectionDown | UXPopoverArrowDirectionUp},
        {{{380, 100}, {20, 20}}, true, UXPopoverArrowDirectionUp},
        {{{380, 680}, {20, 20}}, false, UXPopoverArrowDirectionDown},
    };
    for (const Case& c : cases) {
        editor->setPreferVerticalPresentation(c.vertical);
        EXPECT_EQ(editor->p_permittedArrowDirectionsWithRect_view(c.target, page.get()), c.arrows)
            << c.target.origin.y << c.vertical;
    }
}
