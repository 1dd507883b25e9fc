#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/core/OBData.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class UXRender : public UXRenderToolTest {
protected:
    UXRender() : UXRenderToolTest("ux-render-") {}
    // Renders the fixture on a phone at 1x: it matches its kept picture, and each region holds a pixel of its colour.
    void expectKeptPicture(const std::string& name, const std::vector<std::pair<GFRect, GFPixel>>& regions) const;
};

}  // namespace

TEST_F(UXRender, RendersATreeFileAtTheDevicesSizeAndScale) {
    std::ofstream(at("tree.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
        {"frame": [0, 0, 100, 50], "backgroundColor": "#FF0000"},
        {"frame": [100, 100, 40, 40], "backgroundColor": "#0000FF", "cornerRadius": 20, "alpha": 0.5}]})";
    ASSERT_EQ(run("--device tablet --scale 1 --describe " + at("out.png") + " " + at("tree.json")), 0) << read("stderr");
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("out.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 768u);
    EXPECT_EQ(image->height(), 1024u);
    EXPECT_TRUE(gfPixelNear(*image, 50, 25, {255, 0, 0, 255}));
    EXPECT_TRUE(gfPixelNear(*image, 120, 120, {127, 127, 255, 255}, 3));  // half the blue over white
    EXPECT_TRUE(gfPixelNear(*image, 101, 101, {255, 255, 255, 255}));      // outside the rounded corner
    EXPECT_NE(read("stdout").find("   |    | <UXView: "), std::string::npos);
}

TEST_F(UXRender, SampleScreenAndBadInput) {
    EXPECT_EQ(run(at("sample.png")), 0) << read("stderr");
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("sample.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 1125u);  // the phone at its scale of 3

    std::ofstream(at("bad.json")) << R"({"class": "NoSuchView"})";
    EXPECT_EQ(run(at("x.png") + " " + at("bad.json")), 1);
    EXPECT_NE(read("stderr").find("no view class named NoSuchView"), std::string::npos);
    EXPECT_EQ(run("--device watch " + at("x.png")), 2);
}

// Images only from regular files, colours only as written: anything else is one line and status 1.
TEST_F(UXRender, FailuresAreOneLineEachNeverAnAbortOrAHang) {
    ASSERT_EQ(::mkfifo(at("pipe.png").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.png");
    const std::pair<std::string, std::string> cases[] = {
        {R"({"image": "folder.png"})", "cannot read the image"},
        {R"({"image": "pipe.png"})", "cannot read the image"},
        {R"({"backgroundColor": "#zzzzzz"})", "backgroundColor is not #RRGGBB or #RRGGBBAA"},
        {R"({"subviews": [{"text": "hi", "textColor": "red"}]})", "textColor is not #RRGGBB or #RRGGBBAA"},
    };
    for (const auto& [tree, message] : cases) {
        std::ofstream(at("tree.json"), std::ios::trunc) << tree;
        EXPECT_EQ(run(at("out.png") + " " + at("tree.json")), 1) << tree;
        const std::string error = read("stderr");
        EXPECT_EQ(error.rfind("ux-render: ", 0), 0u) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    EXPECT_EQ(run(at("out.png") + " " + at("pipe.png")), 1);  // the tree itself
}

TEST_F(UXRender, LayerEffectKeys) {
    std::ofstream(at("effects.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
        {"frame": [0, 0, 100, 50], "backgroundColor": "#FFFFFF", "dimmed": 0.4},
        {"frame": [0, 100, 50, 50], "backgroundColor": "#FF0000", "shadowOpacity": 1, "shadowRadius": 0,
         "shadowOffset": [60, 0]},
        {"frame": [0, 200, 100, 50], "blurEffect": 2},
        {"frame": [200, 0, 100, 100], "perspective": -0.002, "subviews": [
            {"frame": [0, 0, 100, 100], "backgroundColor": "#0000FF", "rotationY": 120, "doubleSided": false}]}]})";
    ASSERT_EQ(run("--device tablet --scale 1 " + at("out.png") + " " + at("effects.json")), 0) << read("stderr");
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("out.png"));
    ASSERT_TRUE(image);
    EXPECT_TRUE(gfPixelNear(*image, 50, 25, {102, 102, 102, 255}, 1));  // white darkened by 0.4
    EXPECT_TRUE(gfPixelNear(*image, 80, 125, {0, 0, 0, 255}));          // the red square's shadow
    EXPECT_TRUE(gfPixelNear(*image, 50, 225, {89, 89, 89, 255}, 2));    // white under 0.11 grey at 0.73
    EXPECT_TRUE(gfPixelNear(*image, 250, 50, {255, 255, 255, 255}));   // turned away: not drawn
}

TEST_F(UXRender, DrawsANavigationBarATableAndATabBar) {
    std::ofstream(at("bars.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
        {"class": "UXNavigationBar", "frame": [0, 0, 768, 44], "back": "Library", "title": "Book", "items": ["Edit"]},
        {"class": "UXTableView", "frame": [0, 44, 768, 300], "sections": [
            {"header": "Reading", "rows": ["Atlas", "Harbour"]}, {"header": "Finished", "rows": ["Quince"]}]},
        {"class": "UXTabBar", "frame": [0, 975, 768, 49], "items": ["Library", "Store", "Search"]},
        {"frame": [0, 600, 200, 60], "text": "Two lines of wrapped label text", "lines": 2, "fontSize": 20}]})";
    ASSERT_EQ(run("--device tablet --scale 1 --describe " + at("out.png") + " " + at("bars.json")), 0) << read("stderr");
    std::string dump = read("stdout");
    for (const char* shown : {"text = 'Book'", "title = 'Library'", "title = 'Edit'", "text = 'Reading'", "text = 'Atlas'",
                              "text = 'Quince'", "text = 'Store'", "text = 'Two lines of wrapped label text'"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("out.png"));
    ASSERT_TRUE(image);
    EXPECT_FALSE(gfPixelNear(*image, 384, 22, {255, 255, 255, 255}, 0));  // the bar's fill
}

TEST_F(UXRender, DrawsATabBarControllerOverANavigationControllerOverATable) {
    std::ofstream(at("controllers.json")) << R"({"rootViewController": {"class": "UXTabBarController", "viewControllers": [
        {"class": "UXNavigationController", "title": "Library", "viewControllers": [
            {"class": "UXTableViewController", "title": "Books", "sections": [{"header": "Reading", "rows": ["Atlas", "Harbour"]}]}]},
        {"title": "Store", "view": {"backgroundColor": "#FF0000"}}]}})";
    ASSERT_EQ(run("--scale 1 --describe " + at("out.png") + " " + at("controllers.json")), 0) << read("stderr");
    std::string dump = read("stdout");
    for (const char* shown : {"<UXTabBar:", "<UXNavigationBar:", "<UXTableView:", "text = 'Books'", "text = 'Atlas'",
                              "text = 'Harbour'", "text = 'Library'", "text = 'Store'"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("out.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 375u);
    EXPECT_FALSE(gfPixelNear(*image, 187, image->height() - 40, {255, 0, 0, 255}, 10));  // the store's view is not shown

    std::ofstream(at("bad.json")) << R"({"rootViewController": {"class": "UXView"}})";
    EXPECT_EQ(run(at("x.png") + " " + at("bad.json")), 1);
    EXPECT_NE(read("stderr").find("no controller class named UXView"), std::string::npos);
}

TEST_F(UXRender, WritesTheToolkitsArt) {
    ASSERT_EQ(run("--art " + dir.string()), 0) << read("stderr");
    Ref<GFImage> arrow = GFImage::makeWithContentsOfFile(at("UXNavigationBarBackArrow@2x.png"));
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->width(), 26u);
}

namespace {
// Whether some pixel of the rectangle is near the colour.
bool regionHas(const GFImage& image, GFRect r, GFPixel pixel, int tolerance) {
    for (size_t y = size_t(r.origin.y); y < size_t(r.origin.y + r.size.height); ++y)
        for (size_t x = size_t(r.origin.x); x < size_t(r.origin.x + r.size.width); ++x)
            if (image.pixelAt(x, y).isNear(pixel, tolerance)) return true;
    return false;
}

// The share of pixels of two pictures of one size that differ by more than a tolerance in any channel.
double differingShare(const GFImage& a, const GFImage& b, int tolerance) {
    size_t differing = 0;
    for (size_t y = 0; y < a.height(); ++y)
        for (size_t x = 0; x < a.width(); ++x)
            if (!a.pixelAt(x, y).isNear(b.pixelAt(x, y), tolerance)) ++differing;
    return double(differing) / double(a.width() * a.height());
}

void UXRender::expectKeptPicture(const std::string& name, const std::vector<std::pair<GFRect, GFPixel>>& regions) const {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    ASSERT_EQ(run("--device phone --scale 1 " + at("kept.png") + " " + fixtures + name + ".json"), 0) << read("stderr");
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("kept.png"));
    Ref<GFImage> kept = GFImage::makeWithContentsOfFile(fixtures + name + ".png");
    ASSERT_TRUE(image && kept) << name;
    ASSERT_EQ(image->width(), kept->width()) << name;
    ASSERT_EQ(image->height(), kept->height()) << name;
    EXPECT_LT(differingShare(*image, *kept, 24), 0.002) << name;
    for (const auto& [region, pixel] : regions)
        EXPECT_TRUE(regionHas(*image, region, pixel, 30)) << name << " at " << region.origin.x << ", " << region.origin.y;
}
}  // namespace

// The media-core kit's keys: each tree renders as its kept picture, and the parts that matter are where they belong.
TEST_F(UXRender, DrawsTheKitsToolbarSegmentedControlProgressRingPopoverViewsCalloutBarAndSegmentedScreen) {
    struct Case {
        const char* name;
        std::vector<std::pair<GFRect, GFPixel>> regions;  // each holds a pixel of the colour
    };
    const Case cases[] = {
        {"kit-toolbar", {{{{0, 45}, {60, 35}}, {0, 122, 255, 255}}, {{{300, 45}, {75, 35}}, {0, 122, 255, 255}}}},
        {"kit-segments", {{{{180, 42}, {4, 4}}, {10, 122, 255, 255}}, {{{60, 42}, {4, 4}}, {228, 228, 232, 255}}}},
        // The arc at 0.4 covers the upper right and not the lower left (only the thin circle there).
        {"kit-progress", {{{{67, 51}, {2, 2}}, {0, 122, 255, 255}}, {{{52, 67}, {1, 1}}, {255, 255, 255, 255}}}},
        // The arrow stands over the body at its position (40 + 150); beside it the backdrop shows.
        {"kit-popover-white", {{{{189, 45}, {2, 2}}, {255, 255, 255, 255}}, {{{120, 45}, {1, 1}}, {127, 127, 127, 255}}}},
        // The body and its arrow (at 60 + 128) over the backdrop, which shows below the arrow's tip.
        {"kit-callout", {{{{70, 60}, {1, 1}}, {173, 207, 252, 255}}, {{{188, 92}, {1, 1}}, {173, 207, 252, 255}},
                         {{{188, 100}, {1, 1}}, {61, 123, 217, 255}}}},
        {"kit-popover-night", {{{{189, 45}, {2, 2}}, {51, 51, 51, 255}}, {{{189, 150}, {1, 1}}, {51, 51, 51, 255}}}},
        // A segmented view controller showing its second segment's screen, filling the window.
        {"kit-segmented-controller", {{{{180, 400}, {4, 4}}, {255, 233, 199, 255}}, {{{370, 800}, {4, 4}}, {255, 233, 199, 255}},
                                      {{{180, 70}, {4, 4}}, {10, 122, 255, 255}}}},
    };
    for (const Case& c : cases) expectKeptPicture(c.name, c.regions);
}

TEST_F(UXRender, ToolbarTitleStandsInTheMiddleOfTheRoomTheSideItemsLeave) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    ASSERT_EQ(run("--device phone --scale 1 " + at("bar.png") + " " + fixtures + "kit-toolbar.json"), 0) << read("stderr");
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("bar.png"));
    ASSERT_TRUE(image);
    // Per column of the bar's row: dark (the title) or blue (the side items' titles).
    auto columns = [&](auto&& is) {
        std::vector<size_t> xs;
        for (size_t x = 0; x < image->width(); ++x)
            for (size_t y = 45; y < 80; ++y)
                if (is(image->pixelAt(x, y))) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };
    std::vector<size_t> dark = columns([](GFPixel p) { return p.red < 60 && p.blue < 60; });
    std::vector<size_t> blue = columns([](GFPixel p) { return p.red < 60 && p.blue > 200; });
    ASSERT_FALSE(dark.empty());
    size_t leftEnd = 0, rightStart = image->width();
    for (size_t x : blue) {
        if (x < dark.front()) leftEnd = std::max(leftEnd, x);
        if (x > dark.back()) rightStart = std::min(rightStart, x);
    }
    ASSERT_GT(leftEnd, 0u);
    ASSERT_LT(rightStart, image->width());
    EXPECT_NEAR((dark.front() + dark.back()) / 2.0, (leftEnd + rightStart) / 2.0, 4);
}

// The document canvas: a page of infos lays out and draws as its kept picture.
TEST_F(UXRender, DrawsACanvasViewsInfosAsItsReferencePicture) {
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    ASSERT_EQ(run("--device phone --scale 1 " + at("canvas.png") + " " + fixtures + "canvas-page.json"), 0) << read("stderr");
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("canvas.png"));
    Ref<GFImage> kept = GFImage::makeWithContentsOfFile(fixtures + "canvas-page.png");
    ASSERT_TRUE(image && kept);
    ASSERT_EQ(image->width(), kept->width());
    ASSERT_EQ(image->height(), kept->height());
    EXPECT_LT(differingShare(*image, *kept, 24), 0.002);
    const std::pair<GFRect, GFPixel> regions[] = {
        {{{90, 100}, {2, 2}}, {232, 69, 60, 255}},     // the rectangle
        {{{268, 103}, {2, 2}}, {60, 123, 232, 255}},   // the oval's middle
        {{{202, 62}, {2, 2}}, {255, 255, 255, 255}},   // outside the oval, inside its box
        {{{60, 200}, {4, 4}}, {46, 166, 90, 255}},     // the rotated group's square
        {{{110, 235}, {4, 4}}, {242, 183, 5, 255}},    // and its oval
        {{{330, 262}, {6, 6}}, {230, 240, 150, 255}},  // the picture's bottom right, upright
        {{{191, 310}, {140, 30}}, {32, 32, 32, 255}},  // text in the second column
    };
    for (const auto& [region, pixel] : regions)
        EXPECT_TRUE(regionHas(*image, region, pixel, 40)) << region.origin.x << ", " << region.origin.y;

    const std::pair<std::string, std::string> bad[] = {
        {R"({"class": "RVDCanvasView", "infos": [{"shape": "star", "frame": [0, 0, 1, 1]}]})", "a shape is rect or oval"},
        {R"({"class": "RVDCanvasView", "infos": [{"shape": "rect"}]})", "an info needs a frame"},
        {R"({"class": "RVDCanvasView", "infos": [{"image": "none.png", "frame": [0, 0, 1, 1]}]})", "cannot read the image"},
        {R"({"class": "RVDCanvasView", "infos": [{"text": "x", "frame": [0, 0, 9, 9], "columns": 99}]})", "columns is a number"},
    };
    for (const auto& [tree, message] : bad) {
        std::ofstream(at("tree.json"), std::ios::trunc) << tree;
        EXPECT_EQ(run(at("out.png") + " " + at("tree.json")), 1) << tree;
        EXPECT_NE(read("stderr").find(message), std::string::npos) << read("stderr");
    }
}

// The library grid's keys: covers in columns on a phone and a tablet, editing with a lifted cell, and a
// turn half done. Each renders as its kept picture.
TEST_F(UXRender, DrawsTheLibraryGridInItsStates) {
    struct Case {
        const char* name;
        const char* device;
        std::vector<std::pair<GFRect, GFPixel>> regions;
    };
    const Case cases[] = {
        // The first cover at the left edge, the fourth column ending at the right edge.
        {"grid-covers", "phone", {{{{30, 60}, {4, 4}}, {192, 57, 43, 255}}, {{{360, 60}, {4, 4}}, {142, 68, 173, 255}}}},
        // Five columns on the tablet.
        {"grid-covers-tablet", "tablet", {{{{60, 100}, {4, 4}}, {192, 57, 43, 255}}, {{{740, 100}, {4, 4}}, {211, 84, 0, 255}}}},
        // The sixth cover lifted 1.25 times over its neighbours; a close box on the first cover's corner.
        {"grid-editing", "phone", {{{{92, 200}, {2, 2}}, {22, 160, 133, 255}}, {{{0, 0}, {6, 6}}, {26, 26, 26, 255}}}},
        // Half faded: the old and new covers of a slot blend.
        {"grid-rotation", "phone", {{{{40, 60}, {2, 2}}, {207, 102, 90, 255}}}},
    };
    const std::string fixtures = std::string(VYN_SOURCE_DIR) + "/tools/ux-render/fixtures/";
    for (const Case& c : cases) {
        const std::string name = c.name;
        ASSERT_EQ(run(std::string("--device ") + c.device + " --scale 1 " + at("grid.png") + " " + fixtures + name + ".json"), 0)
            << read("stderr");
        Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("grid.png"));
        Ref<GFImage> kept = GFImage::makeWithContentsOfFile(fixtures + name + ".png");
        ASSERT_TRUE(image && kept) << name;
        ASSERT_EQ(image->width(), kept->width()) << name;
        EXPECT_LT(differingShare(*image, *kept, 24), 0.002) << name;
        for (const auto& [region, pixel] : c.regions)
            EXPECT_TRUE(regionHas(*image, region, pixel, 40)) << name << " at " << region.origin.x << ", " << region.origin.y;
    }
    // Without a cell size the covers take the bookshelf's: 75 × 108 on this phone, as the kept picture has them.
    ASSERT_EQ(run("--device phone --scale 1 " + at("shelf.png") + " " + fixtures + "grid-covers-shelf.json"), 0) << read("stderr");
    Ref<GFImage> shelf = GFImage::makeWithContentsOfFile(at("shelf.png"));
    Ref<GFImage> kept = GFImage::makeWithContentsOfFile(fixtures + "grid-covers.png");
    ASSERT_TRUE(shelf && kept);
    EXPECT_LT(differingShare(*shelf, *kept, 24), 0.002);
}

TEST_F(UXRender, PrintsTheScreenReadersElementsInReadingOrder) {
    std::ofstream(at("screen.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
        {"class": "UXNavigationBar", "frame": [0, 0, 768, 44], "title": "Book", "items": ["Edit"]},
        {"class": "UXTableView", "frame": [0, 44, 768, 300], "sections": [
            {"header": "Reading", "rows": ["Atlas", "Harbour"]}]},
        {"frame": [0, 600, 200, 60], "text": "Footer"},
        {"frame": [0, 700, 200, 60], "text": "Hidden", "hidden": true}]})";
    ASSERT_EQ(run("--device tablet --scale 1 --accessibility " + at("out.png") + " " + at("screen.json")), 0)
        << read("stderr");
    std::string lines = read("stdout");
    size_t at = 0;
    for (const char* line : {"Book 0x40 ", "Edit 0x1 ", "Reading 0x40 ", "Atlas 0x40 ", "Harbour 0x40 ", "Footer 0x40 {0, 600, 200, 60}"}) {
        size_t found = lines.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << lines;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 6) << lines;  // nothing empty or hidden is read
}

namespace {

// The edit menu over a selected word, and the loupe above a point of the text, each through the canvas
// view's own text controller; each renders as its kept picture.
TEST_F(UXRender, DrawsTheEditMenuAndTheLoupeOverACanvas) {
    struct Case {
        const char* name;
        std::vector<std::pair<GFRect, GFPixel>> regions;  // each holds a pixel of the colour
    };
    const Case cases[] = {
        // The menu's bar over the text, and the selection's tint over "canvas".
        {"canvas-edit-menu", {{{{140, 210}, {4, 4}}, {48, 48, 48, 255}}, {{{55, 243}, {30, 8}}, {116, 129, 169, 255}}}},
        // The round loupe above the finger shows the text larger: dark strokes inside it, white around it.
        {"canvas-loupe", {{{{10, 145}, {100, 30}}, {40, 40, 40, 255}}, {{{200, 150}, {4, 4}}, {255, 255, 255, 255}}}},
    };
    for (const Case& c : cases) expectKeptPicture(c.name, c.regions);
    const std::pair<std::string, std::string> bad[] = {
        {R"({"class": "RVDCanvasView", "infos": [], "editMenu": [3]})", "editMenu is [location, length]"},
        {R"({"class": "RVDCanvasView", "infos": [], "loupe": ["x", 1]})", "loupe is [x, y]"},
    };
    for (const auto& [tree, message] : bad) {
        std::ofstream(at("tree.json"), std::ios::trunc) << tree;
        EXPECT_EQ(run(at("out.png") + " " + at("tree.json")), 1) << tree;
        EXPECT_NE(read("stderr").find(message), std::string::npos) << read("stderr");
    }
}

}  // namespace
