// folians-book info on textbook packages made in the test: a folder with its cover, a zip without one.
#include "tools/folians-book/folians-book-info-textbook.h"
#include "tools/folians-book/FoliansBookTesting.h"

#include "app/import/textbook/PFQWTesting.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using foliansbooktest::json;
using foliansbooktest::runTool;
using foliansbooktest::ToolRun;

// Writes both packages afresh for each test and runs the built tool on them, so the checks see its
// exit status and output.
class FoliansBookInfoTextbook : public testing::Test {
protected:
    void SetUp() override {
        // One flat colour and unequal sides, so that swapped dimensions or a wrong decode would
        // show in the checks below.
        OBData png = GFImage::makeByDrawing({24, 36}, 1, true, [](GFContext& c) {
                         c.setFillColorRGBA(1, 0, 0, 1);
                         c.fillRect({{0, 0}, {24, 36}});
                     })->pngData();
        textbookfixture::Package p;
        p.cover.assign(reinterpret_cast<const char*>(png.bytes()), png.length());
        p.extraMetadata = "<dc:identifier opf:scheme=\"UUID\" xmlns:opf=\"http://www.idpf.org/2007/opf\">B-42</dc:identifier>";
        folder = textbookfixture::write(p, work + "/Bio.folians");
        ASSERT_TRUE(textbookfixture::writeZip(folder, work + "/Zipped.folians"));
    }
    // Each call takes the next name, i0 then i1, so the runs of one test stay apart; args is
    // appended as plain text, hence the quotes callers put around paths.
    ToolRun info(const std::string& args) { return runTool(FOLIANS_BOOK_TOOL, "info " + args, tmp, "i" + std::to_string(runs++)); }

    // Declared before tmp and work because members are initialised in this order and both call
    // makeFolder on root.
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    std::string work = root.makeFolder("/work/books");
    std::string folder;
    int runs = 0;
};

}  // namespace

TEST_F(FoliansBookInfoTextbook, AFolderGivesItsSummaryAndWritesItsCover) {
    const std::string png = work + "/cover.png";
    const ToolRun r = info("'" + folder + "' --cover '" + png + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const OBValue s = json(r.out);
    EXPECT_EQ(s["book-info-title"].string(), "Biology");
    EXPECT_EQ(s["book-info-uuid"].string(), "B-42");
    EXPECT_EQ(s["assetID"].string(), "B-42");
    EXPECT_EQ(s["book-info-cover-image"].string(), textbookfixture::kCoverPath);
    EXPECT_EQ(s["cover"]["width"].intValue(), 24);
    Ref<GFImage> written = GFImage::makeWithContentsOfFile(png);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->height(), 36u);
    // Pixel (12, 18) is the middle of the 24 by 36 picture.
    EXPECT_TRUE(written->pixelAt(12, 18).isNear({255, 0, 0, 255}, 2)) << "the cover's own red";
}

TEST_F(FoliansBookInfoTextbook, AZipGivesItsIdentifierButNoCover) {
    const ToolRun r = info("'" + work + "/Zipped.folians'");
    ASSERT_EQ(r.status, 0) << r.err;
    const OBValue s = json(r.out);
    EXPECT_EQ(s["book-info-uuid"].string(), "B-42");
    EXPECT_TRUE(s["book-info-cover-image"].isNull());
    // Without --cover a missing picture is no error, as the run above shows; asking for it makes
    // the same package fail.
    const ToolRun cover = info("'" + work + "/Zipped.folians' --cover '" + work + "/z.png'");
    EXPECT_EQ(cover.status, 1);
    EXPECT_NE(cover.err.find("no cover picture"), std::string::npos) << cover.err;
    // The image is checked before the write, so no file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(work + "/z.png"));
    // A malformed command line exits 2, unlike the 1 of a package that fails.
    EXPECT_EQ(info("'" + folder + "' --cover").status, 2) << "--cover needs its FILE";
}
