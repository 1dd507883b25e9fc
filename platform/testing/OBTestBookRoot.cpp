/*
 * Writes a folder tree of small unpacked EPUB books and a property list that names them, for tests
 * that need a stocked library. write makes the books one by one, gathering an entry for each, and
 * saves the list last. A book's number and id go into both its own files and its entry, so the two
 * agree.
 */
#include "platform/testing/OBTestBookRoot.h"

#include "platform/core/OBPropertyListSerialization.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The files refer to each other by path: the container names OEBPS/content.opf, whose manifest and
// spine lead to p.xhtml beside it. Renaming one means changing the file that points to it.
void writeBook(const fs::path& folder, const std::string& id, int n) {
    writeFile(folder / "mimetype", "application/epub+zip");
    writeFile(folder / "META-INF/container.xml",
              "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
              "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
              "</rootfiles></container>");
    writeFile(folder / "OEBPS/content.opf",
              "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
              "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">urn:uuid:" + id +
                  "</dc:identifier><dc:title>Book " + std::to_string(n) +
                  "</dc:title><dc:language>en</dc:language></metadata><manifest><item id=\"p\" href=\"p.xhtml\" "
                  "media-type=\"application/xhtml+xml\"/></manifest><spine><itemref idref=\"p\"/></spine></package>");
    writeFile(folder / "OEBPS/p.xhtml",
              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>Book " + std::to_string(n) + ".</p></body></html>");
}

}  // namespace

void OBTestBookRoot::write(const std::string& root, int count, const std::string& prefix) {
    // The part after root has no leading slash; with one, the path operator would drop root and
    // write to the real folder.
    const fs::path books = fs::path(root) / "var/mobile/Media/Books/Purchases";
    OBArray entries;
    for (int n = 0; n < count; ++n) {
        // Prefix "b" and count 2 give the ids b0 and b1, in folders b0.epub and b1.epub.
        const std::string id = prefix + std::to_string(n);
        writeBook(books / (id + ".epub"), id, n);
        entries.push_back(OBValue(OBDictionary{{"Path", OBValue(id + ".epub")},
                                               {"Name", OBValue("Book " + std::to_string(n))},
                                               {"Artist", OBValue("The Bench")},
                                               {"Unique Identifier", OBValue(id)},
                                               {"Inserted-By-Folians", OBValue(true)}}));
    }
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(OBDictionary{{"Books", OBValue(entries)}}), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    std::ofstream(books / "Purchases.plist", std::ios::binary)
        .write(reinterpret_cast<const char*>(data->bytes()), std::streamsize(data->length()));
}
