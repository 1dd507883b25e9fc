// The DOM the builder makes of real chapters and of the fixtures' documents, as XML and as
// HTML, against digests recorded from an earlier build: a change in how documents are parsed
// must not change a node, a name, a namespace, an attribute or a text. Each document's dump
// (every node in order with all it holds, and the outer markup) is hashed; the recorded file
// names every document with its digest. Books are checked only when their size is the one
// recorded (another package version holds other chapters).
//
// VYN_RECORD_DOM_DIGESTS=FILE writes the digests of this build to FILE instead of comparing.
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMDocumentType.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMProcessingInstruction.h"
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* kDigests = VYN_SOURCE_DIR "/platform/web/dom/testdata/parsed-dom-digests.txt";

const char* kBooks[] = {
    "/usr/share/doc/live-manual/epub/live-manual.en.epub",
    "/usr/share/doc/live-manual/epub/live-manual.ja.epub",
    "/usr/share/doc/live-manual/epub/live-manual.de.epub",
    "/usr/share/doc/live-manual/epub/live-manual.fr.epub",
    "/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub",
};

uint64_t fnv1a(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

void field(std::string& out, const std::string& s) {
    out += std::to_string(s.size());
    out += ':';
    out += s;
    out += ' ';
}

// Every node in document order with what the DOM's surface answers of it.
std::string dump(const std::string& text, const std::string& type) {
    Ref<OBError> error;
    Ref<DOMDocument> doc = DOMDocumentBuilder::documentWithData(OBData::fromString(text), type,
                                                                OBURL::URLWithString("book://b/OPS/c.xhtml"), &error);
    if (!doc) return "error " + (error ? std::to_string(error->code()) : std::string("none"));
    std::string out = (doc->isHTMLDocument() ? "html " : "xml ") + doc->characterSet() + "\n";
    for (DOMNode* n = doc->firstChild(); n; n = n->traverseNext(doc.get())) {
        size_t depth = 0;
        for (DOMNode* p = n->parentNode(); p != doc.get(); p = p->parentNode()) ++depth;
        out += std::to_string(depth) + " " + std::to_string(n->nodeType()) + " ";
        switch (n->nodeType()) {
            case DOM_ELEMENT_NODE: {
                auto* e = static_cast<DOMElement*>(n);
                field(out, e->namespaceURI()), field(out, e->prefix()), field(out, e->localName()), field(out, e->tagName());
                for (const DOMAttribute& a : e->attributes())
                    field(out, a.namespaceURI), field(out, a.prefix), field(out, a.localName), field(out, a.value);
                break;
            }
            case DOM_TEXT_NODE:
            case DOM_CDATA_SECTION_NODE:
            case DOM_COMMENT_NODE: field(out, static_cast<DOMCharacterData*>(n)->data()); break;
            case DOM_PROCESSING_INSTRUCTION_NODE:
                field(out, static_cast<DOMProcessingInstruction*>(n)->target()), field(out, n->nodeValue());
                break;
            case DOM_DOCUMENT_TYPE_NODE: {
                auto* d = static_cast<DOMDocumentType*>(n);
                field(out, d->name()), field(out, d->publicId()), field(out, d->systemId());
                break;
            }
            default: break;
        }
        out += '\n';
    }
    if (DOMElement* root = doc->documentElement()) out += root->outerHTML();
    return out;
}

std::string hex(uint64_t v) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

struct Document {
    std::string name;  // what the digest file calls it
    std::string text;
};

// The fixtures' markup files and the parse cases beside this test (entities in text and
// attributes, CDATA, prologs, namespaces, encodings), by their path under the source tree.
std::vector<Document> fixtureDocuments() {
    std::vector<Document> out;
    std::vector<std::filesystem::directory_entry> entries;
    for (const char* folder : {"tests/fixtures/epub", "platform/web/dom/testdata/parse-cases"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(VYN_SOURCE_DIR) / folder))
            entries.push_back(entry);
    for (const auto& entry : entries) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".xhtml" && ext != ".html" && ext != ".svg" && ext != ".ncx" && ext != ".opf"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        out.push_back({std::filesystem::relative(entry.path(), VYN_SOURCE_DIR).string(), text.str()});
    }
    return out;
}

// A book's markup entries, named "book@size:entry" so another version of the book is told apart.
std::vector<Document> bookDocuments(const char* book) {
    std::vector<Document> out;
    std::error_code ec;
    const auto size = std::filesystem::file_size(book, ec);
    if (ec) return out;
    int error = 0;
    zip_t* archive = zip_open(book, ZIP_RDONLY, &error);
    if (!archive) return out;
    const std::string prefix = std::filesystem::path(book).filename().string() + "@" + std::to_string(size) + ":";
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !std::string(st.name).ends_with("html")) continue;
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) continue;
        std::string text(size_t(st.size), '\0');
        text.resize(size_t(std::max<zip_int64_t>(0, zip_fread(file, text.data(), st.size))));
        zip_fclose(file);
        out.push_back({prefix + st.name, std::move(text)});
    }
    zip_close(archive);
    return out;
}

std::map<std::string, std::string> recordedDigests() {
    std::map<std::string, std::string> out;
    std::ifstream in(kDigests);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space != std::string::npos) out[line.substr(space + 1)] = line.substr(0, space);
    }
    return out;
}

}  // namespace

TEST(DOMDocumentBuilderCorpus, RealChaptersAndFixturesParseToTheRecordedDOM) {
    std::vector<Document> documents = fixtureDocuments();
    for (const char* book : kBooks)
        for (Document& d : bookDocuments(book)) documents.push_back(std::move(d));
    ASSERT_FALSE(documents.empty());
    const char* record = std::getenv("VYN_RECORD_DOM_DIGESTS");
    const std::map<std::string, std::string> recorded = record ? std::map<std::string, std::string>{} : recordedDigests();
    ASSERT_TRUE(record || !recorded.empty()) << "no digests at " << kDigests;
    std::map<std::string, std::string> made;
    size_t compared = 0;
    for (const Document& d : documents)
        for (const char* type : {"application/xhtml+xml", "text/html"}) {
            const std::string name = std::string(type) + " " + d.name;
            made[name] = hex(fnv1a(dump(d.text, type)));
            if (record) continue;
            auto it = recorded.find(name);
            if (it == recorded.end()) continue;  // a book of another version
            ++compared;
            EXPECT_EQ(made[name], it->second) << name;
        }
    if (record) {
        std::ofstream out(record);
        for (const auto& [name, digest] : made) out << digest << ' ' << name << '\n';
        return;
    }
    // The fixtures are always here: at least they are compared.
    EXPECT_GE(compared, 2 * fixtureDocuments().size());
}
