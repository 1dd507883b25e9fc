#pragma once
// Real books for tests: EPUBs the system's packages ship (tests skip where none is installed),
// their entries read through libzip.
#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include <gtest/gtest.h>
#include <zip.h>
#include <functional>
#include <algorithm>
#include <optional>
#include <string>

// An entry of an EPUB, by name; none when the book or the entry is not there.
inline std::optional<std::string> entryText(const char* book, const std::string& name) {
    int error = 0;
    zip_t* archive = zip_open(book, ZIP_RDONLY, &error);
    if (!archive) return std::nullopt;
    std::optional<std::string> text;
    zip_stat_t st;
    if (zip_stat(archive, name.c_str(), 0, &st) == 0)
        if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
            text.emplace(size_t(st.size), '\0');
            text->resize(size_t(std::max<zip_int64_t>(0, zip_fread(file, text->data(), st.size))));
            zip_fclose(file);
        }
    zip_close(archive);
    return text;
}

// The name of the largest XHTML file of an EPUB, empty when the book is not there.
inline std::string largestChapter(const char* book) {
    int error = 0;
    zip_t* archive = zip_open(book, ZIP_RDONLY, &error);
    if (!archive) return {};
    zip_uint64_t best = 0;
    std::string name;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0 && std::string(st.name).ends_with("html") && st.size > best)
            best = st.size, name = st.name;
    }
    zip_close(archive);
    return name;
}

inline const char* kBooks[] = {"/usr/share/doc/live-manual/epub/live-manual.en.epub", "/usr/share/doc/live-manual/epub/live-manual.ja.epub",
                        "/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub"};

// Each installed book's largest chapter, parsed; how many there were.
inline size_t forEachChapter(const std::function<void(const char* book, DOMDocument* chapter)>& visit) {
    size_t found = 0;
    for (const char* book : kBooks) {
        const std::string name = largestChapter(book);
        auto text = name.empty() ? std::nullopt : entryText(book, name);
        if (!text) continue;
        auto doc = DOMDocumentBuilder::documentWithData(OBData::fromString(*text), "application/xhtml+xml",
                                                        OBURL::URLWithString("book://b/" + name), nullptr);
        ++found;
        EXPECT_TRUE(doc && doc->body()) << book;
        if (doc && doc->body()) visit(book, doc.get());
    }
    return found;
}
