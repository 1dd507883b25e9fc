#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using foliansbooktest::jsonLines;
using foliansbooktest::runTool;
using foliansbooktest::ToolRun;

std::string page(int n) {
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page " + std::to_string(n) +
           "</title><meta name=\"viewport\" content=\"width=600, height=700\"/></head><body style=\"margin:0\">"
           "<div style=\"width:600px;height:700px;background:#" + std::string(n % 2 ? "d05050" : "5050d0") + "\">" +
           std::to_string(n) + "</div></body></html>\n";
}

// A pre-paginated book of `count` pages of 600 × 700, read left to right or right to left.
void writePictureBook(const std::string& folder, int count, bool rightToLeft) {
    std::string manifest, spine;
    std::map<std::string, std::string> files = {{"mimetype", "application/epub+zip"},
                                                {"META-INF/container.xml", foliansbooktest::kContainerXML}};
    for (int n = 1; n <= count; ++n) {
        manifest += "<item id=\"p" + std::to_string(n) + "\" href=\"p" + std::to_string(n) + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"p" + std::to_string(n) + "\"/>";
        files["OEBPS/p" + std::to_string(n) + ".xhtml"] = page(n);
    }
    files["OEBPS/content.opf"] =
        "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\" "
        "prefix=\"rendition: http://www.idpf.org/vocab/rendition/#\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:identifier id=\"uid\">drive-picture-" + std::string(rightToLeft ? "rtl" : "ltr") + "</dc:identifier>"
        "<dc:title>Leaves</dc:title><dc:language>en</dc:language><meta property=\"rendition:layout\">pre-paginated</meta>"
        "<meta property=\"rendition:spread\">both</meta></metadata><manifest>" + manifest + "</manifest><spine" +
        (rightToLeft ? " page-progression-direction=\"rtl\"" : "") + ">" + spine + "</spine></package>\n";
    foliansbooktest::writeFiles(folder, files);
}

class FoliansBookDrivePictureBook : public testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    std::string ltr = root.makeFolder("/work/ltr"), rtl = root.makeFolder("/work/rtl");
    int runs = 0;

    void SetUp() override {
        writePictureBook(ltr, 7, false);
        writePictureBook(rtl, 7, true);
    }
    ToolRun drive(const std::string& book, const std::string& args) {
        return runTool(FOLIANS_BOOK_TOOL, "drive '" + book + "' " + args, tmp, "p" + std::to_string(runs++));
    }
    static std::string repeat(const std::string& step, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += step + " ";
        return out;
    }
    // The page numbers each step shows, in the order shown on the screen.
    static std::vector<std::vector<int64_t>> spreads(const std::vector<OBValue>& lines) {
        std::vector<std::vector<int64_t>> out;
        for (const OBValue& line : lines) {
            std::vector<int64_t> shown;
            for (const OBValue& n : line["spread"].array()) shown.push_back(n.longLongValue());
            out.push_back(shown);
        }
        return out;
    }
};

}  // namespace

TEST_F(FoliansBookDrivePictureBook, KeysFromPageOnePassEveryPageOnce) {
    using Spreads = std::vector<std::vector<int64_t>>;
    struct Case {
        const char* size;
        bool rightToLeft;
        const char* key;
        Spreads shown;
        const char* zoom;
    };
    // Landscape: spreads, page 1 alone on its side; portrait: one page at a time, zoomed to it.
    const Case cases[] = {
        {"--width 1024 --height 768", false, "key right", {{2, 3}, {4, 5}, {6, 7}, {6, 7}}, "spread"},
        {"--width 1024 --height 768", true, "key left", {{3, 2}, {5, 4}, {7, 6}, {7, 6}}, "spread"},
        {"--width 768 --height 1024", false, "key right", {{2}, {3}, {4}, {5}, {6}, {7}, {7}}, "page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + (c.rightToLeft ? " rtl" : " ltr"));
        ToolRun r = drive(c.rightToLeft ? rtl : ltr, std::string(c.size) + " scrub 1 " + repeat(c.key, int(c.shown.size())));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<OBValue> lines = jsonLines(r);
        ASSERT_EQ(lines.size(), c.shown.size() + 1);
        const Spreads shown = spreads(lines);
        EXPECT_EQ(shown[0], (std::vector<int64_t>{1})) << "the scrub to page 1";
        EXPECT_EQ(Spreads(shown.begin() + 1, shown.end()), c.shown);
        for (const OBValue& line : lines) EXPECT_EQ(line["zoom"].stringValue(), c.zoom) << line["step"].stringValue();
        // "pages" is the first page shown and how many.
        const OBValue& last = lines.back();
        EXPECT_EQ(last["pages"][0].longLongValue(), c.shown.back().size() == 2 ? 6 : 7);
        EXPECT_EQ(last["pages"][1].longLongValue(), int64_t(c.shown.back().size()));
        EXPECT_EQ(last["singlePage"].boolValue(), std::string(c.zoom) == "page");
    }
}

TEST_F(FoliansBookDrivePictureBook, ScrubShowsTheSpreadOfThePageAndKeysGoBack) {
    ToolRun r = drive(ltr, "--width 1024 --height 768 scrub 5 key left key left scrub 7 key space");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(spreads(jsonLines(r)), (std::vector<std::vector<int64_t>>{{4, 5}, {2, 3}, {1}, {6, 7}, {6, 7}}));
}

TEST_F(FoliansBookDrivePictureBook, WrongStepsExitTwo) {
    for (const char* steps : {"key up", "scrub 0", "scrub 99", "hop", "scrub x"}) {
        ToolRun r = drive(ltr, std::string("--width 1024 --height 768 ") + steps);
        EXPECT_EQ(r.status, 2) << steps << ": " << r.out << r.err;
        EXPECT_NE(r.err.find("usage: folians-book drive"), std::string::npos) << steps;
    }
}

TEST_F(FoliansBookDrivePictureBook, SideTapsSwipesCurlsAndADoubleTapAsAFingerMakesThem) {
    using Spreads = std::vector<std::vector<int64_t>>;
    struct Case {
        const char* size;
        const char* steps;
        Spreads shown;
        const char* lastZoom;
    };
    // A curl dragged past the middle turns, one that stops short falls back; portrait turns a page at a time.
    const Case cases[] = {
        {"--width 1024 --height 768",
         "scrub 2 tap right tap left swipe left swipe right curl 1004,384 400,384 curl 1004,384 950,384 curl 20,384 700,384 "
         "double-tap 400,384",
         {{2, 3}, {4, 5}, {2, 3}, {4, 5}, {2, 3}, {4, 5}, {4, 5}, {2, 3}, {2, 3}},
         "page"},
        {"--width 768 --height 1024", "scrub 2 tap right tap left swipe left curl 758,500 400,500 curl 10,500 400,500",
         {{2}, {3}, {2}, {3}, {4}, {3}},
         "page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ToolRun r = drive(ltr, std::string(c.size) + " " + c.steps);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<OBValue> lines = jsonLines(r);
        EXPECT_EQ(spreads(lines), c.shown);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()["zoom"].stringValue(), c.lastZoom) << "the double tap zooms in and settles on the page";
        EXPECT_EQ(lines.back()["pages"][0].longLongValue(), c.shown.back().front());
    }
    for (const char* steps : {"tap middle", "swipe up", "curl 1,2", "double-tap 3"}) {
        ToolRun r = drive(ltr, std::string("--width 1024 --height 768 ") + steps);
        EXPECT_EQ(r.status, 2) << steps << ": " << r.out << r.err;
    }
}
