// A flow book the test writes, opened on its flow table of contents: the package's green header picture above a
// row per chapter, and a tap on a chapter's disclosure opens its lessons in place, below it.

#include "tools/ux-render/UXRenderTextbookTest.h"

#include <string>
#include <vector>

namespace {

class UXRenderTextbookFlowTOC : public UXRenderTextbookTest {
protected:
    UXRenderTextbookFlowTOC() : UXRenderTextbookTest("ux-render-textbook-flow-toc-") {}

    // Three chapters, the first with two lessons, the second with one; a header picture 400 by 100.
    void writeFlowBook() {
        textbookfixture::Package p;
        p.epub = true;
        p.chapters = {{"Cells", "OPS/cells.xhtml", {"Membranes", "Organelles"}, 1, {}},
                      {"Genes", "OPS/genes.xhtml", {"DNA"}, 1, {}},
                      {"Ecology", "OPS/ecology.xhtml", {}, 1, {}}};
        std::string additions = textbookfixture::additions(p);
        additions.insert(additions.rfind("</dict></plist>"), "<key>tocHeaderImage</key><string>OPS/header.png</string>");
        p.additions = additions;
        const std::string folder = textbookfixture::write(p, at("Biology.epub"));
        textbookfixture::writeFile(folder + "/OPS/header.png", picture(0, 1, 0, 400, 100));
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const OBValue& row : line["rows"].array()) out.push_back(row["title"].string());
        return out;
    }
    const OBValue& row(const std::string& title) const {
        for (const OBValue& r : line["rows"].array())
            if (r["title"].string() == title) return r;
        static const OBValue none;
        return none;
    }
    static constexpr const char* kTree = R"({"package": "Biology.epub", "screen": "flowTOC"})";
};

}  // namespace

TEST_F(UXRenderTextbookFlowTOC, TheHeaderPictureAboveARowPerChapterAndADisclosureTapOpensTheLessons) {
    writeFlowBook();
    ASSERT_EQ(render(kTree), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_EQ(line["front"].string(), "flowTOC") << read("stdout");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Cells", "Genes", "Ecology"})) << read("stdout");

    // The header: green across the table's width, above the first row.
    ASSERT_TRUE(line["header"].isArray()) << read("stdout");
    const GFRect header = frameOf(line["header"]);
    EXPECT_GT(header.size.width, 300);
    EXPECT_TRUE(isColour(GFRectGetMidX(header), GFRectGetMidY(header), 0, 255, 0)) << "the package's picture";
    const GFRect cells = frameOf(row("Cells")["frame"]);
    EXPECT_GE(cells.origin.y, GFRectGetMaxY(header) - 1) << "the rows below the picture";
    EXPECT_FALSE(isColour(GFRectGetMidX(cells), GFRectGetMidY(cells), 0, 255, 0));

    // Each row's title is drawn in it; nothing below the last.
    for (const std::string& title : titles()) {
        const GFRect r = frameOf(row(title)["frame"]);
        EXPECT_GT(darkPixels(r.origin.x, r.origin.y, GFRectGetMaxX(r), GFRectGetMaxY(r)), 20) << title;
    }
    const GFRect last = frameOf(row("Ecology")["frame"]);
    const double rowHeight = last.size.height;
    EXPECT_EQ(darkPixels(0, GFRectGetMaxY(last) + 2, 1024, GFRectGetMaxY(last) + 2 * rowHeight), 0) << "no rows below the last";
    EXPECT_TRUE(row("Cells")["disclosure"].isArray());
    EXPECT_FALSE(row("Cells")["open"].boolValue());
    EXPECT_TRUE(row("Ecology")["disclosure"].isNull()) << "a chapter without lessons has nothing to open";

    // A tap on the first chapter's disclosure: its two lessons below it, the other chapters moved down.
    const std::string tap = tapAt(row("Cells")["disclosure"]);
    ASSERT_EQ(render(kTree, "[" + tap + R"(, {"wait": 0.5}])"), 0) << read("stderr");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Cells", "Membranes", "Organelles", "Genes", "Ecology"})) << read("stdout");
    EXPECT_TRUE(row("Cells")["open"].boolValue());
    EXPECT_NEAR(frameOf(row("Ecology")["frame"]).origin.y, last.origin.y + 2 * rowHeight, 2) << "two rows further down";
    for (const char* lesson : {"Membranes", "Organelles"}) {
        const GFRect r = frameOf(row(lesson)["frame"]);
        EXPECT_GT(darkPixels(r.origin.x, r.origin.y, GFRectGetMaxX(r), GFRectGetMaxY(r)), 20) << lesson << " drawn";
    }
    EXPECT_GT(darkPixels(0, GFRectGetMaxY(last) + 2, 1024, GFRectGetMaxY(last) + 2 * rowHeight), 20) << "rows where there were none";
}

TEST_F(UXRenderTextbookFlowTOC, APaginatedBookHasNoFlowTableOfContents) {
    writeColourBook();
    EXPECT_EQ(render(R"({"package": "Colours.folians", "screen": "flowTOC"})"), 1);
    EXPECT_NE(read("stderr").find("the book shows no flow table of contents"), std::string::npos) << read("stderr");
    EXPECT_TRUE(read("stdout").empty()) << read("stdout");
}
