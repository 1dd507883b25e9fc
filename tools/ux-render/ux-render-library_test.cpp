#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
class UXRenderLibrary : public UXRenderToolTest {
protected:
    UXRenderLibrary() : UXRenderToolTest("ux-render-library-") {}
};
}  // namespace

TEST_F(UXRenderLibrary, ShowsTheScreenWithTheGridAndTheListOnPhoneAndTablet) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    struct Case {
        const char* tree;
        const char* device;
        size_t width;
        const char* kind;
    };
    for (const Case& c : {Case{"library-grid.json", "phone", 375, "FLBookshelfCell"},
                          Case{"library-grid.json", "tablet", 768, "FLBookshelfCell"},
                          Case{"library-list.json", "phone", 375, "FLLibraryTableViewCell"},
                          Case{"library-list.json", "tablet", 768, "FLLibraryTableViewCell"}}) {
        ASSERT_EQ(run(std::string("--scale 1 --describe --device ") + c.device + " " + at("out.png") + " " + fixtures + c.tree), 0)
            << read("stderr");
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("out.png"));
        ASSERT_TRUE(image) << c.tree;
        EXPECT_EQ(image->width(), c.width) << c.tree;
        const std::string tree = read("stdout");
        EXPECT_NE(tree.find("VXPassthroughView"), std::string::npos) << "the screen (its night layer) is on screen";
        EXPECT_NE(tree.find(c.kind), std::string::npos) << c.tree << " " << c.device;
    }
    for (const auto& entry : fs::directory_iterator(tmp()))
        EXPECT_EQ(entry.path().filename().string().rfind("ux-render-shelf-", 0), std::string::npos) << entry.path();

    // Each mode's toolbar, as --describe lists it.
    struct Mode {
        const char* tree;
        const char* device;
        const char* toolbar;
    };
    for (const Mode& m : {Mode{"library-grid.json", "phone", "library toolbar (browse): [list-view] [title:All Books] [Edit]"},
                          Mode{"library-list.json", "phone", "library toolbar (browse): [grid-view] [title:All Books] [Edit]"},
                          Mode{"library-edit.json", "phone", "library toolbar (edit): [Move] [Delete] [done]"},
                          Mode{"library-edit.json", "tablet",
                               "library toolbar (edit): [Move] [Delete] [title:3 Books Selected] "
                               "[Select All] [done]"},
                          Mode{"library-series.json", "phone", "library toolbar (series): [back] [title:The Harbour Cycle] [Edit]"},
                          Mode{"library-night.json", "phone", "library toolbar (browse): [list-view] [title:All Books] [Edit]"},
                          Mode{"library-search.json", "phone", "library header (search): lifted \"Har\""},
                          Mode{"library-search.json", "tablet", "library header (search): in place \"Har\""},
                          Mode{"library-upload-uploading.json", "phone",
                               "library toolbar (browse): [list-view] [title:All Books] [Edit] [upload]\n"},
                          Mode{"library-upload-waiting.json", "phone",
                               "library toolbar (browse): [list-view] [title:All Books] [Edit] [upload:waiting]"},
                          Mode{"library-collections.json", "phone", "library popover: FLCollectionsListViewController \"Collections\"\n"},
                          Mode{"library-collections-edit.json", "tablet", "library popover: FLCollectionsListViewController"},
                          Mode{"library-collections-move.json", "tablet", "library toolbar (edit): [Move]"},
                          Mode{"library-collections-move.json", "phone", "library popover: FLCollectionsListViewController"},
                          Mode{"library-upload-network.json", "phone",
                               "library popover: FLLibraryUploadStatusViewController \"Your phone is not connected to the internet\" [network header]"},
                          Mode{"library-upload-network.json", "tablet",
                               "library popover: FLLibraryUploadStatusViewController \"Your tablet is not connected to the internet\" [network header]"},
                          Mode{"library-upload-storage.json", "phone",
                               "library popover: FLLibraryUploadStatusViewController \"Skyvault Storage Full\" [storage header]"}}) {
        ASSERT_EQ(run(std::string("--scale 1 --describe --device ") + m.device + " " + at("mode.png") + " " + fixtures + m.tree), 0)
            << read("stderr");
        EXPECT_NE(read("stdout").find(m.toolbar), std::string::npos) << m.tree << " " << m.device;
    }
    // At light level 2 with automatic night mode the shelf is the night one: dark behind the books.
    ASSERT_EQ(run("--scale 1 " + at("night.png") + " " + fixtures + "library-night.json"), 0) << read("stderr");
    const GFPixel night = GFImage::makeWithContentsOfFile(at("night.png"))->pixelAt(10, 700);
    ASSERT_EQ(run("--scale 1 " + at("day.png") + " " + fixtures + "library-grid.json"), 0) << read("stderr");
    const GFPixel day = GFImage::makeWithContentsOfFile(at("day.png"))->pixelAt(10, 700);
    EXPECT_LT(int(night.red) + 60, int(day.red));

    // The search lifted on a compact phone: the field sits at the status bar, where the toolbar was.
    ASSERT_EQ(run("--scale 1 --describe --device phone " + at("search.png") + " " + fixtures + "library-search.json"), 0) << read("stderr");
    EXPECT_NE(read("stdout").find("FLBookshelfCell"), std::string::npos);

    std::ofstream(at("bad.json")) << R"({"library": [{"title": "X"}], "viewType": "shelf"})";
    EXPECT_EQ(run(at("bad.png") + " " + at("bad.json")), 1);
    EXPECT_NE(read("stderr").find("unknown viewType"), std::string::npos);
}

// A tap on a book opens it through the book flow: at 0.2 s its cover flies over the fading shelf, at 3 s
// the book's first page shows its text, and after the close the library shows as before.
TEST_F(UXRenderLibrary, OpensABookFromTheLibraryAndClosesItAgain) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    auto render = [&](const char* tree, const char* out) -> Ref<GFImage> {
        EXPECT_EQ(run(std::string("--scale 1 --device phone ") + at(out) + " " + fixtures + tree), 0) << read("stderr");
        return GFImage::makeWithContentsOfFile(at(out));
    };
    Ref<GFImage> flight = render("library-open-flight.json", "flight.png");
    Ref<GFImage> page = render("library-open-page.json", "page.png");
    Ref<GFImage> closed = render("library-open-close.json", "closed.png");
    ASSERT_TRUE(flight && page && closed);
    // Between the first two cells of the shelf: the flying cover is there, the shelf's paper before.
    const GFPixel inFlight = flight->pixelAt(120, 300), onShelf = closed->pixelAt(120, 300);
    EXPECT_GT(int(inFlight.blue), int(inFlight.red) + 40) << "the blue cover in flight";
    EXPECT_LT(std::abs(int(onShelf.red) - int(onShelf.blue)), 30) << "the shelf's paper after the close";
    bool text = false;
    for (size_t y = 90; y < 160 && !text; ++y)  // below the status bar and toolbar (100 points)
        for (size_t x = 20; x < 280 && !text; ++x) {
            const GFPixel p = page->pixelAt(x, y);
            text = p.red < 60 && p.green < 60 && p.blue < 60;
        }
    EXPECT_TRUE(text) << "the first page's heading";
    // The first cover is back in its cell.
    const GFPixel firstAfter = closed->pixelAt(60, 150);
    EXPECT_GT(int(firstAfter.blue), int(firstAfter.red) + 40);

    // A PDF fades in: at 0.3 s the page's image shows through the blue cover as the cover dissolves into it.
    Ref<GFImage> fading = render("library-open-pdf-fade.json", "fading.png");
    ASSERT_TRUE(fading);
    const GFPixel paper = fading->pixelAt(180, 350);
    EXPECT_GT(int(paper.red), 150) << "the page's white shows through";
    EXPECT_GT(int(paper.blue), int(paper.red) + 8) << "still tinted by the cover";
    bool pageText = false;
    for (size_t y = 185; y < 220 && !pageText; ++y)
        for (size_t x = 40; x < 130 && !pageText; ++x) {
            const GFPixel p = fading->pixelAt(x, y);
            pageText = p.red < 140 && p.green < 140;
        }
    EXPECT_TRUE(pageText) << "the first page's lines through the cover";

    std::ofstream(at("bad-open.json")) << R"({"library": [{"title": "X"}], "open": {"book": 0, "time": 1}})";
    EXPECT_EQ(run(at("bad.png") + " " + at("bad-open.json")), 1);
    EXPECT_NE(read("stderr").find("\"open\" needs"), std::string::npos);
}

// A cloud-only book opened behind its large cover: at 4 s the cover shows its back button, the downloading
// line and the download's progress (35%); at 2 s the line is not there yet.
TEST_F(UXRenderLibrary, ACloudBookShowsItsLargeCoverWhileItDownloads) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    ASSERT_EQ(run("--scale 1 --describe --device phone " + at("cover.png") + " " + fixtures + "library-open-large-cover.json"), 0) << read("stderr");
    const std::string shown = read("stdout");
    EXPECT_NE(shown.find("text = 'Downloading…'"), std::string::npos) << shown;
    Ref<GFImage> cover = GFImage::makeWithContentsOfFile(at("cover.png"));
    ASSERT_TRUE(cover);
    const GFPixel art = cover->pixelAt(187, 300), filled = cover->pixelAt(60, 796), ahead = cover->pixelAt(250, 796);
    EXPECT_GT(int(art.red), int(art.blue) + 40) << "the book's own cover, window wide";
    EXPECT_GT(int(filled.blue), int(filled.red) + 100) << "the track is filled to the download's progress";
    EXPECT_LT(std::abs(int(ahead.red) - int(ahead.blue)), 30) << "and no further";

    // The same tree drawn at 2 s, its files named from the fixtures' folder.
    std::ifstream in(fixtures + "library-open-large-cover.json");
    std::string tree((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string key : {"\"cover\": \"", "\"book\": \""})
        for (size_t at = tree.find(key); at != std::string::npos; at = tree.find(key, at + key.size() + fixtures.size()))
            tree.insert(at + key.size(), fixtures);
    const size_t time = tree.find("\"time\": 4");
    ASSERT_NE(time, std::string::npos);
    tree.replace(time, 9, "\"time\": 2");
    std::ofstream(at("early.json")) << tree;
    ASSERT_EQ(run("--scale 1 --describe --device phone " + at("early.png") + " " + at("early.json")), 0) << read("stderr");
    EXPECT_EQ(read("stdout").find("Downloading"), std::string::npos) << "no downloading line before 3 seconds";
}

// A series folder tapped on the bookshelf grid opens with its covers flying: at 0.3 s on a tablet the third
// cover is still on its way from the folder (to the left of the cell it lands on), and once landed it stands on
// that cell.
TEST_F(UXRenderLibrary, OpensASeriesFolderWithItsCoversFlying) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    ASSERT_EQ(run("--scale 1 --device tablet " + at("flying.png") + " " + fixtures + "library-series-open.json"), 0) << read("stderr");
    // The same tree drawn once the covers have landed (its covers named by their full paths).
    std::stringstream tree;
    tree << std::ifstream(fixtures + "library-series-open.json").rdbuf();
    std::string landed = tree.str();
    landed.replace(landed.find("\"time\": 0.3"), 11, "\"time\": 1.5");
    for (size_t cover = landed.find("\"bookshelf-cover"); cover != std::string::npos;
         cover = landed.find("\"bookshelf-cover", cover + fixtures.size() + 2))
        landed.insert(cover + 1, fixtures);
    std::ofstream(at("landed.json")) << landed;
    ASSERT_EQ(run("--scale 1 --device tablet " + at("landed.png") + " " + at("landed.json")), 0) << read("stderr");
    Ref<GFImage> flying = GFImage::makeWithContentsOfFile(at("flying.png")), done = GFImage::makeWithContentsOfFile(at("landed.png"));
    ASSERT_TRUE(flying && done);
    auto orange = [](GFPixel p) { return p.red > 180 && p.green > 100 && p.blue < 90; };
    // The third (orange) cover: in flight it has not reached its cell's right edge yet; landed, it has left
    // the place it flew over.
    EXPECT_TRUE(orange(flying->pixelAt(650, 300)));
    EXPECT_TRUE(orange(done->pixelAt(650, 300)));
    EXPECT_TRUE(orange(flying->pixelAt(601, 300)));
    EXPECT_FALSE(orange(done->pixelAt(601, 300)));
    EXPECT_FALSE(orange(flying->pixelAt(734, 300)));
    EXPECT_TRUE(orange(done->pixelAt(734, 300)));
}
