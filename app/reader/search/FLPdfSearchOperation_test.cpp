/*
 * Tests the PDF search against documents written by pdfOf and, where they are installed, against
 * real manuals. The first fixture drives an operation directly with run, or through the search
 * controller off the main thread, and checks that a search cut at the limit resumes without losing
 * or repeating a match. The second compares the matches on each page with those counted in the
 * output of pdftotext. Waiting is done by pumping the test's queues, and the text indexes are
 * removed by key afterwards.
 */
#include "app/reader/search/FLPdfSearchOperation.h"

#include "app/reader/search/FLSearchController.h"
#include "app/reader/search/FLSearchResult.h"
#include "app/reader/search/FLTextIndex.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"

#include "platform/core/OBData.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// A PDF of the pages given, each a list of lines in a standard font.
std::string pdfOf(const std::vector<std::vector<std::string>>& pages) {
    std::vector<std::string> objects;  // object n + 1
    const size_t firstPage = 3;        // 1 catalog, 2 pages, 3 font, then page and content pairs
    std::string kids;
    // Page i is object 4 + 2i and its content 5 + 2i, so the second page is object 6 with content
    // 7. The loop below must push the pairs in this order for the numbers to hold.
    for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(firstPage + 1 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (size_t i = 0; i < pages.size(); ++i) {
        // The text starts at height 760 and goes down 12 units a line, so 50 lines end at 172,
        // still on the page. Lines go into PDF strings unescaped, so they must not hold
        // backslashes or unpaired parentheses.
        std::string content = "BT /F1 9 Tf 12 TL 40 760 Td ";
        for (const std::string& line : pages[i]) content += "(" + line + ") Tj T* ";
        content += "ET";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(firstPage + 2 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t n = 0; n < objects.size(); ++n) {
        // Taken before the object is appended, since the cross-reference table needs the byte at
        // which it begins.
        offsets.push_back(out.size());
        out += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // One entry more than there are objects: entry 0 is the head of the free list that the format
    // requires.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // A cross-reference entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space,
        // the letter, then a space and a newline.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Page 0: 150 matches, three to a line; page 1: one; page 2: one line holding the word twice.
std::vector<std::vector<std::string>> threePages() {
    // 50 lines of three spellings put more matches on one page than the limit of 100, so a search
    // has to stop in the middle of it.
    std::vector<std::string> first;
    for (int i = 0; i < 50; ++i) first.push_back("Line " + std::to_string(i) + " xylophonist Xylophonist XYLOPHONIST");
    return {first, {"Only one xylophonist here."}, {"A xylophonist met another xylophonist."}};
}

class FLPdfSearchTest : public UXToolkitTest {
protected:
    void openPdf(const std::vector<std::vector<std::string>>& pages) {
        const std::string path = _db.root.path() + "/book.pdf";
        OBData::fromString(pdfOf(pages)).writeToFile_atomically(path, false);
        _book = DXBookInfo::newBlankBook(_db.context.get());
        // The name of the book's text index as well; TearDown removes the index by the same
        // string.
        _book->setDatabaseKey("pdf-search-test");
        _book->setContentType(DXBookContentTypePdf);
        _book->setBookBundlePath(path);
    }
    void TearDown() override {
        // Queued work is run to its end first, so that none of it is left to use the index once it
        // is removed.
        OBTestPump::drain();
        VXTextIndex::removeTextIndexWithName("pdf-search-test");
        UXToolkitTest::TearDown();
    }
    // One operation run to its end on the calling (main) thread.
    Ref<FLPdfSearchOperation> run(const std::string& query, uint64_t skip = 0) {
        // Each _doSearch call takes one page, so a full search of three pages needs four calls:
        // the last finds the page index past the end and sets the operation done.
        Ref<FLPdfSearchOperation> op = FLPdfSearchOperation::make();
        op->setSearchBook(_book.get());
        op->setSearchString(query);
        op->setStartSearchFromIndex(skip);
        while (!op->isDone()) op->_doSearch();
        return op;
    }

    // Declared before _book, so the book is released before the database it was made in.
    bookdbtest::BookDatabase _db;
    Ref<DXBookInfo> _book;
};

TEST_F(FLPdfSearchTest, APageOfManyMatchesStopsAtTheLimitAndAResumedRunSkipsExactlyWhatWasDelivered) {
    openPdf(threePages());
    Ref<FLPdfSearchOperation> first = run("xylophonist");
    EXPECT_EQ(first->foundResults(), 100u);
    EXPECT_EQ(first->startSearchFromIndex(), 100u);
    EXPECT_EQ(first->currentPageIndex(), 0) << "stopped on the first page";
    EXPECT_TRUE(first->isPastLimit());
    ASSERT_EQ(first->results().size(), 100u);
    EXPECT_EQ(first->results()[99]->text(), "Line 33 xylophonist Xylophonist XYLOPHONIST");

    Ref<FLPdfSearchOperation> second = run("xylophonist", 100);
    // The resumed run passes over 100 of the 150 matches on page 0, then finds 50 there, one on
    // page 1 and two on page 2.
    EXPECT_EQ(second->foundResults(), 50u + 1 + 2);
    ASSERT_EQ(second->results().size(), 53u);
    EXPECT_EQ(second->results()[0]->text(), "Line 33 xylophonist Xylophonist XYLOPHONIST");
    EXPECT_EQ(second->results()[0]->pageOffset(), 0);
    EXPECT_EQ(second->results()[50]->pageOffset(), 1);
    // A line holding the word twice gives the range of its first occurrence to both matches.
    for (size_t i : {51u, 52u}) {
        EXPECT_EQ(second->results()[i]->text(), "A xylophonist met another xylophonist.");
        EXPECT_EQ(second->results()[i]->searchStringRange(), (OBRange{2, 11}));
    }
}

TEST_F(FLPdfSearchTest, QueriesOfOnlyReplacementCharactersAreNotSearchedAndNulsAreDropped) {
    struct Case {
        std::string query;
        bool searchable;
        std::string cleaned;
    };
    // Strings with a NUL are given with their length, as the conversion from a literal would stop
    // at it: 4 letters, the NUL and 7 letters make 12. A query of spaces counts as searchable and
    // is left as it is.
    const std::vector<Case> cases = {
        {"\xEF\xBF\xBD", false, ""},
        {"\xEF\xBF\xBD \xEF\xBF\xBD", false, " "},
        {std::string("\0", 1), false, ""},
        {"   ", true, "   "},
        {std::string("xylo\0phonist", 12), true, "xylophonist"},
        {"a\xEF\xBF\xBD", true, "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FLPdfSearchOperation::hasSearchableCharacters(c.query), c.searchable) << c.cleaned;
        EXPECT_EQ(FLPdfSearchOperation::searchableQuery(c.query), c.cleaned);
    }
    openPdf(threePages());
    EXPECT_TRUE(run("\xEF\xBF\xBD\xEF\xBF\xBD")->results().empty());
    // Length 16 is "one xylo", the NUL and "phonist". Without the NUL the query matches the single
    // line of page 1, and the result carries the cleaned query.
    Ref<FLPdfSearchOperation> nul = run(std::string("one xylo\0phonist", 16));
    ASSERT_EQ(nul->results().size(), 1u);
    EXPECT_EQ(nul->results()[0]->searchString(), "one xylophonist");
    EXPECT_EQ(nul->results()[0]->pageOffset(), 1);
}

TEST_F(FLPdfSearchTest, TheControllerSearchesAPdfOffTheMainThreadInBatchesAndResumesOnThePage) {
    openPdf(threePages());
    Ref<FLSearchController> controller = FLSearchController::make();
    controller->setSearchBook(_book.get());
    controller->setPageCount(3);
    EXPECT_TRUE(controller->contentIsPages());
    controller->setSearchString("xylophonist");
    // The search starts after this delay. Without running it off, isSearching would still be false
    // and the wait below would end before anything was searched.
    OBTestPump::runFor(FLSearchController::kStartDelay);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !controller->isSearching(); }, 60));
    OBTestPump::drain();
    EXPECT_EQ(controller->results().size(), 100u);
    EXPECT_TRUE(controller->hasPartialResults());
    EXPECT_EQ(controller->startSearchIndex(), 100u);
    controller->loadMore();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !controller->isSearching(); }, 60));
    OBTestPump::drain();
    ASSERT_EQ(controller->results().size(), 153u);
    EXPECT_TRUE(controller->searchWasCompleted());
    EXPECT_EQ(controller->pagesRemaining(), 0u);
    std::map<std::string, int> perLine;
    for (const auto& r : controller->results())
        if (r->pageOffset() == 0) ++perLine[r->text()];
    EXPECT_EQ(perLine.size(), 50u);
    for (const auto& [line, n] : perLine) EXPECT_EQ(n, 3) << line;
}

// A page past the PDF layer's bound on characters between two readable ones: its matches are not taken for
// none, the controller lists it with the layer's reason, and the pages around it are searched.
TEST_F(FLPdfSearchTest, APageWhoseTextWasRefusedIsListedWithItsReasonNotTakenForOneWithoutMatches) {
#if defined(__SANITIZE_ADDRESS__)
    // The PDF library grows a string's glyphs a few at a time, and the sanitizers' realloc copies the whole
    // array each time: a million characters would take minutes here (a tenth of a second without them).
    GTEST_SKIP() << "a million characters take minutes under the sanitizers' realloc";
#endif
    std::vector<std::string> flood(300, std::string(4000, 'x'));  // 1.2 million characters
    // Puts the word on the page that will be refused, so a third result would show that its text
    // had been searched after all.
    flood.front() = "A xylophonist hidden in the flood";
    openPdf({{"A xylophonist before."}, flood, {"A xylophonist after."}});
    Ref<FLSearchController> controller = FLSearchController::make();
    controller->setSearchBook(_book.get());
    controller->setPageCount(3);
    controller->setSearchString("xylophonist");
    OBTestPump::runFor(FLSearchController::kStartDelay);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !controller->isSearching(); }, 60));
    OBTestPump::drain();
    // The results come from pages 0 and 2, which shows that the refusal of page 1 did not stop the
    // search.
    ASSERT_EQ(controller->results().size(), 2u);
    EXPECT_EQ(controller->results()[1]->pageOffset(), 2);
    ASSERT_EQ(controller->unreadablePages().size(), 1u);
    EXPECT_EQ(controller->unreadablePages()[0].first, 1);
    EXPECT_NE(controller->unreadablePages()[0].second.find("too many characters"), std::string::npos)
        << controller->unreadablePages()[0].second;
    // Cancelling also empties the list, so the pages of one search are not shown for the next.
    controller->cancelSearch();
    EXPECT_TRUE(controller->unreadablePages().empty());
}

}  // namespace

namespace {

// Case-insensitive (ASCII) occurrences of the word in each page of pdftotext's text (pages end with a form feed).
std::vector<uint64_t> pdftotextCounts(const std::string& pdf, const std::string& word) {
    std::string text, command = "pdftotext -q -enc UTF-8 '" + pdf + "' - 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        pclose(pipe);
    }
    // The cast matters: bytes of UTF-8 text can be negative as char, and tolower is undefined for
    // such values.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::vector<uint64_t> counts(1, 0);
    // Compares at every position, so it would count overlapping matches that the search steps
    // over. The words used here cannot overlap themselves, and the counts stay comparable.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\f') counts.push_back(0);
        else if (text.compare(i, word.size(), word) == 0) ++counts.back();
    }
    // The text "data\f" gives the counts 1 and 0, and the 0 belongs to no page.
    if (counts.back() == 0) counts.pop_back();  // the feed after the last page
    return counts;
}

class FLPdfSearchRealManuals : public UXToolkitTest {
protected:
    // Every match of the word through the controller, batch after batch, counted by page.
    std::vector<uint64_t> countsThroughController(DXBookInfo* book, const std::string& word, uint64_t pages) {
        Ref<FLSearchController> controller = FLSearchController::make();
        controller->setSearchBook(book);
        controller->setPageCount(pages);
        controller->setSearchString(word);
        controller->beginSearch();
        // Not searching is not enough, as that also holds before the search has begun; there must
        // be partial results or a completed search as well.
        auto idle = [&] { return !controller->isSearching() && (controller->hasPartialResults() || controller->searchWasCompleted()); };
        // EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(OBTestPump::runUntil(idle, 300));
        while (controller->hasPartialResults()) {
            controller->loadMore();
            EXPECT_TRUE(OBTestPump::runUntil(idle, 300));
        }
        OBTestPump::drain();
        std::vector<uint64_t> counts(pages, 0);
        // Results whose page lies outside the document are left out, so a wrong page shows up as a
        // missing match in the comparison.
        for (const auto& r : controller->results())
            if (r->pageOffset() >= 0 && uint64_t(r->pageOffset()) < pages) ++counts[size_t(r->pageOffset())];
        return counts;
    }
    bookdbtest::BookDatabase _db;
};

TEST_F(FLPdfSearchRealManuals, PerPageMatchesEqualPdftotextForPlainWords) {
    const std::vector<std::string> manuals = {"/usr/share/doc/libtasn1-doc/libtasn1.pdf",
                                              "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf",
                                              "/usr/share/doc/live-manual/pdf/live-manual.portrait.en.a4.pdf"};
    const bool hasPdftotext = std::system("command -v pdftotext >/dev/null 2>&1") == 0;
    for (const std::string& manual : manuals) {
        // A missing manual or tool is reported and passed over, so the test can succeed on a
        // machine that has none of them.
        if (!hasPdftotext || !std::filesystem::exists(manual)) {
            std::printf("skipped %s: not installed\n", manual.c_str());
            continue;
        }
        Ref<DXBookInfo> book = DXBookInfo::newBlankBook(_db.context.get());
        book->setDatabaseKey("pdf-manual");
        book->setContentType(DXBookContentTypePdf);
        book->setBookBundlePath(manual);
        // Opened here for its page count alone; the search opens the file again by its path.
        Ref<GFPDFDocument> pdf = GFPDFDocument::makeWithPath(manual);
        ASSERT_TRUE(pdf) << manual;
        const uint64_t pages = uint64_t(GFPDFViewDocument::makeWithDocument(pdf)->pageCount());
        for (const std::string word : {"type", "data", "value"}) {
            std::vector<uint64_t> theirs = pdftotextCounts(manual, word);
            // Vectors of different length are never equal, so the counts are brought to one entry
            // per page first.
            theirs.resize(pages, 0);
            EXPECT_EQ(countsThroughController(book.get(), word, pages), theirs) << manual << " " << word;
        }
        // All the manuals share one key, so the index has to go before the next one is searched,
        // or that search would meet the text of this one.
        VXTextIndex::removeTextIndexWithName("pdf-manual");
    }
}

}  // namespace
