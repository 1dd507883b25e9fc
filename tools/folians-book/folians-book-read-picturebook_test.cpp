#include "tools/folians-book/FoliansBookTesting.h"

#include "app/reader/picturebook/FLPictureBookTesting.h"
#include "platform/draw/GFImage.h"
#include "platform/pdf/testing/GFPDFRealDocuments.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

using foliansbooktest::correlation;
using foliansbooktest::inkedShare;
using foliansbooktest::largestDifference;
using foliansbooktest::json;
using foliansbooktest::reduced;
using foliansbooktest::runTool;
using foliansbooktest::ToolRun;

constexpr int kPages = 5;

struct Frame {
    size_t x, y, w, h;
};

class FoliansBookReadPictureBook : public testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    // Below this share of inked cells a page is held to its marks, not to a correlation.
    double sparseInk = 0.1;
    std::string shell(const std::string& command) {
        const std::string out = tmp + "/shell.out";
        if (std::system((command + " > " + out + " 2>/dev/null").c_str()) != 0) return {};
        return foliansbooktest::read(out);
    }
    ToolRun read(const std::string& book, int64_t page, GFSize window, const std::string& png) {
        return runTool(FOLIANS_BOOK_TOOL,
                       "read '" + book + "' --page " + std::to_string(page) + " --width " + std::to_string(int(window.width)) +
                           " --height " + std::to_string(int(window.height)) + " --png '" + png + "'",
                       tmp, "read");
    }
    // The first pages of a PDF (at most `limit`) drawn by poppler, each page of the book one of them (PNG, or
    // SVG drawn by cairo), the declared page its size. One copy reads right to left.
    int64_t pagesOf(const std::string& pdf, int64_t limit) {
        const std::string info = shell("pdfinfo '" + pdf + "'");
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? 0 : std::min<int64_t>(limit, std::stoll(info.substr(at + 6)));
    }
    std::string wrap(const std::string& pdf, const std::string& name, bool svg, int64_t limit, const std::string& direction = {}) {
        const std::string folder = tmp + "/" + name + ".epub";
        std::filesystem::create_directories(folder + "/OEBPS/images");
        picturebooktest::PictureBookShape shape;
        shape.identifier = "real-" + name;
        shape.pages = int(pagesOf(pdf, limit));
        shape.direction = direction;
        for (int n = 1; n <= shape.pages; ++n) {
            const std::string base = folder + "/OEBPS/images/p" + std::to_string(n);
            const std::string page = " -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + pdf + "' ";
            shell(svg ? "pdftocairo -svg" + page + "'" + base + ".svg'" : "pdftoppm -r 60 -png -singlefile" + page + "'" + base + "'");
            shape.images.push_back("images/p" + std::to_string(n) + (svg ? ".svg" : ".png"));
        }
        // The declared page: the first page's size in points, as drawn at one pixel a point.
        const std::string info = shell("pdfinfo -f 1 -l 1 '" + pdf + "'");
        const size_t at = info.find("Page    1 size:");
        double w = 612, h = 792;
        if (at != std::string::npos) std::sscanf(info.c_str() + at, "Page    1 size: %lf x %lf", &w, &h);
        shape.width = int(std::lround(w));
        shape.height = int(std::lround(h));
        picturebooktest::writePictureBook(folder, shape);
        return folder;
    }
    // Poppler's drawing of a page at a frame's size, blurred and reduced as the frame is.
    std::vector<double> reference(const std::string& pdf, int64_t page, const Frame& f, size_t y, size_t w, size_t h) {
        const std::string prefix = tmp + "/poppler";
        shell("pdftoppm -f " + std::to_string(page) + " -l " + std::to_string(page) + " -scale-to-x " + std::to_string(f.w) +
              " -scale-to-y " + std::to_string(f.h) + " -png -singlefile '" + pdf + "' '" + prefix + "'");
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(prefix + ".png");
        return image ? reduced(*image, 0, y, w, h) : std::vector<double>();
    }
    static Frame frameOf(const OBValue& f) {
        return {size_t(std::lround(f[0].doubleValue())), size_t(std::lround(f[1].doubleValue())),
                size_t(std::lround(f[2].doubleValue())), size_t(std::lround(f[3].doubleValue()))};
    }
    // Reads the page, checks the pages shown left to right, and each page's frame against its source.
    void expectSpread(const std::string& book, const std::string& pdf, int64_t page, GFSize window,
                      const std::vector<int64_t>& spread, bool compare = true) {
        const std::string png = tmp + "/shown.png";
        ToolRun r = read(book, page, window, png);
        ASSERT_EQ(r.status, 0) << book << " page " << page << ": " << r.err;
        OBValue shown = json(r.out);
        ASSERT_EQ(shown["spread"].array().size(), spread.size()) << r.out;
        Ref<GFImage> drawn = GFImage::makeWithContentsOfFile(png);
        ASSERT_TRUE(drawn);
        std::vector<Frame> frames;
        for (size_t i = 0; i < spread.size(); ++i) {
            EXPECT_EQ(shown["spread"][i].longLongValue(), spread[i]) << book << " page " << page;
            const Frame f = frameOf(shown["pageFrames"][i]);
            ASSERT_LT(f.x, size_t(window.width));
            ASSERT_LT(f.y, size_t(window.height));
            frames.push_back(f);
            // What of the page lies in the window (a page zoomed to fill it may reach a little past its edge).
            const size_t w = std::min(f.w, size_t(window.width) - f.x), h = std::min(f.h, size_t(window.height) - f.y);
            EXPECT_GE(double(w * h), 0.95 * double(f.w * f.h)) << book << " page " << spread[i] << " lies outside the window";
            // The reader opens with its bars over the pages: what lies between them is compared.
            const foliansbooktest::ClearRows clear = foliansbooktest::rowsClearOfBars(shown["controls"], f.y, h);
            ASSERT_GT(clear.height, h / 2) << r.out;
            const std::vector<double> ours = reduced(*drawn, f.x, clear.top, w, clear.height),
                                      theirs = reference(pdf, spread[i], f, clear.top - f.y, w, clear.height);
            if (!compare) continue;
            if (inkedShare(theirs) < sparseInk) {
                // A page with next to no ink (a rule and a line of small print): the same few marks, as a
                // correlation there measures only how two drawings of a page image smooth a hairline.
                EXPECT_LT(largestDifference(ours, theirs), 96) << book << " page " << spread[i] << " (next to no ink)";
                continue;
            }
            const double same = correlation(ours, theirs);
            EXPECT_GE(same, 0.85) << book << " page " << spread[i] << " shown for " << page << ", ink " << inkedShare(theirs);
            std::printf("%s: page %lld in its frame %.3f\n", book.c_str(), (long long)spread[i], same);
        }
        if (frames.size() == 2) {
            // Side by side: the same height and top, the second starting where the first ends.
            EXPECT_EQ(frames[0].y, frames[1].y);
            EXPECT_EQ(frames[0].h, frames[1].h);
            EXPECT_NEAR(double(frames[0].x + frames[0].w), double(frames[1].x), 1);
        }
    }
    void checkBook(const std::string& pdf, const std::string& name, bool svg, int64_t limit = kPages, double sparse = 0.1) {
        sparseInk = sparse;
        const int64_t pages = pagesOf(pdf, limit);
        ASSERT_GE(pages, 2) << pdf;
        const std::string book = wrap(pdf, name, svg, limit);
        const GFSize landscape{1024, 768}, portrait{768, 1024};
        // The first page stands alone; then pages come in pairs (the last alone when it has no partner), a
        // spread read from its earlier and its later page in turn.
        expectSpread(book, pdf, 1, landscape, {1});
        for (int64_t left = 2; left <= pages; left += 2)
            expectSpread(book, pdf, left % 4 == 2 ? left : std::min(left + 1, pages), landscape,
                         left < pages ? std::vector<int64_t>{left, left + 1} : std::vector<int64_t>{left});
        // One page fills a portrait window.
        expectSpread(book, pdf, 2, portrait, {2});
        // Right to left: the later page of a pair on the left.
        if (pages < 3) return;
        const std::string rtl = wrap(pdf, name + "-rtl", svg, limit, "rtl");
        expectSpread(rtl, pdf, 2, landscape, {3, 2});
    }
    bool hasTools() { return !shell("command -v pdftoppm pdftocairo pdfinfo").empty(); }
};

}  // namespace

TEST_F(FoliansBookReadPictureBook, PagesDrawnByPopplerShowInSpreads) {
    const std::string pdf = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
    if (!std::filesystem::exists(pdf) || !hasTools()) GTEST_SKIP() << "libtasn1-doc or poppler-utils is not installed";
    checkBook(pdf, "libtasn1", false);
}

TEST_F(FoliansBookReadPictureBook, PagesDrawnAsSvgShowInSpreads) {
    const std::string pdf = "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf";
    if (!std::filesystem::exists(pdf) || !hasTools()) GTEST_SKIP() << "shared-mime-info's document or poppler-utils is not installed";
    checkBook(pdf, "shared-mime-info", true);
}

TEST_F(FoliansBookReadPictureBook, TheLiveManualShowsInSpreadsWhenInstalled) {
    // The full English manual (the installed uncompressed one is a near-blank stub), its first pages: a
    // title page, contents in a few short lines a page, and pages of a rule and a line; the short lines
    // are read by correlation too.
    const std::string pdf = GFPDFRealDocuments::liveManual("en", tmp);
    if (pdf.empty() || !hasTools()) GTEST_SKIP() << "live-manual-pdf or poppler-utils is not installed";
    checkBook(pdf, "live-manual", false, 8, 0.02);
}

TEST_F(FoliansBookReadPictureBook, APageOutsideTheBookIsRefused) {
    picturebooktest::PictureBookShape shape;
    shape.pages = 3;
    const std::string book = picturebooktest::writePictureBook(tmp + "/small.epub", shape);
    ToolRun r = read(book, 9, {1024, 768}, tmp + "/none.png");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("small.epub has no page 9: it has 3 pages."), std::string::npos) << r.err;
}
