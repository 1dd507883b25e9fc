#include "platform/web/layout/LayoutBookFonts.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/layout/LayoutTestSupport.h"
#include "platform/draw/GFFont.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

OBData fontFile(const std::string& name) {
    std::ifstream in(kDejaVu + name, std::ios::binary);
    return OBData::fromString(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Advances of DejaVu Sans Bold in its 2048 units an em; at 20 px a unit is 20/2048 px,
// which Pango's 1/1024 steps hold exactly.
constexpr double kUnit = 20.0 / 2048;
constexpr double kWideWords = (2259 + 702 + 1466 + 1389 + 713 + 1892 + 1407 + 1010 + 1466 + 1219) * kUnit;
constexpr double kBoldAscentDescent = (1901 + 483) * kUnit;

struct Served {
    std::vector<std::string> asked;
    LayoutBookFonts::Loader loader() {
        return [this](const std::string& url) -> std::optional<OBData> {
            asked.push_back(url);
            if (url == "book://b/fonts/bold.ttf") return fontFile("DejaVuSans-Bold.ttf");
            if (url == "book://b/fonts/broken.ttf") return OBData::fromString("no font here");
            if (url == "https://fonts.example/bold.ttf") return fontFile("DejaVuSans-Bold.ttf");
            return std::nullopt;
        };
    }
};

}  // namespace

TEST(LayoutBookFonts, UrlFontsLoadFromThePageSchemeAndMeasureExactlyUnderPango) {
    // Sources are tried in order: another scheme, a missing file and data FreeType rejects
    // fall through to the next source; the last family has nothing that loads and takes the fallback.
    auto doc = layoutTestPage(
        "@font-face { font-family: Book; src: url(https://fonts.example/bold.ttf), url('fonts/none.ttf'), url(fonts/broken.ttf),"
        " url(\"fonts/bold.ttf\") format('truetype') }"
        " @font-face { font-family: Other; src: url(https://fonts.example/bold.ttf) }"
        " body { margin: 0; font-size: 20px } #a, #b { font-family: Book } #c { font-family: Other } #d { font-family: DejaVu Serif }",
        "<p id='a'>Wide words</p><p id='b'>Wide words</p><p id='c'>Wide words</p><p id='d'>Wide words</p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{600, 400});
    Served served;
    geometry->setResourceLoader(served.loader());
    geometry->setUsesPangoMetrics(true);
    auto line = [&](const char* id) { return geometry->lineBoxRects(doc->getElementById(id)).at(0); };
    EXPECT_EQ(line("a").size.width, kWideWords);
    EXPECT_EQ(line("a").size.height, kBoldAscentDescent);
    EXPECT_EQ(line("b").size, line("a").size);
    EXPECT_EQ(line("c").size.width, line("d").size.width);  // nothing loads: the fallback family
    // Each URL of the page's scheme is asked for once; the other scheme never.
    EXPECT_EQ(served.asked, (std::vector<std::string>{"book://b/fonts/none.ttf", "book://b/fonts/broken.ttf", "book://b/fonts/bold.ttf"}));
}

TEST(LayoutBookFonts, ABookFontBelongsToItsDocumentAlone) {
    const char* style = "@font-face { font-family: Book; src: url(fonts/bold.ttf) } body { margin: 0; font-size: 20px } p { font-family: Book }";
    auto doc = layoutTestPage(style, "<p id='a'>Wide words</p>");
    auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{600, 400});
    Served served;
    geometry->setResourceLoader(served.loader());
    geometry->setUsesPangoMetrics(true);
    EXPECT_EQ(geometry->lineBoxRects(doc->getElementById("a")).at(0).size.width, kWideWords);
    // The same family in a document without the file, and the process's fonts, know nothing of it.
    auto other = layoutTestPage(style, "<p id='a'>Wide words</p>");
    auto otherGeometry = LayoutGeometry::make(other.get(), {}, GFSize{600, 400});
    otherGeometry->setUsesPangoMetrics(true);
    EXPECT_NE(otherGeometry->lineBoxRects(other->getElementById("a")).at(0).size.width, kWideWords);
    EXPECT_FALSE(GFFont::isInstalled("Book"));
    // A changed sheet keeps the document's loaded files: nothing is asked for again.
    doc->getElementById("a")->setAttribute_value("style", "font-size: 40px");
    EXPECT_EQ(geometry->lineBoxRects(doc->getElementById("a")).at(0).size.width, 2 * kWideWords);
    EXPECT_EQ(served.asked.size(), 1u);
}

TEST(LayoutBookFonts, FilesPastTheBoundAreNotLoaded) {
    Served served;
    auto fonts = LayoutBookFonts::make("book", served.loader());
    for (size_t i = 0; i < LayoutBookFonts::kMaximumURLs; ++i) fonts->fontAt("book://b/fonts/" + std::to_string(i), 12);
    EXPECT_FALSE(fonts->fontAt("book://b/fonts/bold.ttf", 12));
    EXPECT_EQ(served.asked.size(), LayoutBookFonts::kMaximumURLs);
    EXPECT_TRUE(LayoutBookFonts::make("BOOK", served.loader())->fontAt("book://b/fonts/bold.ttf", 12));
}
