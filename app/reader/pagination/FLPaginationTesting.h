/*
 * Builds small EPUB books as maps from path to file content, opens them for a test and waits for a
 * controller to finish paginating them. The map from threeChapterBook feeds PaginatedBook, which
 * points the shared protocol cache at its own database, writes the files and opens the book; style
 * and configuration supply the layout settings. A test creates its LoadedCounter before the batch
 * starts, then calls runBatchToEnd and reads the count. The protocol cache is shared by the whole
 * process, so keep one PaginatedBook alive at a time.
 */
#pragma once
// Shared by the pagination tests: a book written in the test and opened from a
// temporary book database, a layout configuration, and a pump that runs a
// controller's batch to its end.

#include "app/reader/pagination/FLPaginationController.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace paginationtest {

// Ids are the prefix plus an index from zero: paragraphs("a", 4) gives a0 to a3, and a count of
// zero gives an empty string. Links into a chapter must stay within that range.
inline std::string paragraphs(const std::string& prefix, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "<p id=\"" + prefix + std::to_string(i) + "\">Paragraph " + std::to_string(i) +
               " holds words enough to wrap over a few lines of the page in the reader's font, and a few more.</p>";
    return out;
}

// Body and head are inserted as markup without escaping, so callers must pass well-formed XHTML.
inline std::string xhtml(const std::string& body, const std::string& head = {}) {
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
           "<head><title>t</title>" + head + "</head><body>" + body + "</body></html>\n";
}

// Three chapters of 4, 60 and 20 paragraphs, a table of contents with an entry deep in the second, a
// table-of-contents page (its writing mode as given) and a page list.
inline std::map<std::string, std::string> threeChapterBook(const std::string& tocPageStyle = {},
                                                           const std::string& firstEntryStyle = {},
                                                           const std::string& secondEntryStyle = {}) {
    // The contents page comes first in the spine, so chapter one is the second document and its
    // page numbers follow those of the contents page.
    const std::string opf =
        "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">pagination-test</dc:identifier>"
        "<dc:title>Three</dc:title><dc:language>en</dc:language></metadata><manifest>"
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
        "<item id=\"toc\" href=\"toc.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"c3\" href=\"ch3.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
        "<spine><itemref idref=\"toc\"/><itemref idref=\"c1\"/><itemref idref=\"c2\"/><itemref idref=\"c3\"/></spine></package>\n";
    // The targets b50 and b30 exist only while chapter two has at least 51 paragraphs. The first
    // label carries spaces and a line break, so its stored name depends on how whitespace is
    // treated.
    const std::string nav = xhtml(
        "<nav epub:type=\"toc\"><ol><li><a href=\"ch1.xhtml\">  One\n</a></li><li><a href=\"ch2.xhtml\">Two</a></li>"
        "<li><a href=\"ch2.xhtml#b50\">Deep in two</a></li><li><a href=\"ch3.xhtml\">Three</a></li></ol></nav>"
        "<nav epub:type=\"landmarks\"><ol><li><a epub:type=\"toc\" href=\"toc.xhtml\">Contents</a></li></ol></nav>"
        "<nav epub:type=\"page-list\"><ol><li><a href=\"ch1.xhtml#a0\">i</a></li><li><a href=\"ch2.xhtml#b30\">ii</a></li></ol></nav>");
    // The style arguments are joined straight onto the tag name or the id attribute, so a
    // non-empty one must begin with a space.
    const std::string toc = xhtml("<div" + tocPageStyle + "><p><a id=\"t1\"" + firstEntryStyle + " href=\"ch1.xhtml\">One</a></p>"
                                  "<p><a id=\"t2\"" + secondEntryStyle + " href=\"ch2.xhtml\">Two</a></p></div>");
    return {{"OEBPS/content.opf", opf},
            {"OEBPS/nav.xhtml", nav},
            {"OEBPS/toc.xhtml", toc},
            {"OEBPS/ch1.xhtml", xhtml(paragraphs("a", 4))},
            {"OEBPS/ch2.xhtml", xhtml(paragraphs("b", 60))},
            {"OEBPS/ch3.xhtml", xhtml(paragraphs("c", 20))}};
}

// The member order matters: book is declared after db and is therefore released before the
// database it came from.
struct PaginatedBook {
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book;
    explicit PaginatedBook(const std::map<std::string, std::string>& files) {
        FLBookProtocolCache::sharedInstance()->setInfoSource(db.source);
        Ref<OBError> error;
        book = db.open(bookdbtest::writeBook(db.root.path() + "/books/book", files), &error);
        // A failed expectation does not end the test, so book can still be null after
        // construction.
        EXPECT_TRUE(book) << (error ? error->description() : "");
    }
    explicit PaginatedBook(const char* fixture) {
        FLBookProtocolCache::sharedInstance()->setInfoSource(db.source);
        Ref<OBError> error;
        book = db.openFixture(fixture, &error);
        EXPECT_TRUE(book) << (error ? error->description() : "");
    }
    // The source is cleared while db still exists, because members are destroyed after this body
    // has run.
    ~PaginatedBook() { FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr); }
};

inline Ref<ContentStyle> style(float size) {
    Ref<ContentStyle> s = ContentStyle::make();
    s->setFontFamily("");
    s->setFontSize(size);
    return s;
}

inline Ref<FLFlowingBookPlistConfiguration> configuration(uint64_t layout, ContentStyle* s) {
    Ref<FLFlowingBookPlistConfiguration> c = FLFlowingBookPlistConfiguration::make();
    c->setLayout(layout);
    c->setStyle(s);
    c->setFontSize(1);
    return c;
}

// Counts the controller's loaded notifications.
struct LoadedCounter {
    int count = 0;
    Ref<OBObject> token;
    explicit LoadedCounter(FLPaginationController* controller) {
        // The block captures this, so a counter must not be copied or moved while it is
        // registered.
        token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLPaginationDataLoadedNotification, controller, nullptr, [this](OBNotification*) { ++count; });
    }
    ~LoadedCounter() { OBNotificationCenter::defaultCenter()->removeObserver(token.get()); }
};

// Runs until both queues are empty and the main queue is idle.
inline bool runBatchToEnd(FLPaginationController* controller, double bound = 60) {
    // The result is taken before the drain and tells whether both queues emptied within the bound.
    // The drain then runs main-queue work the last operations left behind, so counts are complete
    // when the test reads them.
    const bool done = OBTestPump::runUntil(
        [&] { return controller->resultsQueue()->operationCount() == 0 && controller->layoutQueue()->operationCount() == 0; },
        bound);
    OBTestPump::drain();
    return done;
}

}  // namespace paginationtest
