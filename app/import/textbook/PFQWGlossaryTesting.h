/*
 * Gives each test a real package folder on disk and runs one entry read against it. Constructing
 * Read writes the document and any extra files, then adds an entry, attaches and populates a body,
 * and reads the document through a new state. The text accessors afterwards show what landed in
 * each storage. Files must be written before the read that needs them.
 */
#pragma once
// For the glossary readers' tests: a book whose package folder holds glossary entry documents (and their
// pictures), its glossary pointed at the folder, and an entry's body prepared and read through the glossary
// document reader, as the entry's own read does it.

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/HXModelGlossaryEntryFlushable+OrivanePubReading.h"
#include "app/import/textbook/PFQWGlossaryDocument.h"
#include "app/import/textbook/PFQWGlossaryState.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/HXModelGlossaryEntryBody.h"
#include "app/textbook/glossary/HXModelGlossaryEntryFlushable.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <string>

namespace glossarytest {

// The body and head strings are inserted as they are, so they must be well-formed markup; the svg
// prefix is already declared for them. The meta and title carry text of their own, so head content
// that leaked into a storage would show up in a comparison.
inline std::string document(const std::string& body, const std::string& head = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\">"
           "<head><meta name=\"author\" content=\"Meta text\"/><title>Title text</title>" + head + "</head><body>" + body +
           "</body></html>\n";
}

// A flat picture, as PNG bytes.
inline std::string png(GFSize size = {20, 10}) {
    Ref<GFImage> image = GFImage::makeByDrawing(size, 1, true, [&](GFContext&) {});
    OBData data = image->pngData();
    // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(data.bytes()), data.length());
}

// The drawables attached inline in a storage.
inline size_t inlineDrawables(RVWPStorage* storage) {
    size_t count = 0;
    if (!storage) return 0;
    // Other kinds of attachment in the range are visited too, but only those that cast to a
    // drawable attachment are counted.
    storage->enumerateAttachmentsInTextRange_usingBlock(storage->range(), [&](RVWPAttachment* attachment, uint64_t) {
        if (dynamic_cast<RVWPDrawableAttachment*>(attachment)) ++count;
    });
    return count;
}

// Members are initialised in declaration order: the folder is derived from the temporary directory
// and the root from the context, so neither pair may be swapped.
struct Book {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    std::string folder = temp->path() + "/book.folians";
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());

    Book() {
        // Written before the glossary gets its URL, so the folder already holds a package file by
        // then.
        textbookfixture::writeFile(folder + "/mimetype", "application/x-folians+zip");
        glossary()->setOrivanePubURL(folder);
    }
    // The root's own glossary, made by name.
    HXModelGlossary* glossary() const { return dynamic_cast<HXModelGlossary*>(root->glossary().get()); }
    void write(const std::string& path, const std::string& bytes) const { textbookfixture::writeFile(folder + "/" + path, bytes); }
};

// One entry document read into a prepared body.
struct Read {
    // Declared first and so destroyed last: the entry and body are released before the context,
    // root and folder they were made with.
    Book book;
    Ref<HXModelGlossaryEntry> entry;
    Ref<HXModelGlossaryEntryBody> body;
    bool answer = false;

    // Here "body" is the markup parameter, which hides the member of the same name. Extra files
    // are written after the default document, so one with the same path replaces it. Another path
    // makes the read use one of the extra files, or a file that does not exist.
    explicit Read(const std::string& body, std::map<std::string, std::string> files = {},
                  const std::string& path = "OPS/glossary/cell.xhtml") {
        book.write("OPS/glossary/cell.xhtml", document(body));
        for (const auto& [name, bytes] : files) book.write(name, bytes);
        answer = readEntry(path);
    }
    // May be called again: the entry and body are replaced, so the accessors show the latest read.
    // The "answer" member keeps the constructor's result; a later caller has to use the return
    // value.
    bool readEntry(const std::string& path) {
        // The glossary takes the path with a leading slash, "/OPS/glossary/cell.xhtml", while the
        // state below takes it without one.
        entry = book.glossary()->addEntryForPath_andTerm("/" + path, "Cell");
        body = HXModelGlossaryEntryBody::makeWithContext(book.context.get());
        // Populating is handed only the flushable, so the body has to be attached to it first.
        entry->flushable()->setBody(body.get());
        hx_p_populate(entry->flushable());
        Ref<PFQWGlossaryState> state = PFQWGlossaryState::makeWithEntryBody_documentRoot_archive_documentEntryUri(
            body.get(), book.root.get(), PFXArchive::makeWithPath(book.folder), path);
        state->setPageContentWidth(600);
        return PFQWGlossaryDocument::readWithState(state.get());
    }
    std::string header() const { return pfxtest::shownText(body->headerInfo().get()); }
    std::string definition() const { return pfxtest::shownText(body->bodyStorage().get()); }
    std::string related() const { return pfxtest::shownText(body->relatedTermsInfo().get()); }
    std::string links() const { return pfxtest::shownText(body->linksInfo().get()); }
    // One comparison covers all four storages, so text in the wrong one is caught as well. A
    // document with just the term "Cell" gives "Cell|||".
    std::string all() const { return header() + "|" + definition() + "|" + related() + "|" + links(); }
};

}  // namespace glossarytest
