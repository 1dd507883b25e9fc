#include "platform/web/paint/WebDocumentPainter.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFTesting.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/layout/LayoutTestBooks.h"
#include "platform/web/layout/LayoutTestSupport.h"
#include "platform/web/layout/LayoutBox.h"
#include "platform/web/layout/LayoutHyphenation.h"
#include "platform/draw/GFFont.h"
#include "platform/core/OBString.h"
#include <algorithm>
#include "platform/web/paint/WebSVGImage.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kBlack = 0xFF000000, kClear = 0, kGreen = 0xFF008000;

// A page painted under test metrics into a bitmap of the view (1 px a point), y down.
struct Painted {
    Ref<DOMDocument> doc;
    Ref<LayoutGeometry> geometry;
    Ref<GFContext> context;
    uint32_t at(double x, double y) const { return context->argbAt(size_t(x), size_t(y)); }
    // How many pixels of the rect have the colour.
    size_t count(GFRect r, uint32_t argb) const {
        size_t n = 0;
        for (size_t y = size_t(r.origin.y); y < size_t(r.origin.y + r.size.height); ++y)
            for (size_t x = size_t(r.origin.x); x < size_t(r.origin.x + r.size.width); ++x) n += context->argbAt(x, y) == argb;
        return n;
    }
};

Painted paint(const std::string& style, const std::string& body, GFSize view = {200, 100}, DOMPaginationSettings pagination = {},
              GFRect rect = GFRectNull, std::function<std::optional<OBData>(const std::string&)> loader = {}) {
    Painted p;
    p.doc = layoutTestPage(std::string(kLayoutOneParagraph) + " " + style, body);
    p.geometry = LayoutGeometry::make(p.doc.get(), {}, view);
    if (loader) p.geometry->setResourceLoader(loader);
    p.geometry->setPagination(pagination);
    if (GFRectIsNull(rect)) rect = GFRect{{0, 0}, view};
    p.context = GFContext::makeBitmap(rect.size, 1, GFBitmapFormat::RGBA, true);
    p.context->translateCTM(-rect.origin.x, -rect.origin.y);
    WebDocumentPainter(p.geometry.get()).paint(*p.context, rect);
    return p;
}

}  // namespace

TEST(WebDocumentPainter, BackgroundsAndBordersFillTheirBoxes) {
    auto p = paint("div { position: absolute; left: 10px; top: 10px; width: 40px; height: 20px; background: #ff0000;"
                   " border: 5px solid blue }",
                   "<div></div>");
    // Border box 50×30 from (10,10); the padding box 40×20 from (15,15).
    EXPECT_EQ(p.at(10, 10), kBlue);
    EXPECT_EQ(p.at(59, 39), kBlue);
    EXPECT_EQ(p.at(15, 15), kRed);
    EXPECT_EQ(p.at(54, 34), kRed);
    EXPECT_EQ(p.at(60, 40), kClear);
    EXPECT_EQ(p.at(9, 9), kClear);
    EXPECT_EQ(p.count({{10, 10}, {50, 30}}, kRed), 40u * 20u);
}

TEST(WebDocumentPainter, TextBoxesFillTheirLineBoxRects) {
    auto p = paint("", "<p style='margin: 0'>ab cd</p>");
    auto rects = p.geometry->lineBoxRects(p.doc->querySelector("p").get());
    ASSERT_EQ(rects.size(), 1u);
    // 8 px a unit, ascent to descent 16 px from y 2: "ab" and "cd" are ink, the space is not.
    const GFRect r = rects[0];
    EXPECT_EQ(r.size.height, 16);
    EXPECT_EQ(p.count(r, kBlack), 4u * 8u * 16u);
    EXPECT_EQ(p.at(r.origin.x + 20, r.origin.y + 8), kClear);  // the space
    EXPECT_EQ(p.count({{0, 0}, {200, r.origin.y}}, kBlack), 0u);
}

namespace {

// Subresources from a table by absolute URL (the table outlives the loader).
std::function<std::optional<OBData>(const std::string&)> loaderOf(const std::map<std::string, OBData>& files) {
    return [&files](const std::string& url) -> std::optional<OBData> {
        auto it = files.find(url);
        return it == files.end() ? std::nullopt : std::optional<OBData>(it->second);
    };
}

// A solid image of the colour, w×h pixels, as PNG or JPEG bytes.
OBData solidImage(size_t w, size_t h, double r, double g, double b, bool jpeg) {
    auto context = GFContext::makeBitmap(w, h);
    context->setFillColorRGBA(r, g, b, 1);
    context->fillRect({{0, 0}, {double(w), double(h)}});
    return jpeg ? context->makeImage()->jpegData(1) : context->makeImage()->pngData();
}

}  // namespace

TEST(WebDocumentPainter, ImagesDrawInTheirBoxesAndBackgroundsTile) {
    std::map<std::string, OBData> files = {{"book://b/red.png", solidImage(4, 4, 1, 0, 0, false)},
                                           {"book://b/blue.jpg", solidImage(8, 8, 0, 0, 1, true)},
                                           {"book://b/bad.png", OBData::fromString("not an image")},
                                           {"book://b/two.gif", gfTestGIF(2, 1, 0, 0, 2, 1, {1, 0})}};
    auto loader = loaderOf(files);
    auto p = paint("img { display: block } .tiles { width: 20px; height: 8px; background: url(red.png) repeat-x }",
                   "<img src='red.png' width='10' height='10'/><img src='blue.jpg'/><img src='bad.png' width='5' height='5'/>"
                   "<div class='tiles'></div><img src='two.gif' width='4' height='2'/>",
                   {200, 100}, {}, GFRectNull, loader);
    // The PNG scaled to its 10×10 box at (0,0); the JPEG at its own 8×8 below it; the bad one paints nothing.
    EXPECT_EQ(p.count({{0, 0}, {10, 10}}, kRed), 100u);
    EXPECT_EQ(p.at(10, 5), kClear);
    size_t blue = 0;
    for (size_t y = 10; y < 18; ++y)
        for (size_t x = 0; x < 8; ++x) blue += GFPixel{0, 0, 255, 255}.isNear(p.context->pixelAt(x, y), 8);
    EXPECT_EQ(blue, 64u);
    EXPECT_EQ(p.count({{0, 18}, {10, 5}}, kClear), 50u);
    // The tiles: a row of 4×4 red squares across the 20×8 box at y 23, nothing below the row.
    EXPECT_EQ(p.count({{0, 23}, {20, 4}}, kRed), 80u);
    EXPECT_EQ(p.count({{0, 27}, {20, 4}}, kRed), 0u);
    // The GIF's two pixels (blue, red) stretched to 4×2 at y 31 (smoothed between them).
    EXPECT_EQ(p.at(0, 31), kBlue);
    EXPECT_EQ(p.at(3, 32), kRed);
    EXPECT_EQ(p.at(4, 31), kClear);
}

TEST(WebDocumentPainter, OverflowClipsAndOpacityAndZOrder) {
    auto p = paint(".clip { width: 20px; height: 10px; overflow: hidden }"
                   " .wide { width: 50px; height: 30px; background: red }"
                   " .a { position: absolute; left: 100px; top: 0; width: 20px; height: 20px; background: blue; z-index: 2 }"
                   " .b { position: absolute; left: 110px; top: 10px; width: 20px; height: 20px; background: red; z-index: 1 }"
                   " .c { position: absolute; left: 150px; top: 0; width: 10px; height: 10px; background: #0000ff; opacity: 0.5 }",
                   "<div class='clip'><div class='wide'></div></div><div class='a'></div><div class='b'></div><div class='c'></div>");
    EXPECT_EQ(p.count({{0, 0}, {60, 40}}, kRed), 200u);  // only the clip's 20×10
    EXPECT_EQ(p.at(115, 15), kBlue);                      // z-index 2 over 1, though earlier in the tree
    EXPECT_EQ(p.at(125, 25), kRed);
    const GFPixel half = p.context->pixelAt(155, 5);
    EXPECT_NEAR(half.alpha, 128, 1);
    EXPECT_NEAR(half.blue, 128, 1);  // premultiplied
}

TEST(WebDocumentPainter, TransformsMoveWhatTheyHold) {
    auto p = paint("div { width: 10px; height: 10px; background: red; transform: translate(30px, 5px) }", "<div></div>");
    EXPECT_EQ(p.count({{0, 0}, {10, 5}}, kRed), 0u);
    EXPECT_EQ(p.count({{30, 5}, {10, 10}}, kRed), 100u);
}

TEST(WebDocumentPainter, CanvasTakesTheBodysBackgroundAndDecorationsFollowText) {
    auto p = paint("body { background: green } p { margin: 0; text-decoration: underline; color: blue }", "<p>ab</p>");
    EXPECT_EQ(p.at(199, 99), kGreen);  // the whole page, past the body's box
    auto rect = p.geometry->lineBoxRects(p.doc->querySelector("p").get())[0];
    // The underline: 1 px at the baseline plus 1 px (16 px text), under both units.
    const double baseline = rect.origin.y + 12;
    EXPECT_EQ(p.count({{0, baseline + 1}, {16, 1}}, kBlue), 16u);
    EXPECT_EQ(p.count({{16, baseline + 1}, {16, 1}}, kBlue), 0u);
}

TEST(WebDocumentPainter, PagesShowTheirBandOfTheFlowInEveryMode) {
    // Three 100 px tall blocks, one a page: red, blue, red. The view is 100×100, gap 10.
    const std::string style = "div { height: 100px } .r { background: red } .b { background: blue } body { margin: 0 }";
    const std::string body = "<div class='r'></div><div class='b'></div><div class='r'></div>";
    struct Case {
        int32_t mode;
        GFPoint page1;  // where page 1 (the blue block) shows
    } cases[] = {{1, {110, 0}}, {2, {0, 110}}, {3, {0, -110}}, {4, {-110, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const GFRect rect{c.page1, {100, 100}};
        auto p = paint(style, body, {100, 100}, {c.mode, 100, 10, false, 0}, rect);
        EXPECT_EQ(p.count({{0, 0}, {100, 100}}, kBlue), 10000u);
        // The gap before page 1 shows nothing.
        auto wide = paint(style, body, {100, 100}, {c.mode, 100, 10, false, 0},
                          GFRect{{std::min(0.0, c.page1.x) - 10, std::min(0.0, c.page1.y) - 10}, {230, 230}});
        EXPECT_EQ(wide.count({{0, 0}, {230, 230}}, kBlue), 10000u);
        EXPECT_EQ(wide.count({{0, 0}, {230, 230}}, kRed), 10000u);  // page 0; page 2 is outside
    }
}

TEST(WebDocumentPainter, VerticalRightToLeftTurnsTheFlow) {
    // Blocks run from the right: the first 20 px block is the rightmost column of the 200 px view.
    auto p = paint("body { -webkit-writing-mode: vertical-rl; margin: 0 } div { width: 20px; height: 10px }"
                   " .r { background: red } .b { background: blue }",
                   "<div class='r'></div><div class='b'></div>");
    // In a vertical document a block's width is along y: each block is 20 high, 10 wide, stacked from the right.
    EXPECT_EQ(p.at(195, 5), kRed);
    EXPECT_EQ(p.at(185, 5), kBlue);
    EXPECT_EQ(p.count({{0, 0}, {180, 100}}, kRed) + p.count({{0, 0}, {180, 100}}, kBlue), 0u);
}

TEST(WebDocumentPainter, RealFontsInkInsideTheirLineBoxes) {
    Painted p;
    p.doc = layoutTestPage("body { margin: 4px; font-size: 16px; line-height: 24px; width: 180px }",
                           "<p>Glyphs drawn by the font engine, <em>shaped</em> and set at their edges.</p>"
                           "<p dir='rtl'>\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd</p>");
    p.geometry = LayoutGeometry::make(p.doc.get(), {}, GFSize{200, 200});
    p.geometry->setUsesPangoMetrics(true);
    p.context = GFContext::makeBitmap(GFSize{200, 200}, 1, GFBitmapFormat::RGBA, true);
    WebDocumentPainter(p.geometry.get()).paint(*p.context, {{0, 0}, {200, 200}});
    std::vector<GFRect> lines;
    for (const char* selector : {"p", "p[dir]"})
        for (const auto& r : p.geometry->lineBoxRects(p.doc->querySelector(selector).get())) lines.push_back(r);
    ASSERT_GE(lines.size(), 3u);
    for (const auto& r : lines) {
        SCOPED_TRACE(r.origin.y);
        size_t ink = 0;
        for (size_t y = size_t(r.origin.y); y < size_t(r.origin.y + r.size.height); ++y)
            for (size_t x = size_t(r.origin.x); x < size_t(r.origin.x + r.size.width); ++x) ink += p.context->pixelAt(x, y).alpha > 0;
        EXPECT_GT(ink, 0u);
    }
    // No ink outside the union of the lines' rects, one pixel of antialiasing aside.
    for (size_t y = 0; y < 200; ++y)
        for (size_t x = 0; x < 200; ++x) {
            if (p.context->pixelAt(x, y).alpha == 0) continue;
            const bool inside = std::any_of(lines.begin(), lines.end(), [&](const GFRect& r) {
                return GFRectContainsPoint(GFRectInset(r, -1, -1), {double(x) + 0.5, double(y) + 0.5});
            });
            EXPECT_TRUE(inside) << x << "," << y;
            if (!inside) return;
        }
}

namespace {

double shapedWidth(const GFFont& font, const std::u16string& text) {
    double w = 0;
    for (const auto& run : font.engine().shape(font, text, 0, int64_t(text.size()), false))
        for (double a : run.advances) w += a;
    return w;
}

// The rightmost column with ink in the rows of the rect, -1 for none.
double lastInkColumn(const Painted& p, GFRect rows) {
    double last = -1;
    for (size_t y = size_t(rows.origin.y); y < size_t(rows.origin.y + rows.size.height); ++y)
        for (size_t x = 0; x < p.context->width(); ++x)
            if (p.context->pixelAt(x, y).alpha > 64) last = std::max(last, double(x));
    return last;
}

}  // namespace

// Real fonts: justified lines broken inside words (at hyphenation points, at soft hyphens) end with
// the font's hyphen at their right edge, and a word broken inside its "ff" ligature is set as its two
// parts, each glyph beside the next.
TEST(WebDocumentPainter, BrokenWordsEndWithTheirHyphenAndSplitLigaturesShowBothParts) {
    Ref<GFFont> font = GFFont::makeWithFamily("DejaVu Serif", 16);
    ASSERT_TRUE(font);
    const auto ff = font->engine().shape(*font, u"ff", 0, 2, false);
    ASSERT_TRUE(ff.size() == 1 && ff[0].glyphs.size() == 1) << "the face joins ff into one glyph";
    const std::u16string hyphen = LayoutHyphenation::hyphenIn(*font);
    EXPECT_EQ(hyphen, u"\u2010");
    // Wide enough for "dif‐", too narrow for "differ‐".
    const double narrow = (shapedWidth(*font, u"dif" + hyphen) + shapedWidth(*font, u"differ" + hyphen)) / 2;
    Painted p;
    p.doc = layoutTestPage("body { margin: 4px; font-family: 'DejaVu Serif'; font-size: 16px; line-height: 24px }"
                           " p { margin: 0 0 24px; width: 150px; text-align: justify; hyphens: auto }"
                           " #shy { hyphens: manual } .lig { text-align: left; width: " + std::to_string(narrow) + "px }",
                           "<p id='auto' lang='en'>Internationalization considerations notwithstanding, extraordinarily"
                           " comprehensive documentation necessitates hyphenation.</p>"
                           "<p id='shy'>Super\u00ADcali\u00ADfragil\u00ADistic expi\u00ADali\u00ADdocious words need soft\u00ADhyphens.</p>"
                           "<p class='lig' lang='en'>different</p>");
    const GFSize view{200, 600};
    p.geometry = LayoutGeometry::make(p.doc.get(), {}, view);
    p.geometry->setUsesPangoMetrics(true);
    p.context = GFContext::makeBitmap(view, 1, GFBitmapFormat::RGBA, true);
    WebDocumentPainter painter(p.geometry.get());
    painter.paint(*p.context, {{0, 0}, view});
    for (const char* selector : {"#auto", "#shy"}) {
        SCOPED_TRACE(selector);
        const auto& lines = p.doc->querySelector(selector)->layoutBox()->lines;
        size_t broken = 0;
        for (size_t l = 0; l + 1 < lines.size(); ++l) {
            SCOPED_TRACE(l);
            const LayoutLine& line = lines[l];
            const LayoutTextPiece& end = line.pieces.back();
            // Justified: a line of more than one word reaches its right edge (a glyph's side bearing aside).
            const std::u16string text = obUTF16String(end.node->data()).substr(line.pieces.front().start, end.end - line.pieces.front().start);
            if (text.find(u' ') < text.size() - 1) {
                EXPECT_GE(lastInkColumn(p, line.rect) + 1, line.rect.origin.x + line.rect.size.width - 2);
            }
            if (end.hyphen <= 0) continue;
            ++broken;
            EXPECT_NEAR(end.hyphen, shapedWidth(*font, hyphen), 1e-6);
            // The hyphen's middle columns hold a dash, between the baseline and the x-height.
            const double from = end.rect.origin.x + end.rect.size.width - end.hyphen;
            size_t dash = 0;
            for (size_t x = size_t(from + end.hyphen * 0.3); x < size_t(from + end.hyphen * 0.7); ++x)
                for (size_t y = size_t(line.rect.origin.y); y < size_t(line.rect.origin.y + line.rect.size.height); ++y) {
                    if (p.context->pixelAt(x, y).alpha <= 64) continue;
                    ++dash;
                    EXPECT_GT(double(y), line.baseline - font->xHeight());
                    EXPECT_LT(double(y), line.baseline - 1);
                }
            EXPECT_GT(dash, 0u) << "no hyphen drawn";
        }
        EXPECT_GE(broken, 1u);
    }
    // "dif‐" then "ferent": each part of the ligature measured as it is shaped alone.
    const auto& lig = p.doc->querySelector(".lig")->layoutBox()->lines;
    ASSERT_GE(lig.size(), 2u);
    EXPECT_NEAR(lig[0].pieces[0].rect.size.width, shapedWidth(*font, u"dif" + hyphen), 1e-6);
    EXPECT_NEAR(lig[1].pieces[0].edges[1] - lig[1].pieces[0].edges[0], shapedWidth(*font, u"f"), 1e-6);
    // Each piece's glyphs (its hyphen's too) stand side by side: no advance overlaps the next glyph's.
    size_t items = 0;
    for (const auto& item : painter.displayList().items) {
        const auto* text = std::get_if<WebTextItem>(&item);
        if (!text) continue;
        ++items;
        std::vector<std::pair<double, double>> boxes;
        for (size_t r = 0; r < text->glyphs.size(); ++r)
            for (size_t g = 0; g < text->positions[r].size(); ++g)
                boxes.emplace_back(text->positions[r][g].x, text->positions[r][g].x + text->glyphs[r].advances[g]);
        std::sort(boxes.begin(), boxes.end());
        for (size_t b = 0; b + 1 < boxes.size(); ++b) EXPECT_LE(boxes[b].second, boxes[b + 1].first + 1e-6) << "item " << items << " glyph " << b;
    }
    EXPECT_GT(items, 6u);
}

TEST(WebDocumentPainter, SVGImagesAndInlineRootsDrawFromMemoryOnly) {
    // A red PNG on disk that an SVG names: it must never be read.
    const std::string outside = testing::TempDir() + "/web-paint-outside.png";
    ASSERT_TRUE(GFImage::makeWithData(solidImage(4, 4, 1, 0, 0, false))->writeToFile(outside, GFImageFileType::PNG));
    const std::string blue = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 1 1'>"
                             "<rect width='1' height='1' fill='blue'/></svg>";
    std::map<std::string, OBData> files = {
        {"book://b/blue.svg", OBData::fromString(blue)},
        {"book://b/peek.svg", OBData::fromString("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
                                                 " width='10' height='10'><image width='10' height='10' xlink:href='file://" + outside +
                                                 "'/><image width='10' height='10' href='outside.png'/></svg>")},
        {"book://b/broken.svg", OBData::fromString("<svg xmlns='http://www.w3.org/2000/svg'><rect</svg>")},
        {"book://b/huge.svg", OBData::fromString(blue + std::string(WebSVGImage::kMaximumBytes, ' '))}};
    auto loader = loaderOf(files);
    auto p = paint("img, svg { display: block }",
                   "<img src='blue.svg'/><img src='peek.svg'/><img src='broken.svg' width='10' height='10'/>"
                   "<img src='huge.svg' width='10' height='10'/>"
                   "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><rect x='10' width='10' height='10' fill='red'/></svg>",
                   {200, 100}, {}, GFRectNull, loader);
    EXPECT_EQ(p.count({{0, 0}, {10, 10}}, kBlue), 100u);    // fitted to its 10×10 box
    EXPECT_EQ(p.count({{0, 10}, {10, 30}}, kClear), 300u);  // nothing outside, nothing broken, nothing too large
    EXPECT_EQ(p.count({{0, 40}, {10, 10}}, kClear), 100u);
    EXPECT_EQ(p.count({{10, 40}, {10, 10}}, kRed), 100u);  // the inline root
    std::remove(outside.c_str());
}

// Real chapters (where their books are installed), laid out with real fonts in 600×800 pages and
// painted page by page: every line piece that holds more than white space lies on its page and
// shows ink inside its rect there (what the page does not show is clipped away).
TEST(WebDocumentPainter, RealChaptersInkEveryLineBoxOnItsPage) {
    const size_t tested = forEachChapter([](const char* book, DOMDocument* doc) {
        SCOPED_TRACE(book);
        auto geometry = LayoutGeometry::make(doc, {}, GFSize{600, 800});
        geometry->setUsesPangoMetrics(true);
        geometry->setPagination({1, 600, 20, false, 0});
        const LayoutBox* root = geometry->laidOutRoot();
        ASSERT_TRUE(root);
        const uint64_t pages = geometry->pageCount();
        ASSERT_GT(pages, 1u);
        // Every text piece with ink to show, in flow coordinates.
        std::vector<GFRect> pieces;
        std::vector<std::string> texts;
        std::vector<const LayoutBox*> stack = {root};
        while (!stack.empty()) {
            const LayoutBox* box = stack.back();
            stack.pop_back();
            for (const auto& line : box->lines)
                for (const auto& piece : line.pieces) {
                    const std::u16string text = obUTF16String(piece.node->data()).substr(piece.start, piece.end - piece.start);
                    if (piece.rect.size.width >= 1 && std::any_of(text.begin(), text.end(), [](char16_t c) { return c > u' ' && c != 0xA0; }))
                        pieces.push_back(piece.rect), texts.push_back(obUTF8String(text));
                }
            for (const auto& c : box->children) stack.push_back(c.get());
        }
        ASSERT_GT(pieces.size(), 100u);
        WebDocumentPainter painter(geometry.get());
        size_t checked = 0;
        for (uint64_t n = 0; n < pages; ++n) {
            const GFRect page = *geometry->pageRect(n);
            auto context = GFContext::makeBitmap(page.size, 1, GFBitmapFormat::RGBA, true);
            context->translateCTM(-page.origin.x, -page.origin.y);
            painter.paint(*context, page);
            const auto maps = geometry->pagesInRect(page);
            ASSERT_EQ(maps.size(), 1u);
            for (size_t i = 0; i < pieces.size(); ++i) {
                const GFRect& flow = pieces[i];
                if (flow.origin.y < maps[0].flow.origin.y || flow.origin.y >= maps[0].flow.origin.y + maps[0].flow.size.height) continue;
                GFRect r = GFRectApplyAffineTransform(flow, maps[0].flowToView);
                r.origin.x -= page.origin.x, r.origin.y -= page.origin.y;
                // (An outside list marker may hang past the page's edge, where the page clips it.)
                ASSERT_TRUE(GFRectIntersectsRect({{0, 0}, page.size}, r)) << "a line box off its page: " << texts[i] << " at " << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height;
                size_t ink = 0;
                for (size_t y = size_t(std::max(0.0, r.origin.y)); y < size_t(std::min(page.size.height, r.origin.y + r.size.height)); ++y)
                    for (size_t x = size_t(std::max(0.0, r.origin.x)); x < size_t(std::min(page.size.width, r.origin.x + r.size.width)); ++x)
                        ink += context->pixelAt(x, y).alpha > 0;
                EXPECT_GT(ink, 0u) << "no ink in the line box at " << r.origin.x << "," << r.origin.y << " of page " << n << ": " << texts[i];
                ++checked;
            }
        }
        EXPECT_EQ(checked, pieces.size());
    });
    if (!tested) GTEST_SKIP() << "no book chapters installed (live-manual-epub)";
}
