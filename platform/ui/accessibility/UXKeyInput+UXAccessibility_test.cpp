/*
 * Drives the handlers by selector on real text views and fields, then checks the selection range,
 * the content and what AXQuickSpeak recorded. The fixture wraps the two getters, and its teardown
 * resets the speech state that the tests share.
 */
#include "platform/ui/accessibility/UXKeyInput+UXAccessibility.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/accessibility/AXQuickSpeak.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

namespace {

class UXKeyInputAccessibilityTest : public UXAccessibilityTest {
protected:
    void TearDown() override {
        // The speech instance and the speak selection setting outlive a test; left alone, they
        // could hand the next one strings already spoken or a setting already on.
        AXQuickSpeak::sharedInstance()->stopSpeaking();
        AXQuickSpeak::sharedInstance()->clearSpokenStrings();
        UXAccessibilityStatus::setSpeakSelectionEnabled(false);
        UXAccessibilityTest::TearDown();
    }
    static OBRange range(OBObject* o) { return obSend<OBRange>(o, obSel("_accessibilitySelectedTextRange")); }
    static std::string content(OBObject* o) { return obSend<std::string>(o, obSel("_accessibilityQuickSpeakContent")); }
};

}  // namespace

TEST_F(UXKeyInputAccessibilityTest, TheSelectionIsARangeAndItsTextIsWhatQuickSpeakSays) {
    Ref<UXTextView> view = UXTextView::make();
    view->setText("Hello w\xC3\xB6rld \xF0\x9F\x93\x96 end");  // ö is one unit, the book emoji two
    // "Hello " fills units 0 to 5, so 6 is the w; five letters, a space and the emoji's two units
    // make 8.
    obSend<void>(view.get(), obSel("_accessibilitySetSelectedTextRange:"), OBMakeRange(6, 8));
    EXPECT_EQ(range(view.get()), OBMakeRange(6, 8));
    EXPECT_EQ(content(view.get()), "w\xC3\xB6rld \xF0\x9F\x93\x96");
    EXPECT_TRUE(obSend<bool>(view.get(), obSel("_accessibilityQuickSpeakContentIsSpeakable")));

    // A range from outside is held to the text; an empty selection says nothing.
    obSend<void>(view.get(), obSel("_accessibilitySetSelectedTextRange:"), OBMakeRange(400, 9));
    // The whole text is 6 + 8 + 4 = 18 units, so a start of 400 falls back to the end, with no
    // length left.
    EXPECT_EQ(range(view.get()), OBMakeRange(18, 0));
    EXPECT_EQ(content(view.get()), "");
    EXPECT_FALSE(obSend<bool>(view.get(), obSel("_accessibilityQuickSpeakContentIsSpeakable")));
    EXPECT_EQ(content(UXView::make().get()), "") << "other objects keep the empty default";

    // A secure field's text is never spoken.
    Ref<UXTextField> field = UXTextField::make();
    field->setText("secret");
    field->setSelectedRange(OBMakeRange(0, 6));
    // Read before the field turns secure, so the empty answer below comes from the flag and not
    // from a missing selection.
    EXPECT_EQ(content(field.get()), "secret");
    field->setSecureTextEntry(true);
    EXPECT_EQ(content(field.get()), "");
}

TEST_F(UXKeyInputAccessibilityTest, SpeakAndPauseActionsReachQuickSpeak) {
    Ref<UXTextView> view = UXTextView::make();
    view->setText("read this aloud");
    view->setSelectedRange(OBMakeRange(5, 4));
    AXQuickSpeak* speech = AXQuickSpeak::sharedInstance();
    // The cast gives the null sender the OBObject* type the handler declares; the handler ignores
    // its value.
    obSend<void>(view.get(), obSel("_accessibilitySpeak:"), static_cast<OBObject*>(nullptr));
    EXPECT_TRUE(speech->spokenStrings().empty()) << "speak selection off";

    UXAccessibilityStatus::setSpeakSelectionEnabled(true);
    obSend<void>(view.get(), obSel("_accessibilitySpeak:"), static_cast<OBObject*>(nullptr));
    // Units 5 to 8 are "this"; the single entry also shows that the send made while the setting
    // was off was not kept for later.
    EXPECT_EQ(speech->spokenStrings(), std::vector<std::string>{"this"});
    EXPECT_TRUE(obSend<bool>(view.get(), obSel("_accessibilityShouldShowPauseBubble")));
    obSend<void>(view.get(), obSel("_accessibilityPauseSpeaking:"), static_cast<OBObject*>(nullptr));
    EXPECT_FALSE(speech->isSpeaking());
}
