/*
 * Checks the textbook storage against small fakes: annotations with a style number and a range, a
 * source that hands them over and counts interest calls, and a dark theme. Each fake registers
 * itself with OBRegistry before its first object is made, and the fixture builds storages from the
 * context, stylesheet and body style of RVWPLayoutTest. The tests then call the run filter, font
 * scale, string search, context and word functions directly, and one of them lays text out to see
 * the scale in a line's width.
 */
#include "HXWPStorage.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"

#include <gtest/gtest.h>

namespace {

// An annotation as the annotation model gives it: a style number and a storage range.
class TAnnotation : public OBObject {
public:
    static Ref<TAnnotation> make(int64_t style, OBRange range) {
        // The static's initializer runs on the first call only, so the class is registered once
        // however many annotations a test makes, and before the first of them exists.
        static bool once = [] {
            OBRegistry::shared()
                .def<TAnnotation, OBObject>("TAnnotation")
                .exposed("annotationStyle", &TAnnotation::annotationStyle)
                .exposed("annotationStorageRange", &TAnnotation::annotationStorageRange);
            return true;
        }();
        (void)once;
        auto a = adopt(new TAnnotation());
        a->style = style;
        a->range = range;
        return a;
    }
    int64_t annotationStyle() { return style; }
    OBRange annotationStorageRange() { return range; }
    int64_t style = 0;
    OBRange range;
};

// Ignores the range it is asked for and returns the whole list, so the storage itself has to cope
// with ranges outside its text. The interest count goes up and down by one per call and is back at
// 0 when the two calls balance.
class TAnnotationSource : public OBObject, public HXWPAnnotationSource {
public:
    static Ref<TAnnotationSource> make() {
        static bool once = [] {
            OBRegistry::shared().def<TAnnotationSource, OBObject>("TAnnotationSource").adopts("HXWPAnnotationSource");
            return true;
        }();
        (void)once;
        return adopt(new TAnnotationSource());
    }
    void addInterest(OBObject*) override { ++interests; }
    void removeInterest(OBObject*) override { --interests; }
    std::vector<Ref<OBObject>> annotationsForRange(OBRange) override { return annotations; }
    std::vector<Ref<OBObject>> annotations;
    int interests = 0;
};

// A night theme: light text on black.
class TNightTheme : public HXThemeProvider {
public:
    static Ref<TNightTheme> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TNightTheme, HXThemeProvider>("TNightTheme")
                .dispatched("backgroundColor", &TNightTheme::impl_background)
                .dispatched("textColor", &TNightTheme::impl_text);
            return true;
        }();
        (void)once;
        return adopt(new TNightTheme());
    }
    Ref<RVUColor> impl_background() { return RVUColor::blackColor(); }
    Ref<RVUColor> impl_text() { return RVUColor::colorWithRed_green_blue_alpha(0.9, 0.9, 0.9, 1); }
};

class HXWPStorageTest : public RVWPLayoutTest {
protected:
    // A new storage on the fixture's context for each call, so a test can hold several with
    // different texts.
    Ref<HXWPStorage> textbookStorage(std::string_view text) {
        return HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context.get(), text, RVWPStorageKindBody,
                                                                                   sheet.get(), body.get());
    }
    OBDictionary attributesWithColor(const Ref<GFColor>& color) {
        OBDictionary a;
        a.set(std::string(GFForegroundColorAttributeName), OBValue(color));
        return a;
    }
};

}  // namespace

TEST_F(HXWPStorageTest, HighlightsCutRunsAtTheirEdgesAndHostileRangesAreIgnored) {
    auto s = textbookStorage(std::string(100, 'a'));
    auto source = TAnnotationSource::make();
    source->annotations = {TAnnotation::make(1, {40, 20}), TAnnotation::make(6, {10, 5}),   // underline: no split
                           TAnnotation::make(2, {90, 50}), TAnnotation::make(2, {OBNotFound - 1, 10})};  // past the text
    // The list is filled before the source is attached, as no later call in this test announces a
    // change.
    s->setAnnotationSource(source.get());
    EXPECT_EQ(source->interests, 1);
    struct Case { OBRange run, cut; };
    // The first run stops at 40, where the style 1 highlight starts, and not at 10, the edge of
    // style 6. The run from 40 stops at the highlight's end, 40 + 20 = 60. The run from 60 is not
    // cut at 90, so a range that runs past the text (90 + 50 = 140 of 100) is left out whole, not
    // clipped. The run at 45 lies inside the highlight and meets no edge.
    const Case cases[] = {{{0, 100}, {0, 40}}, {{40, 60}, {40, 20}}, {{60, 40}, {60, 40}}, {{45, 5}, {45, 5}}};
    for (const auto& c : cases) {
        // The filter shortens the range it is given in place, so each case works on a copy.
        OBRange r = c.run;
        s->createFilteredGlyphlineAttributes_effectiveRange_filterDelegate({}, &r, nullptr);
        EXPECT_EQ(r, c.cut) << c.run.location;
    }
    // Detaching must both give back the interest and empty the ranges, or runs would still be cut
    // at highlights of a source that is gone.
    s->setAnnotationSource(nullptr);
    EXPECT_EQ(source->interests, 0);
    EXPECT_TRUE(s->annotationRanges().empty());
}

TEST_F(HXWPStorageTest, FlowScaleWidensLinesAndUnreadableColoursAreReplacedOnADarkTheme) {
    auto s = textbookStorage("aaaa");
    s->setUsesApplicationFontScaling(true);
    s->setFontSize(7);
    auto m = manager(s.get());
    auto target = RVWPBoxTarget::makeWithSize({100, 100});
    m->layoutIntoTarget_withLayoutState_outSync(target.get(), nullptr, nullptr);
    // Four glyphs come to 4 * 0.5 * 8 = 16 without scaling; step 7 multiplies that by 1.39, which
    // gives 22.24.
    EXPECT_DOUBLE_EQ(lines(*target)[0].width, 4 * 0.5 * 8 * 1.39);
    s->setFontSize(uint64_t(99));  // a step from a file is clamped into the table
    OBRange whole = s->range();
    EXPECT_DOUBLE_EQ(s->filteredGlyphlineAttributesFontScaleEffectiveRange_filterDelegate(&whole, nullptr), 3.4);

    // The theme goes on the document root of the storage's own context; nothing hands it to the
    // storage directly.
    auto root = HXDocumentRoot::makeWithContext(context.get());
    root->setThemeProvider(TNightTheme::make());
    struct Case { Ref<GFColor> color; bool replaced; };
    // Against black, the dark grey has a luminance of about 0.02 and so a contrast of only about
    // 1.4 to 1, while yellow reaches about 19.6 to 1.
    const Case cases[] = {{GFColor::makeRGB(0, 0, 0), true},          // black always
                          {GFColor::makeRGB(0.15, 0.15, 0.15), true}, // too little contrast on black
                          {GFColor::makeRGB(1, 1, 0), false}};
    for (const auto& c : cases) {
        OBRange r = s->range();
        OBDictionary out = s->createFilteredGlyphlineAttributes_effectiveRange_filterDelegate(attributesWithColor(c.color), &r, nullptr);
        Ref<GFColor> got = out[GFForegroundColorAttributeName].objectAs<GFColor>();
        // Compares object identity, not components: a colour that is kept must come back as the
        // very object that went in.
        EXPECT_EQ(got.get() != c.color.get(), c.replaced);
    }
    // With the theme off, even black on the black background passes through.
    s->setApplyTheme(false);
    OBRange r = s->range();
    auto black = GFColor::makeRGB(0, 0, 0);
    EXPECT_EQ(s->createFilteredGlyphlineAttributes_effectiveRange_filterDelegate(attributesWithColor(black), &r, nullptr)
                  [GFForegroundColorAttributeName].objectAs<GFColor>(), black);
}

TEST_F(HXWPStorageTest, ClosestMatchIgnoresCaseAndPrefersForwardOnATie) {
    struct Case { const char* text; const char* needle; const char* left; const char* right; uint64_t start; OBRange match; };
    // In the second case both matches lie 3 away from start 3, at 0 and at 6, and the later one
    // wins. In the third, both "cat" have " dog" after them, so the distance from 9 decides: 1 for
    // the match at 8, 9 for the one at 0. A needle longer than the text and one that does not
    // occur both give OBInvalidRange.
    const Case cases[] = {
        {"one two three four", "TWO", nullptr, nullptr, 0, {4, 3}},
        {"ab xx ab", "ab", nullptr, nullptr, 3, {6, 2}},
        {"cat dog cat dog", "cat", nullptr, " dog", 9, {8, 3}},
        {"cat dog cat dog", "dog", "cat ", nullptr, 0, {4, 3}},
        {"short", "much longer text", nullptr, nullptr, 0, OBInvalidRange},
        {"abc", "zz", nullptr, nullptr, 1, OBInvalidRange},
    };
    for (const auto& c : cases) {
        auto s = textbookStorage(c.text);
        // An empty string and no context are different arguments, so the pointer is passed only
        // when the case has a context.
        std::string left = c.left ? c.left : "", right = c.right ? c.right : "";
        EXPECT_EQ(s->closestMatchForString_leftContext_rightContext_startCharIndex(c.needle, c.left ? &left : nullptr,
                                                                                   c.right ? &right : nullptr, c.start),
                  c.match) << c.text << " / " << c.needle;
    }
    // A start of OBNotFound is a caller's error: it is reported exactly once and still gives a
    // result, the invalid range.
    OBAssertionCapture capture;
    EXPECT_EQ(textbookStorage("abc")->closestMatchForString_leftContext_rightContext_startCharIndex("a", nullptr, nullptr, OBNotFound),
              OBInvalidRange);
    EXPECT_EQ(capture.reports().size(), 1u);
}

TEST_F(HXWPStorageTest, ContextStringsStayInsideTheTextAndWordsAreCounted) {
    auto s = textbookStorage("alpha beta gamma delta");
    std::string prefix, suffix;
    // The selection is "gamma", at 11 to 15, so the prefix is all of the text before 11 and the
    // suffix all of it from 16.
    s->contextualStringsForSelection_prefix_suffix({11, 5}, &prefix, &suffix);
    EXPECT_EQ(prefix, "alpha beta ");
    EXPECT_EQ(suffix, " delta");
    EXPECT_EQ(s->wordCountInRange(s->range()), 4u);
    EXPECT_EQ(s->wordCountInRange({OBNotFound, 3}), 0u);

    auto two = textbookStorage("one two three four five\nsix seven eight nine ten");
    // The marker text tells strings that were left alone from strings that were set to empty.
    std::string p2 = "unset", s2 = "unset";
    two->contextualStringsForSelection_prefix_suffix({4, 44}, &p2, &s2);  // nine words over two paragraphs
    EXPECT_EQ(p2, "unset");
    EXPECT_EQ(s2, "unset");
    auto big = textbookStorage(std::string(400, 'x'));
    // One word in one paragraph, but 257 characters long: the length alone is enough for the
    // prefix to be left alone.
    big->contextualStringsForSelection_prefix_suffix({0, 257}, &p2, &s2);
    EXPECT_EQ(p2, "unset");
    EXPECT_EQ(HXRangeByTrimmingWhitespace(textbookStorage("  ab  ").get(), {0, 6}), (OBRange{2, 2}));
    EXPECT_EQ(HXRangeByTrimmingWhitespace(textbookStorage("    ").get(), {0, 4}), (OBRange{0, 0}));
}
