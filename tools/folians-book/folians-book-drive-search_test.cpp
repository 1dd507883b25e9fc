// folians-book drive's search, result, font and lookup steps on a book made here: a word 130 times
// across two of three chapters is found 100 then 130 times in reading order, the third chapter
// ruled out by the book's index; a match is turned to and marked; a font of the device's catalogue
// is downloaded and draws the page.
#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/draw/GFImage.h"
#include "platform/system/lookup/PSFontAssetTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using foliansbooktest::ToolRun;

// Wraps the body in a complete XHTML document, since a chapter of an EPUB has to be well-formed
// XML.
std::string chapter(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c</title></head><body>" + body +
           "</body></html>\n";
}

// Each paragraph holds the word once, so count is also the number of matches. The numbers run on
// from from: lanterns(70, 60) writes paragraphs 70 to 129.
std::string lanterns(int from, int count) {
    std::string out;
    for (int i = from; i < from + count; ++i) out += "<p>Paragraph " + std::to_string(i) + " holds the lantern here.</p>";
    return out;
}

// "lantern" 70 times in the first chapter and 60 in the second; the third speaks of Japan in Japanese.
void writeBook(const std::string& folder) {
    // The order of the itemrefs gives the chapters the ordinals 0, 1 and 2 that the tests compare
    // with. The third chapter has neither "lantern" nor "Paragraph", and it is the only one with
    // Japanese text.
    foliansbooktest::writeFiles(
        folder, {{"mimetype", "application/epub+zip"},
                 {"META-INF/container.xml", foliansbooktest::kContainerXML},
                 {"OEBPS/content.opf",
                  foliansbooktest::packageOPF("drive-search", "Search",
                                              "<item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
                                              "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
                                              "<item id=\"c3\" href=\"ch3.xhtml\" media-type=\"application/xhtml+xml\"/>",
                                              "<itemref idref=\"c1\"/><itemref idref=\"c2\"/><itemref idref=\"c3\"/>")},
                 {"OEBPS/ch1.xhtml", chapter(lanterns(0, 70))},
                 {"OEBPS/ch2.xhtml", chapter(lanterns(70, 60))},
                 {"OEBPS/ch3.xhtml", chapter("<p>Nothing to light here.</p><p>これは日本の話です。</p>")}});
}

class FoliansBookDriveSearch : public foliansbooktest::DriveFixture {
protected:
    // The book is written afresh for each test, before its first run of the tool.
    void SetUp() override { writeBook(book); }
    // Matches as (ordinal, page offset), in the order the search gave them.
    static std::vector<std::pair<int64_t, int64_t>> places(const OBValue& search) {
        // Pairs compare by ordinal first and then by page offset, so sorting them gives reading
        // order.
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const OBValue& r : search["results"].array()) out.emplace_back(r[0].longLongValue(), r[1].longLongValue());
        return out;
    }
};

TEST_F(FoliansBookDriveSearch, AWordIsFoundAHundredThenAllInReadingOrderAndAMatchIsTurnedTo) {
    ToolRun r = drive("search lantern result 100");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> lines = foliansbooktest::jsonLines(r);
    // One line for each step: the first shows the search after one batch, the second the same
    // search after result has loaded more.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    const OBValue first = lines[0]["search"];
    EXPECT_EQ(first["matches"].longLongValue(), 100);
    EXPECT_TRUE(first["partial"].boolValue());
    EXPECT_FALSE(first["completed"].boolValue());
    EXPECT_EQ(first["skipped"].array(), (OBArray{OBValue(int64_t(2))})) << "the index rules the third chapter out";

    const OBValue all = lines[1]["search"];
    // Match 100 is the first beyond the first batch, so the step has to load another one, which
    // brings the remaining 30 matches and completes the search.
    EXPECT_EQ(all["matches"].longLongValue(), 130);
    EXPECT_TRUE(all["completed"].boolValue());
    const auto found = places(all);
    // Several matches can share a page and give equal pairs; is_sorted accepts these.
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << "document and page order";
    // The 70 matches of the first chapter and none in the third leave 60 for the second.
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const auto& p) { return p.first == 0; }), 70);
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const auto& p) { return p.first == 2; }), 0);
    EXPECT_EQ(std::vector(found.begin(), found.begin() + 100), places(first)) << "the first batch comes first, unchanged";

    // Match 100 (the 31st of the second chapter) is shown and marked.
    EXPECT_EQ(lines[1]["ordinal"].longLongValue(), found[100].first);
    // Ordinal and page offset together show that the reader has really turned to the match, not
    // merely to its chapter.
    EXPECT_EQ(lines[1]["pageOffset"].longLongValue(), found[100].second);
    EXPECT_EQ(all["marked"]["ordinal"].longLongValue(), found[100].first);
    EXPECT_EQ(all["marked"]["text"].string(), "lantern");

    // The numbers begin at 0, so 130 is one past the last match. The second run starts without a
    // search of its own, and the search made by the run before it does not count.
    EXPECT_EQ(drive("search lantern result 130").status, 2) << "there are 130 matches, from 0";
    EXPECT_EQ(drive("result 0").status, 2) << "no search yet";
}

// The word stands once, in the third chapter, with no spaces around it. That is the chapter ruled
// out for "lantern", so this also shows that the index does not rule it out for words it does
// hold.
TEST_F(FoliansBookDriveSearch, TwoJapaneseCharactersAreSearched) {
    const OBValue line = last("search 日本");
    EXPECT_EQ(line["search"]["matches"].longLongValue(), 1) << line["search"]["query"].string();
    // The size is asserted before the first result is read.
    ASSERT_EQ(line["search"]["results"].array().size(), 1u);
    EXPECT_EQ(line["search"]["results"][0][0].longLongValue(), 2);
}

TEST_F(FoliansBookDriveSearch, ACatalogueFontIsDownloadedAndDrawsThePage) {
    // Puts a family with a regular and a bold face, drawn from the DejaVu files, into the
    // catalogue; asset.family is the name the font step has to use.
    const auto asset = psfonttest::addCatalogueFont("Folians Drive Sans", {{"Regular.ttf", "DejaVuSans.ttf"}, {"Bold.ttf", "DejaVuSans-Bold.ttf"}});
    const std::string catalog = PSAsset::catalogPath(PSAssetTypeFont);
    const std::string before = tmp + "/before.png", after = tmp + "/after.png";
    // The page is drawn before and after the font step within one run, so the font is the only
    // thing changed between the two pictures.
    ToolRun r = drive("png '" + before + "' font '" + asset.family + "' png '" + after + "'", "", "--font-catalog '" + catalog + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<OBValue> lines = foliansbooktest::jsonLines(r);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    // The second line belongs to the font step; the first and third belong to the two pictures.
    const OBValue font = lines[1]["font"];
    EXPECT_EQ(font["family"].string(), asset.family);
    // The state before the download, the one during it, and last the available state, without
    // which the step would have failed. An installed font would give a single state, so the list
    // proves that a download took place.
    EXPECT_EQ(font["states"].array(), (OBArray{OBValue(int64_t(2)), OBValue(int64_t(3)), OBValue(int64_t(1))}));
    EXPECT_EQ(font["progress"].doubleValue(), 1.0);
    // The page is drawn again in the downloaded face (a sans face, the book shown in a serif one before).
    Ref<GFImage> a = GFImage::makeWithContentsOfFile(before), b = GFImage::makeWithContentsOfFile(after);
    // Both pictures must have loaded before they are dereferenced below.
    ASSERT_TRUE(a && b);
    // Ink is counted over the whole width and height of each picture, so a change anywhere on the
    // page can show.
    const size_t inkBefore = foliansbooktest::inkIn(*a, 0, a->width(), 0, a->height());
    const size_t inkAfter = foliansbooktest::inkIn(*b, 0, b->width(), 0, b->height());
    EXPECT_GT(inkAfter, 0u);
    // The counts need only differ; which face puts down more ink is not asserted. The check above
    // rules out a page left blank by the new font.
    EXPECT_NE(inkBefore, inkAfter);

    // A family that cannot be found ends the step as a failure, and the tool answers with status
    // 2.
    EXPECT_EQ(drive("font 'No Such Family Here'").status, 2) << "neither installed nor in the catalogue";
}

TEST_F(FoliansBookDriveSearch, LookUpShowsTheWordInTheReadersSheet) {
    // The point lies on the first word of the first paragraph, "Paragraph 0 holds the lantern
    // here."
    const OBValue line = last("lookup 100,80");
    EXPECT_EQ(line["popover"]["kind"].string(), "lookup");
    EXPECT_EQ(line["popover"]["text"].string(), "Paragraph");
    EXPECT_TRUE(line["selection"].isNull()) << "the word pressed is looked up, not kept selected";
}

TEST_F(FoliansBookDriveSearch, TheEditMenusShareAndSearchShowTheirSheetAndScreen) {
    // A hold that starts and ends at the same point takes the word under it, as the look-up step
    // does, and the menu step then acts on that word.
    const OBValue shared = last("hold 100,80 100,80 menu share");
    ASSERT_EQ(shared["share"]["items"].array().size(), 1u) << "the quotation with the book's title";
    EXPECT_NE(shared["share"]["items"][0].string().find("Paragraph"), std::string::npos);
    // No search step is given here: the menu alone must start the reader's search with the word
    // held, and the query is read from the same "search" field.
    const OBValue searched = last("hold 100,80 100,80 menu search");
    EXPECT_EQ(searched["search"]["query"].string(), "Paragraph");
}

}  // namespace
