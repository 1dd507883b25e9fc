#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/layout/LayoutTestBooks.h"
#include "platform/web/layout/LayoutTestSupport.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringEnumeration.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <unordered_set>
#include <zip.h>

namespace {

Ref<DOMDocument> page(const std::string& style, const std::string& body) { return layoutTestPage(style, body); }

const char* kOneParagraph = kLayoutOneParagraph;

}  // namespace

TEST(LayoutGeometry, BlocksAndGreedyLinesUnderTestMetrics) {
    // 8 px a unit: "aaaa bbbb cccc" is 112 px; 80 px lines hold "aaaa bbbb" (72) then "cccc".
    auto doc = page(std::string(kOneParagraph) + " p { margin: 10px 0 } .w { width: 80px }",
                    "<p class='w'>aaaa <em>bbbb</em>\n   cccc</p><p id='two'>x</p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{300, 400});
    auto* p = doc->querySelector(".w").get();
    EXPECT_EQ(geometry->boundingBox(p, false)->size.height, 40);
    auto rects = geometry->lineBoxRects(p);
    ASSERT_EQ(rects.size(), 3u);  // "aaaa ", "bbbb" (the em), "cccc"
    EXPECT_EQ(rects[0].origin.x, 0);
    EXPECT_EQ(rects[0].size.width, 40);
    EXPECT_EQ(rects[1].origin.x, 40);  // the space stays with "aaaa "
    EXPECT_EQ(rects[2].origin.y, 10 + 20 + 2);  // line top 30 plus half-leading of 20 − 16
    EXPECT_EQ(rects[2].size.height, 16);        // ascent to descent
    // Sibling margins collapse: the second paragraph starts 10 px below the first.
    EXPECT_EQ(geometry->boundingBox(doc->getElementById("two"), false)->origin.y, 10 + 40 + 10);
    EXPECT_EQ(geometry->elementAtPoint({50, 15}), doc->querySelector("em").get());
    EXPECT_EQ(geometry->computedStyle(p, "width"), "80px");
    EXPECT_EQ(geometry->renderTreeDump(),
              "block html (0,0 300x90)\n"
              "  block body (0,10 300x70)\n"  // the paragraph's top margin collapses through the body
              "    block p.w (0,10 80x40)\n"
              "      line (0,10 80x20)\n"
              "        text \"aaaa \" (0,12 40x16)\n"
              "        text \"bbbb\" (40,12 32x16)\n"
              "      line (0,30 80x20)\n"
              "        text \"cccc\" (0,32 32x16)\n"
              "      inline em (40,12 32x16)\n"
              "    block p#two (0,60 300x20)\n"
              "      line (0,60 300x20)\n"
              "        text \"x\" (0,62 8x16)\n");
}

TEST(LayoutGeometry, PaginationModesPlacePagesAndCount) {
    // 25 lines of 20 px in a 100 px high view: 5 pages of 5 lines.
    std::string body = "<p>";
    for (int i = 0; i < 25; ++i) body += "wwwwwwwwww ";  // 80 px words, one a line in 100 px
    auto doc = page(std::string(kOneParagraph) + " p { margin: 0 }", body + "</p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{100, 100});
    struct Case { int32_t mode; double x, y; double scrollW, scrollH; };
    // The first line of the third page (flow y 200), per mode, with L = 100 and G = 10.
    const Case cases[] = {
        {1, 220, 2, 540, 100}, {4, 100 - 220 - 100, 2, 540, 100}, {2, 0, 222, 100, 540}, {3, 0, 100 - 220 - 100 + 2, 100, 540},
    };
    for (const auto& c : cases) {
        geometry->setPagination({c.mode, 100, 10, false, 0});
        EXPECT_EQ(geometry->pageCount(), 5u) << c.mode;
        auto rects = geometry->lineBoxRects(doc->body());
        ASSERT_EQ(rects.size(), 25u);
        EXPECT_EQ(rects[10].origin.x, c.x) << c.mode;
        EXPECT_EQ(rects[10].origin.y, c.y) << c.mode;
        // The point back to the paragraph; a point in the gap hits nothing.
        EXPECT_EQ(geometry->elementAtPoint({rects[10].origin.x + 1, rects[10].origin.y + 1}), doc->querySelector("p").get()) << c.mode;
        auto size = geometry->scrollSize(doc->documentElement());
        EXPECT_EQ(size->width, c.scrollW) << c.mode;
        EXPECT_EQ(size->height, c.scrollH) << c.mode;
    }
    geometry->setPagination({1, 100, 10, false, 0});
    EXPECT_EQ(geometry->elementAtPoint({105, 5}), nullptr);
    geometry->setPagination({0, 0, 0, false, 0});
    EXPECT_EQ(geometry->pageCount(), 0u);
    EXPECT_EQ(geometry->scrollSize(doc->documentElement())->height, 500);
}

TEST(LayoutGeometry, ChangesAnswerTheNewLayout) {
    auto doc = page(kOneParagraph, "<p id='p' style='margin: 0'>aa</p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{300, 400});
    auto* p = doc->getElementById("p");
    EXPECT_EQ(geometry->lineBoxRects(p)[0].size.width, 16);
    static_cast<DOMText*>(p->firstChild())->setTextContent("aaaa");
    EXPECT_EQ(geometry->lineBoxRects(p)[0].size.width, 32);
    p->setAttribute_value("style", "margin: 0; font-size: 32px");
    EXPECT_EQ(geometry->lineBoxRects(p)[0].size.width, 64);
    geometry->setTextZoom(2);
    EXPECT_EQ(geometry->lineBoxRects(p)[0].size.width, 128);
    geometry->setUserStyleSheet("p { display: none !important }");
    EXPECT_TRUE(geometry->lineBoxRects(p).empty());
}

TEST(LayoutGeometry, BreaksGridAndOversizedContentPaginate) {
    // Each paragraph one 20 px line in a 100 px page.
    auto doc = page(std::string(kOneParagraph) + " p { margin: 0 } .page { page-break-before: always }"
                    " .column { -webkit-column-break-before: always } .big { line-height: 250px }",
                    "<p>a</p><p class='page'>b</p><p class='column'>c</p><p class='big'>d</p><p>e</p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{100, 100});
    struct Case { bool columns, grid; uint64_t pages; double lastTop; };
    // Both breaks: a | b | c, then d's 250 px line alone from page 4 (clipped), e after it on page 6 at 50.
    // Columns: b stays on page 1.
    const Case cases[] = {{false, false, 6, 50}, {true, false, 5, 50}};
    for (const auto& c : cases) {
        geometry->setPagination({2, 100, 0, c.columns, 0});
        EXPECT_EQ(geometry->pageCount(), c.pages) << c.columns;
        auto rects = geometry->lineBoxRects(doc->querySelector("p:last-child").get());
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].origin.y, (c.pages - 1) * 100 + c.lastTop + 2) << c.columns;
    }
    // The line grid: lines of 30 px snap to multiples of the root's 20 px line.
    auto grid = page(std::string(kOneParagraph) + " html { line-height: 20px } p { margin: 0 } .tall { line-height: 30px }", "<p class='tall'>a</p><p>b</p>");
    auto g = LayoutGeometry::make(grid.get(), {}, GFSize{100, 100});
    g->setLineGrid(true);
    EXPECT_EQ(g->lineBoxRects(grid->querySelector("p:last-child").get())[0].origin.y, 40 + 2);
}

TEST(LayoutGeometry, DeepContentIsNotBoxedPastTheBound) {
    auto doc = page(kOneParagraph, "<div id='top'></div>");
    DOMNode* at = doc->getElementById("top");
    for (int i = 0; i < 5000; ++i) at = at->appendChild(doc->createElement("div").get());
    at->appendChild(doc->createTextNode("deep").get());
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{100, 100});
    EXPECT_TRUE(geometry->boundingBox(doc->getElementById("top"), false));
    EXPECT_TRUE(geometry->lineBoxRects(at).empty());
}

TEST(LayoutGeometry, SelectionCaretAndPositionsFollowTheLines) {
    auto doc = page(std::string(kOneParagraph) + " p { margin: 0; width: 80px }", "<p>aaaa <b>bbbb</b> cccc</p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{300, 400});
    auto* p = doc->querySelector("p").get();
    DOMNode* first = p->firstChild();
    DOMNode* last = p->lastChild();
    Ref<DOMRange> range = doc->createRange();
    range->setStart_offset(first, 2);
    range->setEnd_offset(last, 3);  // "aa " "bbbb" on line 1, "ccc" on line 2 (" cccc" starts with the broken space)
    auto rects = geometry->selectionRects(range.get());
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (GFRect{{16, 0}, {24, 20}}));  // the line's height
    EXPECT_EQ(rects[1], (GFRect{{40, 0}, {32, 20}}));
    EXPECT_EQ(rects[2], (GFRect{{0, 20}, {16, 20}}));   // from the start of "cccc" to its second unit
    EXPECT_EQ(geometry->caretRect(first, 1), (GFRect{{8, 0}, {1, 20}}));
    auto at = geometry->positionAtPoint({13, 25});
    ASSERT_TRUE(at);
    EXPECT_EQ(at->first, last);
    EXPECT_EQ(at->second, 3u);  // the boundary at x 16, two units into "cccc" (offset 1 of " cccc")
    Ref<DOMRange> between = doc->createRange();
    ASSERT_TRUE(geometry->rangeBetweenPoints({50, 30}, {3, 5}, between.get()));
    EXPECT_EQ(between->startContainer(), first);
    EXPECT_EQ(between->startOffset(), 0u);
    EXPECT_EQ(between->endContainer(), last);
}

TEST(LayoutGeometry, VerticalDocumentsTurnAndPaginateAlongTheirBlockAxis) {
    // 25 lines of one 80 px word, 20 px apart, in a 100 × 100 view; the lines run down, blocks leftwards.
    std::string body = "<p>";
    for (int i = 0; i < 25; ++i) body += "wwwwwwwwww ";
    auto doc = page(std::string(kOneParagraph) + " html { -epub-writing-mode: vertical-rl } p { margin: 0 }", body + "</p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{100, 100});
    struct Case { int32_t mode; double x, y, scrollW, scrollH; uint64_t pages; };
    // The first line of the third page (flow y 200; its text 2 to 18 into the page's 100 px, from the right).
    const Case cases[] = {
        {0, 100 - 202 - 16, 0, 500, 100, 0},
        {1, 220 + 82, 0, 540, 100, 5}, {4, -220 + 82, 0, 540, 100, 5},  // pages along the block axis: 100 px each
        {2, 82, 220, 100, 540, 5}, {3, 82, -220, 100, 540, 5},          // pages down: each the view's width of flow
    };
    for (const auto& c : cases) {
        geometry->setPagination({c.mode, 100, 10, false, 0});
        EXPECT_EQ(geometry->pageCount(), c.pages) << c.mode;
        auto rects = geometry->lineBoxRects(doc->body());
        ASSERT_EQ(rects.size(), 25u);
        EXPECT_EQ(rects[10], (GFRect{{c.x, c.y}, {16, 80}})) << c.mode;
        EXPECT_EQ(geometry->elementAtPoint({c.x + 1, c.y + 1}), doc->querySelector("p").get()) << c.mode;
        auto at = geometry->positionAtPoint({c.x + 8, c.y + 17});  // two units down the line
        ASSERT_TRUE(at);
        EXPECT_EQ(at->second, 10u * 11 + 2) << c.mode;
        EXPECT_EQ(*geometry->scrollSize(doc->documentElement()), (GFSize{c.scrollW, c.scrollH})) << c.mode;
    }
    // Left to right: blocks from the left edge. Combined text takes one em down the line.
    auto lr = page(std::string(kOneParagraph) + " body { -webkit-writing-mode: vertical-lr } p { margin: 0 }"
                   " span { -webkit-text-combine: horizontal }", "<p>ab<span>123</span>c</p>");
    auto g = LayoutGeometry::make(lr.get(), {}, GFSize{100, 100});
    g->setPagination({1, 100, 10, false, 0});
    auto rects = g->lineBoxRects(lr->querySelector("p").get());
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (GFRect{{2, 0}, {16, 16}}));
    EXPECT_EQ(rects[1], (GFRect{{2, 16}, {16, 16}}));  // "123" in 16 px, not 24
    EXPECT_EQ(rects[2].origin.y, 32);
}

TEST(LayoutGeometry, TransformsMoveTheBoxesTheyAskFor) {
    auto doc = page(std::string(kOneParagraph) + " div { width: 40px; height: 20px; margin-left: 10px }"
                    " #t { transform: translate(5px, 10%) scale(2) } #r { transform: rotate(90deg); transform-origin: left top }"
                    " #m { transform: matrix(1, 0, 0, 1, 3, 4) } #outer { transform: translateX(100px); height: auto }",
                    "<div id='t'></div><div id='r'></div><div id='outer'><div id='m'></div></div><div id='bad' style='transform: spin(3)'></div>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{300, 400});
    struct Case { const char* id; GFRect withTransforms; };
    // Boxes at (10, 0), (10, 20), (20, 40) inside (10, 40), and (10, 60); each 40 × 20.
    const Case cases[] = {
        {"t", {{-5, -8}, {80, 40}}},    // scaled about its centre (30, 10), then moved 5 and 2
        {"r", {{-10, 20}, {20, 40}}},   // a quarter turn about its top left corner
        {"m", {{123, 44}, {40, 20}}},   // its own matrix, then its parent's move
        {"bad", {{10, 60}, {40, 20}}},  // what does not parse does not transform
    };
    for (const auto& c : cases) {
        auto* e = doc->getElementById(c.id);
        EXPECT_EQ(*geometry->boundingBox(e, true), c.withTransforms) << c.id;
        EXPECT_EQ(geometry->boundingBox(e, false)->size, (GFSize{40, 20})) << c.id;
    }
    auto quad = geometry->absoluteQuads(doc->getElementById("r")).at(0);
    EXPECT_EQ(quad[1], (GFPoint{10, 60}));  // the top right corner, turned below the top left
}

TEST(LayoutGeometry, FontFacesGiveLocalFacesUnderRealMetrics) {
    // A face named by PostScript name; a url() source is passed over for the next one.
    auto doc = page("@font-face { font-family: 'Book Face'; src: url(fonts/missing.ttf) format('truetype'), local(DejaVuSans-Bold) }"
                    " @font-face { font-family: Only; src: url(fonts/b.otf) }"
                    " body { margin: 0; font-size: 20px } #a { font-family: 'Book Face' } #b { font-family: Only } #c { font-family: DejaVu Sans; font-weight: bold }",
                    "<p id='a'>Wide words</p><p id='b'>Wide words</p><p id='c'>Wide words</p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{600, 400});
    geometry->setUsesPangoMetrics(true);
    auto width = [&](const char* id) { return geometry->lineBoxRects(doc->getElementById(id))[0].size.width; };
    EXPECT_EQ(width("a"), width("c"));  // the face the rule names, DejaVu Sans Bold
    auto serif = page("body { margin: 0; font-size: 20px } p { font-family: DejaVu Serif }", "<p id='b'>Wide words</p>");
    auto g = LayoutGeometry::make(serif.get(), {}, GFSize{600, 400});
    g->setUsesPangoMetrics(true);
    EXPECT_EQ(width("b"), g->lineBoxRects(serif->getElementById("b"))[0].size.width);  // nothing loads: the fallback
    EXPECT_NE(width("a"), width("b"));
}

TEST(LayoutGeometry, TheUserSheetsFontFacesAndEscapedFamilyNamesAreFound) {
    // The reader's sheet names its faces with escaped blanks; the page asks for them plainly.
    auto doc = page("body { margin: 0; font-size: 20px } #c { font-family: DejaVu Sans; font-weight: bold }",
                    "<p id='a' style='font-family: Reader Face'>Wide words</p><p id='c'>Wide words</p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{600, 400});
    geometry->setUserStyleSheet("@font-face { font-family: \"Reader\\20 Face\"; src: local(\"DejaVuSans-Bold\") }");
    geometry->setUsesPangoMetrics(true);
    auto width = [&](const char* id) { return geometry->lineBoxRects(doc->getElementById(id))[0].size.width; };
    EXPECT_EQ(width("a"), width("c"));
}

// Real chapters of books the system's packages ship (skipped where they are not installed):
// made one 16 px / 20 px paragraph by a user sheet, their lines are greedy breaking of the
// collapsed text at ICU's opportunities, 8 px a unit, in every pagination mode and turned;
// with their own sheets, the modes agree and follow the page formula.
namespace {



const char* kChapterAsOneParagraph =
    "html, body { display: block !important; margin: 0 !important; padding: 0 !important; border: 0 !important }"
    " body, body * { font-size: 16px !important; line-height: 20px !important; white-space: normal !important;"
    " text-indent: 0 !important; letter-spacing: normal !important; text-transform: none !important; float: none !important;"
    " position: static !important; margin: 0 !important; padding: 0 !important; border: 0 !important; word-break: normal !important;"
    " hyphens: manual !important; direction: ltr !important; unicode-bidi: normal !important }"
    " body * { display: inline !important } body * { content: none !important }"
    " body script, body style, body noscript, body template, body rp, body [hidden] { display: none !important }";

bool hidden(const DOMElement* e) {
    static const std::unordered_set<std::string> names = {"script", "style", "noscript", "template", "rp"};
    return names.count(e->localName()) || e->hasAttribute("hidden");
}

// The body's text as layout collapses it: runs of white space one space, a br a forced break.
std::u16string collapsedText(DOMNode* body) {
    std::u16string text;
    bool lastWasSpace = true;
    for (DOMNode* n = body->firstChild(); n; ) {
        auto* e = dynamic_cast<DOMElement*>(n);
        if (e && hidden(e)) {
            n = n->traverseNextSkippingChildren(body);
            continue;
        }
        if (e && e->localName() == "br") text += u'\n', lastWasSpace = true;
        if (auto* t = dynamic_cast<DOMText*>(n))
            for (char16_t c : obUTF16String(t->data())) {
                const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
                if (space && lastWasSpace) continue;
                text += space ? u' ' : c;
                lastWasSpace = space;
            }
        n = n->traverseNext(body);
    }
    return text;
}

// Each line's visible width, breaking greedily where ICU allows at 8 px a unit (a soft hyphen
// none, but a hyphen's where a line breaks after it); spaces and breaks at a line's end hang.
std::vector<double> greedyLineWidths(const std::u16string& text, double width) {
    auto visible = [&](size_t from, size_t to) {
        while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\n')) --to;
        double w = 0;
        for (size_t i = from; i < to; ++i) w += text[i] == 0xAD ? 0 : 8;
        return w + (to > from && text[to - 1] == 0xAD ? 8 : 0);
    };
    std::vector<double> out;
    size_t start = 0;
    while (start < text.size() && text[start] == u' ') ++start;
    size_t fit = start;
    for (const auto& o : obLineBreakOpportunities(std::u16string_view(text))) {
        const size_t end = size_t(o.offset);
        if (end <= start) continue;
        if (visible(start, end) > width && fit > start) out.push_back(visible(start, fit)), start = fit;
        fit = end;
        if (o.mandatory || end == text.size()) out.push_back(visible(start, end)), start = fit = end;
    }
    return out;
}

// The lengths of the dump's lines: the sum of their text pieces' (down the page when turned).
std::vector<double> dumpedLineWidths(const std::string& dump, bool vertical) {
    static const std::regex piece(R"(^ *text ".*" \([-0-9.e]+,[-0-9.e]+ ([0-9.e]+)x([0-9.e]+)\)$)");
    std::vector<double> out;
    size_t at = 0;
    while (at < dump.size()) {
        const size_t end = std::min(dump.find('\n', at), dump.size());
        const std::string line = dump.substr(at, end - at);
        at = end + 1;
        std::smatch m;
        if (line.find_first_not_of(' ') != std::string::npos && line.compare(line.find_first_not_of(' '), 5, "line ") == 0) out.push_back(0);
        else if (std::regex_match(line, m, piece) && !out.empty()) out.back() += std::stod(m[vertical ? 2 : 1]);
    }
    return out;
}

}  // namespace

TEST(LayoutRealChapter, OneParagraphBreaksGreedilyInEveryModeAndTurned) {
    const size_t tested = forEachChapter([](const char* book, DOMDocument* doc) {
        const auto expected = greedyLineWidths(collapsedText(doc->body()), 400);
        const uint64_t pages = (expected.size() * 20 + 599) / 600;
        auto geometry = LayoutGeometry::make(doc, {}, GFSize{400, 600});
        // Modes 1 and 4: 400 px pages across, the view's 600 px of flow each; 2 and 3: 600 px pages down.
        for (const auto& [mode, vertical] : std::vector<std::pair<int32_t, bool>>{{1, false}, {2, false}, {3, false}, {4, false}, {1, true}, {4, true}}) {
            geometry->setUserStyleSheet(std::string(kChapterAsOneParagraph) + (vertical ? " html, body { -webkit-writing-mode: vertical-rl !important }" : ""));
            geometry->setViewSize(vertical ? GFSize{600, 400} : GFSize{400, 600});
            geometry->setPagination({mode, mode == 2 || mode == 3 || vertical ? 600.0 : 400.0, 10, false, 0});
            EXPECT_EQ(dumpedLineWidths(geometry->renderTreeDump(), vertical), expected) << book << " mode " << mode << (vertical ? " vertical" : "");
            EXPECT_EQ(geometry->pageCount(), pages) << book << " mode " << mode;
        }
    });
    if (!tested) GTEST_SKIP() << "no book chapters installed (live-manual-epub, ubuntu-packaging-guide-epub)";
}

TEST(LayoutRealChapter, WithTheBooksOwnSheetsModesAgreeAndFollowThePageFormula) {
    const size_t tested = forEachChapter([](const char* book, DOMDocument* doc) {
        // The chapter's link sheets from the book, by their place beside the chapter.
        CSSStyleResolverSources sources;
        sources.linkedSheet = [book, doc](const DOMElement* link) -> std::optional<std::string> {
            Ref<OBURL> url = OBURL::URLWithString_relativeToURL(link->getAttribute("href"), doc->URL());
            return url && url->path().size() > 1 ? entryText(book, url->path().substr(1)) : std::nullopt;
        };
        auto geometry = LayoutGeometry::make(doc, sources, GFSize{400, 600});
        EXPECT_FALSE(geometry->styleSheets().empty()) << book;  // the book's own sheets are read
        std::map<int32_t, uint64_t> counts;
        for (int32_t mode : {1, 2, 3, 4}) {
            const double L = mode == 1 || mode == 4 ? 400 : 600, G = 10;
            geometry->setPagination({mode, L, G, false, 0});
            counts[mode] = geometry->pageCount();
            const GFSize size = *geometry->scrollSize(doc->documentElement());
            EXPECT_EQ(mode == 1 || mode == 4 ? size.width : size.height, double(counts[mode]) * (L + G) - G) << book << " mode " << mode;
        }
        EXPECT_GT(counts[1], 1u) << book;
        EXPECT_EQ(counts[1], counts[4]) << book;
        EXPECT_EQ(counts[2], counts[3]) << book;
        EXPECT_EQ(counts[1], counts[2]) << book;  // the same 400 × 600 pages, whichever way they run
    });
    if (!tested) GTEST_SKIP() << "no book chapters installed (live-manual-epub, ubuntu-packaging-guide-epub)";
}

// The reader's page arithmetic (page under an x or y offset, a page's content rect, a page range,
// the page script's count) over what the engine lays out: ten one-line pages, L = 300, G = 10.
TEST(LayoutGeometry, ReaderPageArithmeticAgreesWithThePagesLaidOut) {
    std::string body;
    for (int i = 0; i < 10; ++i) body += "<div id='p" + std::to_string(i) + "' style='break-after: page'>a</div>";
    auto horizontal = page(std::string(kOneParagraph), body);
    auto vertical = page(std::string(kOneParagraph) + " body { -webkit-writing-mode: vertical-rl }", body);
    const double B = 300, L = 300, G = 10, w = L + G;
    auto offsetForX = [&](double x, int mode, int direction, bool isVertical) -> long {
        long n = 0;
        if (mode == 1) n = long(std::floor(float(x / w)));
        if (mode == 4 && direction != 1) n = -long(std::floor(float(x / w)));
        if (mode == 4 && direction == 1) n = -long(std::ceil(float((x - (isVertical ? B : B - L)) / w)));
        return std::max(0L, n);
    };
    auto offsetForY = [&](double y, int mode) { return mode == 2 ? std::max(0L, long((G * 0.5 + y) / w)) : 0L; };
    auto contentRectX = [&](long n, int mode, bool isVertical) {
        const double x = float(double(n) * w);
        return mode != 4 ? x : isVertical ? -x : B - x - L;
    };
    struct Case { DOMDocument* doc; int mode; int direction; };
    const Case cases[] = {{horizontal.get(), 1, 0}, {horizontal.get(), 4, 0}, {horizontal.get(), 2, 0}, {vertical.get(), 4, 1}, {vertical.get(), 1, 1}};
    for (const auto& c : cases) {
        const bool isVertical = c.doc == vertical.get();
        auto geometry = LayoutGeometry::make(c.doc, {}, GFSize{B, 400});
        geometry->setPagination({c.mode, L, G, false, 0});
        EXPECT_EQ(geometry->pageCount(), 10u) << c.mode;
        for (long n = 0; n < 10; ++n) {
            const GFRect box = *geometry->boundingBox(c.doc->getElementById("p" + std::to_string(n)), false);
            if (c.mode == 2) {
                EXPECT_EQ(offsetForY(box.origin.y, 2), n);
                EXPECT_EQ(offsetForY(GFRectGetMaxY(box) - 1, 2), n);
                continue;
            }
            EXPECT_EQ(offsetForX(box.origin.x, c.mode, c.direction, isVertical), n) << c.mode << " page " << n;
            EXPECT_EQ(offsetForX(GFRectGetMaxX(box) - 1, c.mode, c.direction, isVertical), n) << c.mode << " page " << n;
            if (c.mode == 4) {
                const double x = contentRectX(n, 4, isVertical);
                EXPECT_GE(box.origin.x, x) << n;
                EXPECT_LE(GFRectGetMaxX(box), x + L) << n;
            }
        }
    }
    // Right-to-left pages of 320 with the direction 0: x = -480 is page 2, and the engine puts page 2 there.
    auto geometry = LayoutGeometry::make(horizontal.get(), {}, GFSize{B, 400});
    geometry->setPagination({4, 300, 20, false, 0});
    EXPECT_EQ(-long(std::floor(float(-480.0 / 320))), 2);
    EXPECT_EQ(geometry->elementAtPoint({-480, 5}), horizontal->getElementById("p2"));
    // A page range over boxes on pages 3 to 5 is (3, 3), in either order.
    geometry->setPagination({1, L, G, false, 0});
    std::vector<GFRect> rects = {*geometry->boundingBox(horizontal->getElementById("p5"), false), *geometry->boundingBox(horizontal->getElementById("p3"), false)};
    double lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    for (const auto& r : rects) lo = std::min(lo, r.origin.x), hi = std::max(hi, GFRectGetMaxX(r));
    const long s = offsetForX(lo, 1, 0, false), e = offsetForX(hi, 1, 0, false);
    EXPECT_EQ(std::min(s, e), 3);
    EXPECT_EQ(std::max(s, e) - std::min(s, e) + 1, 3);
    EXPECT_EQ(geometry->scrollSize(horizontal->documentElement())->width, 10 * w - G);
    // The page script's count, (gutter + root scroll width) / (width + gutter), on a 3100-wide root.
    auto wide = page(std::string(kOneParagraph), "<div style='width: 3100px'>a</div>");
    const double scrollWidth = LayoutGeometry::make(wide.get(), {}, GFSize{B, 400})->scrollSize(wide->documentElement())->width;
    EXPECT_EQ(scrollWidth, 3100);
    EXPECT_NEAR((G + scrollWidth) / (L + G), 10.032258, 1e-6);
}

// What the reader reads of a table-of-contents page: the writing mode of its one wrapper (or
// of the body when it holds several), and per entry text combine, writing mode and display.
TEST(LayoutGeometry, TableOfContentsStylesReadAsTheReaderAsks) {
    struct Case { const char* style; const char* body; const char* target; const char* mode; };
    const Case cases[] = {
        {"#w { -webkit-writing-mode: vertical-rl }", "<div id='w'><p>a</p></div>", "w", "vertical-rl"},
        {"body { -epub-writing-mode: vertical-lr } #w { writing-mode: horizontal-tb }", "<div id='w'>a</div><p>b</p>", "", "vertical-lr"},
        {"", "<div id='w'>a</div>", "w", "horizontal-tb"},
    };
    for (const auto& c : cases) {
        auto doc = page(c.style, c.body);
        auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{300, 400});
        DOMElement* target = *c.target ? doc->getElementById(c.target) : doc->body();
        EXPECT_EQ(geometry->computedStyle(target, "-webkit-writing-mode"), c.mode) << c.style;
    }
    auto doc = page("body { -webkit-writing-mode: vertical-rl } #a { -webkit-text-combine: horizontal } #b { -epub-writing-mode: lr-tb }"
                    " #c { display: none } #d { writing-mode: horizontal-tb }",
                    "<ol><li id='a'>1</li><li id='b'>2</li><li id='c'>3</li><li id='d'>4</li><li id='e'>5</li></ol>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{300, 400});
    struct Entry { const char* id; const char* combine; const char* mode; const char* display; };
    const Entry entries[] = {
        {"a", "horizontal", "vertical-rl", "list-item"}, {"b", "none", "lr-tb", "list-item"},
        {"c", "none", "vertical-rl", "none"}, {"d", "none", "horizontal-tb", "list-item"}, {"e", "none", "vertical-rl", "list-item"},
    };
    for (const auto& e : entries) {
        auto* element = doc->getElementById(e.id);
        EXPECT_EQ(geometry->computedStyle(element, "-webkit-text-combine"), e.combine) << e.id;
        EXPECT_EQ(geometry->computedStyle(element, "-webkit-writing-mode"), e.mode) << e.id;
        EXPECT_EQ(geometry->computedStyle(element, "display"), e.display) << e.id;
    }
}

// Paragraphs of very many lines and pieces, as code listings, long words broken anywhere and
// mixed-direction text make them: each line, and each piece of the dump, costs its own length
// (these took minutes when a piece cost its whole text node).
TEST(LayoutGeometry, ParagraphsOfManyLinesAndPiecesCostTheirLength) {
    std::string listing, word, mixed;
    for (int i = 0; i < 100000; ++i) listing += "ab\n";
    word.assign(1000000, 'x');
    for (int i = 0; i < 50000; ++i) mixed += "\u05D0\u05D1 abc ";
    struct Case {
        const char* name;
        std::string style, body;
        size_t lines, pieces;
    };
    // 400 px lines of 8 px units: 50 units a line.
    const Case cases[] = {
        {"pre", "pre { margin: 0 }", "<pre>" + listing + "</pre>", 100000, 100000},
        {"break-all", "p { margin: 0; word-break: break-all }", "<p>" + word + "</p>", 20000, 20000},
        {"bidi", "p { margin: 0 }", "<p>" + mixed + "</p>", 7143, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = page(std::string(kOneParagraph) + " " + c.style, c.body);
        auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{400, 600});
        const std::string dump = geometry->renderTreeDump();
        size_t lines = 0, pieces = 0;
        for (size_t at = 0; (at = dump.find('\n', at)) != std::string::npos; ++at) {
            const size_t next = dump.find_first_not_of(' ', at + 1);
            if (next == std::string::npos) break;
            lines += dump.compare(next, 5, "line ") == 0;
            pieces += dump.compare(next, 5, "text ") == 0;
        }
        EXPECT_EQ(lines, c.lines);
        if (c.pieces) EXPECT_EQ(pieces, c.pieces);
        else EXPECT_GE(pieces, 2 * lines);  // a right-to-left and a left-to-right stretch on each
    }
}
