/*
 * Runs the ux-render tool on small JSON trees and judges it from outside: by its exit status, the
 * picture it writes, and its text on stdout and stderr. The first test draws a fixture shelf and
 * probes single pixels, then feeds the tool bad books. The second describes the same books in
 * three kinds of tree and counts the play controls in the text.
 */
#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/core/OBData.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class UXRenderBookshelf : public UXRenderToolTest {
protected:
    UXRenderBookshelf() : UXRenderToolTest("ux-render-bookshelf-") {}
};
}  // namespace

TEST_F(UXRenderBookshelf, ShowsTheBooksOnTheRealShelfAndLeavesNothingBehind) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    // Scale 1 makes the picture 375 pixels wide, which the pixel positions below rely on; at
    // another scale they would land elsewhere.
    ASSERT_EQ(run("--scale 1 " + at("sashes.png") + " " + fixtures + "bookshelf-sashes.json"), 0) << read("stderr");
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("sashes.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 375u);
    // The first cover's own artwork (the fixture's blue gradient) stands in the first column.
    const GFPixel pixel = image->pixelAt(50, 100);
    // The margin of 40 rules out white and grey, where blue and red are equal: 255 > 255 + 40 is
    // false.
    EXPECT_GT(pixel.blue, pixel.red + 40) << int(pixel.red) << " " << int(pixel.green) << " " << int(pixel.blue);
    // The store's next book of a series shows on the all-books shelf too, in the first column of the fourth row.
    const GFPixel next = image->pixelAt(50, 500);
    EXPECT_GT(next.blue, next.red + 40) << int(next.red) << " " << int(next.green) << " " << int(next.blue);
    // The search with rfind at position 0 matches only at the start of a name, so this refuses
    // entries that begin with the shelf folder's prefix.
    for (const auto& entry : fs::directory_iterator(tmp()))
        EXPECT_EQ(entry.path().filename().string().rfind("ux-render-shelf-", 0), std::string::npos) << entry.path();

    // A book the tool cannot show ends the run with status 1, and the message names the word that
    // was refused.
    std::ofstream(at("bad.json")) << R"({"bookshelf": [{"title": "X", "banner": "golden"}]})";
    EXPECT_EQ(run(at("bad.png") + " " + at("bad.json")), 1);
    EXPECT_NE(read("stderr").find("unknown banner \"golden\""), std::string::npos) << read("stderr");
    std::ofstream(at("nocover.json")) << R"({"bookshelf": [{"title": "X", "cover": "missing.png"}]})";
    EXPECT_EQ(run(at("nocover.png") + " " + at("nocover.json")), 1);
    EXPECT_NE(read("stderr").find("cannot read the cover"), std::string::npos);
}

// An audiobook shows its play control on the shelf, on the library screen's grid and in its list; no other
// kind does, and an unknown kind is refused.
TEST_F(UXRenderBookshelf, AnAudiobookShowsItsPlayControl) {
    // One audiobook stands between a book of another kind and one with no kind, so a control given
    // to either of those too would raise the count above one.
    const std::string books = R"([{"title": "Moby-Dick", "author": "Herman Melville", "kind": "pdf"},
                                  {"title": "Walden", "author": "Henry Thoreau", "kind": "audiobook"},
                                  {"title": "Emma", "author": "Jane Austen"}])";
    const std::pair<const char*, std::string> trees[] = {
        {"shelf", R"({"bookshelf": )" + books + "}"},
        {"grid", R"({"library": )" + books + "}"},
        {"list", R"({"viewType": "list", "library": )" + books + "}"},
    };
    for (const auto& [name, tree] : trees) {
        std::ofstream(at((std::string(name) + ".json").c_str())) << tree;
        ASSERT_EQ(run("--describe " + at((std::string(name) + ".png").c_str()) + " " + at((std::string(name) + ".json").c_str())), 0) << read("stderr");
        const std::string out = read("stdout");
        size_t controls = 0;
        // Each search starts one character past the last match, so every opening tag counts once
        // and the loop ends at the first miss.
        for (size_t pos = out.find("<FLLibraryAudiobookControl"); pos != std::string::npos; pos = out.find("<FLLibraryAudiobookControl", pos + 1))
            ++controls;
        EXPECT_EQ(controls, 1u) << name;
    }
    std::ofstream(at("bad.json")) << R"({"bookshelf": [{"title": "X", "kind": "podcast"}]})";
    EXPECT_EQ(run(at("bad.png") + " " + at("bad.json")), 1);
    EXPECT_NE(read("stderr").find("unknown kind \"podcast\""), std::string::npos) << read("stderr");
}
