#include "platform/web/layout/LayoutEngine.h"
#include "platform/web/layout/LayoutBox.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/layout/LayoutTestSupport.h"
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

struct Laid {
    Ref<DOMDocument> doc;
    Ref<LayoutGeometry> geometry;
    GFRect box(const char* selector) { return *geometry->boundingBox(doc->querySelector(selector).get(), false); }
    std::vector<GFRect> lines(const char* selector) { return geometry->lineBoxRects(doc->querySelector(selector).get()); }
};

Laid layOut(const std::string& style, const std::string& body, GFSize view = {300, 400}, const std::string& head = "") {
    Laid laid{layoutTestPage(std::string(kLayoutOneParagraph) + " p { margin: 0 } " + style, body, head), nullptr};
    laid.geometry = LayoutGeometry::make(laid.doc.get(), {}, view);
    return laid;
}

}  // namespace

TEST(LayoutEngine, LinesShortenBesideFloatsAndClearGoesBelow) {
    auto laid = layOut("p { width: 100px } .l { float: left; width: 40px; height: 30px } .r { float: right; width: 20px; height: 50px }"
                       " .c { clear: left } .s { float: left } .bfc { overflow: hidden }",
                       "<p id='a'><span class='l'></span><span class='r'></span>aaaa bbbb cccc dddd</p>"
                       "<div class='l' id='b'></div><p class='c'>x</p>"
                       "<p id='c'><span class='l'></span>wwwwwwwwww</p>"
                       "<div class='bfc'><span class='s'>abc</span></div>");
    // Between the floats (40 to 80) until the left one ends at 30; then from 0 to the right one.
    auto a = laid.lines("#a");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], (GFRect{{40, 2}, {32, 16}}));
    EXPECT_EQ(a[1], (GFRect{{40, 22}, {32, 16}}));
    EXPECT_EQ(a[2], (GFRect{{0, 42}, {72, 16}}));
    EXPECT_EQ(laid.box("#a .l"), (GFRect{{0, 0}, {40, 30}}));
    EXPECT_EQ(laid.box("#a .r"), (GFRect{{80, 0}, {20, 50}}));
    // The paragraph holds only its lines; the float after it starts at 60 and the cleared one below it.
    EXPECT_EQ(laid.box("#b"), (GFRect{{0, 60}, {40, 30}}));
    EXPECT_EQ(laid.box(".c").origin.y, 90);
    // A word too wide beside a float goes below it.
    EXPECT_EQ(laid.lines("#c")[0].origin, (GFPoint{0, 110 + 30 + 2}));
    // A float without a width shrinks to its text; a clipping block holds its floats.
    EXPECT_EQ(laid.box(".s").size, (GFSize{24, 20}));
    EXPECT_EQ(laid.box(".bfc"), (GFRect{{0, 160}, {300, 20}}));
}

TEST(LayoutEngine, FloatsPaginateWhole) {
    // A 50 px float that would cross the 100 px page's end starts the next page; a taller one its own.
    auto laid = layOut(".f { float: left; width: 10px; height: 50px } .big { float: right; width: 10px; height: 150px }",
                       "<p>a</p><p>b</p><p>c</p><p>d</p><div class='f'></div><div class='big'></div>", {100, 100});
    laid.geometry->setPagination({2, 100, 0, false, 0});
    EXPECT_EQ(laid.box(".f").origin.y, 100);
    EXPECT_EQ(laid.box(".big").origin.y, 100);
    EXPECT_EQ(laid.geometry->pageCount(), 3u);

    // A float as wide as the page and taller than it is the flow: it starts where it stands.
    auto wrapper = layOut(".w { float: left; width: 100%; height: 250px }", "<p>a</p><div class='w'></div>", {100, 100});
    wrapper.geometry->setPagination({2, 100, 0, false, 0});
    EXPECT_LT(wrapper.box(".w").origin.y, 100) << "no blank first page";
}

TEST(LayoutEngine, InlineBlocksAndImagesSitOnTheBaselineAsOneUnit) {
    auto laid = layOut(".ib { display: inline-block } .n { width: 60px }",
                       "<p id='a'>aa <span class='ib'>bb cc</span> dd</p>"
                       "<p class='n'>aa <span class='ib'>bb cc</span></p>"
                       "<p>x<img src='i.png' width='50' height='40'/><img src='j.png' style='width: 10px'/></p>");
    // The inline-block shrinks to its 40 px line and stands on that line's baseline.
    EXPECT_EQ(laid.geometry->renderTreeDump(),
              "block html (0,0 300x106)\n"
              "  block body (0,0 300x106)\n"
              "    block p#a (0,0 300x20)\n"
              "      line (0,0 300x20)\n"
              "        text \"aa \" (0,2 24x16)\n"
              "        text \" dd\" (64,2 24x16)\n"
              "      inline-block span.ib (24,0 40x20)\n"
              "        line (24,0 40x20)\n"
              "          text \"bb cc\" (24,2 40x16)\n"
              // Too wide for the rest of a 60 px line, it goes whole to the next.
              "    block p.n (0,20 60x40)\n"
              "      line (0,20 60x20)\n"
              "        text \"aa\" (0,22 16x16)\n"
              "      line (0,40 60x20)\n"
              "      inline-block span.ib (0,40 40x20)\n"
              "        line (0,40 40x20)\n"
              "          text \"bb cc\" (0,42 40x16)\n"
              // Images take their attributes' size, or their sheet's, and stand on the baseline by their bottom.
              "    block p (0,60 300x46)\n"
              "      line (0,60 300x46)\n"
              "        text \"x\" (0,88 8x16)\n"
              "      inline-block img (8,60 50x40)\n"
              "      inline-block img (58,100 10x0)\n");
}

TEST(LayoutEngine, PositionedBoxesLeaveTheFlow) {
    auto laid = layOut(".rel { position: relative; left: 5px; top: 7px } .cb { position: relative; margin-left: 20px; padding: 10px; border: 2px solid }"
                       " .abs { position: absolute; width: 50px; height: 30px } .corner { right: 10px; bottom: 20px } .tl { left: 0; top: 0 }"
                       " .fix { position: fixed; right: 0; top: 0; width: 10px; height: 10px }",
                       "<p class='rel'>x</p><p id='after'>y</p>"
                       "<div class='abs corner'></div>"
                       "<div class='cb'><p>z</p><div class='abs tl' id='inner'></div><div class='fix'></div></div>"
                       "<div class='abs' id='static'></div><p id='last'>w</p>");
    // Relative: moved, its sibling not.
    EXPECT_EQ(laid.box(".rel").origin, (GFPoint{5, 7}));
    EXPECT_EQ(laid.box("#after").origin.y, 20);
    // Against the viewport, the positioned ancestor's padding box, or where it stood.
    EXPECT_EQ(laid.box(".corner"), (GFRect{{240, 350}, {50, 30}}));
    EXPECT_EQ(laid.box("#inner").origin, (GFPoint{22, 42}));
    EXPECT_EQ(laid.box(".fix").origin, (GFPoint{290, 0}));
    EXPECT_EQ(laid.box("#static").origin, (GFPoint{0, 84}));
    EXPECT_EQ(laid.box("#last").origin.y, 84);
    EXPECT_EQ(laid.geometry->elementAtPoint({245, 355}), laid.doc->querySelector(".corner").get());
}

TEST(LayoutEngine, ViewportMetaSizesAFixedLayoutPage) {
    auto laid = layOut(".abs { position: absolute; bottom: 0; right: 0; width: 10px; height: 10px }", "<div class='abs'></div>",
                       {300, 400}, "<meta name='viewport' content='width=500, height=700'/>");
    EXPECT_EQ(laid.box(".abs").origin, (GFPoint{490, 690}));
    EXPECT_EQ(*laid.geometry->scrollSize(laid.doc->documentElement()), (GFSize{500, 700}));
    laid.geometry->setPagination({1, 300, 0, false, 0});  // paginated, the view's pages rule
    EXPECT_EQ(laid.box(".abs").origin, (GFPoint{290, 390}));
}

TEST(LayoutEngine, GeneratedContentAndListMarkers) {
    auto laid = layOut("ol, ul { margin: 0 } .q::before { content: 'Q: ' } .q:after { content: attr(data-x) \"!\" }"
                       " .none::before { content: none } .none:before { color: red } .in { list-style: square inside } .roman { list-style-type: upper-roman }",
                       "<p class='q' data-x='yes'>text</p><p class='none'>n</p>"
                       "<ol start='3'><li>a</li><li value='7'>b</li><li class='roman'>c</li></ol>"
                       "<ul class='in'><li>d</li></ul>");
    // Outside markers end where the item's content starts, on its first baseline; inside ones lead its line.
    EXPECT_EQ(laid.geometry->renderTreeDump(),
              "block html (0,0 300x120)\n"
              "  block body (0,0 300x120)\n"
              "    block p.q (0,0 300x20)\n"
              "      line (0,0 300x20)\n"
              "        text \"Q: \" (0,2 24x16)\n"
              "        text \"text\" (24,2 32x16)\n"
              "        text \"yes!\" (56,2 32x16)\n"
              "      inline p.q::before (0,2 24x16)\n"
              "      inline p.q::after (56,2 32x16)\n"
              "    block p.none (0,20 300x20)\n"
              "      line (0,20 300x20)\n"
              "        text \"n\" (0,22 8x16)\n"
              "    block ol (0,40 300x60)\n"
              "      block li (40,40 260x20)\n"
              "        line (40,40 260x20)\n"
              "          text \"a\" (40,42 8x16)\n"
              "        inline-block li::marker (16,40 24x20)\n"
              "          line (16,40 24x20)\n"
              "            text \"3.\u00A0\" (16,42 24x16)\n"
              "      block li (40,60 260x20)\n"
              "        line (40,60 260x20)\n"
              "          text \"b\" (40,62 8x16)\n"
              "        inline-block li::marker (16,60 24x20)\n"
              "          line (16,60 24x20)\n"
              "            text \"7.\u00A0\" (16,62 24x16)\n"
              "      block li.roman (40,80 260x20)\n"
              "        line (40,80 260x20)\n"
              "          text \"c\" (40,82 8x16)\n"
              "        inline-block li.roman::marker (-8,80 48x20)\n"
              "          line (-8,80 48x20)\n"
              "            text \"VIII.\u00A0\" (-8,82 48x16)\n"
              "    block ul.in (0,100 300x20)\n"
              "      block li (40,100 260x20)\n"
              "        line (40,100 260x20)\n"
              "          text \"▪\u00A0\" (40,102 16x16)\n"
              "          text \"d\" (56,102 8x16)\n"
              "        inline li::marker (40,102 16x16)\n");
    // Generated text is laid out but is no text of the document: points and selections skip it.
    auto at = laid.geometry->positionAtPoint({2, 5});
    ASSERT_TRUE(at);
    EXPECT_EQ(at->first, laid.doc->querySelector(".q")->firstChild());
    EXPECT_EQ(laid.geometry->elementAtPoint({2, 5}), laid.doc->querySelector(".q").get());
}

TEST(LayoutEngine, TablesLayTheirCellsOnAColumnGrid) {
    // Columns as wide as their widest cell (2 px spacing, 1 px cell padding); a spanning cell takes both.
    auto laid = layOut(".narrow { width: 60px } .wide { width: 900px } .box { width: 600px }",
                       "<table id='auto'><caption>c</caption><tbody><tr><td>aa</td><td>bbbb cc</td></tr><tr><td colspan='2'>x</td></tr></tbody></table>"
                       "<div class='narrow'><table id='squeezed'><tr><td>aaaa bbbb</td><td>cc</td></tr></table></div>"
                       "<div class='box'><table class='wide'><tr><td>a</td><td>bbb</td></tr></table></div>"
                       "<table id='hostile'><tr><td colspan='99999999999'>a</td><td id='past'>b</td></tr></table>");
    EXPECT_EQ(laid.box("#auto"), (GFRect{{0, 0}, {82, 70}}));
    EXPECT_EQ(laid.box("caption"), (GFRect{{0, 0}, {82, 20}}));
    EXPECT_EQ(laid.box("#auto tr"), (GFRect{{0, 22}, {82, 22}}));
    EXPECT_EQ(laid.box("#auto td"), (GFRect{{2, 22}, {18, 22}}));
    EXPECT_EQ(laid.box("#auto td:last-child"), (GFRect{{22, 22}, {58, 22}}));
    EXPECT_EQ(laid.box("#auto td[colspan]"), (GFRect{{2, 46}, {78, 22}}));
    EXPECT_EQ(laid.box("tbody"), (GFRect{{0, 22}, {82, 46}}));
    // In too little room the columns go between what they need and what they would take: of 54 px,
    // 34 + 2 for "aaaa bbbb" (needs 34, would take 74) and 18 for "cc" (both 18); its words break.
    auto squeezed = laid.lines("#squeezed td");
    ASSERT_EQ(squeezed.size(), 2u);
    EXPECT_EQ(laid.box("#squeezed td").size.width, 36);
    EXPECT_EQ(laid.box("#squeezed").size.width, 60);
    // A table wider than its column keeps its width; extra room goes to the columns by their widths.
    EXPECT_EQ(laid.box(".wide").size.width, 900);
    EXPECT_EQ(laid.box(".wide td").size.width, 10 + (900 - 6 - 36) * 10.0 / 36);
    // Spans are bounded: the grid stops at its last column and what lies past it gets no room.
    EXPECT_EQ(laid.box("#hostile").size.width, 1001 * 2);  // the spacing alone holds "a"
    EXPECT_EQ(laid.box("#past").size.width, 0);
}

TEST(LayoutEngine, CellsSpanningRowsCoverTheirColumnsBelow) {
    // A cell four lines tall over two rows: the second row grows to hold it, and its own cell
    // takes the next free column. rowspan 0 runs to its group's end, and no span leaves its group.
    auto laid = layOut("",
                       "<table id='span'><tr><td id='tall' rowspan='2'>a<br/>b<br/>c<br/>d</td><td>x</td></tr>"
                       "<tr><td id='below'>y</td></tr><tr><td id='third'>z</td><td>w</td></tr></table>"
                       "<table id='groups'><tbody><tr><td id='zero' rowspan='0'>a</td><td>b</td></tr><tr><td id='next'>c</td></tr></tbody>"
                       "<tbody><tr><td id='after'>d</td><td id='hostile' rowspan='99999999999'>e</td></tr></tbody>"
                       "<tbody><tr><td id='last'>f</td><td>g</td></tr></tbody></table>");
    EXPECT_EQ(laid.box("#tall"), (GFRect{{2, 2}, {10, 82}}));
    EXPECT_EQ(laid.box("#span tr"), (GFRect{{0, 2}, {26, 22}}));
    EXPECT_EQ(laid.box("#below"), (GFRect{{14, 26}, {10, 58}}));  // 82 less the first row and the spacing
    EXPECT_EQ(laid.box("#third"), (GFRect{{2, 86}, {10, 22}}));
    EXPECT_EQ(laid.box("#span"), (GFRect{{0, 0}, {26, 110}}));
    const double top = 110;
    EXPECT_EQ(laid.box("#zero"), (GFRect{{2, top + 2}, {10, 46}}));
    EXPECT_EQ(laid.box("#next"), (GFRect{{14, top + 26}, {10, 22}}));
    EXPECT_EQ(laid.box("#after"), (GFRect{{2, top + 50}, {10, 22}}));
    EXPECT_EQ(laid.box("#hostile"), (GFRect{{14, top + 50}, {10, 22}}));
    EXPECT_EQ(laid.box("#last"), (GFRect{{2, top + 74}, {10, 22}}));
}

TEST(LayoutEngine, VerticalAlignRaisesAndLowersWithinTheLine) {
    // 16 px text on 20 px lines: the strut reaches 14 above the baseline and 6 below.
    auto laid = layOut(".up { vertical-align: super } .down { vertical-align: sub } .len { vertical-align: 4px }"
                       " .mid { vertical-align: middle; font-size: 32px; line-height: 40px }"
                       " .ib { display: inline-block; width: 10px; height: 40px } .top { vertical-align: top }"
                       " .bottom { vertical-align: bottom; height: 30px } .tt { vertical-align: text-top; height: 10px }",
                       "<div id='s'>a<span class='up'>b</span><span class='down'>c</span><span class='len'>d</span></div>"
                       "<div id='m'>x<span class='mid'>y</span></div>"
                       "<div id='e'>x<span class='ib top'></span><span class='ib bottom'></span><span class='ib tt'></span></div>");
    struct Case { const char* selector; GFRect rect; };
    const Case cases[] = {
        // super raises 6 (3/8 em), sub lowers 4 (1/4 em), a length raises by itself: the line
        // grows to 20 above the baseline and 10 below.
        {"#s", {{0, 0}, {300, 30}}},
        {"#s .up", {{8, 2}, {8, 16}}},
        {"#s .down", {{16, 12}, {8, 16}}},
        {"#s .len", {{24, 4}, {8, 16}}},
        // middle: the box's middle (32 px text: 24 up, 8 down) at half the parent's x-height.
        {"#m", {{0, 30}, {300, 40}}},
        {"#m .mid", {{8, 34}, {16, 32}}},
        // Against the line's top and bottom (the line grows to the tallest), and the parent's text top.
        {"#e", {{0, 70}, {300, 40}}},
        {"#e .top", {{8, 70}, {10, 40}}},
        {"#e .bottom", {{18, 80}, {10, 30}}},
        {"#e .tt", {{28, 72}, {10, 10}}},
    };
    for (const auto& c : cases) {
        const bool text = std::string(c.selector).find(" .") != std::string::npos && std::string(c.selector).find("#e") == std::string::npos;
        EXPECT_EQ(text ? laid.lines(c.selector).at(0) : laid.box(c.selector), c.rect) << c.selector;
    }
    EXPECT_EQ(laid.lines("#m").at(0), (GFRect{{0, 42}, {8, 16}}));  // the parent's text on the baseline, 24 down
}

TEST(LayoutEngine, UprightTextAdvancesAnEmACharacterInVerticalLines) {
    // Lines run down the page: a piece's height is its length along the line.
    auto laid = layOut("body { -webkit-writing-mode: vertical-rl } .up { text-orientation: upright } .epub { -epub-text-orientation: upright }"
                       " .side { text-orientation: sideways }",
                       "<p id='mixed'>ab</p><p class='up' id='up'>ab</p><p class='side' id='side'>ab</p>"
                       "<p class='epub' id='marks'>a\u0301b\U0001D400</p>");
    struct Case { const char* id; double length; };
    const Case cases[] = {{"#mixed", 16}, {"#up", 32}, {"#side", 16}, {"#marks", 48}};  // a mark and a trail surrogate take nothing
    for (const auto& c : cases) EXPECT_EQ(laid.lines(c.id).at(0).size.height, c.length) << c.id;
    // Horizontal lines keep their advances whatever the orientation.
    auto flat = layOut(".up { text-orientation: upright }", "<p class='up' id='up'>ab</p>");
    EXPECT_EQ(flat.lines("#up").at(0).size.width, 16);
}

TEST(LayoutEngine, CountersNumberGeneratedContentInDocumentOrder) {
    auto laid = layOut("body { counter-reset: chapter } h2 { counter-increment: chapter; counter-reset: section }"
                       " h2::before { content: 'Chapter ' counter(chapter, upper-roman) '. ' }"
                       " h3::before { counter-increment: section; content: counter(chapter) '.' counter(section) ' ' }"
                       " ol { counter-reset: item; list-style: none } li { counter-increment: item } li::before { content: counters(item, '.') ' ' }"
                       " .unset::before { content: counter(nothing, lower-alpha) '|' counter(huge) } .unset { counter-reset: huge 99999999999999999999 }",
                       "<h2>A</h2><h3>x</h3><h3>y</h3><h2>B</h2><h3>z</h3>"
                       "<ol><li>a<ol><li>b</li><li>c</li></ol></li><li>d</li></ol><p class='unset'>e</p>");
    std::vector<std::string> texts;
    std::istringstream dump(laid.geometry->renderTreeDump());
    for (std::string line; std::getline(dump, line);)
        if (auto at = line.find("text \""); at != std::string::npos) texts.push_back(line.substr(at + 6, line.rfind('"') - at - 6));
    const std::vector<std::string> expected = {
        "Chapter I. ", "A", "1.1 ", "x", "1.2 ", "y", "Chapter II. ", "B", "2.1 ", "z",
        // A nested list's reset opens an inner counter: counters() joins them; it ends with its list.
        "1 ", "a", "1.1 ", "b", "1.2 ", "c", "2 ", "d",
        // A counter never reset counts 0 (a in lower-alpha falls back to the number); values are held.
        "0|9007199254740992", "e",
    };
    EXPECT_EQ(texts, expected) << laid.geometry->renderTreeDump();
}

TEST(LayoutEngine, BidiReordersEachLineVisually) {
    auto laid = layOut("p { width: 100px } .rtl { direction: rtl }",
                       "<p id='ltr'>abc \u05D0\u05D1\u05D2 def</p><p class='rtl'>\u05D0\u05D1 cd</p><p id='spaces'>a   b</p>");
    // A right-to-left word inside left-to-right text reads from its right end.
    auto* ltr = laid.doc->getElementById("ltr")->firstChild();
    auto rects = laid.geometry->lineBoxRects(ltr);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1], (GFRect{{32, 2}, {24, 16}}));
    EXPECT_EQ(laid.geometry->caretRect(ltr, 5)->origin.x, 48);  // after the first Hebrew letter, at its left
    EXPECT_EQ(laid.geometry->caretRect(ltr, 7)->origin.x, 32);
    EXPECT_EQ(laid.geometry->caretRect(ltr, 8)->origin.x, 64);
    // Right to left: the paragraph runs from the right; its left-to-right word keeps its order.
    auto* rtl = laid.doc->querySelector(".rtl")->firstChild();
    rects = laid.geometry->lineBoxRects(rtl);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (GFRect{{76, 22}, {24, 16}}));  // "\u05D0\u05D1 " from 100 leftwards
    EXPECT_EQ(rects[1], (GFRect{{60, 22}, {16, 16}}));  // "cd"
    EXPECT_EQ(laid.geometry->caretRect(rtl, 1)->origin.x, 92);
    // Spaces collapsed away answer the boundary after them.
    auto* spaces = laid.doc->getElementById("spaces")->firstChild();
    Ref<DOMRange> range = laid.doc->createRange();
    range->setStart_offset(spaces, 2);
    range->setEnd_offset(spaces, 5);
    auto selection = laid.geometry->selectionRects(range.get());
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0], (GFRect{{16, 40}, {8, 20}}));
}

TEST(LayoutEngine, WordsBreakWhereTheirStyleLets) {
    auto laid = layOut("p { width: 40px } .all { word-break: break-all } .wrap { overflow-wrap: break-word } .auto { hyphens: auto; width: 64px }"
                       " .rtl { direction: rtl }",
                       "<p class='all'>aaaaaaaaaaaa</p><p class='wrap'>aaaaaaaaaaaa bb</p><p id='shy'>aaa\u00ADbbb</p>"
                       "<p class='auto' lang='en-US'>hyphenation</p><p id='long'>aaaaaaaaaaaa</p>"
                       "<p class='rtl'>\u0628\u062A\u062B\u00AD\u062C\u062D\u062E</p>");
    struct Case { const char* selector; std::vector<double> widths; };
    const Case cases[] = {
        {".all", {40, 40, 16}},
        {".wrap", {40, 40, 40}},      // the word's end and "bb" share the last line
        {"#shy", {32, 24}},           // the soft hyphen shows when the line breaks there, and takes no room
        {".auto", {56, 40}},          // "hyphen-" then "ation"
        {"#long", {96}},              // without either, a long word stays whole
    };
    for (const auto& c : cases) {
        std::vector<double> widths;
        for (const auto& r : laid.lines(c.selector)) widths.push_back(r.size.width);
        EXPECT_EQ(widths, c.widths) << c.selector;
    }
    // Right to left the hyphen stands left of the broken word, and the line still starts at the right edge.
    auto rtl = laid.lines(".rtl");
    ASSERT_EQ(rtl.size(), 2u);
    EXPECT_EQ(rtl[0].origin.x, 8);  // the hyphen from 8, the letters from 16 to 40
    EXPECT_EQ(rtl[0].size.width, 32);
    EXPECT_EQ(rtl[1].origin.x, 16);
    const LayoutTextPiece& broken = laid.doc->querySelector(".rtl")->layoutBox()->lines[0].pieces[0];
    EXPECT_EQ(broken.hyphen, 8);
    EXPECT_EQ(broken.edges.front(), 40);
}

TEST(LayoutEngine, OrphansAndWidowsMoveLinesToTheNextPage) {
    // 100 px pages of five 20 px lines; the first paragraph takes three, the second has four.
    const std::string lines3 = "wwwwwwwwww wwwwwwwwww wwwwwwwwww", lines4 = lines3 + " wwwwwwwwww";
    struct Case { const char* style; std::vector<double> tops; };
    const Case cases[] = {
        {"", {60, 80, 100, 120}},                       // two and two: both rules hold
        {"#t { orphans: 3 }", {100, 120, 140, 160}},     // two would stay behind: all go
        {"#t { orphans: 1; widows: 3 }", {60, 100, 120, 140}},
        {"#t { orphans: 2; widows: 3 }", {100, 120, 140, 160}},  // the widows would leave one orphan
    };
    for (const auto& c : cases) {
        auto laid = layOut(std::string(c.style) + " p { width: 100px }", "<p>" + lines3 + "</p><p id='t'>" + lines4 + "</p>", {100, 100});
        laid.geometry->setPagination({2, 100, 0, false, 0});
        std::vector<double> tops;
        for (const auto& r : laid.lines("#t")) tops.push_back(r.origin.y - 2);
        EXPECT_EQ(tops, c.tops) << c.style;
    }
}

TEST(LayoutEngine, ZoomScalesTheBoxAndAllInIt) {
    // A table wider than its column, zoomed by column ÷ width, fits the column.
    auto laid = layOut(".col { width: 600px } table { width: 900px; border-spacing: 0 } td { padding: 0 }",
                       "<div class='col'><table style='zoom: 0.6666667 !important'><tr><td>aaaa</td></tr></table></div>"
                       "<div style='zoom: 50%'><p style='zoom: 2'>bb</p><p id='half'>bb</p></div><p style='zoom: -3'>cc</p>");
    EXPECT_NEAR(laid.box("table").size.width, 600, 1e-3);
    EXPECT_NEAR(laid.lines("td")[0].size.width, 32 * 0.6666667, 1e-3);
    EXPECT_EQ(laid.lines("p")[0].size.width, 16);  // zooms multiply: 0.5 × 2
    EXPECT_EQ(laid.lines("#half")[0].size, (GFSize{8, 8}));
    EXPECT_EQ(laid.lines("body > p:last-child")[0].size.width, 16);  // what is no zoom is none
}

TEST(LayoutEngine, RubyStandsItsAnnotationOverItsBase) {
    auto laid = layOut("", "<p>a<ruby>\u6F22\u5B57<rp>(</rp><rt>\u304B\u3093\u3058</rt><rp>)</rp></ruby>b</p>");
    auto* ruby = laid.doc->querySelector("ruby").get();
    const GFRect a = laid.lines("p")[0], base = laid.geometry->lineBoxRects(ruby->firstChild())[0];
    const GFRect annotation = laid.lines("rt")[0], after = laid.geometry->lineBoxRects(laid.doc->querySelector("p")->lastChild())[0];
    EXPECT_EQ(base, (GFRect{{8, a.origin.y}, {16, 16}}));  // the base on the paragraph's baseline, one unit
    EXPECT_EQ(annotation.size, (GFSize{12, 8}));            // half size
    EXPECT_EQ(annotation.origin.x, 10);                     // centred over the base
    EXPECT_LE(annotation.origin.y + annotation.size.height, base.origin.y);
    EXPECT_EQ(after.origin, (GFPoint{24, a.origin.y}));
    EXPECT_TRUE(laid.lines("rp").empty());
    EXPECT_EQ(laid.box("ruby").size.width, 16);
}

// List numbers from outside are held to a 32-bit integer's range, and counting on saturates there.
TEST(LayoutEngine, ListNumbersPastTheirRangeAreHeld) {
    auto laid = layOut("ol { margin: 0 }",
                       "<ol><li value='9223372036854775807'>a</li><li>b</li></ol>"
                       "<ol start='-99999999999999999999999'><li>c</li></ol><ol start='2147483646'><li>d</li><li>e</li><li>f</li></ol>");
    std::vector<std::string> markers;
    const std::string dump = laid.geometry->renderTreeDump();
    const std::regex marker("text \"(-?[0-9]+)\\.\u00A0\"");
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), marker); it != std::sregex_iterator(); ++it) markers.push_back((*it)[1]);
    EXPECT_EQ(markers, (std::vector<std::string>{"2147483647", "2147483647", "-2147483648", "2147483646", "2147483647", "2147483647"}));
}
