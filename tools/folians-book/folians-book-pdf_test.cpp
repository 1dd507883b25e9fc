/*
 * Takes one installed PDF through info, paginate and thumbnails and compares the page counts with
 * what pdfinfo reports, a count made without the tool. The commands work on a copy in a temporary
 * folder that they share, which lets the second thumbnails run find the images of the first.
 */
#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/core/OBFileManager.h"
#include "platform/draw/GFImage.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdio>

using foliansbooktest::json;
using foliansbooktest::runTool;

namespace {

constexpr const char* kSpec = "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf";

// Answers -1 when the output has no "Pages:" line, as when pdfinfo is not installed; the test
// takes that as a reason to skip.
int64_t pdfinfoPages(const std::string& path) {
    std::string out;
    if (FILE* pipe = popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    const size_t at = out.find("Pages:");
    // Steps over the six characters of "Pages:"; stoll then skips the blanks and stops at the
    // line's end, so "Pages:   12" gives 12.
    return at == std::string::npos ? -1 : std::stoll(out.substr(at + 6));
}

}  // namespace

TEST(FoliansBookPdf, InfoPaginateAndThumbnailsOfARealPdf) {
    if (!OBFileManager::defaultManager()->fileExistsAtPath(kSpec, nullptr) || pdfinfoPages(kSpec) < 0)
        GTEST_SKIP() << "shared-mime-info's format document or poppler-utils is not installed";
    OBTemporaryDeviceRoot root;
    const std::string tmp = root.path();
    const std::string book = tmp + "/spec.pdf";
    ASSERT_TRUE(OBFileManager::defaultManager()->copyItemAtPath(kSpec, book));
    const int64_t pages = pdfinfoPages(book);

    foliansbooktest::ToolRun info = runTool(FOLIANS_BOOK_TOOL, "info '" + book + "'", tmp, "info");
    ASSERT_EQ(info.status, 0) << info.err;
    OBValue facts = json(info.out);
    EXPECT_EQ(facts["pageCount"], OBValue(pages));
    ASSERT_GT(facts["toc"].count(), 0u);
    EXPECT_EQ(facts["toc"][0]["title"], OBValue("1. Introduction"));
    EXPECT_EQ(facts["toc"][0]["href"], OBValue("#1"));
    EXPECT_EQ(facts["toc"][0]["page"], OBValue(int64_t(1)));
    EXPECT_TRUE(facts["authors"].isArray());

    foliansbooktest::ToolRun paginate = runTool(FOLIANS_BOOK_TOOL, "paginate '" + book + "'", tmp, "paginate");
    ASSERT_EQ(paginate.status, 0) << paginate.err;
    EXPECT_EQ(json(paginate.out)["pageCount"], OBValue(pages));

    const std::string dir = tmp + "/thumbs";
    // Both runs below use this same string, since the second must ask for the same book and size
    // to be answered from the cache.
    const std::string args = "thumbnails '" + book + "' --size 60,80 --dir '" + dir + "'";
    foliansbooktest::ToolRun first = runTool(FOLIANS_BOOK_TOOL, args, tmp, "thumbs1");
    ASSERT_EQ(first.status, 0) << first.err;
    OBValue drawn = json(first.out);
    EXPECT_EQ(drawn["fromCache"], OBValue(false));
    ASSERT_EQ(drawn["files"].count(), uint64_t(pages));
    Ref<GFImage> page1 = GFImage::makeWithData(*OBData::dataWithContentsOfFile(drawn["files"][0].string()));
    ASSERT_TRUE(page1);
    // Some ink on the first page shows that it was really drawn and is not just a blank image of
    // the right size.
    EXPECT_GT(foliansbooktest::inkIn(*page1, 0, page1->width(), 0, page1->height()), 0u);
    foliansbooktest::ToolRun second = runTool(FOLIANS_BOOK_TOOL, args, tmp, "thumbs2");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(json(second.out)["fromCache"], OBValue(true));
    EXPECT_EQ(json(second.out)["rendered"], OBValue(int64_t(0)));

    foliansbooktest::ToolRun missing = runTool(FOLIANS_BOOK_TOOL, "info '" + tmp + "/none.pdf'", tmp, "none");
    EXPECT_NE(missing.status, 0);
}
