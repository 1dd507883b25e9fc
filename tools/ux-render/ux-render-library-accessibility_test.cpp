#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

class UXRenderLibraryAccessibility : public UXRenderToolTest {
protected:
    UXRenderLibraryAccessibility() : UXRenderToolTest("ux-render-library-ax-") {}
    // The screen reader's elements over the tree, one JSON object each, in reading order.
    std::vector<OBValue> elements(const std::string& tree, const std::string& flags = "") {
        std::ofstream(at("tree.json")) << tree;
        EXPECT_EQ(run(flags + "--accessibility --json " + at("out.png") + " " + at("tree.json")), 0) << read("stderr");
        std::vector<OBValue> out;
        std::istringstream lines(read("stdout"));
        for (std::string line; std::getline(lines, line);)
            out.push_back(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr));
        return out;
    }
    static std::string text(const OBValue& element, const char* key) {
        return element[key].isString() ? element[key].string() : std::string();
    }
    static const OBValue* find(const std::vector<OBValue>& all, const std::string& label) {
        for (const OBValue& e : all)
            if (text(e, "label") == label) return &e;
        return nullptr;
    }
};

const char* const kBooks = R"([{"title": "Apple", "author": "Carter", "genre": "Poetry"},
                               {"title": "Mango", "author": "Adams", "genre": "Fiction", "state": "downloading", "progress": 0.5},
                               {"title": "Zebra", "author": "Baker", "genre": "Art", "kind": "audiobook"}])";

}  // namespace

// The real library screen's toolbar comes first, every control named and drawn: the view-type toggle (its glyph in
// the toolbar's tint), the collections button with the collection shown as its value, the edit button with what it
// does. The search field, furled above its header's edge until the books are pulled down, is not shown, so not read.
TEST_F(UXRenderLibraryAccessibility, TheToolbarIsNamedDrawnAndReadFirst) {
    const std::vector<OBValue> all = elements(std::string(R"({"library": )") + kBooks + "}", "--scale 1 ");
    ASSERT_GE(all.size(), 6u) << read("stdout");
    EXPECT_EQ(text(all[0], "label"), "List view");
    const OBValue* collections = find(all, "Collections");
    ASSERT_TRUE(collections) << read("stdout");
    EXPECT_EQ(text(*collections, "value"), "All Books");
    const OBValue* edit = find(all, "Edit");
    ASSERT_TRUE(edit);
    EXPECT_FALSE(text(*edit, "hint").empty());
    EXPECT_FALSE(find(all, "Search books")) << read("stdout");
    // The toggle's frame holds ink of the tint (blue over the light toolbar), where the glyph is drawn.
    Ref<GFImage> shot = GFImage::makeWithContentsOfFile(at("out.png"));
    ASSERT_TRUE(shot);
    const OBValue& frame = all[0]["frame"];
    const double left = std::max(0.0, frame[0].doubleValue()), top = frame[1].doubleValue();
    size_t tinted = 0;
    for (auto y = size_t(top); y < size_t(top + frame[3].doubleValue()); ++y)
        for (auto x = size_t(left); x < size_t(frame[0].doubleValue() + frame[2].doubleValue()); ++x) {
            const GFPixel p = shot->pixelAt(x, y);
            if (p.blue > 200 && p.red < 100) ++tinted;
        }
    EXPECT_GT(tinted, 40u) << "the view-type toggle is drawn";
}

// Searching on a phone lifts the field over the main toolbar: the field and its cancel button are read (the header's
// pass-through container in front of them lets the reader through).
TEST_F(UXRenderLibraryAccessibility, TheLiftedSearchFieldIsRead) {
    const std::vector<OBValue> all =
        elements(std::string(R"({"libraryMode": "search", "searchText": "Har", "library": )") + kBooks + "}");
    const OBValue* search = find(all, "Search books");
    ASSERT_TRUE(search) << read("stdout");
    EXPECT_EQ((*search)["traits"].longLongValue() & (1 << 10), 1 << 10);
    EXPECT_TRUE(find(all, "Cancel")) << read("stdout");
}

// Each mode's toolbar is named: browsing, editing (with a cloud book on the shelf), a series' screen (its title read
// in the header above the books: the toolbar's title stays faded out until that header scrolls away).
TEST_F(UXRenderLibraryAccessibility, EachModesToolbarIsNamed) {
    struct Case {
        const char* mode;
        std::vector<std::string> controls;
    };
    for (const Case& c : {Case{"browse", {"List view", "Collections", "Edit"}},
                          Case{"edit", {"Move", "Delete", "Done"}},
                          Case{"series", {"Back", "Edit", "The Saga"}}}) {
        const std::vector<OBValue> all = elements(std::string(R"({"libraryMode": ")") + c.mode +
                                                  R"(", "series": {"title": "The Saga", "author": "Ann"}, "library": [
            {"title": "Apple", "author": "Carter"}, {"title": "Mango", "author": "Adams", "banner": "cloud"}]})");
        ASSERT_GE(all.size(), c.controls.size()) << c.mode << read("stderr");
        for (size_t i = 0; i < c.controls.size(); ++i) EXPECT_TRUE(find(all, c.controls[i])) << c.mode << " " << c.controls[i] << read("stdout");
        EXPECT_FALSE(find(all, "Search books")) << c.mode << ": the furled field" << read("stdout");
    }
}

// The list reads its rows in the order it sorts them: by author, by category.
TEST_F(UXRenderLibraryAccessibility, TheListReadsItsRowsInItsSortOrder) {
    struct Case {
        int sort;
        std::vector<std::string> titles;
    };
    for (const Case& c : {Case{1, {"Apple", "Mango", "Zebra"}}, Case{2, {"Mango", "Zebra", "Apple"}}, Case{3, {"Zebra", "Mango", "Apple"}}}) {
        std::vector<std::string> read;
        for (const OBValue& e : elements(R"({"viewType": "list", "sort": )" + std::to_string(c.sort) + R"(, "library": )" + kBooks + "}"))
            for (const char* title : {"Apple", "Mango", "Zebra"})
                if (text(e, "label").find(title) != std::string::npos) read.push_back(title);
        EXPECT_EQ(read, c.titles) << c.sort;
    }
    std::ofstream(at("bad.json")) << R"({"viewType": "list", "sort": 7, "library": []})";
    EXPECT_EQ(run(at("bad.png") + " " + at("bad.json")), 1);
    EXPECT_NE(read("stderr").find("unknown sort 7"), std::string::npos) << read("stderr");
}

// The collections popover names its title and rows; the cover screen its back button.
TEST_F(UXRenderLibraryAccessibility, TheCollectionsAndTheCoverScreenAreNamed) {
    const std::vector<OBValue> popover =
        elements(std::string(R"({"libraryPopover": "collections", "collections": ["Holiday reading"], "library": )") + kBooks + "}");
    EXPECT_TRUE(find(popover, "All Books")) << read("stdout");
    EXPECT_TRUE(find(popover, "Holiday reading")) << read("stdout");
    // The library behind the popover is not read while it shows.
    EXPECT_FALSE(find(popover, "List view")) << read("stdout");
    const std::string cover = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/bookshelf-cover-1.png";
    const std::vector<OBValue> screen = elements(R"({"bookcover": {"cover": ")" + cover + R"(", "back": true}})");
    ASSERT_FALSE(screen.empty()) << read("stderr");
    EXPECT_TRUE(find(screen, "Back")) << read("stdout");
}
