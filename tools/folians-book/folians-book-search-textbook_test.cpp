// folians-book search on textbook packages from the importer's fixture builder, with the search documents the
// search tests write: the package names its index and reference texts, and the tool prints what the search
// controller finds.
#include "tools/folians-book/FoliansBookTesting.h"

#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/search/testing/HXSearchTestPackage.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace foliansbooktest;

namespace {

// "photon" in a paragraph of each of the first two chapters, in a picture's caption and as a glossary term (whose
// place the index still records on the page it had when the index was made).
const char* kPhotonIndex =
    "<ts><t s=\"photon\">"
    "<i sr=\"photon\"><o rk=\"10\" ri=\"p1\" oi=\"1\" pn=\"0\"/><o rk=\"1\" ri=\"g1\" oi=\"1\" pn=\"9\"/></i>"
    "<i sr=\"photons\"><o rk=\"10\" ri=\"p2\" oi=\"1\" pn=\"3\" dpn=\"iv\"/><o rk=\"6\" ri=\"m1\" oi=\"1\" pn=\"1\"/></i>"
    "</t></ts>"
    "<rs><r ri=\"p1\" fi=\"book#epubcfi(/6/2!/4/6)\"/><r ri=\"p2\" fi=\"book#epubcfi(/6/4!/4/6)\"/>"
    "<r ri=\"m1\" fi=\"book#epubcfi(/6/2!/4/8)\"/><r ri=\"g1\" fi=\"book#epubcfi(/6/6!/4/6)\"/></rs>";
const char* kPhotonTexts =
    "<reftext><rs><r ri=\"m1\">Photons in a picture</r><r ri=\"p1\">A photon carries light.</r>"
    "<r ri=\"p2\">Photons travel fast.</r></rs></reftext>";

class FoliansBookSearchTextbook : public testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    HXSearchTestPackage search{"Photons.folians"};  // the package folder, with the search documents it writes
    int runs = 0;

    // The fixture book in the search package's folder, naming its search documents unless `withIndex` is false.
    static void writePackage(const HXSearchTestPackage& into, bool withIndex = true) {
        textbookfixture::Package p;
        // A page hint starts each chapter, so its paginated body knows its first page's text without a layout.
        const std::string start = textbookfixture::pageHint("page1");
        p.chapters[0].body = start + "<h1>Cells</h1><p>A photon carries light.</p><p>Photons in a picture</p>";
        p.chapters[1].body = start + "<h1>Genes</h1><p>Photons travel fast.</p>";
        p.chapters[2].body = start + "<h1>Glossary</h1><p>photon: a quantum of light.</p>";
        p.startPageNumbers = {1, 10, 20};  // pages 0 to 2 are "1" to "3", 3 and 4 "10" and "11", then from "20"
        if (withIndex) {
            p.extraMetadata = "<meta name=\"folians:searchIndex\" content=\"search-index\"/>"
                              "<meta name=\"folians:searchReferenceText\" content=\"search-text\"/>";
            p.extraManifest = "<item id=\"search-index\" href=\"search/index.xml\" media-type=\"application/xml\"/>"
                              "<item id=\"search-text\" href=\"search/reftext.xml\" media-type=\"application/xml\"/>";
        }
        textbookfixture::write(p, into.path);
    }
    void writePhotonBook() const {
        writePackage(search);
        search.writeIndex(kPhotonIndex);
        search.write("OPS/search/reftext.xml", kPhotonTexts);
    }
    ToolRun run(const std::string& args, const HXSearchTestPackage* package = nullptr) {
        const std::string& folder = (package ? package : &search)->path;
        return runTool(FOLIANS_BOOK_TOOL, "search '" + folder + "' " + args, tmp, "s" + std::to_string(runs++));
    }
    // The one JSON object of a run that must succeed.
    OBValue found(const std::string& args) {
        ToolRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("Assertion failure"), std::string::npos) << "the read and the search report nothing: " << r.err;
        const std::vector<OBValue> lines = jsonLines(r);
        EXPECT_EQ(lines.size(), 1u) << r.out;
        return lines.empty() ? OBValue() : lines[0];
    }
    static std::vector<std::string> terms(const OBValue& list) {
        std::vector<std::string> out;
        for (const OBValue& r : list.array()) out.push_back(r["term"].string());
        return out;
    }
};

}  // namespace

TEST_F(FoliansBookSearchTextbook, AWordGivesTextAndMediaResultsWithPlacesPagesAndPlainContexts) {
    writePhotonBook();
    const OBValue out = found("photon");
    EXPECT_EQ(out["query"].string(), "photon");
    EXPECT_TRUE(out["indexLoaded"].boolValue());
    ASSERT_TRUE(out["suggestions"].isArray());
    EXPECT_TRUE(out["suggestions"].array().empty()) << "no suggestions unless asked";
    ASSERT_TRUE(out["notes"].isArray());
    EXPECT_TRUE(out["notes"].array().empty()) << "no notes unless asked";
    // The glossary first, then the paragraphs in page order.
    EXPECT_EQ(terms(out["text"]), (std::vector<std::string>{"photon", "photon", "photons"})) << "the form found, or the word";
    const std::vector<OBValue>& text = out["text"].array();
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0]["rank"].longLongValue(), 1);
    EXPECT_EQ(text[0]["page"].longLongValue(), 5) << "the page its place is on now, not the one the index was made with";
    EXPECT_EQ(text[0]["displayPage"].string(), "20") << "that page's label";
    EXPECT_TRUE(text[0]["context"].isNull()) << "a glossary hit needs no text";
    const OBValue& first = text[1];
    EXPECT_EQ(first["cfi"].string(), "book#epubcfi(/6/2!/4/6)");
    EXPECT_EQ(first["rank"].longLongValue(), 10);
    EXPECT_EQ(first["context"].string(), "A photon carries light.") << "the paragraph's plain text, nothing marked";
    EXPECT_EQ(first["page"].longLongValue(), 0);
    EXPECT_EQ(first["displayPage"].string(), "1");
    EXPECT_EQ(first["title"].string(), "Cells");
    const OBValue& second = text[2];
    EXPECT_EQ(second["cfi"].string(), "book#epubcfi(/6/4!/4/6)");
    EXPECT_EQ(second["context"].string(), "Photons travel fast.");
    EXPECT_EQ(second["displayPage"].string(), "iv") << "the index's own label stands";
    EXPECT_EQ(terms(out["media"]), (std::vector<std::string>{"photons"}));
    EXPECT_EQ(out["media"].array()[0]["context"].string(), "Photons in a picture");
    EXPECT_EQ(out["top"]["text"].array().size(), 3u);
    EXPECT_EQ(out["top"]["media"].array().size(), 1u);
    EXPECT_FALSE(out["top"]["text"].array()[1]["title"].isNull()) << "the top list's titles are resolved";

    // With the reader's notes (none in the tool's store), the book's results stay as they were.
    const OBValue withNotes = found("photon --notes");
    ASSERT_TRUE(withNotes["notes"].isArray());
    EXPECT_TRUE(withNotes["notes"].array().empty());
    EXPECT_EQ(withNotes["text"], out["text"]);
    EXPECT_EQ(withNotes["media"], out["media"]);
}

TEST_F(FoliansBookSearchTextbook, AWordTheIndexLacksGivesNothingAndSuggestionsCountTheirPlaces) {
    writePhotonBook();
    const OBValue none = found("xyzzyphoton --suggest");
    for (const char* list : {"text", "media", "notes", "suggestions"}) {
        ASSERT_TRUE(none[list].isArray()) << list;
        EXPECT_TRUE(none[list].array().empty()) << list;
    }
    EXPECT_TRUE(none["top"]["text"].array().empty());

    const OBValue suggested = found("photon --suggest");
    std::vector<std::pair<std::string, int64_t>> counts;
    for (const OBValue& s : suggested["suggestions"].array()) counts.emplace_back(s["term"].string(), s["count"].longLongValue());
    ASSERT_FALSE(counts.empty()) << suggested["suggestions"].array().size();
    EXPECT_EQ(counts[0].first, "photon") << "the word itself leads";
    for (const auto& [term, count] : counts) EXPECT_GE(count, 1) << term;
    EXPECT_NE(std::find_if(counts.begin(), counts.end(), [](const auto& c) { return c.first == "photons"; }), counts.end());
    EXPECT_EQ(suggested["text"].array().size(), 3u) << "the results come with the suggestions";

    const OBValue page = found("11 --suggest");
    ASSERT_FALSE(page["suggestions"].array().empty());
    EXPECT_EQ(page["suggestions"].array()[0]["term"].string(), "kHXSearchControllerPageNumberToken-11,4")
        << "a printed page number suggests its page first";
}

TEST_F(FoliansBookSearchTextbook, APackageWithoutAnIndexOrWithADamagedOneExitsWithOneLine) {
    struct Case {
        const char* what;
        bool named;           // the package names its index
        const char* index;    // the index document written, or none
        const char* version;  // the index's root version attributes
    } cases[] = {
        {"no index named", false, nullptr, ""},
        {"the named index missing", true, nullptr, ""},
        {"no version", true, "<ts>", ""},
        {"cut short", true, "<ts><t s=\"photon\"><i sr=\"photon\"><o rk=", "currentVersion=\"1.0\" requiredVersion=\"1.0\""},
    };
    for (const Case& c : cases) {
        HXSearchTestPackage package("Broken.folians");
        writePackage(package, c.named);
        if (c.index) package.writeIndex(c.index, "index", c.version);
        ToolRun r = run("photon", &package);
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.out;
        EXPECT_TRUE(r.out.empty()) << c.what << ": " << r.out;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    }
}
