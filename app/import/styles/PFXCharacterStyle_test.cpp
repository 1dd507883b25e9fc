/*
 * Checks character styles and font mapping from end to end: a small XHTML body is read together
 * with its CSS, and the finished text storage is asked for the style over a given word. Styled
 * does the reading and the lookup; the tests then compare property values by their raw numbers,
 * the same ones the style code uses as keys. The last test leaves documents aside and fills the
 * font name cache directly.
 */
#include "app/import/styles/PFXCharacterStyle.h"

#include "app/import/styles/PFXStylesTesting.h"
#include "app/import/styles/PFXFont.h"
#include "app/import/styles/PFXStylesheet.h"
#include "platform/core/OBLocale.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A document read by the XHTML readers, its `style` element's CSS in the layout's cache first.
struct Styled : pfxtest::HtmlRead {
    // The stylesheet has to be in the reader state before the read starts, since styles are worked
    // out while the body is being read.
    Styled(const std::string& css, const std::string& body) : pfxtest::HtmlRead(pfxtest::xhtml(body)) {
        PFXStylesheet::readStylesheetFromStyleNodeContents_sourceURL_readerState(css, "OPS/c.xhtml", state.get());
        EXPECT_TRUE(pfxstyles::StyledDocument::shared()->readWithState(state.get()));
    }
    // The run style over the first character of `word`, or null.
    RVSStyle* styleAt(const std::string& word) {
        // Finds the first occurrence, even inside a longer word, so the bodies below use words
        // that do not appear earlier in the text.
        const std::string all = storage->string();
        const size_t at = all.find(word);
        return at == std::string::npos ? nullptr : storage->characterStyleAtCharIndex_effectiveRange(at, nullptr).get();
    }
    // Gives an empty value when the word or its style is missing, so a failed lookup shows up as a
    // failed expectation and not as a crash.
    OBValue value(const std::string& word, int32_t property) {
        RVSStyle* style = styleAt(word);
        return style ? style->valueForProperty(property) : OBValue();
    }
};

TEST(PFXCharacterStyle, ElementDefaultsCssAndTheParentsRunStyle) {
    Styled doc("span.r { color: red } .u { text-decoration: underline line-through } .n { text-decoration: underline none }"
               " .t { text-decoration: underline; -folians-underline-type: triple } .hide { display: none }",
               "<p><span class=\"r\">red <b>bold</b> <span class=\"u\">lines</span></span> <em>it</em> "
               "<span class=\"n\">none</span> <span class=\"t\">two</span> <span class=\"hide\">gone</span> "
               "<sup>up</sup> <code>mono</code></p>");
    EXPECT_EQ(doc.storage->string().find("gone"), std::string::npos);  // not displayed, not read
    auto red = doc.value("red", 18).objectAs<RVUColor>();
    // Stops the test here if the colour is missing, as the next line goes through the pointer.
    ASSERT_TRUE(red);
    EXPECT_EQ(red->redComponent(), 1);
    // Bold is the default of the `b` element; nothing in the CSS asks for it.
    EXPECT_TRUE(doc.value("bold", 19).boolValue());
    EXPECT_TRUE(doc.value("bold", 18).objectAs<RVUColor>());  // the span's colour goes on inside the b
    EXPECT_TRUE(doc.value("lines", 18).objectAs<RVUColor>());  // and inside a span with CSS of its own
    // One declaration with two values sets both lines, underline (22) and strikethrough (26).
    EXPECT_EQ(doc.value("lines", 22).intValue(), 1);
    EXPECT_EQ(doc.value("lines", 26).intValue(), 1);
    EXPECT_TRUE(doc.value("it", 20).boolValue());
    // The later "none" overwrites the 1 that "underline" had written. The 0 is an explicit value.
    EXPECT_EQ(doc.value("none", 22).intValue(), 0);
    // The type "triple" is drawn as a double line, code 2, in place of the plain 1.
    EXPECT_EQ(doc.value("two", 22).intValue(), 2);
    EXPECT_EQ(doc.value("up", 36).intValue(), 1);
    // 16 is the font name and 17 the size; `code` sets both without any CSS.
    EXPECT_EQ(doc.value("mono", 16).string(), "Courier");
    EXPECT_EQ(doc.value("mono", 17).doubleValue(), 13);
}

TEST(PFXCharacterStyle, ElementsOfOneChainShareOneStyle) {
    Styled doc(".k { color: blue }", "<p><span class=\"k\">one</span> <span class=\"k\">two</span> "
                                      "<span class=\"k\" style=\"color: red\">three</span></p>");
    // Needed before the comparison: two missing styles would be equal as null pointers.
    ASSERT_TRUE(doc.styleAt("one"));
    // Compares addresses, not contents: the second span must get the very object recorded for the
    // first.
    EXPECT_EQ(doc.styleAt("one"), doc.styleAt("two"));
    EXPECT_NE(doc.styleAt("one"), doc.styleAt("three"));  // a style attribute is not part of the chain
    EXPECT_EQ(doc.value("three", 18).objectAs<RVUColor>()->redComponent(), 1);
}

TEST(PFXCharacterStyle, SpacingShadowsVisibilityAndBounds) {
    Styled doc(".s { font-size: 16pt; letter-spacing: 2pt } .z { font-size: 0pt; letter-spacing: 2pt }"
               " .sh { text-shadow: 3px 4px } .sh2 { text-shadow: -3px -4px 2px } .h { color: blue; visibility: hidden }"
               " .v { visibility: visible } .caps { text-transform: uppercase; font-variant: small-caps }",
               "<p><span class=\"s\">spaced</span> <span class=\"z\">zero</span> <span class=\"sh\">shadow</span> "
               "<span class=\"sh2\">other</span> <span class=\"h\">hidden</span> <span class=\"v\">visible</span> "
               "<span class=\"caps\">caps</span> <big><big><big><big><big><big><big><big><big><big><big><big><big><big>"
               "<big><big><big><big><big><big><big><big><big><big><big><big><big><big><big><big><big><big><big><big>"
               "<big><big><big><big><big><big>huge</big></big></big></big></big></big></big></big></big></big></big>"
               "</big></big></big></big></big></big></big></big></big></big></big></big></big></big></big></big></big>"
               "</big></big></big></big></big></big></big></big></big></big></big></big></p>");
    // 2pt of spacing over a size of 16 is 2 / 16.
    EXPECT_DOUBLE_EQ(doc.value("spaced", 35).doubleValue(), 0.125);
    EXPECT_TRUE(doc.value("zero", 17).isNull());  // a size of 0 is not written: tracking is of the parent's 12
    EXPECT_DOUBLE_EQ(doc.value("zero", 35).doubleValue(), 2.0 / 12);
    auto shadow = doc.value("shadow", 40).objectAs<RVDShadow>();
    ASSERT_TRUE(shadow);
    // Offsets of 3 and 4 give a distance of 5; a px counts as one point here.
    EXPECT_NEAR(shadow->offset(), 5 * 72.0 / 72, 1e-9);
    // asin(4 / 5) is 53.13 degrees; 360 - 53.13 rounds to 307, and 360 - 307 is 53.
    EXPECT_EQ(shadow->angle(), 53);
    EXPECT_EQ(shadow->radius(), 0);
    auto other = doc.value("other", 40).objectAs<RVDShadow>();
    ASSERT_TRUE(other);
    // With both offsets negative, 180 - 53.13 rounds to 127, and 360 - 127 is 233.
    EXPECT_EQ(other->angle(), 233);
    EXPECT_EQ(other->radius(), 2);
    auto hidden = doc.value("hidden", 18).objectAs<RVUColor>();
    ASSERT_TRUE(hidden);
    // Hiding changes the alpha alone; the blue from the CSS has to survive.
    EXPECT_EQ(hidden->blueComponent(), 1);
    EXPECT_EQ(hidden->alphaComponent(), 0);
    // The span has no colour of its own, so this is the alpha of the black that visibility falls
    // back to.
    EXPECT_EQ(doc.value("visible", 18).objectAs<RVUColor>()->alphaComponent(), 1);
    // Both declarations write the same property; small-caps (2) is mapped after uppercase (1) and
    // wins.
    EXPECT_EQ(doc.value("caps", 21).intValue(), 2);
    // Starting at 12, 24 nested `big` elements already pass 900, as 12 times 1.2 to the 24th is
    // about 954. The lower limit shows that growth is not cut off early, the upper one that it
    // does stop.
    const double huge = doc.value("huge", 17).doubleValue();
    EXPECT_TRUE(std::isfinite(huge));
    EXPECT_LE(huge, PFXFont::kMaximumFontSize);
    EXPECT_GT(huge, 900);
}

TEST(PFXFont, ShorthandFamiliesAndTheFontElement) {
    Styled doc(".f { font: italic bold 12pt/14pt 'Nowhere Sans', serif } .g { font-family: 'Nowhere Sans', 'DejaVu Sans' }"
               " .m { font-family: monospace } .w { font-weight: 700 } .i { font-family: 'Nowhere ITC' }",
               "<p><span class=\"f\">short</span> <span class=\"g\">family</span> <span class=\"m\">mono</span> "
               "<span class=\"w\">weight</span> <span class=\"i\">itc</span> <font size=\"+2\">plus</font> "
               "<font size=\"-5\">minus</font> <font size=\"9\" color=\"#00f\" face=\" Nowhere Serif , x\">nine</font></p>");
    EXPECT_TRUE(doc.value("short", 20).boolValue());
    EXPECT_TRUE(doc.value("short", 19).boolValue());
    // The size is the part before the slash; 14pt is the line height.
    EXPECT_EQ(doc.value("short", 17).doubleValue(), 12);
    EXPECT_EQ(doc.value("short", 16).string(), "Nowhere Sans");  // only the first family
    // This expectation needs DejaVu Sans installed on the machine; the result is the font's name
    // without spaces.
    EXPECT_EQ(doc.value("family", 16).string(), "DejaVuSans");  // the first the system has
    EXPECT_EQ(doc.value("mono", 16).string(), "Courier");
    EXPECT_TRUE(doc.value("weight", 19).boolValue());
    // The trailing "ITC" is dropped from a family the system does not have.
    EXPECT_EQ(doc.value("itc", 16).string(), "Nowhere");
    EXPECT_EQ(doc.value("plus", 17).doubleValue(), 18);  // index 3 + 2 of the size table
    // 3 - 5 falls below the size table and is held at its smallest entry.
    EXPECT_EQ(doc.value("minus", 17).doubleValue(), 8);
    // An absolute 9 lies past the end of the table and gives its largest entry.
    EXPECT_EQ(doc.value("nine", 17).doubleValue(), 36);
    // The face list is cut at the comma and the spaces around the name are trimmed.
    EXPECT_EQ(doc.value("nine", 16).string(), "Nowhere Serif");
    EXPECT_EQ(doc.value("nine", 18).objectAs<RVUColor>()->blueComponent(), 1);
}

TEST(PFXFont, TheFontNameCacheIsBounded) {
    // Goes ten names past the limit, and each name must still resolve, with its "TT" removed, once
    // the cache is full.
    for (size_t i = 0; i < PFXFont::kMaximumCachedFontNames + 10; ++i)
        EXPECT_EQ(PFXFont::resolvedFontName(nullptr, "Book Face " + std::to_string(i) + " TT"), "Book Face " + std::to_string(i));
    // Names cached by earlier tests do not disturb this: the loop alone offers more names than the
    // cache may hold, so the count has to stand exactly at the limit.
    EXPECT_EQ(PFXFont::cachedFontNameCount(), PFXFont::kMaximumCachedFontNames);
    EXPECT_EQ(PFXFont::resolvedFontName(nullptr, "Past The Bound TT"), "Past The Bound");  // resolved, not kept
}

}  // namespace
