// The text input responder while the engine's text is edited: what speaking a
// selection asks of it, and the screen reader's text operations through it.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityValidationLists.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rvreading/app/RVDTextRange.h"
#include "platform/frameworks/rvreading/canvas/RVDEditorController.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/ui/UXPasteboard.h"

namespace {

// An editor of another kind than the engine's text editor, copying its word.
class TAXCopyingEditor : public OBObject {
public:
    // Does nothing, like deleteBackward. The class is registered as adopting RVDTextInput, and
    // these two are exposed with it.
    void insertText(const std::string&) {}
    void deleteBackward() {}
    // Puts a known word on the pasteboard, so the test can tell that the announcement speaks what
    // was really copied.
    void copy(OBObject*) { UXPasteboard::generalPasteboard()->setString("quill"); }
    void uppercaseWord(OBObject*) { ++uppercased; }
    void selectAll(OBObject*) { ++selected; }
    // Counts of the calls that reached the editor, which show that an action was passed on and not
    // just announced.
    int uppercased = 0, selected = 0;
};

// Drives the responder by selector, as its callers do, over the text rep and editor that the base
// fixture sets up.
class RVDTextInputResponderAccessibility : public RVWPTextAccessibilityTest {
protected:
    void SetUp() override {
        RVWPTextAccessibilityTest::SetUp();
        static bool once = [] {
            // Done once per process, since the registry is shared by all tests. The editor's
            // actions must be exposed as selectors, because the responder asks whether the editor
            // responds to one before it announces it.
            OBRegistry::shared()
                .def<TAXCopyingEditor, OBObject>("TAXCopyingEditor")
                .adopts("RVDTextInput")
                .exposed("insertText:", &TAXCopyingEditor::insertText)
                .exposed("deleteBackward", &TAXCopyingEditor::deleteBackward)
                .exposed("copy:", &TAXCopyingEditor::copy)
                .exposed("uppercaseWord:", &TAXCopyingEditor::uppercaseWord)
                .exposed("selectAll:", &TAXCopyingEditor::selectAll);
            RVAccessibilityInstallSafeCategories({"RVDTextInputResponderAccessibility"});
            return true;
        }();
        (void)once;
        // Static, so the step grows from test to test: 1 second for the first, 2 for the second, 3
        // for the third.
        static double later = 0;  // past any earlier test's text operation
        OBClock::shared().advance(later += 1.0);
    }
    OBObject* responder() const { return icc()->textInputResponder(); }
    // The rep is selected first and then given the range. A zero length places a caret.
    void edit(OBRange range) {
        rep->becameSelected();
        obSend<void>(rep, obSel("_accessibilitySetSelectedTextRange:"), range);
    }
    // Wraps the raw pointer in a Ref because the method takes its range as one.
    GFRect speakRect(OBObject* range) { return ask<GFRect>(responder(), "_accessibilitySpeakRectForRange:", Ref<OBObject>(range)); }
};

}  // namespace

TEST_F(RVDTextInputResponderAccessibility, OnlyTheSpeakActionsAskTheAncestors) {
    // The third row shows that an ordinary edit action is refused, so the answer is not simply
    // true for everything.
    const std::pair<const char*, bool> cases[] = {{"_accessibilitySpeak:", true}, {"_accessibilityPauseSpeaking:", true}, {"copy:", false}};
    for (auto [action, asks] : cases)
        EXPECT_EQ(obSend<bool>(responder(), obSel("p_accessibilityShouldCheckAncestorCanPerformAction:withSender:"), obSel(action),
                               static_cast<OBObject*>(nullptr)),
                  asks)
            << action;
    EXPECT_EQ(ask<Ref<OBObject>>(responder(), "_accessibilitySpeakSelectionTextInputResponder").get(), responder());
}

TEST_F(RVDTextInputResponderAccessibility, SpeakingTheSelectionHidesTheEngineDecorationsAndBoxesTheRange) {
    Ref<RVDTextRange> gamma = RVDTextRange::textRangeWithRange({indexOf("gamma"), 5});
    // Asked before anything is edited: no rep, a null list of views and the zero rectangle. The
    // same three are asked again after edit.
    EXPECT_EQ(ask<Ref<OBObject>>(responder(), "_rvaxEditingTextRep"), nullptr);
    EXPECT_TRUE(ask(responder(), "_accessibilitySpeakTextSelectionViews").isNull()) << "nothing edited";
    EXPECT_EQ(speakRect(gamma.get()), GFRectZero);

    edit({indexOf("gamma"), 5});
    ASSERT_EQ(ask<Ref<OBObject>>(responder(), "_rvaxEditingTextRep").get(), rep);
    // Built in the order the responder uses, highlight, overlays, then knob layers, because
    // comparing vectors depends on order.
    std::vector<OBObject*> expected;
    if (Ref<OBObject> highlight = rvaxValueForKey(rep, "_selectionHighlightLayer").object()) expected.push_back(highlight.get());
    for (const Ref<UXLayer>& layer : rep->overlayLayers()) expected.push_back(layer.get());
    for (const Ref<OBObject>& knob : rep->knobs()) expected.push_back(obSendBoxed(knob.get(), obSel("layer")).object().get());
    std::vector<OBObject*> views;
    // Held in a local so that the layers stay alive while the loop collects raw pointers to them.
    const OBValue answer = ask(responder(), "_accessibilitySpeakTextSelectionViews");
    for (const OBValue& v : answer.array()) views.push_back(v.object().get());
    EXPECT_EQ(views, expected);
    // Without this, two empty lists would compare equal and prove nothing.
    EXPECT_FALSE(views.empty()) << "a selection shows knobs or a highlight";

    Ref<RVWPSelection> selection = RVWPSelection::makeWithRange(gamma->range());
    // The same three steps the responder takes by boxed sends, here as typed calls: natural
    // rectangle, unscaled canvas, then the canvas view's bounds.
    const GFRect expectedRect = icc()->convertUnscaledToBoundsRect(rep->convertNaturalRectToUnscaledCanvas(rep->rectForSelection(selection.get())));
    EXPECT_FALSE(GFRectIsNull(expectedRect));
    EXPECT_EQ(speakRect(gamma.get()), expectedRect);
    // It covers the same characters as gamma, so the zero rectangle comes from its class and not
    // from its range.
    EXPECT_EQ(speakRect(selection.get()), GFRectZero) << "a range object of another class";
}

TEST_F(RVDTextInputResponderAccessibility, TextOperationsThroughTheResponderAreAnnounced) {
    edit({indexOf("gamma"), 5});
    // Turned on before the first action, as the test counts what is announced from here on.
    UXAccessibilityStatus::setScreenReaderRunning(true);
    obSend<void>(responder(), obSel("selectAll:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(editor()->selection()->range(), text->range()) << "the target's own action ran";
    const std::string selectAll = RVAccessibilityGetPanekitLocalizedString(RVAccessibilityTextOperationActionSelectAll);
    EXPECT_EQ(announcements(), std::vector<std::string>{selectAll}) << "said once: the text editor says it itself";

    Ref<TAXCopyingEditor> other = adopt(new TAXCopyingEditor());
    // This editor is not an RVWPEditingController, so from here the responder must announce select
    // all itself.
    icc()->editorController()->pushEditor(other.get());
    heard.clear();
    obSend<void>(responder(), obSel("copy:"), static_cast<OBObject*>(nullptr));
    ASSERT_EQ(announcements().size(), 1u);
    // rfind with position 0 matches at the start alone, so the message must begin with the copied
    // word while the rest of its wording stays free.
    EXPECT_EQ(announcements()[0].rfind("quill", 0), 0u) << announcements()[0];
    obSend<void>(responder(), obSel("uppercaseWord:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(other->uppercased, 1) << "other actions go straight on";
    // Still the one announcement from the copy: uppercaseWord: is no text operation and is
    // forwarded in silence.
    EXPECT_EQ(announcements().size(), 1u);
    obSend<void>(responder(), obSel("selectAll:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(other->selected, 1);
    EXPECT_EQ(announcements().back(), selectAll) << "another editor: the responder says it";
}

TEST_F(RVDTextInputResponderAccessibility, TheFocusedElementIsTheTextRepHoldingTheCaret) {
    EXPECT_EQ(ask<Ref<OBObject>>(responder(), "rvaxFocusedElement"), nullptr) << "nothing edited, no canvas focus";
    // A caret of length 0 is enough, since the lookup uses the location alone.
    edit({indexOf("delta"), 0});
    EXPECT_EQ(ask<Ref<OBObject>>(responder(), "rvaxFocusedElement").get(), rep);
    // The second selector must give the same rep as the first.
    EXPECT_EQ(ask<Ref<OBObject>>(responder(), "_accessibilityResponderElement").get(), rep);
}

TEST_F(RVDTextInputResponderAccessibility, TheResponderPassesItsValidationRows) {
    std::vector<std::string> failing;
    RVAccessibilityValidationCapture capture;
    // Rows for other classes are passed over, so a failure elsewhere does not break this test.
    for (const RVAccessibilityValidationCheck* check : RVAccessibilityRunValidationChecks(RVAccessibilityExtraValidationChecks(), false, false))
        if (std::string_view(check->owner) == "RVDTextInputResponder") failing.push_back(RVAccessibilityDescribeValidationCheck(*check));
    // Compared with an empty list, not just counted, so that a failure prints the description of
    // each row.
    EXPECT_EQ(failing, std::vector<std::string>{});
}
