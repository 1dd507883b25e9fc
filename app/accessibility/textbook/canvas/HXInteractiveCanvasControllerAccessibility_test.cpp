/*
 * Exercises the canvas controller's category by selector on the canvas that HXAXCanvasTest sets
 * up. One test selects ranges in the editor and compares the spoken words with the speakable flag;
 * the other sets and clears the responder element.
 */
#include "app/accessibility/textbook/canvas/HXAXCanvasTesting.h"

namespace {

class HXInteractiveCanvasControllerAccessibility : public HXAXCanvasTest {
protected:
    std::string spoken() { return ask<std::string>(icc(), "_accessibilityQuickSpeakContent"); }
};

}  // namespace

TEST_F(HXInteractiveCanvasControllerAccessibility, SpeakSelectionReadsTheSelectedWordsTrimmedAndNothingForACaret) {
    EXPECT_EQ(spoken(), "") << "nothing edited";
    EXPECT_FALSE(ask<bool>(icc(), "_accessibilityShouldShowSpeakBubble"));
    struct Case {
        const char* what;
        OBRange range;
        const char* words;
    };
    // The ranges are built from where the word is found, so they do not depend on the text before
    // it.
    const uint64_t gamma = indexOf("gamma");
    // In the second case {gamma - 1, 7} takes one character before the five letters and one after,
    // and the words expected are still "gamma" alone.
    const Case cases[] = {
        {"a word", {gamma, 5}, "gamma"},
        {"a word and the spaces round it", {gamma - 1, 7}, "gamma"},
        {"a caret", {gamma, 0}, ""},
        {"a space alone", {gamma - 1, 1}, ""},
    };
    for (const Case& c : cases) {
        ask<void>(rep, "_accessibilitySetSelectedTextRange:", OBRange{0, 3});  // editing, so the caret cases have an editor
        ASSERT_NE(editor(), nullptr);
        // The range is set on the editor itself, which exists only once the selection above has
        // begun editing.
        ask<void>(editor(), "rvaxSetSelectedTextRange:skipSelectionChangedNotification:", c.range, true);
        EXPECT_EQ(spoken(), c.words) << c.what;
        // The first character of words is nonzero only when text is expected, so the flag must be
        // true exactly for those cases.
        EXPECT_EQ(ask<bool>(icc(), "_accessibilityQuickSpeakContentIsSpeakable"), *c.words != 0) << c.what;
    }
}

TEST_F(HXInteractiveCanvasControllerAccessibility, TheResponderElementSetWinsOverTheBases) {
    Ref<OBObject> element = adopt(new OBObject());
    ask<void>(icc(), "hxaxSetCurrentResponderElement:", element.get());
    EXPECT_EQ(ask<Ref<OBObject>>(icc(), "_accessibilityResponderElement"), element);
    // Clearing needs a typed null pointer here. The check after it asks only that the old element
    // is gone, not what the base answers.
    ask<void>(icc(), "hxaxSetCurrentResponderElement:", static_cast<OBObject*>(nullptr));
    EXPECT_NE(ask<Ref<OBObject>>(icc(), "_accessibilityResponderElement"), element);
}
