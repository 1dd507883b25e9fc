/*
 * Checks the paragraph mapping from two sides. Some tests read a small XHTML body together with a
 * style sheet and then ask the finished storage for engine properties by number, so the values
 * they see already combine element defaults and CSS. Others call the mapping code directly,
 * filling a bare property map with defaults or building columns from a parsed declaration list.
 * The first kind goes through one fixture, which loads the sheet into the reader state, runs the
 * read and looks paragraphs up by a word of their text.
 */
#include "app/import/styles/PFXParagraphStyle.h"

#include "app/import/styles/PFXColumnStyle.h"
#include "app/import/styles/PFXStylesTesting.h"
#include "app/import/styles/PFXStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle+Defaults.h"
#include "platform/frameworks/rvreading/styles/RVSPropertySet.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVWPRuleOffset.h"
#include "platform/frameworks/rvreading/styles/RVWPTabs.h"

#include <gtest/gtest.h>

namespace {

struct Styled : pfxtest::HtmlRead {
    Styled(const std::string& css, const std::string& body) : pfxtest::HtmlRead(pfxtest::xhtml(body)) {
        // The sheet goes into the reader state before readWithState, because paragraph styles are
        // mapped while the body is being read.
        PFXStylesheet::readStylesheetFromStyleNodeContents_sourceURL_readerState(css, "OPS/c.xhtml", state.get());
        EXPECT_TRUE(pfxstyles::StyledDocument::shared()->readWithState(state.get()));
    }
    // Takes the paragraph holding the first occurrence of the word, so a test word must not turn
    // up earlier in the text, not even inside another word. A word that is missing, or a paragraph
    // without a style, gives a null value instead of failing here.
    OBValue value(const std::string& word, int32_t property) {
        const size_t at = storage->string().find(word);
        if (at == std::string::npos) return OBValue();
        Ref<RVSStyle> style = storage->paragraphStyleAtCharIndex_effectiveRange(at, nullptr);
        return style ? style->valueForProperty(property) : OBValue();
    }
};

TEST(PFXParagraphStyle, ElementDefaultsAndCss) {
    Styled doc(".m { margin-top: 4pt; text-align: center; hyphens: auto; page-break-before: always }"
               " .n { text-indent: -20pt } .o { margin-left: 30pt; text-indent: 10pt } .hide { display: none }"
               " .ls { line-height: 1.5 } .lm { line-height: 18pt; -folians-line-spacing-mode: min } .lp { line-height: 150% }",
               "<h1>Title</h1><p>plain</p><p class=\"m\">moved</p><p class=\"n\">hang</p><p class=\"o\">indent</p>"
               "<p class=\"hide\">gone</p><p class=\"ls\">one</p><p class=\"lm\">two</p><p class=\"lp\">three</p>");
    // The lookup of "one" further down relies on this too: were the hidden paragraph kept, the
    // search would stop inside "gone" and read the wrong style.
    EXPECT_EQ(doc.storage->string().find("gone"), std::string::npos);
    EXPECT_EQ(doc.value("Title", 17).doubleValue(), 32);
    EXPECT_TRUE(doc.value("Title", 19).boolValue());
    EXPECT_EQ(doc.value("Title", 87).doubleValue(), 20);
    EXPECT_EQ(doc.value("plain", 16).string(), "Times-Roman");
    EXPECT_EQ(doc.value("plain", 87).doubleValue(), 16);
    EXPECT_EQ(doc.value("moved", 87).doubleValue(), 4);  // the element's CSS wins over its defaults
    EXPECT_EQ(doc.value("moved", 86).intValue(), 2);
    EXPECT_EQ(doc.value("moved", 93).intValue(), 1);
    EXPECT_TRUE(doc.value("moved", 91).boolValue());
    // A negative indent is turned into a hanging one: -20pt leaves property 80 at 0 and puts 20 in
    // property 81, so neither value goes below zero.
    EXPECT_EQ(doc.value("hang", 81).doubleValue(), 20);
    EXPECT_EQ(doc.value("hang", 80).doubleValue(), 0);
    // Property 80 counts from the same edge as the margin, so the two lengths add up: 30 + 10 =
    // 40.
    EXPECT_EQ(doc.value("indent", 80).doubleValue(), 40);
    struct Spacing { const char* word; RVWPLineSpacingMode mode; double amount; };
    // A bare factor and a percentage end as the same relative amount (1.5 and 150% both give 1.5),
    // while a length keeps its points, here as a minimum because the sheet sets that mode.
    for (const Spacing& s : {Spacing{"one", RVWPLineSpacingModeRelative, 1.5}, Spacing{"two", RVWPLineSpacingModeMinimum, 18},
                             Spacing{"three", RVWPLineSpacingModeRelative, 1.5}}) {
        auto spacing = doc.value(s.word, 85).objectAs<RVWPLineSpacing>();
        ASSERT_TRUE(spacing) << s.word;
        EXPECT_EQ(spacing->mode(), s.mode) << s.word;
        EXPECT_DOUBLE_EQ(spacing->amount(), s.amount) << s.word;
    }
}

TEST(PFXParagraphStyle, BordersTabsAndDropCapsWithinBounds) {
    std::string manyTabs = ".t { tab-stops:";
    // Asks for 300 stops, 44 more than kMaximumTabs allows, with rising positions so that no two
    // coincide.
    for (int i = 1; i <= 300; ++i) manyTabs += " " + std::to_string(i) + "pt";
    manyTabs += " }";
    Styled doc(manyTabs + " .b { border-top: 2pt solid red; padding-top: 3pt } .x { border: 1pt dashed }"
               " .d { -folians-dropcap: 2 3 4pt } .dd { -folians-dropcap: 5000 3 4pt } .dn { -folians-dropcap: x 3 4pt }"
               " .none { tab-stops: none } .c { tab-stops: center '.' 20pt }",
               "<p class=\"t\">tabs</p><p class=\"b\">above</p><p class=\"x\">box</p><p class=\"d\">drop</p>"
               "<p class=\"dd\">huge</p><p class=\"dn\">word</p><p class=\"none\">empty</p><p class=\"c\">centre</p>");
    // Stops past the limit are dropped and the first part of the list survives as a usable value;
    // the declaration as a whole is not refused.
    EXPECT_EQ(doc.value("tabs", 84).objectAs<RVWPTabs>()->count(), PFXParagraphStyle::kMaximumTabs);
    // `none` must yield a tabs object with no entries, not a null value: the count is read
    // straight through the pointer.
    EXPECT_EQ(doc.value("empty", 84).objectAs<RVWPTabs>()->count(), 0u);
    auto centre = doc.value("centre", 84).objectAs<RVWPTabs>();
    // Alignment word, quoted leader and position together describe one stop, so three tokens must
    // not become three tabs.
    ASSERT_EQ(centre->count(), 1u);
    EXPECT_EQ(centre->tabAtIndex(0).alignment, RVWPTabAlignmentCenter);
    EXPECT_EQ(centre->tabAtIndex(0).leader, ".");
    // Property 98 tells which sides are ruled: a top border alone gives 1, and the `border`
    // shorthand on all four sides gives 4 below.
    EXPECT_EQ(doc.value("above", 98).intValue(), 1);
    // The 3pt of top padding is stored as the rule's vertical offset, apart from the 2pt stroke
    // width.
    EXPECT_EQ(doc.value("above", 101).objectAs<RVWPRuleOffset>()->dy(), 3);
    EXPECT_EQ(doc.value("above", 99).objectAs<RVDStroke>()->width(), 2);
    EXPECT_EQ(doc.value("box", 98).intValue(), 4);
    auto drop = doc.value("drop", 105).objectAs<RVWPDropCap>();
    ASSERT_TRUE(drop);
    // The three numbers of the declaration are read in order: 2 characters, 3 lines, 4pt of
    // padding.
    EXPECT_EQ(drop->characterCount(), 2u);
    EXPECT_EQ(drop->lineCount(), 3u);
    EXPECT_EQ(drop->spacing()->padding(), 4);
    // 5000 characters exceed kMaximumDropCapCount (1000), and the drop cap is then left out
    // altogether, not cut down to the limit.
    EXPECT_TRUE(doc.value("huge", 105).isNull());
    EXPECT_TRUE(doc.value("word", 105).isNull());  // a count that is no number, and the paragraph reads on
}

TEST(PFXParagraphStyle, DefaultsFillOnlyWhatTheMapLacks) {
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    // Seeds one property with a value of its own, so the fill can be seen to pass over it.
    ASSERT_TRUE(map->setFloatValue_forProperty(31.0, 17));
    PFXParagraphStyle::populateDefaultParagraphProperties(map.get());
    EXPECT_DOUBLE_EQ(map->floatValueForProperty(17), 31.0);  // the map's own value stays
    size_t defaults = 0;
    paragraphProperties()->enumeratePropertiesUsingBlock([&](int32_t property, bool*) {
        // The seeded property is left out of the tally and added back as the + 1 in the final
        // count.
        if (property == 17) return;
        bool nullMarker = false;
        const OBValue value = boxedDefaultValueForProperty(property, &nullMarker);
        // A null value has two meanings here: with the marker set, null is itself the engine's
        // default and must be stored; without it there is no default and the map must stay without
        // that property.
        if (value.isNull() && !nullMarker) {
            EXPECT_FALSE(map->containsProperty(property)) << property << " has no engine value to give";
            return;
        }
        ++defaults;
        EXPECT_TRUE(map->containsProperty(property)) << property;
        EXPECT_TRUE(map->objectForProperty(property) == value) << property;
    });
    EXPECT_GT(defaults, 10u);
    // Equal counts show that nothing beyond the enumerated paragraph properties was added to the
    // map.
    EXPECT_EQ(map->count(), defaults + 1);

    PFXParagraphStyle::populateDefaultParagraphProperties(nullptr);  // nothing to fill
    Ref<RVSPropertyMap> byName = RVSPropertyMap::make();
    // Makes the same call through the runtime by class and selector name, which fails if the
    // registered name and the method drift apart.
    obSend<void>(obClassNamed("PFXParagraphStyle"), obSel("populateDefaultParagraphProperties:"), static_cast<OBObject*>(byName.get()));
    bool nullMarker = false;
    const bool sizeHasDefault = !boxedDefaultValueForProperty(17, &nullMarker).isNull() || nullMarker;
    // This map started empty, so property 17 is filled as well, provided the engine has a default
    // or a null marker for it.
    EXPECT_EQ(byName->count(), defaults + (sizeHasDefault ? 1 : 0));
}

TEST(PFXColumnStyle, ColumnsAndPaddingFromCss) {
    struct Case { const char* css; uint64_t count; bool equal; std::vector<double> widths, gaps; };
    // The cases cover no CSS at all (one column), an ordinary gap, a gap too wide for the page
    // (90% comes out as 0.75) and a count past the limit (40 becomes 10).
    const Case cases[] = {
        {"", 1, true, {}, {}},
        {"-folians-column-count: 2; -folians-column-gap: 10%", 2, true, {0, 0}, {0.1}},
        {"-folians-column-count: 2; -folians-column-gap: 90%; -folians-column-width: 50% 50%", 2, false, {0.25, 0}, {0.75}},
        {"-folians-column-count: 40", 10, true, {}, {}},
    };
    for (const Case& c : cases) {
        Ref<RVWPColumns> columns =
            PFXColumnStyle::createColumnsWithPropertySet_readerState(pfxstyles::propertySetOfDeclarations(c.css).get(), nullptr);
        EXPECT_EQ(columns->columnCount(), c.count) << c.css;
        // Width equality and gaps are compared for 2 to 9 columns; the single column and the
        // capped case are checked by count alone.
        if (c.count > 1 && c.count < 10) {
            EXPECT_EQ(columns->equalWidth(), c.equal) << c.css;
            EXPECT_EQ(columns->gaps(), c.gaps) << c.css;
        }
    }
}

}  // namespace
