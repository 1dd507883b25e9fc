// The formula tokens' categories, which no list installs here, tried on stand-in attachments registered under the
// engine's names.
#include "app/accessibility/engine/tables/RVTTableAccessibilityTesting.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/storage/RVWPAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <limits>

namespace {

// Each answer is a plain field, so a test sets the field and the next send of the matching
// selector returns it. registerTestClasses exposes the four methods by selector under the engine's
// class name, so a method renamed here must keep its selector string there.
class TAXToken : public RVWPAttachment {
public:
    explicit TAXToken(RVPObjectContext* context) : RVWPAttachment(context) {}
    std::string plain, completion;
    // The start value means that no prefix has been set: a location at the top of the signed
    // 64-bit range with length 0. The first test relies on it, since a token left like this speaks
    // its whole completion text.
    OBRange prefix{uint64_t(std::numeric_limits<int64_t>::max()), 0};
    Ref<OBObject> node;
    std::string formulaPlainText() const { return plain; }
    std::string completionText() const { return completion; }
    OBRange prefixRange() const { return prefix; }
    Ref<OBObject> expressionNode() const { return node; }
};

// Adds no behaviour. It exists because the registry ties one C++ type to one class name, and the
// completion token needs a name of its own below the plain token's.
class TAXCompletionToken : public TAXToken {
public:
    using TAXToken::TAXToken;
};

class TAXReferenceNode : public OBObject {
public:
    // The keyboard test sets this to decide whether leaving the token counts as deleting a blank
    // one.
    bool blank = false;
    bool isBlankForKeyboardInsertion() const { return blank; }
};

class TAXChoices : public OBObject {
public:
    // selected is an index into count choices. arrowKey keeps it below count as it moves, but a
    // test that lowers count must see to it that selected still fits.
    uint64_t count = 0, selected = 0;
    uint64_t countChoicesForCurrentDisplay() const { return count; }
    uint64_t selectedChoiceIndex() const { return selected; }
};

// A formula editor as the engine's would be: an editing controller of the formula's storage, typing that
// selects the token before the caret to absorb it, a completion list moved by the arrows, and a token the
// keyboard inserts and moves. What it hears from the category above is counted.
class TAXFormulaEditor : public RVWPEditingController {
public:
    // setUp runs here so that the editor has its storage and canvas controller before
    // formulaEditor gives it a selection.
    TAXFormulaEditor(RVWPStorage* storage, RVDInteractiveCanvasController* icc) { setUp(storage, icc); }
    Ref<TAXChoices> choices = adopt(new TAXChoices());
    // completion answers the completionToken selector. mKeyboardReferenceToken is registered as an
    // ivar under exactly this name, so it can be looked up by name; the start and end functions
    // below are what change it.
    Ref<OBObject> completion, mKeyboardReferenceToken;
    bool autocompleting = false;
    // The log in order of arrival, one string per callback. Tests compare it whole or look at its
    // last entry, so they clear it between steps.
    std::vector<std::string> heard;
    std::string completionText;

    // Selects the character before the caret, then sets the completion. With the caret {2, 0} from
    // formulaEditor the selection becomes {1, 1}, which is exactly the B2 token. The caret must be
    // past index 0, because 1 is subtracted from its location.
    void acceptTypedText(OBObject*) {
        const OBRange caret = selection()->range();
        // Sent by selector and not called as a C++ method, so that category methods installed over
        // the class take part. The selection has to come first: it picks out the token that the
        // completion is then said to absorb.
        obSend<void>(this, obSel("setSelection:withFlags:"),
                     static_cast<OBObject*>(RVWPSelection::makeWithRange({caret.location - 1, 1}).get()), uint64_t(0));
        obSend<void>(this, obSel("setAutocompletionText:prefixRange:"), std::string("SUM"), OBRange{0, 1});
    }
    // Direction 1 moves forward and 0 moves back, one choice at a time and without wrapping at
    // either end.
    void arrowKey(uint64_t direction, uint64_t) {
        // Adding 1 to selected, not taking 1 from count, keeps the comparison right for an empty
        // list: with count 0 the test is 1 < 0 and nothing moves, where an unsigned 0 - 1 would
        // wrap to a huge number.
        if (direction == 1 && choices->selected + 1 < choices->count) ++choices->selected;
        if (direction == 0 && choices->selected > 0) --choices->selected;
        // Sent even when the index stayed put. Whoever listens has to compare the index before and
        // after to tell a move from a stop.
        obSend<void>(this, obSel("didSelectChoice:"), static_cast<OBObject*>(nullptr));
    }
};

// The text carries the opening parenthesis, as in "SUM(", which the label of an end token has to
// drop.
class TAXFunctionNode : public OBObject {
public:
    std::string plain;
    std::string formulaPlainText() const { return plain; }
};

// Stands for the closing parenthesis and leads back to its function, the place an end token's
// label gets the name from.
class TAXFunctionEndNode : public OBObject {
public:
    Ref<OBObject> function;
    Ref<OBObject> functionNode() const { return function; }
};

// The static initialiser runs its lambda on the first call and is skipped on later ones, so every
// test's SetUp may call this while the classes are defined and the categories installed once per
// process.
void registerTestClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAXToken, RVWPAttachment>("RVTWPTokenAttachment")
            .exposed("formulaPlainText", &TAXToken::formulaPlainText)
            .exposed("completionText", &TAXToken::completionText)
            .exposed("prefixRange", &TAXToken::prefixRange)
            .exposed("expressionNode", &TAXToken::expressionNode);
        // Must follow the definition of TAXToken, its base, from which it takes the four exposed
        // methods.
        r.def<TAXCompletionToken, TAXToken>("RVTCompletionToken");
        r.def<TAXFunctionNode, OBObject>("RVTFunctionNode").exposed("formulaPlainText", &TAXFunctionNode::formulaPlainText);
        r.def<TAXFunctionEndNode, OBObject>("RVTFunctionEndNode").exposed("functionNode", &TAXFunctionEndNode::functionNode);
        r.def<TAXReferenceNode, OBObject>("RVTReferenceNode")
            .exposed("isBlankForKeyboardInsertion", &TAXReferenceNode::isBlankForKeyboardInsertion);
        r.def<TAXChoices, OBObject>("TAXChoices")
            .exposed("countChoicesForCurrentDisplay", &TAXChoices::countChoicesForCurrentDisplay)
            .exposed("selectedChoiceIndex", &TAXChoices::selectedChoiceIndex);
        // Adds " completion" when the token passed is the very object in the editor's completion
        // field, and " other" for a different one, so the tests check identity as well as timing.
        // It is static because the lambdas below become plain function pointers and so cannot
        // capture it.
        static auto heardToken = [](OBObject* self, const char* what, OBObject* token) {
            auto* e = static_cast<TAXFormulaEditor*>(self);
            e->heard.push_back(std::string(what) + (token == e->completion.get() ? " completion" : " other"));
        };
        r.def<TAXFormulaEditor, RVWPEditingController>("RVTFormulaTextEditingController")
            .ivar("mKeyboardReferenceToken", &TAXFormulaEditor::mKeyboardReferenceToken)
            .function("isAutocompleting", +[](OBObject* self, OBSel) { return static_cast<TAXFormulaEditor*>(self)->autocompleting; })
            .function("typingChoicesController", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<TAXFormulaEditor*>(self)->choices); })
            .function("completionToken", +[](OBObject* self, OBSel) { return static_cast<TAXFormulaEditor*>(self)->completion; })
            .function("acceptTypedText:", +[](OBObject* self, OBSel, OBObject* text) { static_cast<TAXFormulaEditor*>(self)->acceptTypedText(text); })
            .function("setAutocompletionText:prefixRange:", +[](OBObject* self, OBSel, std::string text, OBRange) {
                // Keeps the text and drops the range. The test reads it back to prove that the
                // editor's own method still runs beneath the category.
                static_cast<TAXFormulaEditor*>(self)->completionText = std::move(text);
            })
            .function("arrowKeyReceivedInDirection:withModifierKeys:", +[](OBObject* self, OBSel, uint64_t direction, uint64_t modifiers) {
                static_cast<TAXFormulaEditor*>(self)->arrowKey(direction, modifiers);
            })
            .function("didSelectChoice:", +[](OBObject*, OBSel, OBObject*) {})
            .function("p_startInsertingKeyboardReference", +[](OBObject* self, OBSel) {
                auto* e = static_cast<TAXFormulaEditor*>(self);
                // The inserted token is the completion token itself, so the test can ask that one
                // object whether it is moving.
                e->mKeyboardReferenceToken = e->completion;
            })
            .function("p_modifyKeyboardReferenceInDirection:withModifierKeys:", +[](OBObject*, OBSel, uint64_t, uint64_t) {})
            .function("endInsertingKeyboardReferenceLeavingActive:", +[](OBObject* self, OBSel, bool) {
                // After this the ivar no longer tells which token was left, so code wrapped around
                // this method has to read it beforehand.
                static_cast<TAXFormulaEditor*>(self)->mKeyboardReferenceToken = nullptr;
            })
            .function("rvaxWillAbsorbePreviousFormulaTokenWithText:", +[](OBObject* self, OBSel, std::string text) {
                static_cast<TAXFormulaEditor*>(self)->heard.push_back("absorbs " + text);
            })
            .function("rvaxDidUpdateAutocompletionTextForToken:",
                      +[](OBObject* self, OBSel, OBObject* token) { heardToken(self, "updated", token); })
            .function("rvaxDidUpdateSelectedChoiceForCompletionToken:",
                      +[](OBObject* self, OBSel, OBObject* token) { heardToken(self, "chose", token); })
            .function("rvaxDidFailUpdatingSelectedChoiceForCompletionToken:",
                      +[](OBObject* self, OBSel, OBObject* token) { heardToken(self, "stuck", token); })
            .function("rvaxDidDeleteBlankReferenceTokenForKeyboardInsertion",
                      +[](OBObject* self, OBSel) { static_cast<TAXFormulaEditor*>(self)->heard.push_back("blank gone"); });
        // Installed after the definitions above, so the classes the categories extend are already
        // registered under their names.
        RVAccessibilityInstallSafeCategories({"RVWPAttachmentAccessibility", "RVTWPTokenAttachmentAccessibility", "RVTCompletionTokenAccessibility",
                                              "RVWPStorageAccessibility", "RVWPSelectionAccessibility", "RVWPEditMenuControllerAccessibility",
                                              "RVWPEditingControllerAccessibility",
                                              "RVTFormulaTextEditingControllerAccessibility"});
        return true;
    }();
    (void)once;
}

class RVTTableTextEditingAccessibility : public RVTTableAccessibilityTest {
protected:
    // The base fixture goes first; the helpers below use the context and canvas controller it
    // provides.
    void SetUp() override {
        RVTTableAccessibilityTest::SetUp();
        registerTestClasses();
    }
    Ref<TAXToken> token() { return adopt(new TAXCompletionToken(context.get())); }
    // "=" and a token for B2, the caret after it.
    Ref<TAXFormulaEditor> formulaEditor() {
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        // The fixture's member keeps the storage alive for the whole test, beyond this helper's
        // return.
        formula = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context.get(), "=", RVWPStorageKindTextBox, sheet.get());
        Ref<TAXToken> reference = adopt(new TAXToken(context.get()));
        reference->plain = "B2";
        // Index 1 is just behind the "=", so the storage holds "=" at 0 and the token at 1, and a
        // caret at 2 follows both.
        formula->insertAttachment_atCharIndex(reference.get(), 1);
        Ref<TAXFormulaEditor> e = adopt(new TAXFormulaEditor(formula.get(), icc.get()));
        e->setSelection(RVWPSelection::makeWithRange({2, 0}).get());
        // A separate token that is not in the storage. It is set so that heardToken can tell it
        // from the B2 token, which is a different object.
        e->completion = token();
        return e;
    }
    Ref<RVWPStorage> formula;
};

// Three ranges over the ten characters of "SUM(range)": none, one inside the text, and one that
// runs past its end.
TEST_F(RVTTableTextEditingAccessibility, ACompletionTokenSpeaksThePartOfItsTextTheTypingCovers) {
    Ref<TAXToken> t = token();
    t->completion = "SUM(range)";
    EXPECT_EQ(text(t.get(), "rvaxCompletionPrefixText"), "SUM(range)") << "no prefix range: all of it";
    t->prefix = {0, 3};
    EXPECT_EQ(text(t.get(), "rvaxCompletionPrefixText"), "SUM");
    // Has to exist before the bad range is used, so that the message logged on the next send is
    // caught.
    RVAccessibilityValidationCapture capture;
    // Location 4 is the "r", and 4 + 40 goes far beyond the length of 10. The answer is cut to the
    // six characters left, "range)", and the range is reported.
    t->prefix = {4, 40};
    EXPECT_EQ(text(t.get(), "rvaxCompletionPrefixText"), "range)");
    EXPECT_TRUE(capture.logged("Completion token's prefix range property is bogus."));
}

TEST_F(RVTTableTextEditingAccessibility, TokensAreNamedByWhatTheyStandFor) {
    Ref<TAXToken> t = token();
    t->plain = "B2";
    EXPECT_EQ(text(t.get(), "rvaxLabel"), "B2");
    EXPECT_TRUE(obSend<OBValue>(t.get(), obSel("rvaxRoleDescription")).isNull()) << "a node of no known kind";
    Ref<TAXFunctionNode> function = adopt(new TAXFunctionNode());
    Ref<TAXFunctionEndNode> end = adopt(new TAXFunctionEndNode());
    // The label now goes from the token to its end node, on to the function node and to that
    // node's text: "SUM(" without its parenthesis gives "end of SUM".
    end->function = function;
    t->node = end;
    t->plain = ")";
    function->plain = "SUM(";
    EXPECT_EQ(text(t.get(), "rvaxLabel"), "end of SUM");
    // Without the parenthesis nothing is left to name, so the label falls back to the token's own
    // ")".
    function->plain = "(";
    EXPECT_EQ(text(t.get(), "rvaxLabel"), ")") << "nothing left of the function's text: the token's own";
    // An empty string, unlike the null expected above for a token with no node: an end node is a
    // known kind that has no role to speak.
    EXPECT_EQ(obSend<OBValue>(t.get(), obSel("rvaxRoleDescription")).stringValue(), "");
    t->node = function;
    EXPECT_EQ(obSend<OBValue>(t.get(), obSel("rvaxRoleDescription")).stringValue(), "function");
}

}  // namespace

TEST_F(RVTTableTextEditingAccessibility, TypingOverATokenSaysWhichTokenTheCompletionAbsorbsThenTheCompletionOnce) {
    Ref<TAXFormulaEditor> e = formulaEditor();
    // The typed text may be null because the editor ignores it. The whole chain runs inside this
    // send: select {1, 1}, set the completion, report the absorbed token.
    obSend<void>(e.get(), obSel("acceptTypedText:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(e->completionText, "SUM") << "the editor's own work ran";
    EXPECT_EQ(e->heard, std::vector<std::string>{"absorbs B2"});
    EXPECT_EQ(text(e.get(), "_rvaxFormulaPlainTextOfAbsorbedToken"), "") << "said once, then forgotten";
    EXPECT_FALSE(obSend<bool>(e.get(), obSel("_rvaxIsAcceptingTypedText")));
    EXPECT_TRUE(obSend<bool>(e.get(), obSel("_rvaxDidUpdateAutocompletionText"))) << "the completion waits for the main queue";
    // Comes before the queue is drained, while the first update is still waiting. Both must end in
    // a single "updated completion".
    obSend<void>(e.get(), obSel("setAutocompletionText:prefixRange:"), std::string("SUMIF"), OBRange{0, 2});
    OBTestPump::drain();
    EXPECT_EQ(e->heard, (std::vector<std::string>{"absorbs B2", "updated completion"})) << "two updates, one word";
    EXPECT_FALSE(obSend<bool>(e.get(), obSel("_rvaxDidUpdateAutocompletionText")));

    // A selection change that is not typing over a token keeps nothing.
    e->heard.clear();
    // The same range {1, 1} that typing selected, so the only difference is that no typed text is
    // being accepted. The token's text must not be remembered.
    obSend<void>(e.get(), obSel("setSelection:withFlags:"), static_cast<OBObject*>(RVWPSelection::makeWithRange({1, 1}).get()), uint64_t(0));
    EXPECT_EQ(text(e.get(), "_rvaxFormulaPlainTextOfAbsorbedToken"), "");
    EXPECT_EQ(e->selection()->range(), (OBRange{1, 1}));
}

TEST_F(RVTTableTextEditingAccessibility, ArrowsThroughTheCompletionListSayTheChoiceOrThatItDidNotMove) {
    Ref<TAXFormulaEditor> e = formulaEditor();
    e->autocompleting = true;
    e->choices->count = 2;
    struct Case {
        uint64_t direction;
        const char* heard;
    };
    // With two choices the index goes 0 to 1, stays at 1 because 1 + 1 is not below 2, then
    // returns to 0. The rows depend on each other, so their order matters.
    const Case cases[] = {{1, "chose completion"}, {1, "stuck completion"}, {0, "chose completion"}};
    for (const Case& c : cases) {
        e->heard.clear();
        obSend<void>(e.get(), obSel("arrowKeyReceivedInDirection:withModifierKeys:"), c.direction, uint64_t(0));
        EXPECT_EQ(e->heard.back(), c.heard) << c.direction;
    }
    // The permission to speak a choice lasts for the arrow key's own call and is off again once it
    // returns.
    EXPECT_FALSE(obSend<bool>(e.get(), obSel("_rvaxAllowsDidUpdateSelectedChoiceForCompletionToken")));
    e->choices->count = 1;  // one choice: nothing to move through
    e->heard.clear();
    // The index stays at 0 here as well, yet "chose" is expected and not "stuck": with a single
    // choice, standing still is no failure.
    obSend<void>(e.get(), obSel("arrowKeyReceivedInDirection:withModifierKeys:"), uint64_t(1), uint64_t(0));
    EXPECT_EQ(e->heard, std::vector<std::string>{"chose completion"});
    obSend<void>(e.get(), obSel("didSelectChoice:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(e->heard.size(), 1u) << "a choice made outside the arrows is not said here";
}

TEST_F(RVTTableTextEditingAccessibility, TheTokenTheKeyboardInsertsIsMarkedMovingUntilItIsLeft) {
    Ref<TAXFormulaEditor> e = formulaEditor();
    Ref<TAXReferenceNode> blank = adopt(new TAXReferenceNode());
    blank->blank = true;
    // The cast holds because formulaEditor always fills completion with a TAXToken.
    static_cast<TAXToken*>(e->completion.get())->node = blank;
    obSend<void>(e.get(), obSel("p_startInsertingKeyboardReference"));
    EXPECT_TRUE(obSend<bool>(e->completion.get(), obSel("rvaxIsMovingReferenceToken")));
    obSend<void>(e.get(), obSel("p_modifyKeyboardReferenceInDirection:withModifierKeys:"), uint64_t(1), uint64_t(0));
    EXPECT_TRUE(obSend<bool>(e->completion.get(), obSel("rvaxIsMovingReferenceToken"))) << "the same token: unchanged";
    // The function clears the ivar, so the mark must be taken off the token that was held before
    // the call. As its node is blank, its deletion is reported too.
    obSend<void>(e.get(), obSel("endInsertingKeyboardReferenceLeavingActive:"), false);
    EXPECT_FALSE(obSend<bool>(e->completion.get(), obSel("rvaxIsMovingReferenceToken")));
    EXPECT_EQ(e->heard, std::vector<std::string>{"blank gone"}) << "the blank token left behind was deleted";

    // The second round changes two inputs, a node that is not blank and true for leaving active,
    // and expects silence.
    blank->blank = false;
    e->heard.clear();
    obSend<void>(e.get(), obSel("p_startInsertingKeyboardReference"));
    obSend<void>(e.get(), obSel("endInsertingKeyboardReferenceLeavingActive:"), true);
    EXPECT_TRUE(e->heard.empty()) << "a real reference stays";
}
