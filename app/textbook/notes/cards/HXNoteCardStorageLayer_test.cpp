/*
 * Checks the text body of a study card from outside: the font size and centring chosen for
 * different text lengths, the cut at the picture limits, the copying of ranges with their colours
 * repaired, and the natural alignment in both interface directions. The fixture switches the fonts
 * to fixed test metrics, so line counts follow from word counts, and its body helper makes a
 * styled layer with a frame, ready to be laid out.
 */
#include "HXNoteCardStorageLayer.h"

#include "HXNoteCardLayoutContext.h"
#include "HXNoteCardShapeLayout.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapContextCreate.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

namespace {

// Text in a book of its own, on the test font (each unit half the font size wide).
class HXNoteCardStorageLayerTest : public UXToolkitTest {
protected:
    // The switch is global to the fonts, so TearDown must turn it off again or later tests would
    // measure with it.
    void SetUp() override { GFFont::setUsesTestMetrics(true); }
    void TearDown() override {
        GFFont::setUsesTestMetrics(false);
        UXToolkitTest::TearDown();
    }
    Ref<HXNoteCardStorageLayer> body(const std::string& text) {
        Ref<HXNoteCardStorageLayer> layer = HXNoteCardStorageLayer::make();
        layer->setLayoutContext(HXNoteCardLayoutContext::make().get());
        layer->setText_context(text, context.get());
        layer->setFontFamily_textColor_underlineColor_characterSpacing_lineSpacingMode_lineSpacingAmount_alignment(
            "Sans", RVUColor::blackColor().get(), nullptr, 0, 0, 1.0, 4);
        // The frame gives the layout its width; the picture is not drawn until a test measures or
        // lays out.
        layer->setFrame({{0, 0}, {779, 446}});
        return layer;
    }
    static std::string words(size_t count) {
        std::string s;
        for (size_t i = 0; i < count; ++i) s += "word ";
        return s;
    }

    // Members are built in the order declared, so the context must stay above the root that is
    // made from it.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
};

// Short texts grow until they fill their step's lines and are centred; ten lines or more stay at 35 points
// from the top.
TEST_F(HXNoteCardStorageLayerTest, FontSizeFollowsTheFitTable) {
    struct Case { size_t words; double size; bool centred; };
    // Each case lands on a different step. At text scale 1 and 50 points a word with its space
    // takes 5 * 25 = 125 points, six fit into 779, and nine words make the two lines that step
    // asks for.
    for (Case c : {Case{1, 60, true}, Case{9, 50, true}, Case{20, 40, true}, Case{40, 35, true}, Case{400, 35, false}}) {
        Ref<HXNoteCardStorageLayer> layer = body(words(c.words));
        // Measuring draws the picture, and the layout after it places the sublayer, which the
        // frame checks below depend on.
        const GFSize fit = layer->sizeThatFits({779, 446});
        layer->layoutIfNeeded();
        EXPECT_EQ(layer->renderedFontSize(), c.size) << c.words << " words";
        EXPECT_EQ(layer->centerVertically(), c.centred) << c.words << " words";
        EXPECT_GT(layer->numberOfLines(), 0u);
        EXPECT_GE(fit.height, 446) << "a body is at least as tall as the card's body area";
        if (c.centred) EXPECT_GT(layer->imageLayer()->frame().origin.y, 0) << c.words;
        else EXPECT_EQ(layer->imageLayer()->frame().origin.y, 0);
        EXPECT_FALSE(GFRectIsNull(layer->textFrame()));
    }
}

// A note from sync may be of any length: its picture stops at the drawing layer's limits and the text past
// them is not drawn.
TEST_F(HXNoteCardStorageLayerTest, AHugeNoteIsCutAtTheImageLimits) {
    Ref<HXNoteCardStorageLayer> layer = body(words(14000));
    layer->layoutIfNeeded();
    const double scale = UXScreen::mainScreen() ? UXScreen::mainScreen()->scale() : 1;
    EXPECT_GT(layer->imageSize().height, 446);
    // The picture size is in layer points, so the screen scale turns it into the pixels that the
    // limit counts.
    EXPECT_LE(layer->imageSize().height * scale, kRVDBitmapMaximumDimension);
    EXPECT_TRUE(layer->imageLayer()->contents());
    // The bound works out at about 13364 points. It fails if render keeps lines that start below
    // the cut.
    EXPECT_LT(layer->textFrame().size.height, 14000.0 / 44 * 42) << "lines past the picture are not kept";
}

TEST_F(HXNoteCardStorageLayerTest, RangesPastTheEndMoveBackAndLightTextTurnsDark) {
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVSStyle> paragraph = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
    // A grey of 0.9 has luminance 0.9, above the 0.5 from which text is darkened.
    paragraph->setValue_forProperty(OBValue(Ref<OBObject>(RVUColor::colorWithWhite_alpha(0.9, 1))), 18);
    Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context.get(), "Highlighted words in the book", RVWPStorageKindBody, sheet.get(), paragraph.get());
    Ref<RVSStyle> marked = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Mark", nullptr, false);
    // The mark sets a fill but no text colour, so a colour found on the copy later can only come
    // from the removal of the fill.
    marked->setValue_forProperty(OBValue(Ref<OBObject>(RVUColor::colorWithRed_green_blue_alpha(1, 1, 0, 1))), 37);
    storage->setCharacterStyle_range(marked.get(), {0, 11});

    Ref<HXNoteCardStorageLayer> layer = HXNoteCardStorageLayer::make();
    OBAssertionCapture capture;
    // The text has 29 characters, so only 9 are left after position 20. The range keeps its 15
    // characters and moves back to start at 14.
    layer->setStorage_range(storage.get(), {20, 15});
    EXPECT_TRUE(capture.contains("Annotation out of range for storage."));
    ASSERT_TRUE(layer->storage());
    EXPECT_EQ(layer->storage()->length(), 15u) << "the length is kept when it fits";

    // This range fits and covers just the marked word, so the copy carries both the light
    // paragraph colour and the fill.
    layer->setStorage_range(storage.get(), {0, 11});
    // Setting a size also repairs the colours in the copy's styles, so they can be checked without
    // drawing anything.
    layer->setFontSize(30);
    const double dark = double(26 / 255.0f);
    Ref<RVUColor> shown = layer->storage()->paragraphStyleAtParIndex_effectiveRange(0, nullptr)->valueForProperty(18).objectAs<RVUColor>();
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->gfColor()->rgba().red, dark, 1e-6) << "light text is drawn dark";
    // A copy without a character style at its start skips these checks; the paragraph's colour has
    // been checked already.
    if (Ref<RVSStyle> c = layer->storage()->characterStyleAtCharIndex_effectiveRange(0, nullptr)) {
        EXPECT_TRUE(c->valueForProperty(37).isNull()) << "the highlight fill is dropped";
        Ref<RVUColor> text = c->valueForProperty(18).objectAs<RVUColor>();
        ASSERT_TRUE(text);
        EXPECT_NEAR(text->gfColor()->rgba().green, dark, 1e-6);
    }
}

}  // namespace

namespace {

TEST_F(HXNoteCardStorageLayerTest, NaturalAlignmentFollowsTheLayoutDirection) {
    // The direction is read from the global defaults, so the test writes there and has to remove
    // the key at the end, or the right-to-left setting would reach later tests.
    Ref<OBUserDefaults> global = OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain));
    // The constructor is protected, so the instance comes from the factory registered under the
    // class name.
    Ref<HXNoteCardShapeLayout> layout = obCast<HXNoteCardShapeLayout>(OBRegistry::shared().classNamed("HXNoteCardShapeLayout")->makeInstance());
    ASSERT_TRUE(layout);
    for (auto [direction, natural] : {std::pair{"leftToRight", 0}, std::pair{"rightToLeft", 1}}) {
        global->setObject(OBValue(direction), "UXUserInterfaceLayoutDirection");
        // The method does not use its argument, so null will do. A failed expectation lets the
        // loop go on, so the key is still removed.
        EXPECT_EQ(layout->naturalAlignmentForTextLayout(nullptr), natural) << direction;
    }
    global->removeObjectForKey("UXUserInterfaceLayoutDirection");
}

}  // namespace
