#pragma once
// The paragraphs of real books for the search benchmarks: every "p" element of every XHTML document of an EPUB the
// system's packages ship, in the order of the archive's names, its text with white space collapsed to single
// spaces. The entries are read through libzip and parsed by libxml2 (recovering, no network).

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* kVynPackagingGuideDocs = "/usr/share/doc";
inline constexpr const char* kVynPackagingGuidePrefix = "ubuntu-packaging-guide-epub";

// Every packaging guide EPUB installed (each language's package ships one), by path.
inline std::vector<std::string> vynPackagingGuideEpubs() {
    std::vector<std::string> books;
    std::error_code ec;
    for (const auto& dir : std::filesystem::directory_iterator(kVynPackagingGuideDocs, ec)) {
        if (!dir.path().filename().string().starts_with(kVynPackagingGuidePrefix)) continue;
        for (const auto& file : std::filesystem::directory_iterator(dir.path(), ec))
            if (file.path().extension() == ".epub") books.push_back(file.path().string());
    }
    std::sort(books.begin(), books.end());
    return books;
}

inline std::string vynCollapsedWhiteSpace(const std::string& text) {
    std::string out;
    bool blank = true;
    for (unsigned char c : text) {
        if (std::isspace(c)) {
            if (!blank) out += ' ';
            blank = true;
        } else {
            out += char(c);
            blank = false;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The non-empty paragraphs of one parsed document, walked without recursion.
inline void vynAppendParagraphs(xmlNodePtr root, std::vector<std::string>& out) {
    std::vector<xmlNodePtr> pending{root};
    while (!pending.empty()) {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "p") == 0) {
            xmlChar* content = xmlNodeGetContent(node);
            std::string text = vynCollapsedWhiteSpace(content ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
            if (!text.empty()) out.push_back(std::move(text));
            continue;
        }
        std::vector<xmlNodePtr> children;
        for (xmlNodePtr child = node->children; child; child = child->next) children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// The book's paragraphs; none when it is not there.
inline std::vector<std::string> vynEpubParagraphs(const std::string& book) {
    std::vector<std::string> paragraphs;
    int error = 0;
    zip_t* archive = zip_open(book.c_str(), ZIP_RDONLY, &error);
    if (!archive) return paragraphs;
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        if (const char* name = zip_get_name(archive, zip_uint64_t(i), 0); name && (std::string(name).ends_with(".xhtml") || std::string(name).ends_with(".html")))
            names.push_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        zip_stat_t st;
        zip_file_t* file = zip_stat(archive, name.c_str(), 0, &st) == 0 ? zip_fopen(archive, name.c_str(), 0) : nullptr;
        if (!file) continue;
        std::string bytes(size_t(st.size), '\0');
        bytes.resize(size_t(std::max<zip_int64_t>(0, zip_fread(file, bytes.data(), st.size))));
        zip_fclose(file);
        xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), name.c_str(), nullptr,
                                      XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc) continue;
        if (xmlNodePtr root = xmlDocGetRootElement(doc)) vynAppendParagraphs(root, paragraphs);
        xmlFreeDoc(doc);
    }
    zip_close(archive);
    return paragraphs;
}
