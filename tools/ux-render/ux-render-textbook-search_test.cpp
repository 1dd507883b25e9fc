// A book of two chapters with its search index and paragraph texts, and the search pop-over over its first page:
// the results of a query with the hit bold, the no-results rows for a miss, the suggestions with a page number;
// and the contents-or-glossary menu.

#include "tools/ux-render/UXRenderTextbookTest.h"

#include <string>
#include <vector>

namespace {

// Each test writes its book before rendering. A render replaces `line` and `image`, so anything
// taken from them has to be checked before the next one.
class UXRenderTextbookSearch : public UXRenderTextbookTest {
protected:
    UXRenderTextbookSearch() : UXRenderTextbookTest("ux-render-textbook-search-") {}

    // The ids p1, p2 and m1 tie the index's occurrences, its list of references and the paragraph
    // texts together. Changing one means changing it in all three, and the chapters' paragraphs
    // with them.
    void writeSearchBook() {
        textbookfixture::Package p;
        p.title = "Optics";
        p.chapters = {{"Light", "OPS/light.xhtml", {}, 2, "<p>Light bends light.</p><p>The light reaction.</p>"},
                      {"Photons", "OPS/photons.xhtml", {}, 2, "<p>Photons in a picture.</p>"}};
        // The ids "si" and "st" are the ones the metadata below names. The hrefs are relative to
        // the OPS folder, which is why the files are written under OPS/search.
        p.extraManifest = "<item id=\"si\" href=\"search/index.xml\" media-type=\"application/xml\"/>"
                          "<item id=\"st\" href=\"search/reftext.xml\" media-type=\"application/xml\"/>";
        // Printed page numbers from 1 through both chapters, so "2" names a page.
        p.startPageNumbers = {1, 3};
        p.extraMetadata = "<meta name=\"folians:searchIndex\" content=\"si\"/><meta name=\"folians:searchReferenceText\" content=\"st\"/>";
        const std::string folder = textbookfixture::write(p, at("Optics.folians"));
        textbookfixture::writeFile(
            std::filesystem::path(folder) / "OPS/search/index.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s:index xmlns:s=\"urn:search\" currentVersion=\"1.0\" requiredVersion=\"1.0\">"
            "<ts><t s=\"light\"><i sr=\"light\"><o rk=\"10\" ri=\"p1\" oi=\"1\" pn=\"0\" dpn=\"1\"/><o rk=\"10\" ri=\"p2\" oi=\"1\" pn=\"1\" dpn=\"2\"/></i></t>"
            "<t s=\"photon\"><i sr=\"photons\"><o rk=\"6\" ri=\"m1\" oi=\"1\" pn=\"2\" dpn=\"3\"/></i></t></ts>"
            "<rs><r ri=\"p1\" fi=\"/6/2!/4/2\"/><r ri=\"p2\" fi=\"/6/2!/4/4\"/><r ri=\"m1\" fi=\"/6/4!/4/2\"/></rs></s:index>");
        // p2 has no full stop here though the chapter's paragraph has one. The results test
        // expects "The light reaction" without it, so it shows that a hit's detail comes from this
        // file.
        textbookfixture::writeFile(std::filesystem::path(folder) / "OPS/search/reftext.xml",
                                   "<reftext><rs><r ri=\"m1\">Photons in a picture</r><r ri=\"p1\">Light bends light.</r>"
                                   "<r ri=\"p2\">The light reaction</r></rs></reftext>");
    }
    // The query goes into the JSON as it stands, so it must not hold a quote or a backslash.
    static std::string tree(const std::string& query, const std::string& mode) {
        return R"({"package": "Optics.folians", "screen": "search", "query": ")" + query + R"(", "mode": ")" + mode + "\"}";
    }
    // A row without the key gives an empty string and is not skipped, so positions still match the
    // rows.
    std::vector<std::string> column(const char* key) const {
        std::vector<std::string> out;
        for (const OBValue& row : line["rows"].array()) out.push_back(row[key].isString() ? row[key].string() : std::string());
        return out;
    }
    // Pixels standing out from the colour at the frame's top-left corner: text in the tint colour too.
    int inkIn(const OBValue& frame) const {
        const GFRect r = frameOf(frame);
        // Taken 2 pixels in from the corner, which must be free of text or the count turns around.
        const GFPixel ground = image->pixelAt(size_t(r.origin.x + 2), size_t(r.origin.y + 2));
        int n = 0;
        for (double y = r.origin.y; y < GFRectGetMaxY(r) && y < image->height(); ++y)
            for (double x = r.origin.x; x < GFRectGetMaxX(r) && x < image->width(); ++x) {
                const GFPixel p = image->pixelAt(size_t(x), size_t(y));
                // Adds 1 for a pixel whose three channel differences sum to more than 120. On
                // white, a blue of (0, 122, 255) differs by 255 + 133 + 0 = 388 and counts; a grey
                // of 230 differs by 75 and does not.
                n += std::abs(int(p.red) - ground.red) + std::abs(int(p.green) - ground.green) + std::abs(int(p.blue) - ground.blue) > 120;
            }
        return n;
    }
    int darkIn(const OBValue& frame) const {
        // darkPixels takes two corners, not a corner and a size.
        const GFRect r = frameOf(frame);
        return darkPixels(r.origin.x, r.origin.y, GFRectGetMaxX(r), GFRectGetMaxY(r));
    }
};

}  // namespace

TEST_F(UXRenderTextbookSearch, TheResultsShowTheHitsWithTheQueryBoldAndAMissShowsNoResults) {
    writeSearchBook();
    ASSERT_EQ(render(tree("light", "results")), 0) << read("stderr");
    ASSERT_TRUE(image);
    ASSERT_TRUE(line["shown"].boolValue()) << read("stdout");
    EXPECT_EQ(line["query"].string(), "light");
    // The text section's two hits, the media section's no-results row.
    EXPECT_EQ(column("detail"), (std::vector<std::string>{"Light bends light.", "The light reaction", ""})) << read("stdout");
    // The bold part keeps the letter case of the passage, not of the query: "light" finds "Light"
    // in the first hit. The no-results row has no such key and reads as empty.
    EXPECT_EQ(column("bold"), (std::vector<std::string>{"Light", "light", ""})) << read("stdout");
    const OBArray& rows = line["rows"].array();
    ASSERT_EQ(rows.size(), 3u);
    // Sections count from 0, so 1 is the media section, after the text section's two hits.
    EXPECT_EQ(rows[2]["section"].longLongValue(), 1);
    EXPECT_EQ(rows[2]["text"].string(), "No matches in media found.");
    for (const OBValue& row : rows) EXPECT_GT(darkIn(row["frame"]), 20) << "drawn: " << row["text"].string();
    const GFRect popover = frameOf(line["frame"]);
    EXPECT_GT(popover.size.height, 44) << "the list shows under the search bar";

    // The query contains the indexed term "photon" but is not the start of one, so a match on any
    // part of a word would show up here as a hit.
    ASSERT_EQ(render(tree("xyzzyphoton", "results")), 0) << read("stderr");
    EXPECT_EQ(column("text"), (std::vector<std::string>{"No matches in text found.", "No matches in media found."})) << read("stdout");
    for (const OBValue& row : line["rows"].array()) EXPECT_GT(darkIn(row["frame"]), 20);
}

TEST_F(UXRenderTextbookSearch, TypingListsSuggestionsAndAPageNumberAsItsPage) {
    writeSearchBook();
    ASSERT_EQ(render(tree("li", "suggestions")), 0) << read("stderr");
    ASSERT_TRUE(line["shown"].boolValue()) << read("stdout");
    EXPECT_EQ(line["mode"].string(), "suggestions");
    // "li" begins "light" and not "photon", the index's only other term.
    EXPECT_EQ(column("text"), (std::vector<std::string>{"light"})) << read("stdout");
    EXPECT_GT(darkIn(line["rows"].array()[0]["frame"]), 20);

    ASSERT_EQ(render(tree("2", "suggestions")), 0) << read("stderr");
    // Stops the test before front(), which is undefined on an empty vector.
    ASSERT_FALSE(line["rows"].array().empty()) << read("stdout");
    // Only the first row is checked; other suggestions may follow the page.
    EXPECT_EQ(column("text").front(), "Page 2") << read("stdout");
}

TEST_F(UXRenderTextbookSearch, AQueryIsNeededAndTheModeIsOneOfTwo) {
    writeSearchBook();
    // This tree lacks "mode" as well, but that has a default and the query is checked first, so
    // the message names "query".
    EXPECT_NE(render(R"({"package": "Optics.folians", "screen": "search"})"), 0);
    EXPECT_NE(read("stderr").find("\"query\""), std::string::npos) << read("stderr");
    EXPECT_NE(render(tree("light", "all")), 0);
    EXPECT_NE(read("stderr").find("\"mode\""), std::string::npos) << read("stderr");
}

TEST_F(UXRenderTextbookSearch, TheContentsMenuHoldsItsTwoButtons) {
    writeSearchBook();
    ASSERT_EQ(render(R"({"package": "Optics.folians", "screen": "tocMenu"})"), 0) << read("stderr");
    ASSERT_TRUE(line["shown"].boolValue()) << read("stdout");
    const OBArray& buttons = line["buttons"].array();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]["title"].string(), "Table of Contents");
    EXPECT_EQ(buttons[1]["title"].string(), "Glossary");
    for (const OBValue& b : buttons) {
        EXPECT_TRUE(b["enabled"].boolValue());
        EXPECT_EQ(frameOf(b["frame"]).size.width, 284);
        // inkIn and not darkIn, because a title in the tint colour may not count as dark.
        EXPECT_GT(inkIn(b["frame"]), 20) << "its title drawn: " << b["title"].string();
    }
}
