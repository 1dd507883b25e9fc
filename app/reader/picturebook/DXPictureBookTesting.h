#pragma once
// Shared by the picture-book tests: a fixed-layout book written in the test,
// each page one solid colour filling its viewport, opened through the book
// database.

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"

#include "platform/core/OBStringFormat.h"

#include <string>
#include <vector>

namespace pbtest {

// Red, green, blue, then again.
inline uint32_t pageColour(int page) {
    static const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
    return colours[(page - 1) % 3];
}

inline std::string pageDocument(int page, GFSize size) {
    return obStringWithFormat(
        "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page %d</title>"
        "<meta name=\"viewport\" content=\"width=%d, height=%d\"/><style>html, body { margin: 0 } div { width: %dpx; "
        "height: %dpx; background: #%06X }</style></head><body><div></div></body></html>\n",
        page, int(size.width), int(size.height), int(size.width), int(size.height), pageColour(page));
}

// A pre-paginated book of that many pages at the declared size, in the database's root.
inline Ref<DXBookInfo> writeBook(bookdbtest::BookDatabase& db, const std::string& name, int pages, GFSize size) {
    std::string manifest, spine;
    std::map<std::string, std::string> files;
    for (int p = 1; p <= pages; ++p) {
        manifest += obStringWithFormat("<item id=\"p%d\" href=\"page%d.xhtml\" media-type=\"application/xhtml+xml\"/>", p, p);
        spine += obStringWithFormat("<itemref idref=\"p%d\"/>", p);
        files["OEBPS/page" + std::to_string(p) + ".xhtml"] = pageDocument(p, size);
    }
    files["OEBPS/content.opf"] =
        "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"uid\" prefix=\"rendition: http://www.idpf.org/vocab/rendition/#\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">" + name +
        "</dc:identifier><dc:title>" + name + "</dc:title><dc:language>en</dc:language>"
        "<meta property=\"rendition:layout\">pre-paginated</meta></metadata>\n<manifest>" + manifest +
        "</manifest>\n<spine>" + spine + "</spine>\n</package>\n";
    const std::string folder = db.root.path() + "/books/" + name + ".epub";
    bookdbtest::writeBook(folder, files);
    Ref<DXBookInfo> book = db.open(folder);
    // Its pages load through the book URL protocol, as for a book a reader holds open.
    FLBookProtocolCache::sharedInstance()->setInfoSource(db.source);
    if (book) FLBookProtocolCache::sharedInstance()->noteOpenBook(book.get());
    return book;
}

}  // namespace pbtest
