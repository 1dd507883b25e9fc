/*
 * Construction writes the zip, firstChapter opens it again by path for each entry it needs, and
 * destruction deletes the folder. The object must therefore live until firstChapter returns, but
 * not as long as the document it gave. A failed write is reported as a test failure and does not
 * stop the constructor.
 */
#pragma once
// A real EPUB for the wrapper's tests: a zip in a temporary folder (stored mimetype first, the
// container, the package and its chapter), and the chapter read back the way a reader finds it:
// container to package, package to the first spine item, parsed as XHTML.

#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/layout/LayoutTestBooks.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class WebAccessibilityTestBook {
public:
    // The chapter's XHTML goes in as "OEBPS/Text/chapter1.xhtml".
    explicit WebAccessibilityTestBook(std::string chapter) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vyn-a11y-book-XXXXXX").string();
        // mkdtemp fills in the six X characters in place, so it needs a writable buffer; the
        // folder is recorded only once it exists.
        if (::mkdtemp(pattern.data())) _folder = pattern;
        _path = _folder / "book.epub";
        // Entries are added in the order listed, so mimetype must stay first, where the EPUB
        // container format wants it.
        write({{"mimetype", "application/epub+zip"},
               {"META-INF/container.xml",
                "<?xml version='1.0'?><container version='1.0' xmlns='urn:oasis:names:tc:opendocument:xmlns:container'>"
                "<rootfiles><rootfile full-path='OEBPS/content.opf' media-type='application/oebps-package+xml'/>"
                "</rootfiles></container>"},
               {"OEBPS/content.opf",
                "<?xml version='1.0'?><package xmlns='http://www.idpf.org/2007/opf' version='3.0' unique-identifier='id'>"
                "<metadata xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:identifier id='id'>urn:uuid:1</dc:identifier>"
                "<dc:title>Test</dc:title><dc:language>en</dc:language></metadata>"
                "<manifest><item id='c1' href='Text/chapter1.xhtml' media-type='application/xhtml+xml'/></manifest>"
                "<spine><itemref idref='c1'/></spine></package>"},
               {"OEBPS/Text/chapter1.xhtml", std::move(chapter)}});
    }
    ~WebAccessibilityTestBook() {
        std::error_code ignored;
        // An empty folder path means none was made. The overload with an error code keeps a failed
        // removal from throwing out of the destructor.
        if (!_folder.empty()) std::filesystem::remove_all(_folder, ignored);
    }
    // A copy would delete the same folder a second time, under an object still using it.
    WebAccessibilityTestBook(const WebAccessibilityTestBook&) = delete;
    WebAccessibilityTestBook& operator=(const WebAccessibilityTestBook&) = delete;

    // The first chapter of the spine, parsed; none when any step fails.
    Ref<DOMDocument> firstChapter() const {
        Ref<DOMDocument> container = parsed("META-INF/container.xml");
        Ref<DOMElement> rootfile = container ? container->querySelector("rootfile") : nullptr;
        const std::string packagePath = rootfile ? rootfile->getAttribute("full-path") : "";
        Ref<DOMDocument> package = packagePath.empty() ? nullptr : parsed(packagePath);
        Ref<DOMElement> itemref = package ? package->querySelector("spine itemref") : nullptr;
        Ref<DOMElement> item;
        // Goes through the manifest by siblings until an id equals the spine entry's idref; here
        // "c1" leads to Text/chapter1.xhtml.
        if (itemref)
            for (Ref<DOMElement> i = package->querySelector("manifest item"); i && !item; i = i->nextElementSibling())
                if (i->getAttribute("id") == itemref->getAttribute("idref")) item = i;
        if (!item) return {};
        // Manifest hrefs are relative to the package file: "OEBPS/content.opf" has its last slash
        // at 5, so the first 6 characters, "OEBPS/", are kept. Without a slash, npos + 1 wraps to
        // 0 and the folder is empty.
        const std::string folder = packagePath.substr(0, packagePath.rfind('/') + 1);
        return parsed(folder + item->getAttribute("href"));
    }

private:
    // Returns void because the ASSERT macros leave by a plain return.
    void write(const std::vector<std::pair<std::string, std::string>>& entries) {
        int error = 0;
        zip_t* archive = zip_open(_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_TRUE(archive) << "zip error " << error;
        for (const auto& [name, text] : entries) {
            // The final 0 tells libzip not to free the buffer, which belongs to the entries.
            zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
            zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0) << zip_strerror(archive);
            if (name == "mimetype") zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        ASSERT_EQ(zip_close(archive), 0);  // the buffers are read here, while the entries still live
    }

    // The entry name also becomes the document's address, which lets relative links in the chapter
    // resolve within the book.
    Ref<DOMDocument> parsed(const std::string& name) const {
        auto text = entryText(_path.c_str(), name);
        if (!text) return {};
        return DOMDocumentBuilder::documentWithData(OBData::fromString(*text), "application/xhtml+xml",
                                                    OBURL::URLWithString("book://test/" + name), nullptr);
    }

    std::filesystem::path _folder, _path;
};
