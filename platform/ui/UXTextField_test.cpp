/*
 * Drives text input through a visible window and checks what comes out. Touches and a keyboard
 * driver act on a field or a text view, a recording delegate logs each change it is asked about,
 * and notification blocks log the keyboard's posts with their end frames. The tests then compare
 * these logs with the text and the selection. An input has to become first responder before keys
 * are typed, and the animation time has to be pumped before the later keyboard posts are expected.
 */
#include "platform/ui/UXTextField.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

// Refuses changes that bring in digits, and writes down what it was asked.
class TFieldDelegate : public OBObject, public UXTextFieldDelegate, public UXTextViewDelegate {
public:
    // One log for both inputs, in the order asked; entries from a text view start with "view".
    std::vector<std::string> calls;
    bool textFieldShouldBeginEditing(UXTextField*) override {
        calls.push_back("shouldBegin");
        return true;
    }
    void textFieldDidBeginEditing(UXTextField*) override { calls.push_back("didBegin"); }
    bool textField_shouldChangeCharactersInRange_replacementString(UXTextField* f, OBRange r, const std::string& s) override {
        // The field is asked before it changes, so its text here is still the old one: typing b
        // after a logs "shouldChange 1,0 'b' over 'a'".
        calls.push_back("shouldChange " + std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "' over '" +
                        f->text() + "'");
        // One digit refuses the whole replacement. A deletion passes, since its replacement is
        // empty.
        return s.find_first_of("0123456789") == std::string::npos;
    }
    bool textView_shouldChangeTextInRange_replacementText(UXTextView*, OBRange r, const std::string& s) override {
        calls.push_back("view shouldChange " + std::to_string(r.location) + " '" + s + "'");
        return true;
    }
};

class UXTextFieldTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The static's initializer runs once per process, so the class is registered for the first
        // test and not again for later ones.
        static bool once = [] {
            OBRegistry::shared()
                .def<TFieldDelegate, OBObject>("TFieldDelegate")
                .exposed("textFieldShouldBeginEditing:", &TFieldDelegate::textFieldShouldBeginEditing)
                .exposed("textFieldDidBeginEditing:", &TFieldDelegate::textFieldDidBeginEditing)
                .exposed("textField:shouldChangeCharactersInRange:replacementString:",
                         &TFieldDelegate::textField_shouldChangeCharactersInRange_replacementString)
                .exposed("textView:shouldChangeTextInRange:replacementText:",
                         &TFieldDelegate::textView_shouldChangeTextInRange_replacementText);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        field = UXTextField::make({{10, 10}, {300, 31}});
        window->addSubview(field.get());
        delegate = adopt(new TFieldDelegate());
        field->setDelegate(delegate.get());
        keys = UXKeyboardDriver::driverForWindow(window.get());
        for (auto name : {UXKeyboardWillShowNotification, UXKeyboardDidShowNotification, UXKeyboardWillHideNotification,
                          UXKeyboardDidHideNotification})
            tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, nullptr, nullptr, [this](OBNotification* n) {
                    posts.push_back(n->name());
                    // Both lists grow together, so a frame has the same index as the name of its
                    // post.
                    frames.push_back(n->userInfo()[std::string(UXKeyboardFrameEndUserInfoKey)].template structAs<GFRect>());
                }));
    }
    void TearDown() override {
        // The blocks hold a plain pointer to this fixture, so they must be removed before it is
        // destroyed.
        for (auto& t : tokens) OBNotificationCenter::defaultCenter()->removeObserver(t.get());
        UXToolkitTest::TearDown();
    }
    Ref<UXWindow> window;
    Ref<UXTextField> field;
    Ref<TFieldDelegate> delegate;
    Ref<UXKeyboardDriver> keys;
    std::vector<Ref<OBObject>> tokens;
    std::vector<std::string> posts;
    std::vector<GFRect> frames;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(UXTextFieldTest, FocusShowsTheKeyboardAndResigningHidesIt) {
    // The field covers x 10 to 310 and y 10 to 41 in the window, so this point falls inside it.
    UXTouchDriver::driverForWindow(window.get())->tap({100, 25});
    EXPECT_TRUE(field->isFirstResponder());
    // The first post comes with the focus itself; the second is expected once the animation time
    // has been pumped.
    EXPECT_EQ(posts, Strings{"UXKeyboardWillShowNotification"});
    OBTestPump::runFor(UXKeyboard::animationDuration);
    EXPECT_EQ(posts.back(), "UXKeyboardDidShowNotification");
    GFRect screen = UXScreen::mainScreen()->bounds();
    // The end frame sits on the bottom edge: with a height of 216, a screen 480 high would give y
    // = 264.
    EXPECT_TRUE(GFRectEqualToRect(frames.back(), GFRectMake(0, screen.size.height - UXKeyboard::height(), screen.size.width,
                                                            UXKeyboard::height())));
    EXPECT_DOUBLE_EQ(UXKeyboard::height(), 216);  // the phone in portrait
    field->resignFirstResponder();
    OBTestPump::runFor(UXKeyboard::animationDuration);
    EXPECT_EQ(posts, (Strings{"UXKeyboardWillShowNotification", "UXKeyboardDidShowNotification",
                              "UXKeyboardWillHideNotification", "UXKeyboardDidHideNotification"}));
    EXPECT_FALSE(UXKeyboard::sharedKeyboard()->isVisible());
}

TEST_F(UXTextFieldTest, NoKeyboardShowsWithAHardwareKeyboard) {
    Ref<UXKeyboardDriver> hardware = UXKeyboardDriver::driverForWindow(window.get(), true);
    field->becomeFirstResponder();
    // Leaves time for delayed posts to arrive, so the empty list covers more than the moment of
    // focus.
    OBTestPump::runFor(1);
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(hardware->typeText("ab"));
    EXPECT_EQ(field->text(), "ab");
    field->resignFirstResponder();
}

TEST_F(UXTextFieldTest, TypingAsksShouldChangeFirstAndARefusalChangesNothing) {
    field->becomeFirstResponder();
    // The driver asks once per character, so refusing the 1 does not stop b from going in at index
    // 1.
    keys->typeText("a1b");
    EXPECT_EQ(field->text(), "ab");
    keys->deleteBackward();
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(delegate->calls, (Strings{"shouldBegin", "didBegin", "shouldChange 0,0 'a' over ''",
                                         "shouldChange 1,0 '1' over 'a'", "shouldChange 1,0 'b' over 'a'",
                                         "shouldChange 1,1 '' over 'ab'"}));
    // Ranges from callers stay within the text (UTF-16 units).
    field->setText("h\xF0\x9F\x98\x80");  // h and an emoji of two units
    // The text has three units, one for h and two for the emoji, so location 40 is pulled back to
    // 3.
    field->setSelectedRange({40, 9});
    EXPECT_EQ(field->selectedRange().location, 3u);
    // The backspace takes both units of the emoji, as half a surrogate pair would not be valid
    // text.
    keys->deleteBackward();
    EXPECT_EQ(field->text(), "h");
    // The digit makes the delegate refuse. The same range with a letter is pulled back to the end,
    // index 1, and appends.
    EXPECT_FALSE(field->replaceRange_withText({99, 99}, "7"));
    EXPECT_TRUE(field->replaceRange_withText({99, 99}, "i"));
    EXPECT_EQ(field->text(), "hi");
    field->resignFirstResponder();
}

TEST_F(UXTextFieldTest, SecureTextStaysOutOfTheDumpAndThePasteboard) {
    field->setSecureTextEntry(true);
    field->becomeFirstResponder();
    keys->typeText("hunter2x");  // the delegate refuses the digit
    EXPECT_EQ(field->text(), "hunterx");
    field->layoutIfNeeded();
    std::string dump = window->recursiveDescription();
    EXPECT_EQ(dump.find("hunter"), std::string::npos) << dump;
    // The bullets prove that the field's content did reach the dump, so the missing word is not
    // due to an empty dump.
    EXPECT_NE(dump.find("\u2022\u2022\u2022"), std::string::npos);
    EXPECT_EQ(field->description().find("hunter"), std::string::npos);
    UXPasteboard::generalPasteboard()->setString("before");
    // Selects all seven characters, so copy and cut are not refused merely for want of a
    // selection.
    field->setSelectedRange({0, 7});
    EXPECT_FALSE(field->canPerformAction_withSender(obSel("copy:"), nullptr));
    EXPECT_FALSE(field->canPerformAction_withSender(obSel("cut:"), nullptr));
    // Calls the commands directly, without asking canPerformAction first, so they have to hold
    // back by themselves.
    obPerformSelector(field.get(), obSel("copy:"), {});
    obPerformSelector(field.get(), obSel("cut:"), {});
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "before");
    EXPECT_EQ(field->text(), "hunterx");
    field->resignFirstResponder();
}

TEST_F(UXTextFieldTest, TextViewsTakeNewLinesAndKeepTheirSelectionInTheText) {
    Ref<UXTextView> view = UXTextView::make({{0, 100}, {320, 200}});
    window->addSubview(view.get());
    view->setDelegate(delegate.get());
    view->becomeFirstResponder();
    // The driver belongs to the window, so the same one now types into the view that has focus.
    keys->typeText("one");
    keys->pressReturn();
    keys->typeText("two");
    EXPECT_EQ(view->text(), "one\ntwo");
    // "one" and the new line take units 0 to 3 and "two" takes 4 to 6, so the last letter goes in
    // at 6.
    EXPECT_EQ(delegate->calls.back(), "view shouldChange 6 'o'");
    view->setSelectedRange({2, 100});
    // The text has 7 units; from location 2 only 5 remain, whatever length is asked for.
    EXPECT_EQ(view->selectedRange().length, 5u);
    view->layoutIfNeeded();
    EXPECT_GT(view->contentSize().height, 2 * view->font()->lineHeight());
    view->resignFirstResponder();
}
