#include "app/accessibility/engine/text/RVWPMathEquationConverter.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/frameworks/formulon/FormulonMathMLMAction.h"
#include "platform/frameworks/formulon/FormulonMathMLMNumber.h"
#include "platform/frameworks/formulon/FormulonMathMLMRow.h"

#include <gtest/gtest.h>

namespace {

// A row holding a row … levels deep, around one number.
Ref<FormulonMathMLNode> nestedRows(size_t levels) {
    Ref<FormulonMathMLNode> inner = FormulonMathMLMNumber::make();
    for (size_t i = 0; i < levels; ++i) {
        Ref<FormulonMathMLMRow> r = FormulonMathMLMRow::make();
        r->mChildren = {inner};
        inner = r;
    }
    return inner;
}

}  // namespace

TEST(RVWPMathEquationConverter, TreesPastTheBoundsGiveNoDictionaryAndAreLogged) {
    using C = RVWPMathEquationConverter;
    RVAccessibilityValidationCapture capture;
    EXPECT_EQ(C::dictionaryForNode(nullptr), OBValue(OBDictionary())) << "no node: an empty dictionary";
    // The root is level 0: 256 rows put the number at level 256.
    EXPECT_TRUE(C::dictionaryForNode(nestedRows(C::kMaximumDepth).get()).isDictionary());
    EXPECT_TRUE(capture.lines.empty());
    EXPECT_TRUE(C::dictionaryForNode(nestedRows(C::kMaximumDepth + 1).get()).isNull());
    EXPECT_TRUE(capture.logged("more than 256 levels"));

    Ref<FormulonMathMLMRow> wide = FormulonMathMLMRow::make();
    wide->mChildren.assign(C::kMaximumNodes - 1, FormulonMathMLMNumber::make());
    EXPECT_EQ(C::dictionaryForNode(wide.get())["AXMChildren"].count(), C::kMaximumNodes - 1);
    wide->mChildren.push_back(FormulonMathMLMNumber::make());
    EXPECT_TRUE(C::dictionaryForNode(wide.get()).isNull());
    EXPECT_TRUE(capture.logged("more than 100000 nodes"));

    // A chain of actions counts against the bound as well.
    Ref<FormulonMathMLNode> chain = FormulonMathMLMNumber::make();
    for (size_t i = 0; i <= C::kMaximumNodes; ++i) {
        Ref<FormulonMathMLMAction> a = FormulonMathMLMAction::make();
        a->mExpression = chain;
        chain = a;
    }
    EXPECT_TRUE(C::dictionaryForNode(chain.get()).isNull());
    // Free the chain from its far end, not by recursion.
    while (auto* a = dynamic_cast<FormulonMathMLMAction*>(chain.get())) chain = Ref<FormulonMathMLNode>(a->mExpression);
}
