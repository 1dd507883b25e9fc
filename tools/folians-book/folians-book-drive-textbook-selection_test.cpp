// folians-book drive's touch steps on a textbook's text: a finger's drag stores a highlight over the words it
// crossed, a press held on a word selects it and shows the edit menu, and the menu's items are taken by title.
#include "tools/folians-book/FoliansBookTesting.h"

#include "app/import/textbook/PFQWTesting.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

using namespace foliansbooktest;

namespace {

// A line of text on a drawing of the window, in window points (the drawing is at one pixel per point).
struct TextLine {
    GFFloat left = 0, right = 0, middle = 0;
};

// The first line of dark text below the toolbar: rows with dark pixels, up to the first row without.
std::optional<TextLine> firstTextLine(const std::string& png) {
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
    if (!image) return std::nullopt;
    auto dark = [&](size_t x, size_t y) {
        const GFPixel p = image->pixelAt(x, y);
        return std::max({p.red, p.green, p.blue}) < 100;
    };
    std::optional<size_t> top;
    size_t left = image->width(), right = 0;
    for (size_t y = 80; y < image->height(); ++y) {
        bool any = false;
        for (size_t x = 0; x < image->width(); ++x)
            if (dark(x, y)) {
                any = true;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (any && !top) top = y;
        if (!any && top) return TextLine{GFFloat(left), GFFloat(right), GFFloat(*top + y) / 2};
    }
    return std::nullopt;
}

class FoliansBookDriveTextbookSelection : public DriveFixture {
protected:
    void SetUp() override {
        size = "--width 1024 --height 768";
        book += "/Cells.folians";
        textbookfixture::write(textbookfixture::contentPackage(), book);
        const std::string png = tmp + "/page.png";
        ASSERT_EQ(drive("open-at page 0 png '" + png + "'").status, 0);
        std::optional<TextLine> found = firstTextLine(png);
        ASSERT_TRUE(found) << "no text drawn on the page";
        line = *found;
    }
    std::string point(GFFloat x) const { return std::to_string(int(x)) + "," + std::to_string(int(line.middle)); }
    TextLine line;
};

}  // namespace

TEST_F(FoliansBookDriveTextbookSelection, AFingerDragAcrossALineStoresOneHighlightOverItsWords) {
    ToolRun r = drive("open-at page 0 drag " + point(line.left + 3) + " " + point(line.right - 3) + " undo");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    ASSERT_EQ(lines[1]["annotations"].array().size(), 1u) << r.out;
    EXPECT_GE(lines[1]["annotations"][0]["range"][1].intValue(), 4) << "whole words, not a few letters";
    EXPECT_TRUE(lines[2]["annotations"].array().empty()) << "the drag is one undo step";
}

TEST_F(FoliansBookDriveTextbookSelection, APressHeldOnAWordSelectsItAndItsMenuHighlightsIt) {
    ToolRun r = drive("open-at page 0 select " + point(line.left + 6) + " menu Highlight");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    const OBValue& selected = lines[1];
    ASSERT_FALSE(selected["selection"].isNull()) << r.out;
    EXPECT_GT(selected["selection"][1].intValue(), 0);
    std::vector<std::string> titles;
    for (const OBValue& t : selected["menu"].array()) titles.push_back(t.string());
    for (const char* wanted : {"Copy", "Highlight", "Note"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), wanted), titles.end()) << wanted << " in " << r.out;
    ASSERT_EQ(lines[2]["annotations"].array().size(), 1u) << r.out;
    EXPECT_EQ(lines[2]["annotations"][0]["range"][0].intValue(), selected["selection"][0].intValue());
}

TEST_F(FoliansBookDriveTextbookSelection, AMenuItemThatIsNotOfferedFailsTheStepAndSaysWhatIs) {
    ToolRun hidden = drive("open-at page 0 menu Copy");
    EXPECT_NE(hidden.status, 0);
    EXPECT_NE(hidden.err.find("no edit menu is shown"), std::string::npos) << hidden.err;
    ToolRun absent = drive("open-at page 0 select " + point(line.left + 6) + " menu Frobnicate");
    EXPECT_NE(absent.status, 0);
    EXPECT_NE(absent.err.find("has no \"Frobnicate\"; it offers"), std::string::npos) << absent.err;
    EXPECT_NE(absent.err.find("Copy"), std::string::npos) << absent.err;
}
