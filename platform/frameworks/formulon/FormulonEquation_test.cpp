/*
 * Builds a small equation tree by hand and reads it back through key-value coding, then runs a set
 * of accessibility validation rows against the registered classes. The tree is made with the
 * classes' own make() and direct field writes, so no MathML is parsed. What is tested is the
 * registrations: key names, parent classes and the kinds of value the keys give.
 */
#include "platform/frameworks/formulon/FormulonEquation.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/formulon/FormulonMathMLMFenced.h"
#include "platform/frameworks/formulon/FormulonMathMLMFraction.h"
#include "platform/frameworks/formulon/FormulonMathMLMIdentifier.h"
#include "platform/frameworks/formulon/FormulonMathMLMNumber.h"
#include "platform/frameworks/formulon/FormulonMathMLMOver.h"
#include "platform/frameworks/formulon/FormulonMathMLMRow.h"
#include "platform/frameworks/formulon/FormulonMathMLMText.h"
#include "platform/ui/accessibility/UXAccessibilityValidationTesting.h"

#include <gtest/gtest.h>

namespace {

// Works for a class that has a static make() and the two token fields, so identifiers and numbers
// share it. The result keeps its exact class, and converts to a node Ref when assigned to a term.
template <class Token>
Ref<Token> token(std::string text, int32_t variant) {
    Ref<Token> t = Token::make();
    t->schemataTokenString = std::move(text);
    // A new token has no styling object, so one must be made before the variant is written through
    // it.
    t->schemataFontStyling = FormulonMathMLFontStyling::make();
    t->schemataFontStyling->scriptVariant = variant;
    return t;
}

// x / 2, then "apples" over nothing: a row of a fraction and an over-script.
Ref<FormulonEquation> equation() {
    Ref<FormulonMathMLMFraction> fraction = FormulonMathMLMFraction::make();
    fraction->mFirst = token<FormulonMathMLMIdentifier>("x", 3);
    fraction->mSecond = token<FormulonMathMLMNumber>("2", 0);
    Ref<FormulonMathMLMText> text = FormulonMathMLMText::make();
    text->mContent = FormulonMathMLTokenContent::make();
    // The words stay separate strings here; schemataTokenString of this text node is left empty.
    text->mContent->mChildren = {"green", "apples"};
    Ref<FormulonMathMLMOver> over = FormulonMathMLMOver::make();
    // Just the base is set, so the scripts stay null for the test to find.
    over->schemataBase = text;
    Ref<FormulonMathMLMRow> row = FormulonMathMLMRow::make();
    row->mChildren = {fraction, over};
    Ref<FormulonEquation> e = FormulonEquation::make();
    e->root = FormulonMathMLMath::make();
    e->root->mExpression = row;
    const std::string source = "<math><mfrac><mi>x</mi><mn>2</mn></mfrac></math>";
    // The bytes are set apart from the tree: the source holds the fraction alone, while the tree
    // also has the text.
    e->mSource = OBData(source.data(), source.size());
    return e;
}

}  // namespace

// Keys are looked up by string at run time, so a renamed ivar or a wrong registered parent shows
// here even though the C++ still compiles.
TEST(FormulonEquation, TheTreeReadsByKeyAsTheEquationCategoryReadsIt) {
    Ref<FormulonEquation> e = equation();
    OBValue row = obValueForKeyPath(e.get(), "root.mExpression");
    ASSERT_TRUE(row.isObject());
    EXPECT_TRUE(obIsKindOfClass(row.objectPointer(), obClassNamed("FormulonMathMLMRow")));
    OBValue children = obValueForKey(row, "mChildren");
    // Stops the test on a wrong count, because the indexing below needs both elements.
    ASSERT_EQ(children.array().size(), 2u);

    OBObject* fraction = children.array()[0].objectPointer();
    EXPECT_TRUE(obIsKindOfClass(fraction, obClassNamed("FormulonMathMLBinaryNode")));
    EXPECT_EQ(obValueForKeyPath(fraction, "mFirst.schemataTokenString").string(), "x");
    EXPECT_EQ(obValueForKeyPath(fraction, "mFirst.schemataFontStyling.scriptVariant").intValue(), 3);
    // An unset node reference reads as null by key.
    EXPECT_TRUE(obValueForKey(fraction, "operatorCore").isNull());

    OBObject* over = children.array()[1].objectPointer();
    EXPECT_TRUE(obIsKindOfClass(over, obClassNamed("FormulonMathMLMUnderover")));
    EXPECT_TRUE(obValueForKey(over, "schemataUnder").isNull());
    OBValue words = obValueForKeyPath(over, "schemataBase.mContent.mChildren");
    ASSERT_EQ(words.array().size(), 2u);
    EXPECT_EQ(words.array()[1].string(), "apples");

    OBValue source = obValueForKey(e.get(), "mSource");
    ASSERT_TRUE(source.isData());
    // The 48 bytes are 13 for the two opening tags, 10 for the x element, 10 for the 2 element and
    // 15 for the closing tags.
    EXPECT_EQ(source.data().size(), 48u);
    // By-name factories give empty nodes.
    EXPECT_TRUE(obClassNamed("FormulonMathMLMFenced")->makeInstance());
}

TEST(FormulonEquation, TheTextbookValidationRowsPass) {
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(UXAccessibilityPreferenceDomain));
    defaults->setBool(true, "ReportValidationErrors");
    using C = UXValidationCheck;
    // The first four rows ask for mChildren on classes that register no ivars themselves; the key
    // belongs to their parent, FormulonMathMLListNode. They therefore depend on the parent named
    // in those registrations.
    std::vector<std::string> reports = UXValidationRun::run({
        {C::IvarType, "FormulonMathMLMRow", "mChildren", "OBArray"},
        {C::IvarType, "FormulonMathMLMTable", "mChildren", "OBArray"},
        {C::IvarType, "FormulonMathMLMFenced", "mChildren", "OBArray"},
        {C::IvarType, "FormulonMathMLMStack", "mChildren", "OBArray"},
        {C::IvarType, "FormulonEquation", "mSource", "OBData"},
        {C::KindOf, "FormulonMathMLMStyle", "FormulonMathMLUnaryNode"},
    });
    defaults->setBool(false, "ReportValidationErrors");
    // The first report is read only when there is one, since indexing an empty vector is
    // undefined.
    EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports[0]);
}
