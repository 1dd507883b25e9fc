/*
 * Exercises the label through the geometry of the highlight it produces rather than through
 * pixels. The fixture switches fonts to fixed metrics, builds an annotation and a label, and draws
 * the label into an image context; drawing is what creates the highlight, which is then looked up
 * in the rendering controller by the annotation's uuid. Sizes, newline handling and font leading
 * are checked directly on the static methods, without drawing.
 */
#include "app/reader/annotations/views/DXHighlightedTextLabel.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "app/reader/annotations/views/DXHighlightContainerLayer.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "app/reader/annotations/views/DXHighlightedTextLabelTextView.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFParagraphStyle.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"

class DXHighlightedTextLabelTest : public DXAnnotationViewsTest {
protected:
    void SetUp() override {
        DXAnnotationViewsTest::SetUp();
        GFFont::setUsesTestMetrics(true);  // 14 points: 7 a unit, ascent 10.5, descent 3.5, leading 1.75
    }
    // The switch is static and would otherwise stay on for the tests that run after this one in
    // the same process.
    void TearDown() override {
        GFFont::setUsesTestMetrics(false);
        DXAnnotationViewsTest::TearDown();
    }
    // The first argument is the annotated part, the second the text around it; the second may be
    // left empty, and then the annotated part is the whole passage.
    Ref<DXAnnotation> passage(const std::string& selected, const std::string& around = {}) {
        Ref<DXAnnotation> a = annotation(DXAnnotationStyleYellow);
        a->setAnnotationSelectedText(selected);
        a->setAnnotationRepresentativeText(around);
        return a;
    }
    Ref<DXHighlightedTextLabel> label(GFSize size, bool highlight = true) {
        // Asynchronous generation is off, so the highlight can be read as soon as a draw returns.
        return DXHighlightedTextLabel::initWithFrame_generateHighlight_generateHighlightAsynchronously({{0, 0}, size},
                                                                                                       highlight, false);
    }
    // Calls the delegate method directly, so neither a window nor a display pass is needed; the
    // image context at scale 1 only gives the text somewhere to go.
    static void draw(DXHighlightedTextLabel* l) {
        UXGraphicsBeginImageContextWithOptions(l->bounds().size, false, 1);
        l->drawLabelInRect(l->bounds());
        UXGraphicsEndImageContext();
    }
    // Null when the last draw marked nothing, which several tests rely on. The label must have an
    // annotation, since its uuid is the key.
    static DXHighlight* drawnHighlight(DXHighlightedTextLabel* l) {
        return l->renderingController()->highlightWithData(l->annotation()->annotationUuid());
    }
};

TEST_F(DXHighlightedTextLabelTest, LongPassageShowsTheLinesThatFit) {
    // A synced passage of a megabyte: two lines of 20 units are laid out and marked, nothing more.
    std::string huge(1 << 20, 'x');
    // Every eighth character becomes a space, so words are 7 units long and each takes 8 × 7 = 56
    // points with its space; a line of 140 points therefore has places to break.
    for (size_t i = 7; i < huge.size(); i += 8) huge[i] = ' ';
    Ref<DXHighlightedTextLabel> l = label({140, 37});
    l->setAnnotation(passage(huge).get());
    draw(l.get());
    DXHighlight* h = drawnHighlight(l.get());
    ASSERT_TRUE(h);
    ASSERT_EQ(h->lines().size(), 2u);
    EXPECT_EQ(h->lines()[0]->fullLineRect(), (GFRect{{0, 0}, {140, 14}}));
    EXPECT_LE(GFRectGetMaxX(h->lines()[1]->currentLineRect()), 140);
    // The highlight is drawn over the text, 3 points up and 2 taller.
    EXPECT_EQ(h->lines()[0]->currentLineRect().origin.y, -3);
    EXPECT_EQ(h->lines()[0]->currentLineRect().size.height, 16);
    // The two lines belong to one highlight, not to one highlight each.
    EXPECT_EQ(l->renderingController()->dataHighlights().size(), 1u);
    GFSize size = DXHighlightedTextLabel::sizeForAnnotation_font_width_numberOfLines(l->annotation(), l->font().get(), 140, 2);
    EXPECT_LE(size.width, 140);
    EXPECT_EQ(size.height, 37);
}

TEST_F(DXHighlightedTextLabelTest, OnlyTheAnnotatedPartIsMarked) {
    Ref<DXHighlightedTextLabel> l = label({400, 37});
    l->setAnnotation(passage("marked", "plain marked rest").get());
    draw(l.get());
    DXHighlight* h = drawnHighlight(l.get());
    ASSERT_TRUE(h);
    ASSERT_EQ(h->lines().size(), 1u);
    // "plain " is 6 units before the marked word, which is itself 6 units long: at 7 points a unit
    // the highlight starts at 42 and is 42 wide. The words after it stay unmarked.
    EXPECT_EQ(h->lines()[0]->currentLineRect().origin.x, 6 * 7);
    EXPECT_EQ(h->lines()[0]->currentLineRect().size.width, 6 * 7);

    Ref<DXHighlightedTextLabel> none = label({400, 37});
    // Text without an annotated part is still a valid passage to draw, but it must leave no
    // highlight behind.
    Ref<DXAnnotation> unmarked = passage("");
    unmarked->setAnnotationRepresentativeText("only context");
    none->setAnnotation(unmarked.get());
    draw(none.get());
    EXPECT_EQ(drawnHighlight(none.get()), nullptr);
    // With neither annotated nor surrounding text there is nothing to measure, and the size is
    // zero rather than the height of an empty line.
    EXPECT_EQ(DXHighlightedTextLabel::sizeForAnnotation_font_width_numberOfLines(passage("").get(), nullptr, 100, 2),
              (GFSize{0, 0}));
}

TEST_F(DXHighlightedTextLabelTest, RightToLeftHighlightsHugTheRightEdge) {
    Ref<DXHighlightedTextLabel> l = label({300, 37});
    l->setAnnotation(passage("שלום עולם").get());
    draw(l.get());
    DXHighlight* h = drawnHighlight(l.get());
    ASSERT_TRUE(h);
    ASSERT_EQ(h->lines().size(), 1u);
    // The text is 4 + 1 + 4 = 9 characters, so the highlight is 63 points wide and runs from 237
    // to 300. Its width follows characters, not UTF-8 bytes, of which there are 17.
    EXPECT_EQ(GFRectGetMaxX(h->lines()[0]->currentLineRect()), 300);
    EXPECT_EQ(h->lines()[0]->currentLineRect().size.width, 9 * 7);
}

TEST_F(DXHighlightedTextLabelTest, BlankLinesCollapse) {
    // The input mixes a CR LF pair, runs of line feeds, a lone carriage return and a single line
    // feed; each of them must come out as exactly one line feed.
    Ref<GFAttributedString> s = GFAttributedString::make("a\r\n\n\nb\n\nc\rd\ne");
    DXHighlightedTextLabel::collapseNewlinesForMutableAttributedString(s.get());
    EXPECT_EQ(s->string(), "a\nb\nc\nd\ne");
}

TEST_F(DXHighlightedTextLabelTest, ThemeAndHighlightGeneration) {
    Ref<VXTheme> night = VXTheme::themeWithIdentifier("VXThemePageNight");
    ASSERT_TRUE(night);
    // With highlights turned off the background is clear instead of the theme's, yet the rendering
    // controller still receives the page theme.
    Ref<DXHighlightedTextLabel> plain = label({300, 37}, false);
    plain->setTheme(night.get());
    EXPECT_TRUE(plain->textView()->backgroundColor()->isEqual(UXColor::clearColor().get()));
    EXPECT_EQ(plain->renderingController()->pageTheme(), night->annotationPageTheme());
    plain->setAnnotation(passage("text").get());
    draw(plain.get());
    EXPECT_EQ(drawnHighlight(plain.get()), nullptr);

    Ref<DXHighlightedTextLabel> l = label({300, 37});
    l->setTheme(night.get());
    EXPECT_TRUE(l->textView()->backgroundColor()->isEqual(night->contentBackgroundColor().get()));
    EXPECT_TRUE(l->textColor()->isEqual(night->contentTextColor().get()));
    Ref<DXAnnotation> a = passage("text");
    l->setAnnotation(a.get());
    draw(l.get());
    ASSERT_TRUE(drawnHighlight(l.get()));
    l->setAnnotation(a.get());  // the same object: the highlight stays
    EXPECT_TRUE(drawnHighlight(l.get()));
    // A different annotation drops the old highlight at once, without waiting for the next draw.
    l->setAnnotation(passage("other").get());
    EXPECT_TRUE(l->renderingController()->dataHighlights().empty());
}

TEST_F(DXHighlightedTextLabelTest, LeadingAndSize) {
    Ref<UXFont> noLeading = UXFont::fontWithGFFont(GFFont::makeTestFont(20, {0.5, 0.75, 0.25, 0, 0.625, 0.5}));
    // The font has no leading of its own, so a fifth of its size is used: 20 / 5 = 4. The second
    // font brings 0.5 × 20 = 10, which is kept.
    EXPECT_DOUBLE_EQ(DXHighlightedTextLabel::adjustedLeadingForFont(noLeading.get()), 4);
    Ref<UXFont> tall = UXFont::fontWithGFFont(GFFont::makeTestFont(20, {0.5, 0.75, 0.25, 0.5, 0.625, 0.5}));
    EXPECT_DOUBLE_EQ(DXHighlightedTextLabel::adjustedLeadingForFont(tall.get()), 10);
    Ref<GFParagraphStyle> style = DXHighlightedTextLabel::createParagraphStyleForFont(noLeading.get());
    // Ascent 15, descent 5 and the adjusted leading of 4 add up to 24.
    EXPECT_DOUBLE_EQ(style->maximumLineHeight(), 24);
    // One short line of three: 3 × 17 high frame, the line's bottom at 51 − 10.5 − 3.5 = 37, plus 5 below.
    Ref<DXAnnotation> a = passage("short");
    // A null font measures like the 14 point one: 5 units × 7 = 35 wide. The width is that of the
    // text, not the 300 offered.
    EXPECT_EQ(DXHighlightedTextLabel::sizeForAnnotation_font_width_numberOfLines(a.get(), nullptr, 300, 3),
              (GFSize{35, 51 - 36 + 5}));
}
