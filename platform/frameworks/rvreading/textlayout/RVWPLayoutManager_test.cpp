#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFRun.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPTabs.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStyleProvider.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTargetHint.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTopicNumberHints.h"

#include <cmath>

namespace {

using RVWPLayoutManagerTest = RVWPLayoutTest;

// An expected line reads as start, length, x, baseline and width. The length counts the space or
// break that ends the line, the width does not: "aaa bbb " is 8 characters but 7 × 4 = 28 points,
// and "ccc" with its line feed is 4 characters and 12 points.
TEST_F(RVWPLayoutManagerTest, BreaksMakeLinesAndTargets) {
    struct Case {
        std::string text;
        std::vector<std::vector<TRVWPLine>> targets;
    };
    // The literals are split after \x05 and \x0C because a hex escape takes in all the hex digits
    // that follow it: written as "\x05bb", the two letters would become part of the escape.
    const Case cases[] = {
        // Words to the width (40 = ten units); a line feed ends the paragraph.
        {"aaa bbb ccc\ndd", {{{0, 8, 0, 6, 28}, {8, 4, 0, 15, 12}, {12, 2, 0, 24, 8}}}},
        // A line separator ends the line inside the paragraph.
        {"aa\u2028bb", {{{0, 3, 0, 6, 8}, {3, 2, 0, 15, 8}}}},
        // A page break and a column break in a one-column target both start the next target.
        {"aa\x05" "bb\x0C" "cc", {{{0, 3, 0, 6, 8}}, {{3, 3, 0, 6, 8}}, {{6, 2, 0, 6, 8}}}},
        // An overlong word breaks between characters.
        {"abcdefghijklm", {{{0, 10, 0, 6, 40}, {10, 3, 0, 15, 12}}}},
    };
    for (const Case& c : cases) {
        auto s = storage(c.text);
        auto m = manager(s.get());
        auto targets = paginate(*m, {40, 100});
        // Asserted rather than expected, because the loop below indexes the expected targets by
        // the laid out ones: one target too many would read past the end of c.targets.
        ASSERT_EQ(targets.size(), c.targets.size()) << c.text;
        for (size_t t = 0; t < targets.size(); ++t) EXPECT_EQ(lines(*targets[t]), c.targets[t]) << c.text << " target " << t;
    }
}

}  // namespace

namespace {

// An aligned stop places the text after its tab by that text's own width, so the caret after the
// tab is the stop less the whole width (right), half of it (centre) or the part before the point
// (decimal).
TEST_F(RVWPLayoutManagerTest, TabStopsAlignTheTextAfterThem) {
    auto stops = [](std::initializer_list<RVWPTab> tabs) {
        Ref<RVWPTabs> t = RVWPTabs::make();
        for (const RVWPTab& tab : tabs) t->insertTab(tab);
        return t;
    };
    const RVWPTabAlignment L = RVWPTabAlignmentLeft, C = RVWPTabAlignmentCenter, R = RVWPTabAlignmentRight,
                           D = RVWPTabAlignmentDecimal;
    struct Case {
        const char* name;
        Ref<RVWPTabs> tabs;
        std::string text;
        std::vector<double> carets;  // where the text after each tab starts (4 points a unit)
    };
    // Worked out: "bbb" is 12 wide, so it starts at 100 - 12 = 88; "bbbb" is 16, centred at 100 -
    // 8 = 92; "12" before the point is 8, giving 92. Six b are 24 wide and cannot end at 20, so
    // they start at 4, where "a" ends. "aaaa" ends at 16, past the stop at 10, so the tab goes on
    // to 36.
    const Case cases[] = {
        {"right: ends at the stop", stops({{100, R, ""}}), "a	bbb", {88}},
        {"centre: centred on it", stops({{100, C, ""}}), "a	bbbb", {92}},
        {"decimal: the point at it", stops({{100, D, ""}}), "a	12.5", {92}},
        {"decimal without a point: ends at it", stops({{100, D, ""}}), "a	125", {88}},
        {"aligned up to the next tab", stops({{60, R, ""}, {80, L, ""}}), "a	bb	c", {52, 80}},
        {"trailing spaces do not count", stops({{60, R, ""}}), "a	bb  ", {52}},
        {"too wide to reach the stop: right after the tab", stops({{20, R, ""}}), "a	bbbbbb", {4}},
        {"left then right", stops({{20, L, ""}, {100, R, ""}}), "a	b	cc", {20, 92}},
        {"past every stop: the interval", stops({{10, R, ""}}), "aaaa	b", {36}},
    };
    for (const Case& c : cases) {
        // The target is 200 points wide, so no case wraps and the first line fragment holds the
        // whole text with its tabs.
        auto target = laidOut(c.text, {200, 100}, variation({{84, OBValue(c.tabs)}}).get());
        const RVWPLineFragment& line = target->columns()[0]->lineFragments()[0];
        std::vector<double> carets;
        for (size_t i = 0; i < c.text.size(); ++i)
            if (c.text[i] == '\t') carets.push_back(RVWPColumn::caretXInLine(line, i + 1));
        EXPECT_EQ(carets, c.carets) << c.name;
        EXPECT_TRUE(line.leaders.empty()) << c.name;
    }
}

// Leaders are kept beside the line's runs with an x of their own. Each is made of whole repeats of
// its pattern, so its width is a multiple of the pattern's: 4 points for the dot, 8 for the pair.
TEST_F(RVWPLayoutManagerTest, ATabLeaderFillsTheTabsRoomUpToTheText) {
    Ref<RVWPTabs> tabs = RVWPTabs::make();
    tabs->insertTab({60, RVWPTabAlignmentLeft, "."});
    tabs->insertTab({120, RVWPTabAlignmentRight, "-="});
    auto target = laidOut("a\tb\tcc", {200, 100}, variation({{84, OBValue(tabs)}}).get());
    const RVWPLineFragment& line = target->columns()[0]->lineFragments()[0];
    // The checks below index both leaders, so a wrong count has to stop the test here.
    ASSERT_EQ(line.leaders.size(), 2u);
    // From 4 to 60: fourteen dots. From 64 to 112 (cc ends at 120): six pairs, 48 points.
    EXPECT_EQ(line.leaders[0].x, 4);
    EXPECT_EQ(line.leaders[0].line->width(), 56);
    EXPECT_EQ(line.leaders[1].x, 64);
    EXPECT_EQ(line.leaders[1].line->width(), 48);
    EXPECT_EQ(line.runs.size(), 1u) << "leaders are no runs: carets and hits pass over them";
    // They are drawn: the room after the first tab has ink where the dots stand.
    auto context = GFContext::makeBitmap(GFSize{200, 20}, 1, GFBitmapFormat::RGBA, false);
    target->columns()[0]->drawInContext(*context);
    size_t inked = 0;
    // The columns from 4 to 60 lie between the end of "a" and the start of "b", so ink found there
    // can come only from the leader. At scale 1 a point is a pixel, which lets layout positions
    // serve as pixel bounds.
    for (size_t x = 4; x < 60; ++x)
        for (size_t y = 0; y < 20; ++y) inked += context->pixelAt(x, y).alpha > 0;
    EXPECT_GT(inked, 0u);
}

// Alignment shares out what the column's 40 points leave over. A 28-point line leaves 12: right
// starts at 12, centre at 6, justified stretches the line to 40. The paragraph's last line is not
// stretched, so it stays 12 wide.
TEST_F(RVWPLayoutManagerTest, AlignmentsAndIndents) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int32_t, OBValue>> properties;
        std::string text;
        std::vector<TRVWPLine> expected;
    };
    // In the indents case property 80 adds to 81 on the first line only: 4 + 8 = 12, then 4.
    // Property 82 narrows from the right, so the first line has 40 - 12 - 8 = 20 points and takes
    // just "aaaa ", while the second has 28 and fits "bb ccc ".
    const Case cases[] = {
        {"left", {{86, OBValue(0)}}, "aaaa bb ccc", {{0, 8, 0, 6, 28}, {8, 3, 0, 15, 12}}},
        {"right", {{86, OBValue(1)}}, "aaaa bb ccc", {{0, 8, 12, 6, 28}, {8, 3, 28, 15, 12}}},
        {"centre", {{86, OBValue(2)}}, "aaaa bb ccc", {{0, 8, 6, 6, 28}, {8, 3, 14, 15, 12}}},
        {"justified", {{86, OBValue(3)}}, "aaaa bb ccc", {{0, 8, 0, 6, 40}, {8, 3, 0, 15, 12}}},
        {"natural", {{86, OBValue(4)}}, "aaaa bb ccc", {{0, 8, 0, 6, 28}, {8, 3, 0, 15, 12}}},
        {"indents", {{80, OBValue(8.0)}, {81, OBValue(4.0)}, {82, OBValue(8.0)}}, "aaaa bb ccc dd",
         {{0, 5, 12, 6, 16}, {5, 7, 4, 15, 24}, {12, 2, 4, 24, 8}}},
        // Book values out of bounds are clamped; not a number is unset.
        {"clamped", {{81, OBValue(-50.0)}, {80, OBValue(NAN)}}, "aaaa bb ccc", {{0, 8, 0, 6, 28}, {8, 3, 0, 15, 12}}},
    };
    for (const Case& c : cases) {
        auto s = storage(c.text, variation(c.properties).get());
        auto m = manager(s.get());
        auto target = RVWPBoxTarget::makeWithSize({40, 100});
        m->layoutIntoTarget_withLayoutState_outSync(target.get(), nullptr, nullptr);
        EXPECT_EQ(lines(*target), c.expected) << c.name;
    }
}

// The interval's stops are multiples counted from one origin, not from the last tab or stop. After
// a stop at 20, "b" ends at 24 and the next tab goes to 36, not to 20 + 36.
TEST_F(RVWPLayoutManagerTest, TabsAdvanceToTheirStops) {
    Ref<RVWPTabs> stops = RVWPTabs::make();
    stops->insertTab({20, RVWPTabAlignmentLeft, ""});
    struct Case {
        const char* name;
        Ref<RVSStyle> style;
        std::string text;
        std::vector<double> carets;  // of the characters after the tabs
    };
    // With the default of 36, "a" ends at 4 and its tab goes to 36; "b" ends at 40 and its tab
    // goes to 72. The 8-point indent does not move the stop, and an interval of 0 falls back to 36
    // instead of leaving a tab with nowhere to go.
    const Case cases[] = {
        {"default interval", body, "a\tb\tc", {36, 72}},
        {"interval 10", variation({{83, OBValue(10.0)}}), "a\tb\tc", {10, 20}},
        {"a stop, then the interval", variation({{84, OBValue(stops)}}), "a\tb\tc", {20, 36}},
        {"indented", variation({{81, OBValue(8.0)}}), "a\tb", {36}},
        {"interval 0 is unset", variation({{83, OBValue(0.0)}}), "a\tb", {36}},
    };
    for (const Case& c : cases) {
        auto target = laidOut(c.text, {200, 100}, c.style.get());
        const RVWPLineFragment& line = target->columns()[0]->lineFragments()[0];
        std::vector<double> carets;
        for (size_t i = 0; i < c.text.size(); ++i)
            if (c.text[i] == '\t') carets.push_back(RVWPColumn::caretXInLine(line, i + 1));
        EXPECT_EQ(carets, c.carets) << c.name;
    }
}

// The first baseline is 6 in every case: extra spacing goes between lines, never above a column's
// first one. The cases therefore differ only in where the second line stands.
TEST_F(RVWPLayoutManagerTest, SpacingModesAndParagraphSpace) {
    struct Case {
        const char* name;
        Ref<RVSStyle> style;
        std::string text;
        double secondBaseline;
    };
    // From the first baseline at 6: relative 2 doubles the 9-point line (6 + 18 = 24); minimum 12
    // raises it (18) but minimum 5 leaves it alone (15); exact 20 replaces it (26); between 3 adds
    // to it (6 + 9 + 3 = 18). Between paragraphs the space after and the space before add up: 6 +
    // 9 + 7 + 5 = 27.
    const Case cases[] = {
        {"relative 2", variation({{85, OBValue(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeRelative, 2))}}), "aa\u2028bb", 24},
        {"minimum 12", variation({{85, OBValue(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeMinimum, 12))}}), "aa\u2028bb", 18},
        {"minimum 5", variation({{85, OBValue(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeMinimum, 5))}}), "aa\u2028bb", 15},
        {"exact 20", variation({{85, OBValue(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeExact, 20))}}), "aa\u2028bb", 26},
        {"between 3", variation({{85, OBValue(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeBetween, 3))}}), "aa\u2028bb", 18},
        // Space before is not added at a column's top; after, it is.
        {"space", variation({{87, OBValue(5.0)}, {88, OBValue(7.0)}}), "aa\nbb", 27},
    };
    for (const Case& c : cases) {
        auto s = storage(c.text, c.style.get());
        auto m = manager(s.get());
        auto target = RVWPBoxTarget::makeWithSize({40, 100});
        m->layoutIntoTarget_withLayoutState_outSync(target.get(), nullptr, nullptr);
        auto l = lines(*target);
        ASSERT_EQ(l.size(), 2u) << c.name;
        EXPECT_EQ(l[0].y, 6) << c.name;
        EXPECT_EQ(l[1].y, c.secondBaseline) << c.name;
    }
}

// A drop cap over two lines is set at 16 points, so "A" is 8 wide. It shares the first line with
// "bbb ccc" (8 + 28 = 36), moves the second line to x 8, and leaves the third at 0 with the full
// width again.
TEST_F(RVWPLayoutManagerTest, DropCapIndentsItsLines) {
    auto target = laidOut("Abbb ccc dd ee ff gg hh", {40, 100},
                          variation({{105, OBValue(RVWPDropCap::makeWithCharacterCount_lineCount(1, 2))}}).get());
    EXPECT_EQ(lines(*target), (std::vector<TRVWPLine>{{0, 9, 0, 6, 36}, {9, 9, 8, 15, 32}, {18, 5, 0, 24, 20}}));
    const RVWPLineFragment* first = target->columns()[0]->lineFragmentAtIndex(0);
    // The cap is a run of its own ahead of the rest of the line. Its baseline offset of 9, one
    // line height, sets it down on the second line while it still belongs to the first.
    ASSERT_EQ(first->runs.size(), 2u);
    EXPECT_EQ(first->runs[0].line->width(), 8);          // "A" at twice the size
    EXPECT_EQ(first->runs[0].baselineOffset, 9);         // standing on the second line
}

// Numbering has to carry over in two ways: through the layout state from one target to the next,
// and from the storage alone when a later target is rebuilt without the ones before it.
TEST_F(RVWPLayoutManagerTest, ListNumbersContinueAcrossTargets) {
    Ref<RVSStyle> list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "List", nullptr, false);
    list->setValue_forProperty(OBValue::array({OBValue(3)}), 180);
    auto s = storage("a\nb\nc\nd");
    s->applyObject_toParagraphIndexRange_forKind(list.get(), {0, 4}, RVWPAttributeKindListStyle);
    auto m = manager(s.get());
    // A height of 18 holds two lines of 9, so the four one-line paragraphs split two and two, and
    // the second target begins in the middle of the list.
    auto targets = paginate(*m, {80, 18});
    ASSERT_EQ(targets.size(), 2u);
    auto labels = [](RVWPLayoutTarget& t) {
        std::vector<std::string> out;
        for (const RVWPLineFragment& l : t.columns()[0]->lineFragments()) out.push_back(l.label ? l.label->attributedString().string() : "");
        return out;
    };
    EXPECT_EQ(labels(*targets[0]), (std::vector<std::string>{"1.", "2."}));
    EXPECT_EQ(labels(*targets[1]), (std::vector<std::string>{"3.", "4."}));
    EXPECT_EQ(lines(*targets[1])[0].x, 36);  // the level's indent
    // The second target alone numbers as the whole layout did.
    std::vector<Ref<RVWPTargetHint>> hints;
    // Deflating takes the target's columns away, so its labels and lines have to be read before
    // this call. No numbering is asked for or handed to the inflation below, which must then find
    // "3." from the text's own lists.
    m->deflateTarget_intoHints_childHints_anchoredAttachmentPositions_topicNumbers_layoutState(targets[1].get(), &hints, nullptr, nullptr, nullptr, nullptr);
    auto alone = RVWPBoxTarget::makeWithSize({80, 18});
    ASSERT_TRUE(m->inflateTarget_fromHints_childHint_anchoredAttachmentPositions_topicNumbers(alone.get(), hints, nullptr, nullptr, nullptr));
    EXPECT_EQ(labels(*alone), (std::vector<std::string>{"3.", "4."}));
}

// Lists every paragraph under its list style and numbers it by a table (0: no number).
class TRVWPListingProvider : public OBObject, public RVWPStyleProvider {
public:
    // Provides no paragraph style, so what the tests below see changed comes from the list calls
    // alone.
    Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t, OBRange*) override { return nullptr; }
    Ref<RVSStyle> listStyleAtParIndex(uint64_t) override { return list; }
    // The two ways of giving no number differ. A 0 in the table makes a paragraph without a label,
    // while a paragraph past the table's end answers OBNotFound, which hands the counting back to
    // the storage's lists. The data argument may be null and is filled only when given.
    uint64_t listNumberAtParIndex_numberingData(uint64_t paragraph, RVWPListNumberingData* data) override {
        if (data) *data = {3, 0, paragraph > 0};
        return paragraph < numbers.size() ? numbers[paragraph] : OBNotFound;
    }
    // Only the first paragraph gets a label style; the others keep their own and serve as the
    // comparison.
    Ref<RVSStyle> listLabelParagraphStyleOverrideAtParIndex(uint64_t paragraph) override {
        return paragraph == 0 ? labelStyle : nullptr;
    }
    // Both are null until a test sets them. A null list makes the layout use the storage's own
    // list, and the table of numbers is then left unused.
    Ref<RVSStyle> list, labelStyle;
    std::vector<uint64_t> numbers;
};

// Gives one entry for each line of the first column, not for each paragraph: a wrapped paragraph's
// later lines would add empty strings. The target must have been laid out, since the first column
// is read unchecked.
std::vector<std::string> labelTexts(RVWPLayoutTarget& target) {
    std::vector<std::string> out;
    for (const RVWPLineFragment& l : target.columns()[0]->lineFragments())
        out.push_back(l.label ? l.label->attributedString().string() : "");
    return out;
}

// The provider alone makes these paragraphs a list. The storage's lists matter only in the last
// case, where the provider has no number and the storage, listing nothing, gives no label either.
TEST_F(RVWPLayoutManagerTest, AStyleProvidersListNumbersParagraphsTheStorageDoesNotList) {
    struct Case {
        int64_t numberType;
        std::vector<uint64_t> numbers;
        std::vector<std::string> labels;
    };
    // Letters count without a zero: 26 is Z, 27 is 26 + 1 and so AA, 28 is 26 + 2 and so ab in
    // lower case. Roman numerals run to 3999, which is why 4000 comes out in digits.
    const Case cases[] = {
        {0, {1, 2, 3}, {"1.", "2.", "3."}},
        {9, {1, 2, 27}, {"A.", "B.", "AA."}},          // upper letters, as lists count past Z
        {12, {3, 26, 28}, {"c.", "z.", "ab."}},
        {3, {4, 9, 4000}, {"IV.", "IX.", "4000."}},     // roman as far as it goes, digits past it
        {7, {14, 2, 1}, {"(xiv)", "(ii)", "(i)"}},      // lower roman in parentheses
        {2, {1, 10, 3}, {"1)", "10)", "3)"}},
        {99, {5, 6, 7}, {"5.", "6.", "7."}},            // an unknown type is decimal
        {0, {1, 0, 0}, {"1.", "", ""}},                 // number 0: a paragraph of the item, no label
        {0, {}, {"", "", ""}},                          // not found: as the storage's lists count, and it lists none
    };
    for (const Case& c : cases) {
        auto s = storage("a\nb\nc");
        // Confirms the premise of the test: if the storage had a list of its own, the labels below
        // could come from there and prove nothing about the provider.
        ASSERT_EQ(s->listStyleAtCharIndex_effectiveRange(0, nullptr), nullptr) << "the storage lists nothing";
        Ref<TRVWPListingProvider> provider = adopt(new TRVWPListingProvider());
        provider->list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "List", nullptr, false);
        provider->list->setValue_forProperty(OBValue::array({OBValue(3)}), 180);
        provider->list->setValue_forProperty(OBValue::array({OBValue(c.numberType)}), 181);
        provider->numbers = c.numbers;
        auto m = manager(s.get());
        m->setStyleProvider(provider.get());
        auto targets = paginate(*m, {120, 100});
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(labelTexts(*targets[0]), c.labels) << "number type " << c.numberType;
        // Holds for the cases without a label too: the indent comes with the list, not with the
        // label.
        EXPECT_EQ(lines(*targets[0])[0].x, 36) << "the list's text indent";
    }
}

// Three layouts of one storage: with no provided list, with a list and a 16-point label style, and
// with a label too wide for the indent. The first has the numbers 5 and 6 at hand yet shows 1 and
// 2, so a provider's numbers count only together with its list.
TEST_F(RVWPLayoutManagerTest, AProvidedLabelStyleSetsTheLabelAndWithoutAListTheStoragesOwnIsUsed) {
    Ref<RVSStyle> list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "List", nullptr, false);
    list->setValue_forProperty(OBValue::array({OBValue(3)}), 180);
    auto s = storage("a\nb");
    s->applyObject_toParagraphIndexRange_forKind(list.get(), {0, 2}, RVWPAttributeKindListStyle);
    Ref<TRVWPListingProvider> provider = adopt(new TRVWPListingProvider());
    provider->labelStyle = variation({{17, OBValue(16.0)}});
    provider->numbers = {5, 6};
    auto m = manager(s.get());
    m->setStyleProvider(provider.get());
    EXPECT_EQ(labelTexts(*paginate(*m, {120, 100})[0]), (std::vector<std::string>{"1.", "2."})) << "no provided list: the storage's";
    provider->list = list;
    // The provider was changed in place, and nothing in it tells the manager. It is set again
    // before each new layout so that the manager takes the change up.
    m->setStyleProvider(provider.get());
    // Copying the reference out keeps the target alive once the vector returned by paginate is
    // gone at the end of the statement.
    auto target = paginate(*m, {120, 100})[0];
    EXPECT_EQ(labelTexts(*target), (std::vector<std::string>{"5.", "6."}));
    const RVWPColumn& column = *target->columns()[0];
    // A character is half its size wide, so the two characters of "5." take 16 points at size 16
    // and 8 at size 8. Only the first paragraph has the override.
    EXPECT_EQ(column.lineFragmentAtIndex(0)->label->width(), 2 * 16 / 2) << "\"5.\" at 16 points";
    EXPECT_EQ(column.lineFragmentAtIndex(1)->label->width(), 2 * 8 / 2) << "the paragraph's 8 points";
    // The paragraph's text starts at 36, so a rectangle that begins at 0 shows that the label was
    // counted in.
    const GFRect labelled = column.glyphRectForRange_includingLabel({0, 1}, true);
    EXPECT_EQ(labelled.origin.x, 0) << "the label is drawn in front of the text";

    // A label wider than the list's 36-point indent pushes its line's text after it, a quarter of its size on.
    provider->labelStyle = variation({{17, OBValue(48.0)}});
    m->setStyleProvider(provider.get());
    // Assigning drops the test's hold on the previous target, to which the reference column
    // belongs. Do not use column from here on; the checks below go through target again.
    target = paginate(*m, {120, 100})[0];
    EXPECT_EQ(target->columns()[0]->lineFragmentAtIndex(0)->label->width(), 48);
    EXPECT_EQ(lines(*target)[0].x, 48 + 12);
    EXPECT_EQ(lines(*target)[1].x, 36) << "a label that fits leaves the indent as it is";
}

// A column break in the last column has nowhere left to go in its target, so it acts as a page
// break. In the first case the break after "bb" ends column two and "cc" opens the next target.
TEST_F(RVWPLayoutManagerTest, AColumnBreakMovesToTheNextColumnAndAPageBreakToTheNextTarget) {
    struct Case {
        std::string text;
        std::vector<std::vector<std::vector<TRVWPLine>>> targets;  // targets, their columns, their lines
    };
    const Case cases[] = {
        // 12 ends the column: "bb" opens the second column of the same target.
        {"aa\x0C" "bb\x0C" "cc", {{{{0, 3, 0, 6, 8}}, {{3, 3, 48, 6, 8}}}, {{{6, 2, 0, 6, 8}}}}},
        // 5 ends the target: no second column is begun.
        {"aa\x05" "bb\x0C" "cc\x05" "dd", {{{{0, 3, 0, 6, 8}}}, {{{3, 3, 0, 6, 8}}, {{6, 3, 48, 6, 8}}}, {{{9, 2, 0, 6, 8}}}}},
    };
    // Two columns with a gap of 8 in 88 points are (88 - 8) / 2 = 40 wide, so the second one
    // starts at 40 + 8 = 48.
    auto metrics = RVWPColumnStyleMetrics::makeWithColumnCount_gap_insets(2, 8, {});
    for (const Case& c : cases) {
        auto s = storage(c.text);
        auto m = manager(s.get());
        std::vector<std::vector<std::vector<TRVWPLine>>> got;
        Ref<RVWPLayoutState> state;
        // The first pass has a null state and so starts at the text's start; a null state returned
        // means the text has ended. The limit of ten targets turns a layout that never finishes
        // into a failed comparison instead of a hang.
        do {
            auto target = RVWPBoxTarget::makeWithSize({88, 100});
            target->setColumnMetrics(metrics.get());
            state = m->layoutIntoTarget_withLayoutState_outSync(target.get(), state.get(), nullptr);
            std::vector<std::vector<TRVWPLine>> columns;
            for (const Ref<RVWPColumn>& column : target->columns()) {
                columns.emplace_back();
                for (const RVWPLineFragment& l : column->lineFragments())
                    columns.back().push_back({l.range.location, l.range.length, l.origin.x, l.origin.y, l.width});
            }
            got.push_back(columns);
        } while (state && got.size() < 10);
        EXPECT_EQ(got, c.targets) << c.text;
    }
}

// Covers three ways to bound the height: columns of fixed height that fill one after the other, a
// target that shrinks to its text, and a range whose target height is ignored.
TEST_F(RVWPLayoutManagerTest, ColumnsAndAutosizedTargets) {
    auto s = storage("aaa bbb ccc ddd eee fff");
    auto m = manager(s.get());
    // Each column is 18 high and holds two lines, so the third line, "eee fff", moves to the
    // second column at x 48 and back up to baseline 6.
    auto target = RVWPBoxTarget::makeWithSize({88, 18});
    auto metrics = RVWPColumnStyleMetrics::makeWithColumnCount_gap_insets(2, 8, {});
    target->setColumnMetrics(metrics.get());
    m->layoutIntoTarget_withLayoutState_outSync(target.get(), nullptr, nullptr);
    ASSERT_EQ(target->columns().size(), 2u);
    EXPECT_EQ(lines(*target), (std::vector<TRVWPLine>{{0, 8, 0, 6, 28}, {8, 8, 0, 15, 28}, {16, 7, 48, 6, 28}}));
    EXPECT_EQ(target->columns()[1]->frameBounds(), GFRectMake(48, 0, 40, 18));

    auto grows = RVWPBoxTarget::makeWithSize({40, 1000});
    grows->setAutosizeFlags(RVWPAutosizeHeight);
    // The 1000 points offered are cut down to the three lines used, 3 × 9 = 27, and the null state
    // says that the whole text went in.
    EXPECT_EQ(m->layoutIntoTarget_withLayoutState_outSync(grows.get(), nullptr, nullptr), nullptr);
    EXPECT_EQ(grows->columns()[0]->frameBounds().size.height, 27);

    // A height of 0 does not stop this call, as the column grows with the range. Four characters
    // fit in 16 points, so "bbb " and "ccc " take a line each.
    auto flow = RVWPBoxTarget::makeWithSize({16, 0});
    EXPECT_EQ(m->layoutIntoTarget_withRange(flow.get(), {4, 8}), 18);  // "bbb ccc " in two lines
    EXPECT_EQ(flow->columns()[0]->range(), (OBRange{4, 8}));
}

// A target that lays a range out from its paragraph's start, as a drop cap needs.
class TRVWPParagraphTarget : public RVWPBoxTarget {
public:
    TRVWPParagraphTarget(GFSize size, RVWPStorage* s) : RVWPBoxTarget(size), storage(s) {}
    // Moves the start back to that of the paragraph and keeps the end where it was. The length
    // therefore has to grow by the distance moved: {9, 5} becomes {0, 14}.
    OBRange expandedRangeForLayoutRange_styleProvider(OBRange range, RVWPStyleProvider*) override {
        const uint64_t start = storage->textRangeForParagraphAtIndex(storage->paragraphIndexAtCharIndex(range.location)).location;
        return {start, range.end() - start};
    }
    // Not owned. The storage must outlive the target, which the test ensures by declaring it
    // first, so that it is destroyed last.
    RVWPStorage* storage;
};

TEST_F(RVWPLayoutManagerTest, ARangeAloneStartsWhereItsTargetExpandsIt) {
    // The class is registered before its first object is made, and just once in the process: a
    // static is initialised a single time even if the test runs again. The comma expression only
    // gives the call a value to store.
    static bool once = (OBRegistry::shared().def<TRVWPParagraphTarget, RVWPBoxTarget>("TRVWPParagraphTarget"), true);
    (void)once;
    auto s = storage("Abbb ccc dd ee ff gg", variation({{105, OBValue(RVWPDropCap::makeWithCharacterCount_lineCount(1, 2))}}).get());
    auto m = manager(s.get());
    auto target = adopt(new TRVWPParagraphTarget({40, 0}, s.get()));
    // The range {9, 5} is the second line. Laid out by itself it would know nothing of the cap and
    // start at 0; expanded to the paragraph's start, it stands at 8 and the height covers both
    // lines.
    EXPECT_EQ(m->layoutIntoTarget_withRange(target.get(), {9, 5}), 18);  // "dd ee" needs the drop cap's line before it
    EXPECT_EQ(lines(*target), (std::vector<TRVWPLine>{{0, 9, 0, 6, 36}, {9, 5, 8, 15, 20}}));
}

// An inline drawable is a box standing on the baseline, so its height becomes the line's ascent
// and its width is added to the text's. An anchored one is only given a position and leaves its
// line's measures alone.
TEST_F(RVWPLayoutManagerTest, AttachmentsAreBoxesAtTheirLines) {
    auto s = storage("aabb\ncc\nx");
    auto figure = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), false);
    auto anchored = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), true);
    auto tall = RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), ::make<OBObject>(), false);
    // Each insertion moves the text after it by one, and the later indices allow for that: 7
    // already counts the first attachment, 10 counts two. Changing the order would put them into
    // other paragraphs.
    ASSERT_TRUE(s->insertAttachment_atCharIndex(figure.get(), 2));   // "aa|bb"
    ASSERT_TRUE(s->insertAttachment_atCharIndex(anchored.get(), 7)); // "c|c"
    ASSERT_TRUE(s->insertAttachment_atCharIndex(tall.get(), 10));    // its own paragraph before "x"
    // U+FFFC, the object replacement character, is what the text holds in an attachment's place.
    ASSERT_EQ(s->characterAtIndex(10), 0xFFFC);
    // The line feed splits "x" off, which leaves the tall drawable alone in its paragraph.
    s->replaceCharactersInRange_withString({11, 0}, "\n");
    auto box = adopt(new TRVWPBox({12, 20})), pin = adopt(new TRVWPBox({30, 30})), huge = adopt(new TRVWPBox({10, 500}));
    auto m = manager(s.get());
    std::vector<Ref<RVWPBoxTarget>> targets;
    Ref<RVWPLayoutState> state;
    do {
        auto target = RVWPBoxTarget::makeWithSize({60, 100});
        // Drawable layouts belong to a target, so each new one has to be given all three before it
        // is laid out.
        target->setLayoutForDrawable(figure.get(), box.get());
        target->setLayoutForDrawable(anchored.get(), pin.get());
        target->setLayoutForDrawable(tall.get(), huge.get());
        state = m->layoutIntoTarget_withLayoutState_outSync(target.get(), state.get(), nullptr);
        targets.push_back(target);
    } while (state && targets.size() < 10);
    ASSERT_EQ(targets.size(), 3u);  // the too-tall drawable takes a target of its own
    auto first = lines(*targets[0]);
    ASSERT_EQ(first.size(), 2u);
    // Four letters and the box make 16 + 12 = 28 points. The box is 20 high, so the baseline
    // stands at 20 instead of 6, and the next line begins at 20 + 3 = 23, where the anchored
    // drawable is placed.
    EXPECT_EQ(first[0], (TRVWPLine{0, 6, 0, 20, 28}));  // the box is 12 wide and raises the line
    EXPECT_EQ(box->position, (GFPoint{8, 0}));
    EXPECT_EQ(first[1].width, 8);                        // the anchored drawable takes no room
    EXPECT_EQ(pin->position, (GFPoint{0, 23}));  // below the first line: the box, its descent and leading
    // A line of more than 500 points can never fit in 100. It is passed on from the first target,
    // which already has lines, but accepted in the second, which is empty; otherwise layout would
    // never get past it.
    EXPECT_EQ(lines(*targets[1]), (std::vector<TRVWPLine>{{10, 2, 0, 500, 10}}));
}

// Each word takes a line of its own at width 16, and 36 points hold four of them. Filling all four
// would leave "eee" as a lone last line on the next target, so "ddd" goes with it: the first
// target stops after three lines, at 12.
TEST_F(RVWPLayoutManagerTest, WidowPullsTheLastLineDown) {
    auto s = storage("aaa bbb ccc ddd eee\nff");
    auto m = manager(s.get());
    auto targets = paginate(*m, {16, 36});
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(lines(*targets[0]).size(), 3u);
    EXPECT_EQ(targets[0]->columns()[0]->range(), (OBRange{0, 12}));
    EXPECT_EQ(targets[0]->columns()[0]->nextWidowPullsDownFromCharIndex(), 12u);
    EXPECT_EQ(lines(*targets[1])[0], (TRVWPLine{12, 4, 0, 6, 12}));
}

// Round trip from character to caret point and back. Spaces, breaks and the empty paragraph are
// included, and the text is justified so that stretched spaces are tested as well.
TEST_F(RVWPLayoutManagerTest, EachCaretPointMapsBackToItsCharacter) {
    auto s = storage("The quick brown fox\njumps over\u2028the lazy dog.\n\nEnd", variation({{86, OBValue(3)}}).get());
    auto m = manager(s.get());
    for (const Ref<RVWPBoxTarget>& target : paginate(*m, {60, 40})) {
        const auto columns = target->columns();
        for (const Ref<RVWPColumn>& column : columns) {
            for (uint64_t i = column->range().location; i < column->range().end(); ++i) {
                const uint64_t n = column->lineIndexForCharIndex_eol(i, false);
                // Has to be an assertion: with OBNotFound as the index, the line fragment fetched
                // next could not be dereferenced.
                ASSERT_NE(n, OBNotFound) << i;
                const RVWPLineFragment& line = *column->lineFragmentAtIndex(n);
                // Halfway down the line, so that the point cannot fall to a neighbouring line by
                // lying on the edge between two.
                const GFPoint caret{RVWPColumn::caretXInLine(line, i), line.top + line.height / 2};
                bool atEnd = false, leading = false;
                EXPECT_EQ(RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
                              caret, columns, false, false, &atEnd, &leading),
                          i);
            }
        }
    }
}

// A page rebuilt from its hint, and the page continued from the state after that hint, must both
// match the full layout. The text mixes two list levels, justified paragraphs and space before,
// since each of these depends on where in a paragraph or list a page begins.
TEST_F(RVWPLayoutManagerTest, EveryPageInflatedAloneEqualsTheFullLayout) {
    Ref<RVSStyle> list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "List", nullptr, false);
    list->setValue_forProperty(OBValue::array({OBValue(3), OBValue(2)}), 180);
    std::string text;
    for (int i = 0; i < 20; ++i) text += "Paragraph " + std::to_string(i) + " has some words that wrap around.\n";
    auto s = storage(text);
    s->applyObject_toParagraphIndexRange_forKind(list.get(), {3, 4}, RVWPAttributeKindListStyle);
    s->setParagraphLevel_forParagraphIndexRange(1, {5, 1});
    s->applyObject_toParagraphIndexRange_forKind(variation({{87, OBValue(4.0)}, {86, OBValue(3)}}).get(), {8, 2},
                                                 RVWPAttributeKindParagraphStyle);
    auto m = manager(s.get());
    auto targets = paginate(*m, {100, 60});
    ASSERT_GT(targets.size(), 6u);
    std::vector<std::vector<TRVWPLine>> full;
    std::vector<Ref<RVWPTargetHint>> hints;
    // The lines are copied before the next loop runs, because deflating a target leaves it without
    // columns to compare.
    for (const auto& target : targets) full.push_back(lines(*target));
    for (const auto& target : targets)
        m->deflateTarget_intoHints_childHints_anchoredAttachmentPositions_topicNumbers_layoutState(target.get(), &hints, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(hints.size(), targets.size());
    for (size_t k = 0; k < hints.size(); ++k) {
        // A new manager has no shaped paragraphs and no earlier layout to draw on, so the result
        // can come only from the hint and the storage.
        auto fresh = manager(s.get());  // nothing before it laid out
        auto alone = RVWPBoxTarget::makeWithSize({100, 60});
        ASSERT_TRUE(fresh->inflateTarget_fromHints_childHint_anchoredAttachmentPositions_topicNumbers(alone.get(), {hints[k]}, nullptr, nullptr, nullptr));
        EXPECT_EQ(lines(*alone), full[k]) << "page " << k;
        // The last page has no page after it to compare with.
        if (k + 1 == hints.size()) continue;
        Ref<RVWPLayoutState> after = fresh->layoutStateForLayoutTarget_afterHint_childHint_topicNumbers_textIsVertical(
            alone.get(), hints[k].get(), nullptr, nullptr, false);
        ASSERT_TRUE(after);
        auto next = RVWPBoxTarget::makeWithSize({100, 60});
        fresh->layoutIntoTarget_withLayoutState_outSync(next.get(), after.get(), nullptr);
        EXPECT_EQ(lines(*next), full[k + 1]) << "after page " << k;
    }
}

// An unfit hint has to be refused as a whole by both calls that take one: inflation returns false
// and leaves the target without columns, and no state is made from it.
TEST_F(RVWPLayoutManagerTest, HintsThatDoNotFitTheTextCountAsNone) {
    auto s = storage("aaa bbb ccc");
    auto m = manager(s.get());
    auto make = [](OBRange range, GFRect frame, uint64_t columns, uint64_t widow) {
        auto hint = RVWPTargetHint::make();
        hint->setRange(range);
        hint->setFrameBounds(frame);
        hint->setColumnCount(columns);
        hint->setNextWidowPullsDownFromCharIndex(widow);
        return hint;
    };
    const GFRect frame = GFRectMake(0, 0, 40, 40);
    // The text is 11 characters long. Each entry breaks one rule, so a failure points to that
    // rule: {4, 100}, for one, ends at 104.
    const Ref<RVWPTargetHint> bad[] = {
        make({4, 100}, frame, 1, 4),                      // past the text
        make({OBNotFound - 1, 5}, frame, 1, 0),           // a location that would wrap around
        make({0, 0}, frame, 1, 0),                         // empty
        make({0, 4}, GFRectMake(0, 0, 0, 40), 1, 4),      // a zero frame
        make({0, 4}, GFRectMake(0, 0, NAN, 40), 1, 4),    // not a number
        make({0, 4}, frame, 0, 4),                         // no columns
        make({0, 4}, frame, 11, 4),                        // more than ten
        make({0, 4}, frame, 1, 9),                         // a widow index outside the range
    };
    for (const auto& hint : bad) {
        auto target = RVWPBoxTarget::makeWithSize({40, 40});
        EXPECT_FALSE(m->inflateTarget_fromHints_childHint_anchoredAttachmentPositions_topicNumbers(target.get(), {hint}, nullptr, nullptr, nullptr));
        EXPECT_TRUE(target->columns().empty());
        EXPECT_EQ(m->layoutStateForLayoutTarget_afterHint_childHint_topicNumbers_textIsVertical(target.get(), hint.get(), nullptr, nullptr, false), nullptr);
    }
    // Read back from a file's dictionary, a hint is the same hint.
    auto good = make({0, 4}, frame, 1, 4);
    EXPECT_TRUE(RVWPTargetHint::makeWithDictionary(good->dictionaryRepresentation())->isEqual(good.get()));
    // A value of the wrong type is not an error while reading. It yields a hint that then fails
    // validation against the text's length.
    EXPECT_FALSE(RVWPTargetHint::makeWithDictionary({{"range", OBValue("nonsense")}})->isValidForStorageLength(11));
}

// Follows one edit through: the storage announces it, the manager keeps it as the dirty range, and
// the layout that passes its end reports and clears it.
TEST_F(RVWPLayoutManagerTest, AnEditReportsItsDirtyRangeAndDelta) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "Line " + std::to_string(i) + " of text.\n";
    auto s = storage(text);
    auto m = manager(s.get());
    auto targets = paginate(*m, {200, 9});
    ASSERT_EQ(targets.size(), 10u);
    std::vector<Ref<RVWPTargetHint>> hints;
    for (const auto& target : targets)
        m->deflateTarget_intoHints_childHints_anchoredAttachmentPositions_topicNumbers_layoutState(target.get(), &hints, nullptr, nullptr, nullptr, nullptr);
    // A line is 16 characters with its line feed and each target holds one, so the fifth starts at
    // 64 and the edit is at 66.
    const uint64_t at = hints[4]->range().location + 2;  // on page 5
    s->replaceCharactersInRange_withString({at, 0}, "xx");
    EXPECT_EQ(owner->needsLayout, 1);
    EXPECT_EQ(m->dirtyRange(), (OBRange{at, 2}));
    EXPECT_EQ(m->dirtyDelta(), 2);
    // The hint of the page before the edit still fits, because the text up to its end has not
    // moved. Hints for later pages were recorded with positions that are now two characters short.
    Ref<RVWPLayoutState> state = m->layoutStateForLayoutTarget_afterHint_childHint_topicNumbers_textIsVertical(
        nullptr, hints[3].get(), nullptr, nullptr, false);
    auto page5 = RVWPBoxTarget::makeWithSize({200, 9});
    m->layoutIntoTarget_withLayoutState_outSync(page5.get(), state.get(), nullptr);
    ASSERT_EQ(owner->cleared.size(), 1u);
    // The owner is told the delta and the end of the dirty range, 66 + 2 = 68, not the end of what
    // was laid out, which lies further on.
    EXPECT_EQ(owner->cleared[0], (std::pair<int64_t, uint64_t>{2, at + 2}));
    EXPECT_EQ(m->dirtyRange().location, OBNotFound);
}

// A range laid out from before the edit through its end clears the dirty range; one after it does not.
TEST_F(RVWPLayoutManagerTest, ARangeLaidOutOverTheEditClearsItsDirtyRange) {
    auto s = storage("aaa bbb ccc ddd eee fff");
    auto m = manager(s.get());
    s->replaceCharactersInRange_withString({8, 0}, "x");
    ASSERT_EQ(m->dirtyRange(), (OBRange{8, 1}));
    auto after = RVWPBoxTarget::makeWithSize({200, 0});
    // The edit ends at 9 and this range starts at 12, so the changed text itself has not been laid
    // out and must stay dirty, although the layout ended after it.
    m->layoutIntoTarget_withRange(after.get(), {12, 12});
    EXPECT_EQ(m->dirtyRange(), (OBRange{8, 1}));
    EXPECT_TRUE(owner->cleared.empty());
    auto whole = RVWPBoxTarget::makeWithSize({200, 0});
    m->layoutIntoTarget_withRange(whole.get(), {0, s->length()});
    EXPECT_EQ(m->dirtyRange().location, OBNotFound);
    ASSERT_EQ(owner->cleared.size(), 1u);
    EXPECT_EQ(owner->cleared[0], (std::pair<int64_t, uint64_t>{1, 9}));
}

// Without hints the width gives breaks at {0, 8} and {8, 3}; the hints ask for {0, 4} and {4, 7},
// which the width would not produce. The result thus shows at once whether they were followed.
TEST_F(RVWPLayoutManagerTest, LineHintsAreFollowedAndInvalidOnesIgnored) {
    auto s = storage("aaa bbb ccc");
    auto m = manager(s.get());
    struct Case {
        std::vector<RVWPLineHint> hints;
        std::vector<std::pair<uint64_t, uint64_t>> expected;
        bool valid = true;
    };
    const GFRect f = GFRectMake(0, 0, 40, 9);
    // One unfit hint discards the whole collection. In the third case {0, 4} is fine by itself,
    // yet the first line still comes out as {0, 8}.
    const Case cases[] = {
        {{{f, {0, 4}, 0}, {f, {4, 7}, 0}}, {{0, 4}, {4, 7}}},   // the book's breaks
        {{{f, {0, 5}, 0}, {f, {4, 7}, 0}}, {{0, 8}, {8, 3}}},   // overlapping: ignored
        {{{f, {0, 4}, 0}, {f, {4, 70}, 0}}, {{0, 8}, {8, 3}}},  // past the text: ignored
        {{{f, {0, 0}, 0}}, {{0, 8}, {8, 3}}},                   // empty: ignored
        {{{f, {0, 4}, 0}, {f, {4, 7}, 0}}, {{0, 8}, {8, 3}}, false},  // marked not valid: ignored
    };
    // The same manager serves all cases, so paragraphs it has already shaped must still be cut by
    // whatever hints the owner holds at that moment.
    for (const Case& c : cases) {
        owner->lineHints = RVWPLineHintCollection::makeWithHints(c.hints);
        owner->lineHints->setValid(c.valid);
        auto target = RVWPBoxTarget::makeWithSize({40, 100});
        m->layoutIntoTarget_withLayoutState_outSync(target.get(), nullptr, nullptr);
        std::vector<std::pair<uint64_t, uint64_t>> got;
        for (const auto& l : lines(*target)) got.push_back({l.location, l.length});
        EXPECT_EQ(got, c.expected);
    }
    // The owner is shared with the rest of the test class, so the last case's hints are not left
    // in it.
    owner->lineHints = nullptr;
}

// The two hooks are methods of the storage class, replaced here while one text is laid out. The
// scale applies before the lines are measured, and the filter may shorten the range it is given;
// it is then called again for what remains.
TEST_F(RVWPLayoutManagerTest, TheStorageHooksScaleAndFilterEachRun) {
    OBClass* cls = obClassNamed("RVWPStorage");
    const OBSel scaleSel = obSel("filteredGlyphlineAttributesFontScaleEffectiveRange:filterDelegate:");
    const OBSel filterSel = obSel("createFilteredGlyphlineAttributes:effectiveRange:filterDelegate:");
    std::function<double(OBObject*, OBRange*, OBObject*)> scale = [](OBObject*, OBRange*, OBObject*) { return 1.39; };
    // The filter sees the run's font and colour and swaps the colour, for the first two units only.
    std::vector<OBRange> filtered;
    std::function<OBDictionary(OBObject*, const OBDictionary&, OBRange*, OBObject*)> filter =
        [&](OBObject*, const OBDictionary& a, OBRange* r, OBObject*) {
            EXPECT_TRUE(a[GFFontAttributeName].objectAs<GFFont>());
            EXPECT_TRUE(a[GFForegroundColorAttributeName].objectAs<GFColor>());
            // Takes at most two characters of what it is offered, so the run of four has to be
            // asked for twice, as {0, 2} and {2, 2}.
            r->length = std::min<uint64_t>(r->length, 2);
            filtered.push_back(*r);
            OBDictionary copy = a;
            copy.set(std::string(GFForegroundColorAttributeName), OBValue(GFColor::makeRGB(1, 0, 0)));
            return copy;
        };
    // The replacement holds for every storage in the process, and the filter keeps a reference to
    // a local vector. Both originals must be put back before the function ends, so do not add an
    // assertion that can return between here and the restoring calls.
    const OBImp* originalScale = cls->replaceMethod(scaleSel, obImpFromClosure(scale));
    const OBImp* originalFilter = cls->replaceMethod(filterSel, obImpFromClosure(filter));
    auto target = laidOut("aaaa", {100, 100});
    cls->replaceMethod(scaleSel, originalScale);
    cls->replaceMethod(filterSel, originalFilter);
    EXPECT_DOUBLE_EQ(lines(*target)[0].width, 4 * 0.5 * 8 * 1.39);  // the scale widens the line
    EXPECT_EQ(filtered, (std::vector<OBRange>{{0, 2}, {2, 2}}));      // the run walked in the hook's pieces
    const RVWPLineFragment& line = target->columns()[0]->lineFragments()[0];
    Ref<GFColor> colour = line.runs[0].line->glyphRuns()[0]->attributes()[GFForegroundColorAttributeName].objectAs<GFColor>();
    ASSERT_TRUE(colour);
    EXPECT_TRUE(colour->isEqual(GFColor::makeRGB(1, 0, 0).get()));
}

// The text has 100 paragraphs more than the cache keeps, so the count must stop at the limit while
// the layout still reaches the text's end.
TEST_F(RVWPLayoutManagerTest, TheShapedParagraphsAreBoundedAndClearedOnEdits) {
    std::string text;
    for (size_t i = 0; i < RVWPLayoutManager::kTypesetterCacheSize + 100; ++i) text += "p\n";
    auto s = storage(text);
    auto m = manager(s.get());
    auto other = manager(s.get());  // a second manager over the same storage
    auto grows = RVWPBoxTarget::makeWithSize({40, 1e6});
    grows->setAutosizeFlags(RVWPAutosizeHeight);
    EXPECT_EQ(m->layoutIntoTarget_withLayoutState_outSync(grows.get(), nullptr, nullptr), nullptr);
    EXPECT_EQ(m->typesetterCacheCount(), RVWPLayoutManager::kTypesetterCacheSize);
    m->clearTypesetterCache();
    EXPECT_EQ(m->typesetterCacheCount(), 0u);
    // Fills the cache again. Without this the count would still be 0 from the clearing above, and
    // the check after the edit would prove nothing.
    m->layoutIntoTarget_withLayoutState_outSync(grows.get(), nullptr, nullptr);
    s->replaceCharactersInRange_withString({0, 0}, "x");
    EXPECT_EQ(m->typesetterCacheCount(), 0u);
    EXPECT_EQ(owner->needsLayout, 2);  // both managers heard it
    // This manager has not laid out anything, yet it hears the storage's change and has a dirty
    // range of its own.
    EXPECT_EQ(other->dirtyRange(), (OBRange{0, 1}));
    // A destroyed state lays out nothing more.
    auto small = RVWPBoxTarget::makeWithSize({40, 9});
    // One line of nine points leaves most of the text over, so a state is certain to come back.
    // The null after destroying it therefore means a dead state, not the end of the text.
    Ref<RVWPLayoutState> state = m->layoutIntoTarget_withLayoutState_outSync(small.get(), nullptr, nullptr);
    ASSERT_TRUE(state);
    m->destroyLayoutState(state.get());
    EXPECT_EQ(m->layoutIntoTarget_withLayoutState_outSync(small.get(), state.get(), nullptr), nullptr);
}

// Each target must take at least one character, however little room it has, or paging would repeat
// the same state forever. The 11 characters thus make 11 targets at zero, negative, not-a-number
// and too small sizes alike.
TEST_F(RVWPLayoutManagerTest, LayoutAlwaysEnds) {
    struct Case {
        GFSize size;
        size_t targets;
    };
    const Case cases[] = {{{0, 0}, 11}, {{NAN, NAN}, 11}, {{-5, 3}, 11}, {{1, 1}, 11}, {{400, 100}, 1}};
    for (const Case& c : cases) {
        auto s = storage("aaaaa bbbbb");
        auto m = manager(s.get());
        // The limit of 50 lies well above the 11 expected, so it comes into play only when layout
        // fails to advance.
        EXPECT_EQ(paginate(*m, c.size, 50).size(), c.targets) << c.size.width;
    }
}

}  // namespace

namespace {

// Compares three ways to number a paragraph: the storage's own count, which is the reference,
// hints advanced step by step from the start, and hints made directly at the paragraph. They have
// to agree across nested levels, a foreign list, an unlisted paragraph and the first list's
// return.
TEST_F(RVWPLayoutManagerTest, TopicNumbersFollowTheStoragesListNumbering) {
    Ref<RVSStyle> a = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "A", nullptr, false);
    Ref<RVSStyle> b = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "B", nullptr, false);
    auto s = storage("p\np\np\np\np\np\np\np\np\np\np\np");
    // Levels 0 0 1 1 0 | another list | none | 0 1 0 0
    s->applyObject_toParagraphIndexRange_forKind(a.get(), {0, 5}, RVWPAttributeKindListStyle);
    s->setParagraphLevel_forParagraphIndexRange(1, {2, 2});
    s->applyObject_toParagraphIndexRange_forKind(b.get(), {5, 1}, RVWPAttributeKindListStyle);
    s->applyObject_toParagraphIndexRange_forKind(a.get(), {7, 4}, RVWPAttributeKindListStyle);
    s->setParagraphLevel_forParagraphIndexRange(1, {8, 1});
    Ref<RVWPTopicNumberHints> walked = RVWPTopicNumberHints::makeAtCharIndex_inStorage(0, s.get());
    for (uint64_t p = 0; p < s->paragraphCount(); ++p) {
        const uint64_t at = s->textRangeForParagraphAtIndex(p).location;
        // The hints answer for the position they were last advanced to, so they are moved on
        // before each question. Positions only grow here, as the paragraphs are visited in order.
        walked->advanceToCharIndex_inStorage(at, s.get());
        const uint64_t expected = s->listNumberForParagraphIndex_numberingData(p, nullptr);
        EXPECT_EQ(walked->numberForParagraphAtCharIndex(s.get()), expected) << p;
        // Read back at the paragraph alone, through its list only.
        EXPECT_EQ(RVWPTopicNumberHints::makeAtCharIndex_inStorage(at, s.get())->numberForParagraphAtCharIndex(s.get()), expected) << p;
    }
}

}  // namespace
