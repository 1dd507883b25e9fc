/*
 * Lays equations out through the reading engine's own canvas and asks the resulting reps for their
 * accessibility answers. The fixture wraps a source string and a small picture in an equation
 * info, displays it, and returns the rep that the canvas controller holds for it; the tests then
 * put questions to that rep by selector name. The fixture's info is the one from the latest
 * showEquation call, so a test that shows a second equation has moved on from the first. Expected
 * math dictionaries are composed by small builders and compared whole.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVWPEquationRep.h"
#include "platform/frameworks/rvreading/infos/RVWPEquationInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

namespace {

class RVWPEquationRepAccessibility : public RVWPTextAccessibilityTest {
protected:
    void SetUp() override {
        RVWPTextAccessibilityTest::SetUp();
        // SetUp runs before each test, but a function-local static is initialised once, so the
        // category is installed a single time per process. The comma expression exists to give
        // that static a value.
        static bool once = (RVAccessibilityInstallSafeCategories({"RVWPEquationRepAccessibility"}), true);
        (void)once;
    }
    // An 80 × 40 equation at (40, 120) whose picture has ink on its left quarter only, laid out by the engine.
    RVWPEquationRep* showEquation(std::string source) {
        // The hit test depends on these sizes: x = 10 falls on the 20 wide ink, x = 60 is clear
        // but still inside the 80 wide box, and x = 90 is past it.
        Ref<GFContext> bitmap = GFContext::makeBitmap(size_t(80), size_t(40));
        bitmap->setFillColorRGBA(0, 0, 0, 1);
        bitmap->fillRect({{0, 0}, {20, 40}});
        info = RVWPEquationInfo::makeWithContext_geometry_imageData_source(
            context(), RVDInfoGeometry::makeWithPosition_size_angle({40, 120}, {80, 40}),
            RVPData::makeWithData_filename_context(bitmap->makeImage()->pngData(), "equation.png", context()), std::move(source));
        icc()->setInfosToDisplay({info});
        icc()->layoutIfNeeded();
        OBTestPump::drain();
        // Null when there is no rep for the info or it is of another class, so callers assert on
        // the pointer before using it. They get a plain pointer and do not own the rep.
        return dynamic_cast<RVWPEquationRep*>(icc()->repForInfo(info.get()));
    }
    static std::string math(const char* body) { return std::string("<math xmlns='http://www.w3.org/1998/Math/MathML'>") + body + "</math>"; }
    Ref<RVWPEquationInfo> info;
};

OBValue dict(std::initializer_list<std::pair<const std::string, OBValue>> entries) { return OBValue::dictionary(entries); }
// AXMType is listed first on purpose: the structure test also compares the first key of this outer
// dictionary.
OBValue row(OBArray children) { return dict({{"AXMType", "Row"}, {"AXMChildren", OBValue(std::move(children))}}); }
// Numbers use this builder too, since mn elements are expected as identifiers. The style key is
// left out entirely when there is none, because a dictionary with an extra key would not compare
// equal.
OBValue identifier(const char* text, const char* style = nullptr) {
    OBValue d = dict({{"AXMType", "Identifier"}, {"AXMContent", text}});
    if (style) d.set("AXMFontStyle", style);
    return d;
}
// Stands for an absent part, such as the subscript of an msup, and is a dictionary without entries
// rather than a null value.
OBValue empty() { return OBValue(OBDictionary()); }

}  // namespace

TEST_F(RVWPEquationRepAccessibility, EachMathMLStructureBecomesItsMathDictionary) {
    struct Case {
        const char* mathml;  // inside <math>
        OBValue expected;
    };
    // The outer row is the math element itself, so even a lone mi arrives inside one. Less obvious
    // rows: maction keeps its first child (7, not y), mpadded gives a dictionary with children but
    // no AXMType, and mlongdiv puts its first child in Term1 and the other two in AXMChildren. An
    // operator carries its text as UTF-8 and again as a 16-bit unit, so the arrow is both E2 86 92
    // and 0x2192.
    const Case cases[] = {
        {"<mi>x</mi>", row({identifier("x", "StyleItalic")})},
        {"<mfrac><mi>x</mi><mn>2</mn></mfrac>",
         row({dict({{"AXMType", "Fraction"}, {"Term1", identifier("x", "StyleItalic")}, {"Term2", identifier("2")}, {"AXMOperator", empty()}})})},
        {"<mfrac bevelled='true'><mn>1</mn><mn>2</mn></mfrac>",
         row({dict({{"AXMType", "Fraction"}, {"Term1", identifier("1")}, {"Term2", identifier("2")},
                    {"AXMOperator", dict({{"AXMType", "Operator"}, {"AXMContent", "/"}, {"AXMUnichar", OBValue(uint16_t('/'))}})}})})},
        {"<mover><mi mathvariant='bold'>v</mi><mo>&#x2192;</mo></mover>",
         row({dict({{"AXMType", "UnderOver"}, {"AXMBaseObject", identifier("v", "StyleBold")},
                    {"AXMOverObject", dict({{"AXMType", "Operator"}, {"AXMContent", "\xE2\x86\x92"}, {"AXMUnichar", OBValue(uint16_t(0x2192))}})},
                    {"AXMUnderObject", empty()}})})},
        {"<maction actiontype='toggle'><mn>7</mn><mi>y</mi></maction>", row({identifier("7")})},
        {"<msup><mi>x</mi><mn>2</mn></msup>",
         row({dict({{"AXMType", "SubSuperScript"}, {"AXMBaseObject", identifier("x", "StyleItalic")}, {"AXMSubscriptObject", empty()},
                    {"AXMSuperscriptObject", identifier("2")}})})},
        {"<msqrt><mn>4</mn></msqrt>",
         row({dict({{"AXMType", "RootOperation"}, {"AXMRadicandObject", identifier("4")}, {"AXMRootIndexObject", empty()}})})},
        {"<mstyle><mtext>for all</mtext></mstyle><mspace/>",
         row({dict({{"AXMType", "Row"}, {"AXMChildren", OBArray{dict({{"AXMType", "Text"}, {"AXMContent", "for all"}})}}}),
              dict({{"AXMType", "Space"}})})},
        {"<mpadded><mi>z</mi></mpadded>", row({dict({{"AXMChildren", OBArray{identifier("z", "StyleItalic")}}})})},
        {"<mtable><mtr><mtd><mn>1</mn></mtd></mtr></mtable>",
         row({dict({{"AXMType", "Table"},
                    {"AXMChildren", OBArray{dict({{"AXMType", "TableRow"},
                                                  {"AXMChildren", OBArray{dict({{"AXMType", "TableCell"}, {"AXMChildren", OBArray{identifier("1")}}})}}})}}})})},
        {"<mlongdiv><mn>3</mn><mn>4</mn><mn>12</mn></mlongdiv>",
         row({dict({{"AXMType", "LongDivision"}, {"Term1", identifier("3")}, {"AXMChildren", OBArray{identifier("4"), identifier("12")}}})})},
        {"<mfenced><mi>a</mi></mfenced>", row({dict({{"AXMType", "Fenced"}, {"AXMChildren", OBArray{identifier("a", "StyleItalic")}}})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mathml);
        // A new info is made for each case, so a dictionary kept with an earlier equation's rep
        // cannot answer for this one.
        RVWPEquationRep* rep = showEquation(math(c.mathml));
        ASSERT_NE(rep, nullptr);
        const OBValue first = ask<OBValue>(rep, "accessibilityMathEquation");
        EXPECT_EQ(first, c.expected) << first.description();
        EXPECT_EQ(std::string(first.dictionary().begin()->first), std::string(c.expected.dictionary().begin()->first)) << "AXMType comes first";
        const OBValue again = ask<OBValue>(rep, "accessibilityMathEquation");
        // Compares identity, not content. Even the first answer has to be the kept dictionary,
        // which is why accessibilityMathEquation reads the value back after storing it instead of
        // returning the one it built.
        EXPECT_EQ(again.sharedStorage(), first.sharedStorage()) << "the same dictionary object, kept with the rep";
        EXPECT_EQ(ask<OBValue>(rep, "rvaxMathEquationRepresentation").sharedStorage(), first.sharedStorage());
    }
}

TEST_F(RVWPEquationRepAccessibility, TheEquationIsOneMathElementWithItsSourceAndNoLabel) {
    const std::string source = math("<mfrac><mi>x</mi><mn>2</mn></mfrac>");
    RVWPEquationRep* rep = showEquation(source);
    ASSERT_NE(rep, nullptr);
    EXPECT_TRUE(ask<bool>(rep, "isAccessibilityElement"));
    // The whole mask is compared rather than one bit, so an inherited trait slipping in would fail
    // here.
    EXPECT_EQ(ask<uint64_t>(rep, "accessibilityTraits"), RVAccessibilityTraitMathEquation) << "the math trait alone, not the image's";
    // Pins the bit itself, 4398046511104. The cast matters, since shifting a 32-bit one by 42 is
    // undefined.
    EXPECT_EQ(RVAccessibilityTraitMathEquation, uint64_t(1) << 42);
    EXPECT_EQ(ask<std::string>(rep, "accessibilityLabel"), "");
    EXPECT_TRUE(ask<bool>(rep, "rvaxShouldExposeAsAttachmentToken"));
    EXPECT_EQ(ask<Ref<OBObject>>(rep, "_axEquation").get(), info->equation());
    EXPECT_EQ(ask<std::string>(rep, "accessibilityMathMLSource"), source);

    // A TeX equation has no tree: an empty dictionary and no source.
    rep = showEquation("\\frac{x}{2}");
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(ask<Ref<OBObject>>(rep, "_axEquation").get(), nullptr);
    // With no equation object the converter is handed a null node, and the answer is expected to
    // be an empty dictionary, not a null value.
    EXPECT_EQ(ask<OBValue>(rep, "accessibilityMathEquation"), empty());
    EXPECT_EQ(ask<std::string>(rep, "accessibilityMathMLSource"), "");
}

TEST_F(RVWPEquationRepAccessibility, UnderTheScreenReaderTheWholeBoxIsHitNotOnlyTheInk) {
    RVWPEquationRep* rep = showEquation(math("<mi>x</mi>"));
    ASSERT_NE(rep, nullptr);
    struct Case {
        bool screenReader;
        GFPoint point;  // natural
        bool hit;
    };
    // Points are relative to the rep, not the page: the box starts at (40, 120), yet (10, 20) lies
    // inside it.
    const Case cases[] = {
        {false, {10, 20}, true}, {false, {60, 20}, false},  // the engine's own answer: the ink only
        {true, {10, 20}, true},  {true, {60, 20}, true},  {true, {90, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + (c.screenReader ? " with the screen reader" : " without"));
        // Set before the question because containsPoint looks at the controller's state on each
        // call, which lets one rep serve both modes.
        UXAccessibilityStatus::setScreenReaderRunning(c.screenReader);
        EXPECT_EQ(rep->containsPoint(c.point), c.hit);
    }
}

TEST_F(RVWPEquationRepAccessibility, AnEquationInsideTextIsOfferedAsAnAttachmentToken) {
    showText("Halve  now");
    RVWPEquationRep* equation = showEquation(math("<mfrac><mi>x</mi><mn>2</mn></mfrac>"));
    ASSERT_NE(equation, nullptr);
    // Index 6 lies between the two spaces of the text: the attachment character takes it and the
    // second space moves to 7. The token is looked up at the same index below.
    text->insertAttachment_atCharIndex(RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context(), info, false).get(), 6);
    icc()->setInfosToDisplay({box, info});
    icc()->layoutIfNeeded();
    OBTestPump::drain();
    // Both reps are fetched again, since the canvas has been given a new set of infos and laid out
    // since the earlier pointers were taken.
    rep = dynamic_cast<RVWPRep*>(static_cast<RVWPShapeRep*>(icc()->repForInfo(box.get()))->containedRep());
    equation = dynamic_cast<RVWPEquationRep*>(icc()->repForInfo(info.get()));
    ASSERT_NE(rep, nullptr);
    ASSERT_NE(equation, nullptr);
    const OBValue value = ask(rep, "rvaxSubstringInStorageWithRange:", text->range());
    auto attributed = value.objectAs<UXAccessibilityAttributedString>();
    ASSERT_NE(attributed, nullptr) << words(value);
    // The token's value must be the equation's rep itself, so that a reader coming from the text
    // can go on to its math dictionary.
    EXPECT_EQ(attributed->attributeAtIndex(std::string(RVAccessibilityTokenAttachment), 6).object().get(), equation);
    EXPECT_EQ(ask<OBValue>(equation, "accessibilityMathEquation")["AXMChildren"][0]["AXMType"].stringValue(), "Fraction");
}
