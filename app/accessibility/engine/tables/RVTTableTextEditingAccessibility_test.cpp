// The formula tokens' categories, which no list installs here, tried on stand-in attachments registered under the
// engine's names.
#include "app/accessibility/engine/tables/RVTTableAccessibilityTesting.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/storage/RVWPAttachment.h"

#include <limits>

namespace {

class TAXToken : public RVWPAttachment {
public:
    explicit TAXToken(RVPObjectContext* context) : RVWPAttachment(context) {}
    std::string plain, completion;
    OBRange prefix{uint64_t(std::numeric_limits<int64_t>::max()), 0};
    Ref<OBObject> node;
    std::string formulaPlainText() const { return plain; }
    std::string completionText() const { return completion; }
    OBRange prefixRange() const { return prefix; }
    Ref<OBObject> expressionNode() const { return node; }
};

class TAXCompletionToken : public TAXToken {
public:
    using TAXToken::TAXToken;
};

class TAXFunctionNode : public OBObject {
public:
    std::string plain;
    std::string formulaPlainText() const { return plain; }
};

class TAXFunctionEndNode : public OBObject {
public:
    Ref<OBObject> function;
    Ref<OBObject> functionNode() const { return function; }
};

void registerTestClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAXToken, RVWPAttachment>("RVTWPTokenAttachment")
            .exposed("formulaPlainText", &TAXToken::formulaPlainText)
            .exposed("completionText", &TAXToken::completionText)
            .exposed("prefixRange", &TAXToken::prefixRange)
            .exposed("expressionNode", &TAXToken::expressionNode);
        r.def<TAXCompletionToken, TAXToken>("RVTCompletionToken");
        r.def<TAXFunctionNode, OBObject>("RVTFunctionNode").exposed("formulaPlainText", &TAXFunctionNode::formulaPlainText);
        r.def<TAXFunctionEndNode, OBObject>("RVTFunctionEndNode").exposed("functionNode", &TAXFunctionEndNode::functionNode);
        RVAccessibilityInstallSafeCategories({"RVWPAttachmentAccessibility", "RVTWPTokenAttachmentAccessibility", "RVTCompletionTokenAccessibility"});
        return true;
    }();
    (void)once;
}

class RVTTableTextEditingAccessibility : public RVTTableAccessibilityTest {
protected:
    void SetUp() override {
        RVTTableAccessibilityTest::SetUp();
        registerTestClasses();
    }
    Ref<TAXToken> token() { return adopt(new TAXCompletionToken(context.get())); }
};

TEST_F(RVTTableTextEditingAccessibility, ACompletionTokenSpeaksThePartOfItsTextTheTypingCovers) {
    Ref<TAXToken> t = token();
    t->completion = "SUM(range)";
    EXPECT_EQ(text(t.get(), "rvaxCompletionPrefixText"), "SUM(range)") << "no prefix range: all of it";
    t->prefix = {0, 3};
    EXPECT_EQ(text(t.get(), "rvaxCompletionPrefixText"), "SUM");
    RVAccessibilityValidationCapture capture;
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
    end->function = function;
    t->node = end;
    t->plain = ")";
    function->plain = "SUM(";
    EXPECT_EQ(text(t.get(), "rvaxLabel"), "end of SUM");
    function->plain = "(";
    EXPECT_EQ(text(t.get(), "rvaxLabel"), ")") << "nothing left of the function's text: the token's own";
    EXPECT_EQ(obSend<OBValue>(t.get(), obSel("rvaxRoleDescription")).stringValue(), "");
    t->node = function;
    EXPECT_EQ(obSend<OBValue>(t.get(), obSel("rvaxRoleDescription")).stringValue(), "function");
}

}  // namespace
