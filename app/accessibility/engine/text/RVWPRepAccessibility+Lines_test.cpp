// A text rep's lines on text the engine lays out in the two-column box: each
// column holds six lines of 42 characters (41 spoken and the space ending them).
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

namespace {

constexpr uint64_t kLine = 42, kColumn = 6 * kLine, kNone = OBNotFound;

class RVWPRepAccessibilityLines : public RVWPTextAccessibilityTest {
protected:
    void SetUp() override {
        RVWPTextAccessibilityTest::SetUp();
        // The static's initializer runs in the first SetUp of the process only, so the column
        // category is installed once however many tests use the fixture.
        static bool once = [] {
            RVAccessibilityInstallSafeCategories({"RVWPColumnAccessibility"});
            return true;
        }();
        (void)once;
        std::string s;
        // Each word added in the loop takes 6 characters with its space, so 7 of them fill a line
        // of 42. Nine rounds give 9 * 54 = 486 characters, and "end" with its line feed brings
        // that to 490, or 2 * kColumn - 14. A word of another length would break the positions the
        // tests compute.
        for (int i = 0; i < 9; ++i) s += "line" + std::to_string(i) + " words words words words words words words words ";
        showText(s + "end\nnot shown");  // more than two columns hold
        ASSERT_EQ(rep->columns().size(), 2u);
    }
    struct Place {
        uint64_t line, column;
        bool operator==(const Place&) const = default;
    };
    // The numbers are read as signed and then cast, so that they compare directly with the
    // uint64_t expectations, kNone included.
    static Place placeOf(const OBDictionary& d) {
        return {uint64_t(d["lineNumber"].longLongValue()), uint64_t(d["lineColumn"].longLongValue())};
    }
    Place placeOfPosition(uint64_t storage) { return placeOf(ask<OBDictionary>(rep, "_rvaxLineNumberAndColumnForPosition:", storage)); }
    OBRange rangeOf(OBDictionary d) { return ask<OBRange>(rep, "_accessibilityRangeForLineNumberAndColumn:", std::move(d)); }
    // The parameters are signed so that a test can ask for line -1 or column -1.
    OBRange rangeOf(int64_t line, int64_t column) {
        return rangeOf(OBDictionary{{"lineNumber", OBValue(line)}, {"lineColumn", OBValue(column)}});
    }
    // A point of the rep's natural space on the screen (the window sits at the screen's origin).
    GFPoint screenPoint(GFPoint natural) const {
        GFPoint bounds = icc()->convertUnscaledToBoundsPoint(rep->convertNaturalPointToUnscaledCanvas(natural));
        return icc()->canvasView()->convertPoint_toView(bounds, nullptr);
    }
    GFRect screenRect(GFRect natural) const {
        // Converting two opposite corners carries the canvas scale into the width and height;
        // converting the origin alone would leave the size in natural units.
        GFPoint a = screenPoint(natural.origin), b = screenPoint({GFRectGetMaxX(natural), GFRectGetMaxY(natural)});
        return GFRectMake(a.x, a.y, b.x - a.x, b.y - a.y);
    }
    GFRect lineBox(uint64_t column, uint64_t line) const { return rep->columns()[column]->boundsOfLineFragmentAtIndex(line); }
    std::vector<GFRect> speakRects(OBRange local) {
        OBValue rects = ask(rep, "_accessibilityTextRectsForSpeakThisStringRange:", local);
        std::vector<GFRect> out;
        for (const OBValue& r : rects.array()) out.push_back(r.structAs<GFRect>());
        return out;
    }
};

}  // namespace

TEST_F(RVWPRepAccessibilityLines, APositionIsNamedByItsLineInsideItsColumn) {
    struct Case {
        uint64_t position;
        Place place;
    };
    const Case cases[] = {
        {0, {0, 0}},
        {kLine + 3, {1, 0}},
        {kLine, {0, 0}},                     // a wrapped line's start counts as the end of the line before
        {kColumn + 2, {0, 1}},               // the second column counts its lines from 0
        {kColumn + 3 * kLine + 5, {3, 1}},
        {indexOf("shown"), {kNone, kNone}},  // past what the columns hold
    };
    for (const Case& c : cases) EXPECT_EQ(placeOfPosition(c.position), c.place) << c.position;
    EXPECT_EQ(rangeOf(0, 1), (OBRange{kColumn, kLine})) << "line 0 of column 1 starts at its first character";
    EXPECT_EQ(ask<OBRange>(rep, "_accessibilityLineRangeForPosition:", kColumn + kLine + 7), (OBRange{kColumn + kLine, kLine}));
    EXPECT_EQ(placeOf(ask<OBDictionary>(rep, "_rvaxGetDictionaryForLineNumber:columnNumber:", uint64_t(4), uint64_t(1))), (Place{4, 1}));
}

TEST_F(RVWPRepAccessibilityLines, ALineFeedEndingALineIsLeftOutAndBadLinesAnswerNotFound) {
    // The lines' characters sit at 0 to 9, 11 to 16 and 19 to 22, with line feeds at 10, 17 and
    // 18, which gives the four ranges below.
    showText("first line\nsecond\n\nlast");
    struct Case {
        int64_t line;
        OBRange range;
    };
    const Case cases[] = {
        {0, {0, 10}},  // "first line" without its line feed
        {1, {11, 6}},
        {2, {18, 0}},  // the empty line: at its start
        {3, {19, 4}},  // the last line has no line feed: whole
    };
    for (const Case& c : cases) EXPECT_EQ(rangeOf(c.line, 0), c.range) << c.line;

    const OBRange none{kNone, 0};
    EXPECT_EQ(rangeOf(4, 0), none) << "not below the column's line count";
    EXPECT_EQ(rangeOf(-1, 0), none);
    EXPECT_EQ(rangeOf(0, -1), none) << "a negative column";
    EXPECT_EQ(rangeOf(0, 2), none) << "past the columns";
    EXPECT_EQ(rangeOf(OBDictionary{{"lineColumn", OBValue(int64_t(0))}}), none) << "no line number";
}

TEST_F(RVWPRepAccessibilityLines, APointIsInTheLineItLiesIn) {
    struct Case {
        const char* where;
        uint64_t column, line;
        double x;  // from the line's left edge
        Place place;
        uint64_t activation;  // the position a following activation edits at
    };
    const Case cases[] = {
        {"right end of line 3", 0, 3, 170, {3, 0}, 4 * kLine - 1},  // pinned to the space ending it
        {"right end of line 0", 0, 0, 170, {0, 0}, kLine - 1},
        {"left edge of line 2", 0, 2, 0, {2, 0}, 2 * kLine},  // the position counts as line 1's end
        {"middle of line 1", 0, 1, 80, {1, 0}, kLine + 20},
        {"left edge of line 4, column 1", 1, 4, 2, {4, 1}, kColumn + 4 * kLine},
    };
    for (const Case& c : cases) {
        const GFRect box = lineBox(c.column, c.line);
        // Half the line's height keeps the point clear of the lines above and below, so a wrong
        // line can't come from rounding at an edge.
        const GFPoint point = screenPoint({box.origin.x + c.x, box.origin.y + box.size.height / 2});
        EXPECT_EQ(placeOf(ask<OBDictionary>(rep, "_accessibilityLineNumberAndColumnForPoint:", point)), c.place) << c.where;
        EXPECT_EQ(ask<uint64_t>(rep, "_rvaxLastCharacterIndexForActivation"), c.activation) << c.where;
    }

    // One long word broken across lines of 45: a point past a line's end pins to the next line's start.
    showText(std::string(200, 'x'));
    struct Pinned {
        uint64_t line;
        Place place;
    };
    for (const Pinned& c : {Pinned{3, {3, 0}}, Pinned{0, {0, 0}}, Pinned{1, {1, 0}}}) {
        const GFRect box = lineBox(0, c.line);
        const GFPoint point = screenPoint({GFRectGetMaxX(box), box.origin.y + box.size.height / 2});
        EXPECT_EQ(placeOf(ask<OBDictionary>(rep, "_accessibilityLineNumberAndColumnForPoint:", point)), c.place) << c.line;
        EXPECT_EQ(ask<uint64_t>(rep, "_rvaxLastCharacterIndexForActivation"), 45 * (c.line + 1)) << "the next line's start";
    }

    // 7 is planted so that the last check can tell that a failed point query leaves the stored
    // position as it was.
    obSend<void>(rep, obSel("_rvaxSetLastCharacterIndexForActivation:"), uint64_t(7));
    // This reference keeps the view alive while it has no superview. The parent has to be read
    // before the removal, so that the view can be put back at the end.
    Ref<UXView> canvasView(icc()->canvasView());
    UXView* parent = canvasView->superview();
    canvasView->removeFromSuperview();
    EXPECT_EQ(placeOf(ask<OBDictionary>(rep, "_accessibilityLineNumberAndColumnForPoint:", GFPoint{40, 50})), (Place{kNone, kNone}))
        << "a canvas view outside a window";
    EXPECT_EQ(ask<uint64_t>(rep, "_rvaxLastCharacterIndexForActivation"), 7u);
    parent->addSubview(canvasView.get());
}

TEST_F(RVWPRepAccessibilityLines, TheCaretsLineEndsBeforeTheCharacterEndingItUnlessTheTextEndsThere) {
    rep->becameSelected();
    struct Case {
        uint64_t caret;
        int64_t start, end;
    };
    // Caret 47 gives 42 and 83, and caret 253 gives 252 and 293: the end is one short of the next
    // line's start, so it still belongs to the caret's line.
    const Case cases[] = {
        {kLine + 5, int64_t(kLine), int64_t(2 * kLine - 1)},
        {kColumn + 1, int64_t(kColumn), int64_t(kColumn + kLine - 1)},
    };
    for (const Case& c : cases) {
        // Setting a range of length 0 also starts editing, which is why an editor must exist right
        // after it.
        obSend<void>(rep, obSel("_accessibilitySetSelectedTextRange:"), OBRange{c.caret, 0});
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(ask<int64_t>(rep, "_accessibilityLineStartPosition"), c.start) << c.caret;
        EXPECT_EQ(ask<int64_t>(rep, "_accessibilityLineEndPosition"), c.end) << c.caret;
    }

    RVAccessibilityValidationCapture capture;
    const uint64_t shownEnd = 2 * kColumn - 14;  // after the last line feed the columns show
    obSend<void>(rep, obSel("_accessibilitySetSelectedTextRange:"), OBRange{shownEnd, 0});
    // Confirms that the caret really went to 490; had it been moved into a column, the -1 answers
    // below would show nothing about a line that no column holds.
    ASSERT_EQ(editor()->selection()->range(), (OBRange{shownEnd, 0}));
    EXPECT_EQ(ask<int64_t>(rep, "_accessibilityLineStartPosition"), -1) << "a caret on a line no column holds";
    EXPECT_EQ(ask<int64_t>(rep, "_accessibilityLineEndPosition"), -1);
    EXPECT_TRUE(capture.logged("Line fragment range not found for positionInStorage: " + std::to_string(shownEnd)));

    showText("one short line");
    rep->becameSelected();
    obSend<void>(rep, obSel("_accessibilitySetSelectedTextRange:"), OBRange{3, 0});
    EXPECT_EQ(ask<int64_t>(rep, "_accessibilityLineEndPosition"), 14) << "the text's end: the fragment's end";
}

TEST_F(RVWPRepAccessibilityLines, BoundsAndSpokenRectanglesFollowTheLinesAcrossColumns) {
    const OBRange word{kLine, 5};
    EXPECT_EQ(ask<GFRect>(rep, "_accessibilityBoundsForRange:", word),
              screenRect(rep->columns()[0]->glyphRectForRange_includingLabel(word, false)));
    const OBRange hidden{indexOf("shown"), 3};
    EXPECT_EQ(ask<GFRect>(rep, "_accessibilityBoundsForRange:", hidden), ask<GFRect>(rep, "accessibilityFrame"))
        << "no column holds it: the rep's frame";

    // From the middle of column 0's last line to the middle of column 1's second.
    const std::vector<GFRect> rects = speakRects({5 * kLine + 10, kLine + 40});
    ASSERT_EQ(rects.size(), 3u);
    const double column1 = screenPoint({180, 0}).x;
    EXPECT_LT(GFRectGetMaxX(rects[0]), column1 + 0.5) << "column 0's piece first";
    EXPECT_GE(rects[1].origin.x, column1);
    EXPECT_LT(rects[1].origin.y, rects[2].origin.y) << "then column 1's lines in order";
    EXPECT_EQ(speakRects({2, 3}).size(), 1u);
    // There are two kinds of nothing here: a range that is not found or empty answers null, while
    // a real range that no column holds answers an empty array.
    EXPECT_TRUE(ask(rep, "_accessibilityTextRectsForSpeakThisStringRange:", OBRange{kNone, 3}).isNull());
    EXPECT_TRUE(ask(rep, "_accessibilityTextRectsForSpeakThisStringRange:", OBRange{4, 0}).isNull());
    EXPECT_TRUE(speakRects(hidden).empty()) << "nothing laid out: no rectangles";
}

TEST_F(RVWPRepAccessibilityLines, TheColumnAnswersTheEnginesLines) {
    OBObject* column = rep->columns()[1].get();
    EXPECT_EQ(ask<uint64_t>(column, "rvaxCountLines"), 6u);
    // Column 1 ends at 490 and not 504, because its last line holds four words and "end" with its
    // line feed, 24 + 4 = 28 characters.
    EXPECT_EQ(ask<OBRange>(column, "rvaxRange"), (OBRange{kColumn, 6 * kLine - 14}));
    EXPECT_EQ(ask<OBRange>(column, "rvaxRangeOfLineFragmentAtIndex:", uint64_t(1)), (OBRange{kColumn + kLine, kLine}));
    EXPECT_EQ(ask<uint64_t>(column, "rvaxLineIndexForCharIndex:eol:", kColumn + kLine, false), 1u);
    EXPECT_EQ(ask<uint64_t>(column, "rvaxLineIndexForCharIndex:eol:", kColumn + kLine, true), 0u);
    EXPECT_FALSE(GFRectIsNull(ask<GFRect>(column, "rvaxColumnRectForRange:", OBRange{kColumn, 3})));
}

