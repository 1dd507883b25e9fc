/*
 * Checks how a shape that holds text presents itself to the screen reader: the shape is ignored,
 * gives its contained text rep as the focused element, and still answers a summary of its own. The
 * fixture installs the shape categories once, and showBox builds a storage, wraps it in a shape
 * info, lays it out and looks up the two reps. A test has to call showBox before it reads shape or
 * rep, and another call replaces both. The second test follows an optional hook that is added to
 * the shape class at run time.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"

namespace {

class RVWPShapeRepAccessibility : public RVWPTextAccessibilityTest {
protected:
    void SetUp() override {
        RVWPTextAccessibilityTest::SetUp();
        // A function-local static, so the categories are installed by the first test's SetUp and
        // not again by the later ones in the same process.
        static bool once = (RVAccessibilityInstallSafeCategories({"RVWPShapeRepAccessibility", "RVWPShapeInfoAccessibility"}), true);
        (void)once;
    }
    // The text in a box of a text box's style, or of a plain shape's, laid out by the engine.
    void showBox(std::string_view string, bool textBox) {
        Ref<RVDShapeStyle> style = textBox ? Ref<RVDShapeStyle>(RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(
                                                 context(), "Text Box", nullptr, false))
                                           : RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), "Shape", nullptr, false);
        text = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context(), string, RVWPStorageKindTextBox, RVSStylesheet::makeWithContext_canCullStyles(context(), false).get(), nullptr);
        box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context(), RVDInfoGeometry::makeWithPosition_size_angle(kBoxOrigin, kBoxSize), style, text);
        icc()->setInfosToDisplay({box});
        icc()->layoutIfNeeded();
        OBTestPump::drain();
        // The lookup comes after layout and the pump, so that the reps they produce can be found
        // for this info.
        shape = icc()->repForInfo(box.get());
        // A missing shape leaves rep null as well, which is why the tests assert shape before they
        // use either pointer.
        rep = shape ? static_cast<RVWPShapeRep*>(shape)->containedRep() : nullptr;
    }
    RVDRep* shape = nullptr;
};

}  // namespace

TEST_F(RVWPShapeRepAccessibility, TheShapeStepsBackForItsTextRepAndSpeaksAsATextBoxOrAShape) {
    struct Case {
        const char* text;
        bool textBox;
        const char* summaryFormat;
    };
    // The same words appear with both styles, so only the style can account for the different
    // summary format. The empty row and the row with "%@ %d" check that neither missing text nor
    // format marks in the text disturb the summary.
    const Case cases[] = {
        {"Read the guide online", true, "rep.summary.textbox.formatter"},
        {"Read the guide online", false, "rep.summary.shape.formatter"},
        {"", true, "rep.summary.textbox.formatter"},
        {"%@ %d stays as written", true, "rep.summary.textbox.formatter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(c.textBox ? " in a text box" : " in a shape"));
        showBox(c.text, c.textBox);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(rep, nullptr);
        EXPECT_TRUE(ask<bool>(shape, "rvaxIsIgnored"));
        EXPECT_FALSE(ask<bool>(shape, "isAccessibilityElement"));
        EXPECT_EQ(ask<Ref<OBObject>>(shape, "rvaxFocusedElement").get(), rep) << "the text rep is the element";
        EXPECT_EQ(ask<Ref<OBObject>>(shape, "rvaxContainedRep").get(), rep);
        Ref<OBObject> info = ask<Ref<OBObject>>(shape, "rvaxInfo");
        EXPECT_EQ(info.get(), box.get());
        EXPECT_EQ(ask<bool>(info.get(), "rvaxIsTextBox"), c.textBox);
        EXPECT_EQ(ask<Ref<OBObject>>(info.get(), "rvaxContainedStorage").get(), text.get());
        EXPECT_EQ(ask<std::string>(info.get(), "rvaxShapeString"), c.text);
        EXPECT_EQ(ask<std::string>(shape, "rvaxShapeString"), c.text);
        EXPECT_EQ(ask<std::string>(shape, "rvaxPlaceholderDescription"), "");
        // The summary of a text box is filled with its text, that of a plain shape with its type
        // description. "Read the guide online" is therefore part of the first row's summary, while
        // the second row's is built from what rvaxShapeTypeDescription answers.
        const std::string filling = c.textBox ? std::string(c.text) : rvaxTextSendEither(shape, "rvaxShapeTypeDescription", "").stringValue();
        EXPECT_EQ(ask<std::string>(shape, "rvaxSummaryDescription"),
                  obStringWithFormat(RVAccessibilityLocalizedString(c.summaryFormat), filling));
        EXPECT_EQ(ask<std::string>(rep, "accessibilityValue"), c.text) << "the text rep reads the text";
    }
}

TEST_F(RVWPShapeRepAccessibility, BeginningToEditTheTextTellsAShapeThatTakesTheOptionalCall) {
    showBox("Read the guide online", true);
    ASSERT_NE(shape, nullptr);
    ask<void>(shape, "willBeginEditingContainedRep");  // nothing answers the optional call: nothing more happens
    // Static because the method below is a lambda turned into a plain function pointer, which
    // cannot capture a local vector.
    static std::vector<OBObject*> told;
    // The method goes on the class, not on this one shape, and nothing here takes it off again, so
    // shapes in later tests of the same process answer the call too.
    static bool added = obClassNamed("RVWPShapeRep")->addMethod(
        obSel("rvaxShapeRepWillBeginEditingContainedRep:"), obImpFromFunction(+[](OBObject*, OBSel, Ref<OBObject> s) { told.push_back(s.get()); }));
    ASSERT_TRUE(added);
    told.clear();
    ask<void>(shape, "willBeginEditingContainedRep");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], shape);
    rep->becameSelected();
    EXPECT_TRUE(ask<bool>(rep, "accessibilityActivate"));
    EXPECT_EQ(told.size(), 2u) << "activating the text rep begins editing through its shape";
    EXPECT_TRUE(ask<bool>(rep, "rvaxIsEditing"));
}
