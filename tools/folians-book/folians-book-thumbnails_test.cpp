/*
 * Draws the first pages of a manual with pdftoppm, wraps the pictures in a fixed-layout EPUB and
 * checks that the tool's thumbnails look like them. writePictureBook returns the source pictures
 * in page order, and the test pairs picture i with entry i of the tool's "files". reduced turns
 * both images into lists of block brightness and correlation compares the lists, so two renderers
 * that smooth differently still agree where the page's layout does. The tool then runs again with
 * the same words, and that run must answer from what the first one left.
 */
#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/core/OBFileManager.h"
#include "platform/draw/GFImage.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using foliansbooktest::json;
using foliansbooktest::runTool;

namespace {

constexpr const char* kManual = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
constexpr int kPages = 5;

// Brightness averaged over blocks of 8 × 8 pixels of the image scaled to the size: what a reader sees of
// a page once small details are blurred away.
std::vector<double> reduced(const GFImage& image, size_t w, size_t h) {
    Ref<GFImage> scaled = image.scaledToPixelSize(w, h);
    std::vector<double> out;
    // Blocks that would run past the edge are left out: 85 × 110 pixels give 10 × 13 blocks, and
    // the last 5 columns and 6 rows count for nothing.
    for (size_t by = 0; by + 8 <= h; by += 8)
        for (size_t bx = 0; bx + 8 <= w; bx += 8) {
            double sum = 0;
            for (size_t y = by; y < by + 8; ++y)
                for (size_t x = bx; x < bx + 8; ++x) {
                    const GFPixel p = scaled->pixelAt(x, y);
                    sum += (p.red + p.green + p.blue) / 3.0;
                }
            out.push_back(sum / 64);
        }
    return out;
}

// Pearson's correlation: 1 for the same pattern, near 0 for unrelated ones. Taking off the means
// and dividing by the spreads cancels an even change of brightness or contrast: {10, 20, 30}
// against {110, 130, 150} gives 400 / √(200 × 800) = 1.
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= double(a.size()), mb /= double(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
    // A list of equal values, as a blank page gives, has no spread. It answers 0 instead of
    // dividing by zero, so a blank thumbnail fails the test's 0.85.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The manual's first pages drawn by pdftoppm, each a page of a pre-paginated EPUB 3 book at the picture's size.
std::vector<std::string> writePictureBook(const std::string& tmp, const std::string& zip, GFSize* pageSize) {
    const std::string pictures = tmp + "/pictures";
    std::filesystem::create_directories(pictures);
    // At 40 dots an inch, a page of 8.5 × 11 inches becomes 340 × 440 pixels.
    const std::string command = "pdftoppm -png -r 40 -f 1 -l " + std::to_string(kPages) + " '" + kManual + "' '" + pictures + "/p'";
    // An empty list stands for every failure here; the caller's count of sources then stops the
    // test before the page size is used.
    if (std::system(command.c_str()) != 0) return {};
    std::vector<std::string> pngs;
    for (const auto& e : std::filesystem::directory_iterator(pictures)) pngs.push_back(e.path().string());
    // A directory is listed in no set order. pdftoppm pads its page numbers to one width, so order
    // by name is order by page.
    std::sort(pngs.begin(), pngs.end());
    if (pngs.empty()) return {};
    Ref<GFImage> first = GFImage::makeWithContentsOfFile(pngs[0]);
    if (!first) return {};
    *pageSize = GFSize{GFFloat(first->width()), GFFloat(first->height())};
    const int w = int(first->width()), h = int(first->height());
    // The declared page, the picture and the img element share one size and the body has no
    // margin, so the picture fills the page exactly and a thumbnail can be compared with it edge
    // to edge.
    const std::string viewport = "width=" + std::to_string(w) + ", height=" + std::to_string(h);
    std::map<std::string, std::string> files = {{"mimetype", "application/epub+zip"},
                                                {"META-INF/container.xml", foliansbooktest::kContainerXML}};
    std::string manifest, spine;
    for (size_t i = 0; i < pngs.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        files["OEBPS/page" + n + ".png"] = foliansbooktest::read(pngs[i]);
        files["OEBPS/page" + n + ".xhtml"] =
            "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page " + n +
            "</title><meta name=\"viewport\" content=\"" + viewport + "\"/><style>body { margin: 0 }</style></head><body><img src=\"page" +
            n + ".png\" alt=\"\" style=\"width: " + std::to_string(w) + "px; height: " + std::to_string(h) + "px\"/></body></html>\n";
        manifest += "<item id=\"p" + n + "\" href=\"page" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/><item id=\"i" + n +
                    "\" href=\"page" + n + ".png\" media-type=\"image/png\"/>";
        spine += "<itemref idref=\"p" + n + "\"/>";
    }
    files["OEBPS/content.opf"] =
        "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\" "
        "prefix=\"rendition: http://www.idpf.org/vocab/rendition/#\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:identifier id=\"uid\">libtasn1-pictures</dc:identifier><dc:title>GNU ASN.1 library</dc:title><dc:language>en</dc:language>"
        "<meta property=\"rendition:layout\">pre-paginated</meta></metadata><manifest>" + manifest + "</manifest><spine>" + spine +
        "</spine></package>\n";
    const std::string folder = tmp + "/book";
    foliansbooktest::writeFiles(folder, files);
    foliansbooktest::zipFolder(folder, zip);
    return pngs;
}

}  // namespace

TEST(FoliansBookThumbnails, AFixedLayoutBookOfManualPagesMatchesItsPagesThenComesFromTheCacheFile) {
    if (!OBFileManager::defaultManager()->fileExistsAtPath(kManual, nullptr) || std::system("pdftoppm -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "libtasn1-doc or poppler-utils is not installed";
    OBTemporaryDeviceRoot root;
    const std::string tmp = root.path();
    const std::string book = tmp + "/manual.epub";
    GFSize page{};
    const std::vector<std::string> sources = writePictureBook(tmp, book, &page);
    ASSERT_EQ(sources.size(), size_t(kPages));

    const std::string dir = tmp + "/thumbs";
    // A quarter of the page each way: smaller than the page image kept at the declared size (the master)
    // on screens of scale up to 4, so every thumbnail is scaled down from it.
    const GFSize thumb{std::floor(page.width / 4), std::floor(page.height / 4)};
    const std::string args = "thumbnails '" + book + "' --size " + std::to_string(int(thumb.width)) + "," +
                             std::to_string(int(thumb.height)) + " --dir '" + dir + "'";
    foliansbooktest::ToolRun first = runTool(FOLIANS_BOOK_TOOL, args, tmp, "thumbs1");
    ASSERT_EQ(first.status, 0) << first.err;
    OBValue drawn = json(first.out);
    EXPECT_EQ(drawn["fromCache"], OBValue(false));
    EXPECT_EQ(drawn["rendered"], OBValue(int64_t(kPages)));
    ASSERT_EQ(drawn["files"].count(), uint64_t(kPages));
    // Each thumbnail is its page, scaled down from the page image rendered at the declared size.
    for (size_t i = 0; i < sources.size(); ++i) {
        Ref<GFImage> source = GFImage::makeWithContentsOfFile(sources[i]);
        Ref<GFImage> shown = GFImage::makeWithContentsOfFile(drawn["files"][i].string());
        ASSERT_TRUE(source && shown) << i;
        // Rounded down to whole blocks: a thumbnail of 85 × 110 is compared at 80 × 104. Both
        // images are scaled to this size, which gives correlation the equal lengths it needs.
        const size_t w = size_t(thumb.width) / 8 * 8, h = size_t(thumb.height) / 8 * 8;
        EXPECT_GE(correlation(reduced(*source, w, h), reduced(*shown, w, h)), 0.85) << "page " << i + 1;
        // The next page's thumbnail, with the last page paired with the first, must differ from
        // this source. Without this, one picture written for every page could pass if the pages
        // look alike enough.
        EXPECT_LT(correlation(reduced(*source, w, h), reduced(*GFImage::makeWithContentsOfFile(drawn["files"][(i + 1) % kPages].string()), w, h)), 0.99)
            << "pages " << i + 1 << " and " << (i + 1) % kPages + 1 << " look the same";
    }
    // A new process holds nothing in memory from the first, so "fromCache" with no page rendered
    // can only come from what was stored on disk.
    foliansbooktest::ToolRun second = runTool(FOLIANS_BOOK_TOOL, args, tmp, "thumbs2");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(json(second.out)["fromCache"], OBValue(true));
    EXPECT_EQ(json(second.out)["rendered"], OBValue(int64_t(0)));

    // A book that is not fixed-layout is refused, with the reason.
    foliansbooktest::ToolRun flowing =
        runTool(FOLIANS_BOOK_TOOL, "thumbnails '" + std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable' --size 60,80 --dir '" + dir + "2'", tmp, "flowing");
    EXPECT_NE(flowing.status, 0);
}
