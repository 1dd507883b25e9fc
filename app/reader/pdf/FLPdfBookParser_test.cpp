/*
 * Checks PDF parsing from three sides: exact expected records for generated fixtures, agreement
 * with the platform layer's own outline, and agreement with the poppler command-line tools on
 * installed manuals. Most tests write or find a file, open it through a temporary book database
 * and compare the resulting record. Parsed documents stay in a process-wide cache, so the tests
 * that open books clear it at the end. The poppler comparison is skipped when its tools are
 * absent.
 */
#include "app/reader/pdf/FLPdfBookParser.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/FLPdfTocParser.h"

#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/pdf/testing/GFPDFRealDocuments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// One navigation record flattened to plain values, so a whole outline can be compared with a
// single equality.
struct Toc {
    std::string title;
    std::string href;
    int64_t level;
    int64_t order;
    bool operator==(const Toc&) const = default;
};

// Lets a failed comparison print readable rows instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Toc& t) {
    return out << "{" << t.title << ", " << t.href << ", " << t.level << ", " << t.order << "}";
}

std::vector<Toc> tocOf(DXBookInfo* book) {
    std::vector<Toc> out;
    for (const Ref<FLNavigationInfo>& info : book->navigationInfos())
        out.push_back({info->name().string(), info->href(), info->indentationLevel(), info->absoluteOrder()});
    return out;
}

// Keeps the database and its temporary directory alive together for one test; fixtures are written
// inside that directory.
struct ParsedPdf {
    bookdbtest::BookDatabase db;
    std::string write(const std::string& fixture, const std::string& name) {
        const std::string path = db.root.path() + "/" + name;
        EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(fixture, path));
        return path;
    }
    Ref<DXBookInfo> open(const std::string& fixture, Ref<OBError>* error = nullptr) {
        return db.open(write(fixture, fixture + ".pdf"), error);
    }
};

}  // namespace

TEST(FLPdfBookParser, HrefsTurnBackIntoPages) {
    // Covers each branch: too short, bare "#", a plain number, and anchors that are not numbers at
    // all or only begin as one.
    const struct {
        const char* href;
        int64_t page;
    } cases[] = {{"", FLPdfBookParser::kNotFound}, {"#", 1}, {"#12", 12}, {"#x", 0}, {"#3x", 0}, {"#1", 1}};
    for (const auto& c : cases) EXPECT_EQ(FLPdfBookParser::pdfHrefToPageNumber(c.href), c.page) << c.href;
    EXPECT_EQ(FLPdfBookParser::hrefForPageNumber(5), "#5");
    EXPECT_EQ(FLPdfBookParser::hrefForPageNumber(FLPdfBookParser::kNotFound), "");
}

TEST(FLPdfBookParser, ParsesInformationOutlineAndTheOneDocument) {
    ParsedPdf pdf;
    Ref<OBError> error;
    Ref<DXBookInfo> book = pdf.open("outline", &error);
    ASSERT_TRUE(book) << (error ? error->localizedDescription() : "");
    // Only a full parse of an unlocked file writes the version, so this also shows that the
    // metadata-only path was not taken.
    EXPECT_EQ(book->parserVersion(), FLPdfBookParser_CurrentVersion);
    EXPECT_EQ(book->bookTitle(), "Fixture Book");
    EXPECT_EQ(book->sortTitle(), "Fixture Book");
    EXPECT_EQ(book->bookAuthor(), "Vyn Tests");
    EXPECT_EQ(book->genre(), "PDF \u263A");
    EXPECT_EQ(book->valueForKey("embeddedArtHref"), OBValue("#1"));
    // Page objects, a bare and a named destination; one past the last page gives the empty href; the two
    // loops (back to the parent, back to a sibling) are cut where they close.
    const std::vector<Toc> expected = {
        {"Chapter One", "#1", 0, 0},
        {"Section 1.1", "#3", 1, 1},
        {"Nam\u00E9d", "#3", 0, 2},
        {"Beyond the End", "", 0, 3},
    };
    // Compares count and sequence too, so a loop followed once more would show up as an extra row.
    // Orders run 0 to 3 across both levels, while the level returns to 0 after the section.
    EXPECT_EQ(tocOf(book.get()), expected);
    std::vector<Ref<FLDocument>> documents = book->documents();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]->href(), "#");
    EXPECT_EQ(documents[0]->mime(), "application/pdf");
    EXPECT_EQ(documents[0]->documentOrdinal(), 0);
    EXPECT_TRUE(documents[0]->hasTocElements());
    EXPECT_GT(documents[0]->fileSize(), 0);
    EXPECT_GT(book->fileSize().longLongValue(), 0);
    // The cache is a singleton that outlives the test, whereas the files it has opened belong to
    // this test's directory.
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}

TEST(FLPdfBookParser, KeepsTheLibrarysTitleAndParsesALockedBookInPart) {
    ParsedPdf pdf;
    const std::string path = pdf.write("outline", "named.pdf");
    // The entry has to exist before the book is opened; the parse then finds a title and an author
    // present and leaves them alone, although the fixture carries its own.
    pdf.db.library->entries[path] = OBDictionary{{"Name", "From the Library"}, {"Artist", "Library Author"}};
    Ref<DXBookInfo> book = pdf.db.open(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->bookTitle(), "From the Library");
    EXPECT_EQ(book->bookAuthor(), "Library Author");

    Ref<DXBookInfo> locked = pdf.open("password");
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->bookTitle(), "Untitled");
    // A locked book must stay unparsed, otherwise the second parse below would return early and
    // never read the outline.
    EXPECT_FALSE(locked->wasParsed());
    EXPECT_TRUE(locked->documents().empty());
    // Once the password is given, the parse is whole.
    ASSERT_TRUE(locked->isPasswordDialogNeeded());
    ASSERT_TRUE(locked->isCorrectPassword(std::string(GFPDFFixtureWriter::userPassword)));
    locked->setPassword(std::string(GFPDFFixtureWriter::userPassword));
    // A result of 0 is not enough, since a locked file gives it too; the checks after it prove
    // that the full branch ran.
    EXPECT_EQ(pdf.db.source->parseBook(locked.get()), 0);
    EXPECT_TRUE(locked->wasParsed());
    EXPECT_EQ(locked->documents().size(), 1u);
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}

TEST(FLPdfBookParser, UnreadableFilesFailAndLongOutlinesStayWhole) {
    ParsedPdf pdf;
    const std::string junk = pdf.db.root.path() + "/junk.pdf";
    // Has a PDF header but no objects behind it, so opening must fail and report an error.
    OBData::fromString("%PDF-1.4 nothing").writeToFile_atomically(junk, false);
    Ref<OBError> error;
    EXPECT_FALSE(pdf.db.open(junk, &error));
    EXPECT_TRUE(error);

    Ref<DXBookInfo> big = pdf.open("pages-2000");
    ASSERT_TRUE(big);
    std::vector<Toc> toc = tocOf(big.get());
    // The outline has one item for every ten pages: the last, at index 199, points to page 199 *
    // 10 + 1 = 1991.
    ASSERT_EQ(toc.size(), 200u);
    EXPECT_EQ(toc[0].href, "#1");
    EXPECT_EQ(toc[199].href, "#1991");
    EXPECT_EQ(toc[199].order, 199);
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}

TEST(FLPdfTocParser, AgreesWithTheLayersOutlineOnEveryFixture) {
    OBTemporaryDeviceRoot root;
    for (const std::string& name : GFPDFFixtureWriter::fixtureNames()) {
        const std::string path = root.path() + "/" + name + ".pdf";
        if (!GFPDFFixtureWriter::writeFixture(name, path)) continue;
        Ref<GFPDFDocument> document = GFPDFDocument::makeWithPath(path);
        // A locked document is left out, as the parser likewise reads an outline only once a file
        // is open.
        if (!document || document->isLocked()) continue;
        SCOPED_TRACE(name);
        std::vector<std::pair<std::string, int64_t>> ours, layers;
        Ref<FLPdfTocParser> parser = FLPdfTocParser::makeWithDocument(document);
        // A std::function, because the lambda has to call itself. It records children and never
        // the entry passed in, so the root stays out, as it does in the layer's flat list.
        std::function<void(FLPdfTocEntry*)> walk = [&](FLPdfTocEntry* e) {
            for (int64_t i = 0; i < e->numberOfChildren(); ++i) {
                FLPdfTocEntry* child = e->childAtIndex(i);
                // Both sides use 0 for an item without a page: here kNotFound is mapped to it, and
                // below an index of -1 becomes 0 by adding one.
                ours.emplace_back(child->title(), child->pageNumber() == FLPdfTocEntry::kNotFound ? 0 : child->pageNumber());
                walk(child);
            }
        };
        if (parser->tocRoot()) walk(parser->tocRoot());
        for (const GFPDFOutlineItem& item : document->outline()) layers.emplace_back(item.title, item.pageIndex + 1);
        EXPECT_EQ(ours, layers);
    }
}


namespace {

// Gathers what the command prints to standard output. A command that cannot be started gives an
// empty string, just as one that prints nothing does; the exit status is not looked at.
std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Appends exactly the bytes read each time, so output longer than the buffer arrives
        // whole, and a count of 0 ends the loop.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string unescapeXML(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    // The ampersand comes last in the table: decoded first, "&amp;lt;" would turn into "&lt;" and
    // then wrongly into "<".
    for (const auto& [from, to] : entities)
        for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, strlen(from), to);
    return text;
}

// The outline as the Debian tool reads it: each item's title and page (0 without one), in reading order.
std::vector<std::pair<std::string, int64_t>> popplerOutline(const std::string& path) {
    const std::string xml = commandOutput("pdftohtml -xml -i -q -stdout -f 1 -l 1 '" + path + "' 2>/dev/null");
    std::vector<std::pair<std::string, int64_t>> items;
    // The search text "<item" does not match a closing "</item>", so each pass lands on an opening
    // tag.
    for (size_t at = 0; (at = xml.find("<item", at)) != std::string::npos;) {
        const size_t close = xml.find('>', at);
        const size_t end = xml.find("</item>", close);
        // Stops at a cut-off element and keeps the items read so far. A missing '>' makes the
        // second search fail as well, so both positions are tested together.
        if (close == std::string::npos || end == std::string::npos) break;
        const std::string head = xml.substr(at, close - at);
        const size_t page = head.find("page=\"");
        items.emplace_back(unescapeXML(xml.substr(close + 1, end - close - 1)),
                           page == std::string::npos ? 0 : std::stoll(head.substr(page + 6)));
        // Continues from the closing tag, which moves the search past the item just read.
        at = end;
    }
    return items;
}

}  // namespace

TEST(FLPdfBookParser, RealManualsMatchTheDebianToolsPagesAndOutline) {
    if (commandOutput("command -v pdfinfo pdftohtml").empty()) GTEST_SKIP() << "poppler-utils is not installed";
    ParsedPdf pdf;
    const GFPDFRealDocuments::Found real = GFPDFRealDocuments::installed(pdf.db.root.path());
    // A manual that is not installed is only reported, so the set compared depends on the machine.
    for (const std::string& missing : real.missing) std::cout << "skipped (not installed): " << missing << "\n";
    const std::vector<std::string>& books = real.paths;
    int checked = 0, outlined = 0;
    for (const std::string& path : books) {
        SCOPED_TRACE(path);
        const std::string info = commandOutput("pdfinfo '" + path + "' 2>/dev/null");
        const size_t pages = info.find("Pages:");
        // Without this line there is nothing to compare against, and the offset used below would
        // be meaningless.
        ASSERT_NE(pages, std::string::npos);
        Ref<OBError> error;
        Ref<DXBookInfo> book = pdf.db.open(path, &error);
        ASSERT_TRUE(book) << (error ? error->localizedDescription() : "");
        // Goes through the same cache as the parse, so the page count comes from the document
        // object the parser uses.
        Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForBook(book.get());
        ASSERT_TRUE(entry);
        // Skips the 6 characters of "Pages:"; stoll then passes over the padding and stops after
        // the digits.
        EXPECT_EQ(entry->document()->pageCount(), std::stoll(info.substr(pages + 6)));
        std::vector<std::pair<std::string, int64_t>> ours;
        for (const Ref<FLNavigationInfo>& item : book->navigationInfos()) {
            // Starts from the stored href, so the comparison covers the conversion in both
            // directions as well as the outline itself.
            const int64_t page = FLPdfBookParser::pdfHrefToPageNumber(item->href());
            ours.emplace_back(item->name().isNull() ? std::string() : item->name().string(),
                              page == FLPdfBookParser::kNotFound ? 0 : page);
        }
        const auto theirs = popplerOutline(path);
        EXPECT_EQ(ours, theirs);
        // Counts by the tool's reading, so an outline missing on our side cannot lower the figure.
        outlined += theirs.empty() ? 0 : 1;
        ++checked;
    }
    EXPECT_GE(checked, 1);
    // With a single manual the minimum is 0, since that one may have no outline; with two or more
    // at least one must, or the comparisons would only have matched empty lists.
    EXPECT_GE(outlined, checked > 1 ? 1 : 0) << "no manual with an outline was read";
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}
