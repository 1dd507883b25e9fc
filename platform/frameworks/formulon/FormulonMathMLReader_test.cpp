/*
 * Tests the reader through equationFromSource and looks at the trees by key path, so the
 * registered class and ivar names are checked along with the parsing. A table of snippets covers
 * the node kinds; the other tests cover the root row, elements cut out of a page, refused sources
 * and the limits on depth and count. Refusals are told apart by what OBLogCapture records: markup
 * that is refused leaves a log line, other text leaves none.
 */
#include "platform/frameworks/formulon/FormulonMathMLReader.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/formulon/FormulonEquation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives an empty value when no equation comes back, so nothing is read through a null reference.
OBValue expressionOf(const std::string& source) {
    Ref<FormulonEquation> e = FormulonMathMLReader::equationFromSource(source);
    return e ? obValueForKeyPath(e.get(), "root.mExpression") : OBValue();
}

// The object test comes first, as an empty value has no object whose class could be asked for.
bool isKind(const OBValue& v, const char* name) { return v.isObject() && obIsKindOfClass(v.objectPointer(), obClassNamed(name)); }

// The first child of the root row.
OBValue first(const std::string& source) { return obValueForKey(expressionOf(source), "mChildren")[0]; }

// With mrow and 2 this gives math, two rows and the identifier, four levels deep: the depth is
// levels + 2.
std::string nested(const char* element, size_t levels) {
    std::string s = "<math>";
    for (size_t i = 0; i < levels; ++i) s += std::string("<") + element + ">";
    s += "<mi>x</mi>";
    for (size_t i = 0; i < levels; ++i) s += std::string("</") + element + ">";
    return s + "</math>";
}

}  // namespace

TEST(FormulonMathMLReader, EachElementBecomesItsNodeKindWithItsParts) {
    struct Case {
        const char* source;  // inside <math>
        const char* kind;
        const char* key;  // a key path under the node, and what it reads as a string
        const char* expected;
    };
    // Numbers are expected as text because the loop compares stringValue: the plus sign reads 43.
    // The mspace case reads an empty string, and semantics yields the identifier itself with no
    // node around it.
    const Case cases[] = {
        {"<mi>x</mi>", "FormulonMathMLMIdentifier", "schemataFontStyling.scriptVariant", "3"},
        {"<mi>sin</mi>", "FormulonMathMLMIdentifier", "schemataFontStyling.scriptVariant", "0"},
        {"<mi mathvariant='bold'>v</mi>", "FormulonMathMLMIdentifier", "schemataFontStyling.scriptVariant", "2"},
        {"<mn> 42 </mn>", "FormulonMathMLMNumber", "schemataTokenString", "42"},
        {"<mo>+</mo>", "FormulonMathMLMOperator", "operatorUnicharOrNul", "43"},
        {"<mo>&#x2212;</mo>", "FormulonMathMLMOperator", "operatorUnicharOrNul", "8722"},
        {"<mo>sin</mo>", "FormulonMathMLMOperator", "operatorUnicharOrNul", "0"},
        {"<mfrac><mi>x</mi><mn>2</mn></mfrac>", "FormulonMathMLMFraction", "mSecond.schemataTokenString", "2"},
        {"<mfrac bevelled='true'><mn>1</mn><mn>2</mn></mfrac>", "FormulonMathMLMFraction", "operatorCore.schemataTokenString", "/"},
        {"<msup><mi>x</mi><mn>2</mn></msup>", "FormulonMathMLMSuperscript", "schemataSuperscript.schemataTokenString", "2"},
        {"<msub><mi>a</mi><mi>i</mi></msub>", "FormulonMathMLMSubscript", "schemataSubscript.schemataTokenString", "i"},
        {"<msubsup><mi>x</mi><mn>1</mn><mn>2</mn></msubsup>", "FormulonMathMLMSubsuperscript", "schemataSuperscript.schemataTokenString", "2"},
        {"<mover><mi>x</mi><mo>^</mo></mover>", "FormulonMathMLMOver", "schemataOver.schemataTokenString", "^"},
        {"<munder><mi>lim</mi><mi>n</mi></munder>", "FormulonMathMLMUnder", "schemataUnder.schemataTokenString", "n"},
        {"<munderover><mo>&#x2211;</mo><mn>0</mn><mi>n</mi></munderover>", "FormulonMathMLMUnderover", "schemataOver.schemataTokenString", "n"},
        {"<msqrt><mi>x</mi><mo>+</mo><mn>1</mn></msqrt>", "FormulonMathMLMSqrt", "schemataRadicand.mChildren.@count", "3"},
        {"<mroot><mi>x</mi><mn>3</mn></mroot>", "FormulonMathMLMRoot", "schemataIndex.schemataTokenString", "3"},
        {"<mstyle><mi>x</mi></mstyle>", "FormulonMathMLMStyle", "mChild.schemataTokenString", "x"},
        {"<mpadded><mi>x</mi></mpadded>", "FormulonMathMLMPadded", "mChild.schemataTokenString", "x"},
        {"<mtext>green  apples</mtext>", "FormulonMathMLMText", "mContent.mChildren.@count", "2"},
        {"<mspace width='1em'/>", "FormulonMathMLMSpace", "schemataTokenString", ""},
        {"<mfenced><mi>a</mi><mi>b</mi></mfenced>", "FormulonMathMLMFenced", "mChildren.@count", "2"},
        {"<mtable><mtr><mtd><mn>1</mn></mtd><mtd><mn>2</mn></mtd></mtr></mtable>", "FormulonMathMLMTable", "mChildren.@count", "1"},
        {"<mstack><msrow><mn>1</mn></msrow><mscarries/><msgroup/></mstack>", "FormulonMathMLMStack", "mChildren.@count", "3"},
        {"<mlongdiv><mn>3</mn><mn>4</mn><mn>12</mn></mlongdiv>", "FormulonMathMLMLongDivision", "mStack.mChildren.@count", "2"},
        {"<maction actiontype='toggle' selection='2'><mi>a</mi><mn>7</mn></maction>", "FormulonMathMLMAction", "mExpression.schemataTokenString", "7"},
        {"<semantics><mi>y</mi><annotation encoding='TeX'>y</annotation></semantics>", "FormulonMathMLMIdentifier", "schemataTokenString", "y"},
        {"<menclose><mi>x</mi></menclose>", "FormulonMathMLMRow", "mChildren.@count", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // The children of math are always put in a row, so first finds the snippet's node at index
        // 0.
        const OBValue node = first(std::string("<math xmlns='http://www.w3.org/1998/Math/MathML'>") + c.source + "</math>");
        // ASSERT ends the test at the first wrong kind, since the key path below belongs to the
        // expected class; the message names the class found.
        ASSERT_TRUE(isKind(node, c.kind)) << (node.isObject() ? obClassNameOf(node.objectPointer()) : "none");
        // The suffix .@count is 7 characters long; it is cut off and the value left is counted.
        // For the square root case schemataRadicand.mChildren has 3 items, compared as the text 3.
        const std::string path = c.key;
        const OBValue value = path.ends_with(".@count") ? OBValue(int64_t(obValueForKeyPath(node, path.substr(0, path.size() - 7)).count()))
                                                        : obValueForKeyPath(node, path);
        EXPECT_EQ(value.stringValue(), c.expected);
    }
}

TEST(FormulonMathMLReader, TheRootIsARowAndTheSourceIsKept) {
    // Here the prefix is declared, so the parser itself splits it from the names; the next test
    // has one that is not.
    const std::string source = "<m:math xmlns:m='http://www.w3.org/1998/Math/MathML'><m:mi>x</m:mi><m:mo>=</m:mo><m:mn>1</m:mn></m:math>";
    Ref<FormulonEquation> e = FormulonMathMLReader::equationFromSource(source);
    ASSERT_TRUE(e);
    // The kept source must equal the input exactly, prefixes included, not a text rebuilt from the
    // tree.
    EXPECT_EQ(obValueForKey(e.get(), "mSource").data().toString(), source);
    const OBValue row = obValueForKeyPath(e.get(), "root.mExpression");
    ASSERT_TRUE(isKind(row, "FormulonMathMLMRow"));
    EXPECT_EQ(obValueForKey(row, "mChildren").count(), 3u);
}

TEST(FormulonMathMLReader, ABooksMathElementCutOutOfItsPageIsRead) {
    // Cut out of its page, an element keeps a prefix whose declaration stayed on an ancestor, and entities as
    // character references.
    for (const char* source : {"<m:math><m:mfrac><m:mi>x</m:mi><m:mn>2</m:mn></m:mfrac></m:math>",
                               "<?xml version='1.0' encoding='UTF-8'?>\n<math display='block'><mfrac><mi>x</mi><mn>2</mn></mfrac></math>",
                               "\xEF\xBB\xBF  <math><mfrac><mi>x</mi><mn>2</mn></mfrac></math>"}) {
        // The sources differ in how they open: an undeclared prefix, an XML declaration, and a
        // byte-order mark followed by blanks. Each must give the same fraction.
        SCOPED_TRACE(source);
        const OBValue fraction = first(source);
        ASSERT_TRUE(isKind(fraction, "FormulonMathMLMFraction"));
        EXPECT_EQ(obValueForKeyPath(fraction, "mFirst.schemataTokenString").string(), "x");
    }
}

TEST(FormulonMathMLReader, WhatIsNotMathMLOrTooLargeGivesNoEquation) {
    struct Case {
        std::string source;
        const char* logged;  // none: quietly
    };
    // The last source has 6 + 1048576 + 7 = 1048589 bytes, 13 over the bound, so it is refused
    // before it is parsed.
    const Case cases[] = {
        {"\\frac{x}{2}", nullptr},
        {"", nullptr},
        {"x / 2", nullptr},
        {"<math><mi>x</mi>", "cannot be read"},
        {"<svg><text>x</text></svg>", "not <math>"},
        {"<math><mi>&unknownentity;</mi></math>", "cannot be read"},
        {nested("mrow", FormulonMathMLReader::kMaximumDepth + 10), nullptr},  // refused by the parser or the walk
        {"<math>" + std::string(FormulonMathMLReader::kMaximumSourceLength, ' ') + "</math>", "bytes is over"},
    };
    for (const Case& c : cases) {
        // Cut short, as the last source is over a million characters long.
        SCOPED_TRACE(c.source.substr(0, 40));
        // Made anew for each case, so that the records of one case cannot satisfy the next.
        OBLogCapture log;
        EXPECT_FALSE(FormulonMathMLReader::equationFromSource(c.source));
        // Where a text is given, the log must contain it. Otherwise a source that does not open as
        // markup must leave the log empty, and one that does must log something, whatever the
        // wording.
        if (c.logged) EXPECT_TRUE(log.contains(c.logged));
        else if (!c.source.starts_with("<")) EXPECT_TRUE(log.records().empty());
        else EXPECT_FALSE(log.records().empty());
    }
}

// Each bound is tried at the last size that passes and the first that fails, so a comparison that
// is off by one shows.
TEST(FormulonMathMLReader, TheBoundsHoldAtTheirEdges) {
    // Depth: the math element and 254 rows hold the identifier at level 256.
    EXPECT_TRUE(FormulonMathMLReader::equationFromSource(nested("mrow", FormulonMathMLReader::kMaximumDepth - 2)));
    {
        // With 255 rows the identifier would be at level 257. The test asks only for some log
        // line, so either the parser or the walk may be the one to refuse.
        OBLogCapture log;
        EXPECT_FALSE(FormulonMathMLReader::equationFromSource(nested("mrow", FormulonMathMLReader::kMaximumDepth - 1)));
        EXPECT_FALSE(log.records().empty());
    }
    // Elements: the math element and its tokens.
    auto flat = [](size_t tokens) {
        // Each token takes 10 bytes, so 100000 of them inside math make 1000013 bytes, under the
        // length bound of 1048576. The count is therefore what refuses the source, not its size.
        std::string s = "<math>";
        for (size_t i = 0; i < tokens; ++i) s += "<mn>1</mn>";
        return s + "</math>";
    };
    // 99999 tokens and the math element make exactly 100000 elements.
    EXPECT_TRUE(FormulonMathMLReader::equationFromSource(flat(FormulonMathMLReader::kMaximumNodes - 1)));
    // Opened after the passing call, so it covers the refused one alone.
    OBLogCapture log;
    EXPECT_FALSE(FormulonMathMLReader::equationFromSource(flat(FormulonMathMLReader::kMaximumNodes)));
    EXPECT_TRUE(log.contains("more than 100000 elements"));
}
