#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBValue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class UXRenderLibraryAccessibility : public UXRenderToolTest {
protected:
    UXRenderLibraryAccessibility() : UXRenderToolTest("ux-render-library-ax-") {}
    // The screen reader's elements over the tree, one JSON object each, in reading order.
    std::vector<OBValue> elements(const std::string& tree) {
        std::ofstream(at("tree.json")) << tree;
        EXPECT_EQ(run("--accessibility --json " + at("out.png") + " " + at("tree.json")), 0) << read("stderr");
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

// The real library screen's toolbar comes first, every control named: the view-type toggle, the collections
// button with the collection shown as its value, the edit button with what it does, the search field.
TEST_F(UXRenderLibraryAccessibility, TheToolbarAndSearchFieldAreNamedAndReadFirst) {
    const std::vector<OBValue> all = elements(std::string(R"({"library": )") + kBooks + "}");
    ASSERT_GE(all.size(), 7u) << read("stdout");
    EXPECT_EQ(text(all[0], "label"), "List view");
    const OBValue* collections = find(all, "Collections");
    ASSERT_TRUE(collections) << read("stdout");
    EXPECT_EQ(text(*collections, "value"), "All Books");
    const OBValue* edit = find(all, "Edit");
    ASSERT_TRUE(edit);
    EXPECT_FALSE(text(*edit, "hint").empty());
    const OBValue* search = find(all, "Search books");
    ASSERT_TRUE(search);
    EXPECT_EQ((*search)["traits"].longLongValue() & (1 << 10), 1 << 10);
    // The toolbar and the search field before any book.
    size_t firstBook = all.size();
    for (size_t i = 0; i < all.size(); ++i)
        if (text(all[i], "label").rfind("Apple", 0) == 0) firstBook = std::min(firstBook, i);
    EXPECT_GT(firstBook, size_t(search - all.data()));
}

// Each mode's toolbar is named: browsing, editing (with a cloud book on the shelf), a series' screen.
TEST_F(UXRenderLibraryAccessibility, EachModesToolbarIsNamed) {
    struct Case {
        const char* mode;
        std::vector<std::string> controls;
    };
    for (const Case& c : {Case{"browse", {"List view", "Collections", "Edit", "Search books"}},
                          Case{"edit", {"Move", "Delete", "Done", "Search books"}},
                          Case{"series", {"Back", "Series", "Edit", "Search books"}}}) {
        const std::vector<OBValue> all = elements(std::string(R"({"libraryMode": ")") + c.mode +
                                                  R"(", "series": {"title": "The Saga", "author": "Ann"}, "library": [
            {"title": "Apple", "author": "Carter"}, {"title": "Mango", "author": "Adams", "banner": "cloud"}]})");
        ASSERT_GE(all.size(), c.controls.size()) << c.mode << read("stderr");
        for (size_t i = 0; i < c.controls.size(); ++i) EXPECT_TRUE(find(all, c.controls[i])) << c.mode << " " << c.controls[i] << read("stdout");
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
