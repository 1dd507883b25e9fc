// A textbook package the test writes, opened in the app's book view on its chapter browser: chapter 1's pages and
// thumbnails are red and chapter 2's blue, so the drawing shows which chapter the strip holds and which page fills
// the screen; a package, screen or chapter the tool cannot use is one line and status 1.

#include "tools/ux-render/UXRenderTextbookTest.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace {

class UXRenderTextbookBook : public UXRenderTextbookTest {
protected:
    UXRenderTextbookBook() : UXRenderTextbookTest("ux-render-textbook-book-") {}

    static std::string browserOn(int chapter) {
        return R"({"package": "Colours.folians", "screen": "chapterBrowser", "chapter": )" + std::to_string(chapter) + "}";
    }
    // The middle of each thumbnail the line lists, with the chapter (from 1) it belongs to.
    std::vector<std::pair<int64_t, GFPoint>> thumbnails() const {
        std::vector<std::pair<int64_t, GFPoint>> out;
        for (const OBValue& t : line["thumbnails"].array()) {
            const OBArray& f = t["frame"].array();
            out.push_back({t["chapter"].longLongValue(),
                           {f[0].doubleValue() + f[2].doubleValue() / 2, f[1].doubleValue() + f[3].doubleValue() / 2}});
        }
        return out;
    }
    // The thumbnails of `chapter` on screen all show `colour` (and there is at least one).
    void expectThumbnailsOf(int64_t chapter, int r, int g, int b) {
        size_t seen = 0;
        for (const auto& [c, middle] : thumbnails()) {
            if (c != chapter || middle.x < 0 || middle.x >= 1024 || middle.y >= 768) continue;
            ++seen;
            EXPECT_TRUE(isColour(middle.x, middle.y, r, g, b)) << "chapter " << c << "'s thumbnail at " << middle.x << ", " << middle.y;
        }
        EXPECT_GE(seen, 2u) << "the chapter's two thumbnails in the strip: " << read("stdout");
    }
};

}  // namespace

TEST_F(UXRenderTextbookBook, TheStripShowsTheChaptersThumbnailsASwipeTheNextChapterAndATapOpensThePage) {
    writeColourBook();
    ASSERT_EQ(render(browserOn(1)), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_EQ(line["front"].string(), "chapterBrowser") << read("stdout");
    EXPECT_EQ(line["chapter"].longLongValue(), 1);
    EXPECT_EQ(line["chapters"].longLongValue(), 2);
    expectThumbnailsOf(1, 255, 0, 0);
    GFPoint firstThumb{-1, -1};
    for (const auto& [c, middle] : thumbnails())
        if (c == 1 && firstThumb.x < 0) firstThumb = middle;
    ASSERT_GE(firstThumb.x, 0);

    // One swipe left across the chapter page: the second chapter, its thumbnails blue.
    ASSERT_EQ(render(browserOn(1), R"([{"swipe": [700, 300, -400, 0]}])"), 0) << read("stderr");
    EXPECT_EQ(line["chapter"].longLongValue(), 2) << read("stdout");
    expectThumbnailsOf(2, 0, 0, 255);
    // The tree's chapter shows the same.
    ASSERT_EQ(render(browserOn(2)), 0) << read("stderr");
    EXPECT_EQ(line["chapter"].longLongValue(), 2) << read("stdout");
    expectThumbnailsOf(2, 0, 0, 255);

    // A tap on the first thumbnail and half a second: the red page fills the screen, the strip gone.
    ASSERT_EQ(render(browserOn(1), "[{\"tap\": [" + std::to_string(firstThumb.x) + ", " + std::to_string(firstThumb.y) +
                                       "]}, {\"wait\": 0.5}]"),
              0)
        << read("stderr");
    EXPECT_EQ(line["front"].string(), "pages") << read("stdout");
    ASSERT_TRUE(line["page"].isArray()) << read("stdout");
    EXPECT_EQ(line["page"].array()[0].longLongValue(), 1);
    EXPECT_EQ(line["page"].array()[1].longLongValue(), 1);
    size_t red = 0, points = 0;
    for (double x = 100; x < 1000; x += 100)
        for (double y = 100; y < 700; y += 100, ++points) red += isColour(x, y, 255, 0, 0);
    EXPECT_EQ(red, points) << "red from edge to edge, where the strip was too";
}

TEST_F(UXRenderTextbookBook, APackageScreenOrChapterItCannotUseIsOneLineAndStatusOne) {
    writeColourBook();
    std::ofstream(at("plain.txt")) << "not a package";
    std::filesystem::create_directories(at("Locked.folians"));
    ::chmod(at("Locked.folians").c_str(), 0);
    struct Case {
        const char* name;
        std::string textbook;
        const char* message;
    } cases[] = {
        {"a missing package", R"({"package": "Missing.folians", "screen": "chapterBrowser"})", "no textbook package at"},
        {"a file the opener does not read", R"({"package": "plain.txt", "screen": "chapterBrowser"})", "cannot open the textbook package"},
        {"no package", R"({"screen": "chapterBrowser"})", "a textbook needs its package"},
        {"an unknown screen", R"({"package": "Colours.folians", "screen": "shelf"})", "no textbook screen named \"shelf\": one of chapterBrowser"},
        {"no screen", R"({"package": "Colours.folians"})", "a textbook needs its screen"},
        {"chapter 0", browserOn(0), "a chapterBrowser's chapter is a whole number from 1"},
        {"a chapter past the book's", browserOn(3), "chapter 3 is past the book's 2 chapters"},
        {"not a dictionary", "[]", "a textbook is a dictionary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(c.textbook), 1);
        const std::string err = read("stderr");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // The tool's own line; the app's log may add its own (a failed open asks the cloud for the book).
        size_t lines = 0;
        for (size_t at = err.find("ux-render: "); at != std::string::npos; at = err.find("ux-render: ", at + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << err;
        EXPECT_TRUE(read("stdout").empty()) << read("stdout");
    }
    // A folder the tool may not read, unless it runs with every permission.
    if (::access(at("Locked.folians").c_str(), R_OK) != 0) {
        EXPECT_EQ(render(R"({"package": "Locked.folians", "screen": "chapterBrowser"})"), 1);
        EXPECT_NE(read("stderr").find("cannot read the textbook package"), std::string::npos) << read("stderr");
    }
    ::chmod(at("Locked.folians").c_str(), 0700);
}

// The screen reader over the chapter browser: the dots are one adjustable element naming the chapter, and one
// increment moves them to the second chapter.
TEST_F(UXRenderTextbookBook, TheChapterDotsAreAdjustableAndAnIncrementNamesTheSecondChapter) {
    writeColourBook();
    std::ofstream(at("tree.json")) << R"({"textbook": )" << browserOn(1) << "}";
    const std::string base = "--device tablet --landscape --scale 1 " + at("out.png") + " " + at("tree.json") + " --accessibility --json";
    ASSERT_EQ(run(base), 0) << read("stderr");
    const std::vector<OBValue> all = accessibilityElements();
    size_t dots = all.size();
    for (size_t i = 0; i < all.size() && dots == all.size(); ++i)
        if (all[i]["label"].string() == "chapters") dots = i;
    ASSERT_LT(dots, all.size()) << read("stdout");
    EXPECT_EQ(uint64_t(all[dots]["traits"].longLongValue()), uint64_t(1) << 12) << "adjustable, nothing else";
    EXPECT_EQ(all[dots]["value"].string(), "Red");

    ASSERT_EQ(run(base + " --swipe " + std::to_string(dots) + " --increment 1"), 0) << read("stderr");
    const std::vector<OBValue> after = accessibilityElements();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back()["label"].string(), "chapters") << read("stdout");
    EXPECT_EQ(after.back()["value"].string(), "Blue") << read("stdout");
}
