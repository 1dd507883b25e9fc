// A book of two chapters of two text pages, its page thumbnails red for chapter 1 and blue for chapter 2, and the
// bookmark popover over its first page: "No Bookmarks" without any, else a row per listed page, in page order,
// each with its page's thumbnail and number.

#include "tools/ux-render/UXRenderTextbookTest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class UXRenderTextbookBookmarks : public UXRenderTextbookTest {
protected:
    UXRenderTextbookBookmarks() : UXRenderTextbookTest("ux-render-textbook-bookmarks-") {}

    // A page hint starts each page, so each has its own text to bookmark.
    void writeTextBook() {
        const auto pages = [](const std::string& name) {
            return textbookfixture::pageHint(name + "1") + "<p>" + name + " one.</p>" + textbookfixture::pageHint(name + "2") + "<p>" + name +
                   " two.</p>";
        };
        textbookfixture::Package p;
        p.title = "Colours";
        p.chapters = {{"Red", "OPS/red.xhtml", {}, 2, pages("red")}, {"Blue", "OPS/blue.xhtml", {}, 2, pages("blue")}};
        p.pictures = {picture(1, 0, 0), picture(0, 0, 1)};
        textbookfixture::write(p, at("Colours.folians"));
    }
    static std::string tree(const std::string& bookmarks) {
        return R"({"package": "Colours.folians", "screen": "bookmarks")" + (bookmarks.empty() ? "" : R"(, "bookmarks": )" + bookmarks) + "}";
    }
    std::vector<std::string> column(const char* key) const {
        std::vector<std::string> out;
        for (const OBValue& row : line["rows"].array()) out.push_back(row[key].string());
        return out;
    }
    // Pixels of the colour inside the frame.
    int pixelsOf(GFRect r, int red, int green, int blue) const {
        int n = 0;
        for (double y = r.origin.y; y < GFRectGetMaxY(r); y += 2)
            for (double x = r.origin.x; x < GFRectGetMaxX(r); x += 2) n += isColour(x, y, red, green, blue);
        return n;
    }
};

}  // namespace

TEST_F(UXRenderTextbookBookmarks, ThePopoverListsTheGivenPagesWithTheirThumbnailsOrNoBookmarks) {
    writeTextBook();
    ASSERT_EQ(render(tree("")), 0) << read("stderr");
    ASSERT_TRUE(image);
    ASSERT_TRUE(line["shown"].boolValue()) << read("stdout");
    EXPECT_EQ(column("title"), (std::vector<std::string>{"Add Bookmark", "No Bookmarks"})) << read("stdout");
    const GFRect empty = frameOf(line["frame"]);
    EXPECT_EQ(empty.size.height, 3 * 58 + 44) << "three rows at the least, under the bar";
    EXPECT_EQ(empty.size.width, 340);
    EXPECT_EQ(pixelsOf(empty, 255, 0, 0) + pixelsOf(empty, 0, 0, 255), 0) << "no thumbnails";
    const GFRect placeholder = frameOf(line["rows"].array()[1]["frame"]);
    EXPECT_GT(darkPixels(placeholder.origin.x, placeholder.origin.y, GFRectGetMaxX(placeholder), GFRectGetMaxY(placeholder)), 0)
        << "its text drawn";

    // Pages listed out of order: a row each in page order, the current page's own row now a removal.
    ASSERT_EQ(render(tree("[3, 1, 2, 4]")), 0) << read("stderr");
    ASSERT_TRUE(line["shown"].boolValue()) << read("stdout");
    EXPECT_EQ(column("title").front(), "Remove Bookmark") << "the first page is bookmarked too";
    EXPECT_EQ(column("page"), (std::vector<std::string>{"", "1", "2", "3", "4"})) << read("stdout");
    EXPECT_EQ(frameOf(line["frame"]).size.height, empty.size.height + 2 * 58) << "a row each";
    const OBArray& rows = line["rows"].array();
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        const GFRect r = frameOf(rows[i]["frame"]);
        const bool red = i <= 2;
        EXPECT_GT(pixelsOf(r, red ? 255 : 0, 0, red ? 0 : 255), 20) << "its page's thumbnail";
        EXPECT_EQ(pixelsOf(r, red ? 0 : 255, 0, red ? 255 : 0), 0) << "never the other chapter's";
    }

    // The bookmarks went to a store of the run's own, gone with it: the reader's store under the device root and
    // the temporary folder hold nothing of them.
    for (const std::filesystem::path& folder : {dir / "root", tmp()}) {
        if (!std::filesystem::exists(folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            EXPECT_EQ(entry.path().string().find("DXAnnotations"), std::string::npos) << entry.path();
    }
}

TEST_F(UXRenderTextbookBookmarks, AListItCannotUseIsOneLineAndStatusOne) {
    writeColourBook();
    const struct {
        const char* bookmarks;
        const char* message;
    } cases[] = {{"2", "a bookmarks screen's bookmarks is a list of pages"},
                 {"[0]", "a bookmarks screen's bookmarks is a list of pages"},
                 {"[1.5]", "a bookmarks screen's bookmarks is a list of pages"},
                 {"[5]", "page 5 is past the book's 4 pages"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bookmarks);
        EXPECT_EQ(render(tree(c.bookmarks)), 1);
        EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
        EXPECT_TRUE(read("stdout").empty()) << read("stdout");
    }
}

// With the screen reader on, the book view's own categories speak its toolbar: the bookmark button says what a
// double tap does.
TEST_F(UXRenderTextbookBookmarks, WithTheScreenReaderTheBookViewsBookmarkButtonGivesItsHint) {
    writeTextBook();
    std::ofstream(at("tree.json")) << R"({"textbook": {"package": "Colours.folians", "screen": "overlay", "jumps": [2]}})";
    ASSERT_EQ(run("--device tablet --landscape --scale 1 " + at("out.png") + " " + at("tree.json") + " --accessibility --json"), 0)
        << read("stderr");
    const std::vector<OBValue> elements = accessibilityElements();
    auto bookmark = std::find_if(elements.begin(), elements.end(), [](const OBValue& e) { return e["label"].string() == "bookmark"; });
    ASSERT_NE(bookmark, elements.end()) << read("stdout");
    EXPECT_EQ((*bookmark)["hint"].string(), "Double tap to bookmark this page or to see your bookmarks.") << read("stdout");
}
