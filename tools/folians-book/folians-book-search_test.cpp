/*
 * Tests the search command from outside: each case writes or finds a book, runs the tool against a
 * temporary device folder and checks the exit status and the JSON. Runs that share a device share
 * its pagination records and index files, and the cases lean on that order: a first run makes
 * them, a later one must find them, and deleting the index files makes the search build them
 * again. Pages are checked against what the paginate command says of the same book.
 */
#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/core/OBFileManager.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

namespace {

using foliansbooktest::json;
using foliansbooktest::runTool;

// The body goes in as markup, unescaped, so callers can pass elements such as em and must keep
// them well-formed.
std::string chapter(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body>" + body +
           "</body></html>\n";
}

// The range is half open: 0 to 60 gives Paragraph 0 through Paragraph 59. The extra words go into
// the last paragraph alone, and an empty range drops them.
std::string paragraphs(int from, int to, const std::string& extra = {}) {
    std::string out;
    for (int i = from; i < to; ++i)
        out += "<p>Paragraph " + std::to_string(i) + " holds words enough to wrap over a few lines of the page" +
               (i == to - 1 ? extra : std::string()) + ", and a few more words after them.</p>";
    return out;
}

// Three chapters: the word on the first page of the first and on the last of its long body, nowhere in the
// second, once in the third across an inline element.
void writeBook(const std::string& folder) {
    // The spine order c1, c2, c3 gives the ordinals 0, 1 and 2 that the tests expect. The nav
    // document is in the manifest but not in the spine, so it does not count among the three
    // documents.
    const std::map<std::string, std::string> files = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml", foliansbooktest::kContainerXML},
        {"OEBPS/content.opf",
         "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">search-test</dc:identifier>"
         "<dc:title>Search</dc:title><dc:language>en</dc:language></metadata><manifest>"
         "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
         "<item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
         "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
         "<item id=\"c3\" href=\"ch3.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
         "<spine><itemref idref=\"c1\"/><itemref idref=\"c2\"/><itemref idref=\"c3\"/></spine></package>\n"},
        {"OEBPS/nav.xhtml",
         "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"><head>"
         "<title>t</title></head><body><nav epub:type=\"toc\"><ol><li><a href=\"ch1.xhtml\">One</a></li>"
         "<li><a href=\"ch2.xhtml\">Two</a></li><li><a href=\"ch3.xhtml\">Three</a></li></ol></nav></body></html>\n"},
        {"OEBPS/ch1.xhtml", chapter("<p>The Xylophonist tuned her bars.</p>" + paragraphs(0, 60, " beside the xylophonist"))},
        {"OEBPS/ch2.xhtml", chapter(paragraphs(0, 20))},
        {"OEBPS/ch3.xhtml", chapter("<p>A quiet <em>xylo</em>phonist played.</p>" + paragraphs(0, 5))},
    };
    foliansbooktest::writeFiles(folder, files);
}

// 130 sentences with the word across the first two chapters (70 and 60), none in the third, and a
// two-character Japanese word in the second.
void writeBatchBook(const std::string& folder) {
    // Prefix and number make each sentence different, a0 to a69 and b0 to b59, so a test can tell
    // a repeated result from a new one and name the one that ends a batch.
    auto numbered = [](const std::string& prefix, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += "<p>Player " + prefix + std::to_string(i) + " is a marimbist of the band.</p>";
        return out;
    };
    // This package has no nav document; the spine alone orders the chapters.
    std::map<std::string, std::string> files = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml", foliansbooktest::kContainerXML},
        {"OEBPS/content.opf",
         "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">search-batches</dc:identifier>"
         "<dc:title>Batches</dc:title><dc:language>en</dc:language></metadata><manifest>"
         "<item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
         "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
         "<item id=\"c3\" href=\"ch3.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
         "<spine><itemref idref=\"c1\"/><itemref idref=\"c2\"/><itemref idref=\"c3\"/></spine></package>\n"},
        {"OEBPS/ch1.xhtml", chapter(numbered("a", 70))},
        {"OEBPS/ch2.xhtml", chapter(numbered("b", 60) + "<p>\xE9\x9F\xB3\xE6\xA5\xBD\xE3\x81\x8C\xE5\xA5\xBD\xE3\x81\x8D\xE3\x80\x82</p>")},
        {"OEBPS/ch3.xhtml", chapter(paragraphs(0, 10))},
    };
    foliansbooktest::writeFiles(folder, files);
}

// GoogleTest makes a new fixture for each test, so every test starts on a device without records
// or index files.
class FoliansBookSearch : public testing::Test {
protected:
    // Declared first because members are initialised in order and the folders below are made under
    // it.
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    std::string device = root.makeFolder("/devices/0");
    // Gives each run of a test its own name, r0, r1 and so on; the live manuals' test also names
    // its device folders by it.
    int runs = 0;

    // The device is read again at each call, so a test that assigns a new folder to it moves its
    // later runs to fresh records and caches.
    foliansbooktest::ToolRun run(const std::string& args) {
        return runTool("VYN_ROOT=" + device + " " + FOLIANS_BOOK_TOOL, args, tmp, "r" + std::to_string(runs++));
    }
    // Each result as (ordinal, offset, page), every page inside its document's pages as paginate numbers them.
    std::vector<std::tuple<int64_t, int64_t, int64_t>> resultsOf(const OBValue& search, const OBValue& paginated) {
        // Start page and page count by ordinal. A document starting on page 12 with 5 pages allows
        // offsets 0 to 4, which are pages 12 to 16.
        std::map<int64_t, std::pair<int64_t, int64_t>> documents;
        for (const OBValue& d : paginated["documents"].array())
            documents[d["ordinal"].longLongValue()] = {d["startPage"].longLongValue(), d["pageCount"].longLongValue()};
        std::vector<std::tuple<int64_t, int64_t, int64_t>> out;
        for (const OBValue& r : search["results"].array()) {
            const int64_t ordinal = r["ordinal"].longLongValue(), offset = r["pageOffset"].longLongValue();
            // GoogleTest's ASSERT macros need a function that returns void, so these are EXPECTs
            // and the helper goes on after a failure. For an unknown ordinal the lookups below
            // insert a pair of zeros, and no offset can then pass both range checks.
            EXPECT_TRUE(documents.count(ordinal)) << ordinal;
            EXPECT_EQ(r["page"].longLongValue(), documents[ordinal].first + offset);
            EXPECT_GE(offset, 0);
            EXPECT_LT(offset, documents[ordinal].second);
            out.emplace_back(ordinal, offset, r["page"].longLongValue());
        }
        return out;
    }
    // Gathered into a set, so a comparison does not depend on the order of the list.
    std::set<int64_t> ordinalsOf(const OBValue& list) {
        std::set<int64_t> out;
        for (const OBValue& v : list.array()) out.insert(v.longLongValue());
        return out;
    }
};

}  // namespace

// The runs build on one another: the first search numbers and indexes the book, the next ones must
// find its records, and the last ones work on an index that was deleted and made again.
TEST_F(FoliansBookSearch, TheIndexRulesOutDocumentsWithoutTheWordAndTheRestAreFoundOnTheirPages) {
    const std::string book = root.path() + "/books/search";
    writeBook(book);
    // Page numbers depend on the page size, so every run whose pages are compared gets the same
    // one.
    const std::string size = " --width 600 --height 800";
    // Upper case on purpose: the book spells the word with a capital once and in lower case
    // elsewhere, and all of them must match.
    auto first = run("search '" + book + "' XYLOPHONIST" + size);
    ASSERT_EQ(first.status, 0) << first.err;
    const OBValue a = json(first.out);
    auto paginated = run("paginate '" + book + "'" + size);
    ASSERT_EQ(paginated.status, 0) << paginated.err;
    const OBValue pages = json(paginated.out);
    EXPECT_TRUE(pages["fromCache"].boolValue()) << "search numbered the book into the device's records";

    // Pagination indexed every document: the second is never laid out, nothing is added.
    EXPECT_FALSE(a["fromCache"].boolValue());
    EXPECT_EQ(a["documents"].longLongValue(), 3);
    // The second chapter, ordinal 1, is the one skipped below, so it must not appear as searched.
    EXPECT_EQ(ordinalsOf(a["searched"]), (std::set<int64_t>{0, 2}));
    EXPECT_EQ(a["skipped"].longLongValue(), 1);
    EXPECT_TRUE(a["indexed"].array().empty());
    // Two in the first chapter, in its opening sentence and its last paragraph, and one in the
    // third, where an em element splits the word.
    EXPECT_EQ(a["matches"].longLongValue(), 3);
    const auto found = resultsOf(a, pages);
    ASSERT_EQ(found.size(), 3u);
    // Offsets count from 0 within a document and pages from 1 over the whole book, so the very
    // first page is offset 0 and page 1.
    EXPECT_EQ(found[0], std::make_tuple(int64_t(0), int64_t(0), int64_t(1)));
    EXPECT_EQ(std::get<0>(found[1]), 0);
    EXPECT_GT(std::get<1>(found[1]), 0) << "the last paragraph is on a later page";
    EXPECT_EQ(std::get<0>(found[2]), 2);
    EXPECT_NE(a["results"][0]["text"].string().find("The Xylophonist tuned"), std::string::npos) << first.out;

    // From the records and the index file: the same pages.
    auto second = run("search '" + book + "' xylophonist" + size);
    ASSERT_EQ(second.status, 0) << second.err;
    const OBValue b = json(second.out);
    EXPECT_TRUE(b["fromCache"].boolValue());
    // Compares ordinal, offset and page of each result, so records read back from the device must
    // place the matches just as the fresh layout did.
    EXPECT_EQ(resultsOf(b, pages), found);
    EXPECT_EQ(b["skipped"].longLongValue(), 1);

    // Words in no document: nothing is laid out.
    auto none = run("search '" + book + "' 'marimba players'" + size);
    // Finding nothing is an answer, not a failure, so the status is still 0.
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(json(none.out)["skipped"].longLongValue(), 3);
    EXPECT_EQ(json(none.out)["matches"].longLongValue(), 0);

    // Without its file, every document is searched and added to the index, which the next run uses.
    const std::string folder = device + "/var/mobile/Library/Caches/searchIndices";
    // Asserted before the loop, because directory_iterator throws on a folder that does not exist.
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove(e.path());
    auto rebuilt = run("search '" + book + "' xylophonist" + size);
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
    const OBValue c = json(rebuilt.out);
    // All three were missing when the search began, so pagination had not indexed them again. The
    // second chapter is added too although it holds no match, as nothing could rule it out before
    // it was read.
    EXPECT_EQ(ordinalsOf(c["indexed"]), (std::set<int64_t>{0, 1, 2}));
    EXPECT_EQ(resultsOf(c, pages), found);
    // Does two jobs: one document skipped shows that the rebuilt index was saved, and a limit of 1
    // must shorten the results while matches stays at 3.
    auto after = run("search '" + book + "' xylophonist --limit 1" + size);
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(json(after.out)["skipped"].longLongValue(), 1);
    EXPECT_EQ(json(after.out)["matches"].longLongValue(), 3);
    EXPECT_EQ(json(after.out)["results"].array().size(), 1u);

    // In turn: no book, no words, two Latin letters where the index needs three, and a limit below
    // its minimum of 1. Each is a mistake in the arguments, which ends with status 2 and the usage
    // text.
    for (const std::string& wrong : std::vector<std::string>{"search", "search '" + book + "'", "search '" + book + "' ab", "search '" + book + "' word --limit 0"}) {
        auto bad = run(wrong);
        EXPECT_EQ(bad.status, 2) << wrong;
        EXPECT_NE(bad.err.find("usage: folians-book search"), std::string::npos) << bad.err;
    }
}

// The 130 matches need two batches: the first stops at 100 with results pending, and one more
// brings the other 30 and completes the search.
TEST_F(FoliansBookSearch, TheReadersSearchComesInBatchesOfAHundredInDocumentAndPageOrder) {
    const std::string book = root.path() + "/books/batches";
    writeBatchBook(book);
    auto first = run("search '" + book + "' marimbist --batch --limit 1000");
    ASSERT_EQ(first.status, 0) << first.err;
    const OBValue a = json(first.out);
    EXPECT_TRUE(a["partial"].boolValue());
    EXPECT_FALSE(a["completed"].boolValue());
    EXPECT_EQ(a["matches"].longLongValue(), 100);
    // --more turns batch on by itself. The limit of 1000 matters here because the default of 100
    // would cut the 130 results that are gone through below.
    auto more = run("search '" + book + "' marimbist --more 1 --limit 1000");
    ASSERT_EQ(more.status, 0) << more.err;
    const OBValue b = json(more.out);
    EXPECT_TRUE(b["completed"].boolValue());
    EXPECT_FALSE(b["partial"].boolValue());
    ASSERT_EQ(b["matches"].longLongValue(), 130);
    EXPECT_EQ(b["skipped"].longLongValue(), 1) << "the third chapter is ruled out by the index";
    EXPECT_EQ(ordinalsOf(b["searched"]), (std::set<int64_t>{0, 1}));
    // In document and page order, each sentence once.
    int64_t lastPage = 0;
    std::set<std::string> texts;
    for (const OBValue& r : b["results"].array()) {
        // Equal pages are allowed, since several of these short sentences share a page; only a
        // step backwards breaks the order.
        EXPECT_GE(r["page"].longLongValue(), lastPage);
        lastPage = r["page"].longLongValue();
        texts.insert(r["text"].string());
    }
    // As every sentence differs, 130 distinct texts mean that loading the second batch repeated
    // none of the first.
    EXPECT_EQ(texts.size(), 130u);
    // The first chapter fills results 0 to 69, so result 99 is number 99 - 70 = 29 of the second.
    // It is also the last of the first batch, so the order holds right up to the seam.
    EXPECT_EQ(b["results"][99]["text"].string(), "Player b29 is a marimbist of the band.");
    // The whole search without batches, and a two-character Japanese word.
    auto whole = run("search '" + book + "' marimbist");
    // More than the default limit of 100 prints, because matches counts what was found.
    EXPECT_EQ(json(whole.out)["matches"].longLongValue(), 130);
    // Two characters are too few for a Latin query but enough for a Japanese one. The word stands
    // only in the second chapter, ordinal 1.
    auto japanese = run("search '" + book + "' '\xE9\x9F\xB3\xE6\xA5\xBD'");
    ASSERT_EQ(japanese.status, 0) << japanese.err;
    ASSERT_EQ(json(japanese.out)["matches"].longLongValue(), 1);
    EXPECT_EQ(json(japanese.out)["results"][0]["ordinal"].longLongValue(), 1);
}

// A word of the live manuals: found on whole-book pages that "read" lands on, the index leaving most
// documents unread, the same with the index made again by the search itself.
TEST_F(FoliansBookSearch, TheLiveManualsWordsAreFoundOnTheirPages) {
    const std::vector<std::pair<std::string, std::string>> books = {
        {"/usr/share/doc/live-manual/epub/live-manual.en.epub", "persistence"},
        {"/usr/share/doc/live-manual/epub/live-manual.ja.epub", "イメージ"},
        {"/usr/share/doc/live-manual/epub/live-manual.ja.epub", "起動"}};  // a common word of two characters
    for (const auto& [book, word] : books) {
        // The manuals belong to the system and not to the test, so a machine without them passes
        // over the book instead of failing.
        if (!OBFileManager::defaultManager()->fileExistsAtPath(book)) {
            std::printf("skipped %s: not installed\n", book.c_str());
            continue;
        }
        // A new device for each entry, so its first search starts without records or index. The
        // Japanese manual comes up twice, and the second time must not lean on what the first left
        // behind.
        device = root.makeFolder("/devices/" + std::to_string(runs));
        // The largest limit parseSearch takes, so that results holds every match and can be
        // compared with the count.
        auto searched = run("search '" + book + "' '" + word + "' --limit 100000");
        ASSERT_EQ(searched.status, 0) << searched.err;
        const OBValue a = json(searched.out);
        auto paginated = run("paginate '" + book + "'");
        ASSERT_EQ(paginated.status, 0) << paginated.err;
        const auto found = resultsOf(a, json(paginated.out));
        // Must be an ASSERT: found.back() further down needs a list that is not empty.
        ASSERT_GT(found.size(), 10u) << book;
        EXPECT_EQ(int64_t(found.size()), a["matches"].longLongValue());
        EXPECT_GT(a["skipped"].longLongValue(), 0) << "the index rules documents out";
        // Empty because pagination, in the same run, had indexed every document before the search
        // looked.
        EXPECT_TRUE(a["indexed"].array().empty());

        // Every document read: no match was left out by the index.
        for (const auto& e : std::filesystem::directory_iterator(device + "/var/mobile/Library/Caches/searchIndices"))
            std::filesystem::remove(e.path());
        auto whole = run("search '" + book + "' '" + word + "' --limit 100000");
        ASSERT_EQ(whole.status, 0) << whole.err;
        // An index that lacks every document can rule none of them out.
        EXPECT_EQ(json(whole.out)["skipped"].longLongValue(), 0);
        EXPECT_EQ(resultsOf(json(whole.out), json(paginated.out)), found);

        // The reader turns to the last match's page through the chapter controller.
        const auto [ordinal, offset, page] = found.back();
        // Goes the opposite way to search: from a page of the whole book back to the ordinal and
        // the offset within the document.
        auto read = run("read '" + book + "' --page " + std::to_string(page));
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(json(read.out)["ordinal"].longLongValue(), ordinal) << read.out;
        EXPECT_EQ(json(read.out)["pageOffset"].longLongValue(), offset) << read.out;
    }
}

// A PDF is searched page by page; a page whose text the PDF layer refused makes the answer partial with the
// layer's reason (it read as a page without the words), and a locked PDF is refused as the PDF commands
// refuse it (it read as a book without them).
TEST_F(FoliansBookSearch, APdfSearchSaysWhichPagesItCouldNotReadAndRefusesALockedOne) {
    // Writes the named fixture into the temporary folder and answers its path. A fixture that
    // cannot be written fails the test, but the path is returned all the same.
    auto pdf = [&](const std::string& name) {
        const std::string path = tmp + "/" + name + ".pdf";
        EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(name, path));
        return path;
    };
    auto locked = run("search '" + pdf("password") + "' page");
    // Status 1 is for a command that was understood and then failed, against 2 for wrong
    // arguments.
    EXPECT_EQ(locked.status, 1) << locked.out;
    EXPECT_EQ(locked.err.find("1002"), std::string::npos) << "no internal code: " << locked.err;
    // The words come from refuseLockedPdf, which runs before the book is paginated.
    EXPECT_NE(locked.err.find("needs a password"), std::string::npos) << locked.err;

    // The counterpart of the case below: a PDF whose pages can all be read must be neither partial
    // nor list any page.
    auto plain = run("search '" + pdf("outline") + "' fox");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(json(plain.out)["matches"].longLongValue(), 3);
    EXPECT_FALSE(json(plain.out)["partial"].boolValue());
    EXPECT_TRUE(json(plain.out)["unreadable"].array().empty());

    auto refused = run("search '" + pdf("glyph-flood") + "' AAAA");
    // A page that cannot be read does not fail the command; the status stays 0, and the answer
    // itself carries the flag and the reason.
    ASSERT_EQ(refused.status, 0) << refused.err;
    const OBValue answer = json(refused.out);
    EXPECT_EQ(answer["matches"].longLongValue(), 0);
    EXPECT_TRUE(answer["partial"].boolValue()) << refused.out;
    ASSERT_EQ(answer["unreadable"].array().size(), 1u) << refused.out;
    // The first page, counted from 1 as in the results, although the search controller keeps it as
    // index 0.
    EXPECT_EQ(answer["unreadable"][0]["page"].longLongValue(), 1);
    EXPECT_NE(answer["unreadable"][0]["reason"].string().find("too many characters"), std::string::npos) << refused.out;
}
