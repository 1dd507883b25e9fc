#pragma once
// The one builder of textbook fixture packages (for tests, benchmarks and the
// folians-textbook tool, which app/ folders may include): a small package from a table
// (three chapters by default, an NCX additions property list, portrait-only and
// EPUB forms, a zip copy), written into a folder. Tests change the table, or the
// written files, to make the bad forms.

#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace textbookfixture {

struct Chapter {
    std::string title;
    std::string entry;                   // package path of the chapter's document, under "OPS/"
    std::vector<std::string> sections;   // nested navPoints' titles, pointing into the same document
    int pages = 3;                       // the additions' numberOfPages
    std::string body;                    // when set, the document's body content, written instead
};

struct Package {
    std::string title = "Biology";
    std::vector<Chapter> chapters = {
        {"Cells", "OPS/cells.xhtml", {"Membranes"}, 3, {}},
        {"Genes", "OPS/genes.xhtml", {}, 2, {}},
        {"Glossary", "OPS/glossary.xhtml", {}, 4, {}},
    };
    bool epub = false;              // the EPUB mimetype and a ".epub" folder
    bool portraitOnly = false;      // the display option "orientation-lock" "portrait-only"
    std::string requiredVersion = "2";
    std::string bookVersion;        // when set, the book's version ("folians:version"), which its annotations carry
    std::string mimetype;           // when set, written instead
    std::string extraMetadata;      // raw XML appended to the metadata
    std::string extraManifest;      // raw XML appended to the manifest
    std::string extraSpine;         // raw XML appended to the spine
    std::string additions;          // when set, the NCX additions plist written instead
    bool declaresPages = true;      // each chapter's pages also as page masters, so its loaded body keeps them
    // Per chapter, when set: the bytes of each of its page thumbnails (tiny and larger, one a page) and of its
    // tile picture, written into the package and listed in the additions.
    std::vector<std::string> pictures;
    // Per chapter, when set: the printed number of its first page ("displayStartPageNumber").
    std::vector<int64_t> startPageNumbers;
    // Per chapter, when set: the package path of its table-of-contents configuration page ("tocConfig").
    std::vector<std::string> tocConfigs;
    // When set, the display options document, written instead of the portrait-only one.
    std::string displayOptions;
    // Further files by package path (pictures, widget bundles, pages), written as they are.
    std::vector<std::pair<std::string, std::string>> files;
    // When set, the bytes of the cover picture, written as kCoverPath and named by the metadata's "cover".
    std::string cover;
    // When set, the book's glossary: the last chapter's document is named the glossary, and each term (a
    // section of it) has its own page defining it.
    std::vector<std::pair<std::string, std::string>> glossary;
};

inline constexpr const char* kCoverPath = "OPS/images/cover.png";

// The page of glossary term N (from 0).
inline std::string glossaryEntryPath(size_t term) { return "OPS/glossary/t" + std::to_string(term + 1) + ".xhtml"; }

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '"' ? "&quot;" : std::string(1, c);
    return out;
}

inline std::string opf(const Package& p) {
    std::string manifest = "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>";
    std::string spine;
    for (size_t i = 0; i < p.chapters.size(); ++i) {
        const std::string id = "c" + std::to_string(i + 1);
        manifest += "<item id=\"" + id + "\" href=\"" + escape(p.chapters[i].entry.substr(4)) +
                    "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\" id=\"" + id + "ref\" linear=\"yes\"/>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" version=\"2.0\">"
           "<metadata><dc:title>" + escape(p.title) + "</dc:title><dc:language>en</dc:language>"
           "<meta name=\"folians:requiredVersion\" content=\"" + p.requiredVersion + "\"/>"
           "<meta name=\"folians:currentVersion\" content=\"2.1\"/>" +
           (p.bookVersion.empty() ? std::string() : "<meta property=\"folians:version\">" + escape(p.bookVersion) + "</meta>") +
           (p.cover.empty() ? std::string() : "<meta name=\"cover\" content=\"cover-image\"/>") +
           p.extraMetadata + "</metadata>"
           "<manifest>" + manifest +
           (p.cover.empty() ? std::string() : "<item id=\"cover-image\" href=\"images/cover.png\" media-type=\"image/png\"/>") +
           p.extraManifest + "</manifest>"
           "<spine toc=\"ncx\">" + spine + p.extraSpine + "</spine>" +
           (p.glossary.empty() || p.chapters.empty()
                ? std::string()
                : "<guide><reference type=\"glossary\" href=\"" + escape(p.chapters.back().entry.substr(4)) + "\"/></guide>") +
           "</package>\n";
}

// A navigation point's identifier, which becomes its node's GUID: braced and 38 characters, as the book's
// annotations expect of a node's GUID. Chapter N (from 1) and its section S (from 1, 0 for the chapter).
inline std::string navPointID(size_t chapter, size_t section = 0) {
    char id[39];
    std::snprintf(id, sizeof id, "{6E000000-0000-4000-8000-%012zX}", chapter * 1000 + section);
    return id;
}

inline std::string ncx(const Package& p) {
    std::string map;
    for (size_t i = 0; i < p.chapters.size(); ++i) {
        const Chapter& c = p.chapters[i];
        const std::string src = c.entry.substr(4);
        map += "<navPoint id=\"" + navPointID(i + 1) + "\"><navLabel><text>" + escape(c.title) +
               "</text></navLabel><content src=\"" + escape(src) + "\"/>";
        for (size_t s = 0; s < c.sections.size(); ++s)
            map += "<navPoint id=\"" + navPointID(i + 1, s + 1) + "\"><navLabel><text>" + escape(c.sections[s]) +
                   "</text></navLabel><content src=\"" +
                   (i + 1 == p.chapters.size() && s < p.glossary.size() ? escape(glossaryEntryPath(s).substr(4))
                                                                        : escape(src) + "#s" + std::to_string(s + 1)) +
                   "\"/></navPoint>";
        map += "</navPoint>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><head>"
           "<meta name=\"folians:ncxAdditions\" content=\"additions.plist\"/></head>"
           "<docTitle><text>" + escape(p.title) + "</text></docTitle><navMap>" + map + "</navMap></ncx>\n";
}

// Package paths of a chapter's pictures (chapter from 1): page thumbnails and the tile picture.
inline std::string thumbnailPath(size_t chapter, int page, bool tiny) {
    return "OPS/thumbs/c" + std::to_string(chapter) + (tiny ? "-tiny-" : "-larger-") + std::to_string(page) + ".png";
}
inline std::string tilePicturePath(size_t chapter) { return "OPS/thumbs/c" + std::to_string(chapter) + "-tile.png"; }

inline std::string pictureSettings(const Package& p, size_t chapter) {
    const Chapter& c = p.chapters[chapter - 1];
    if (chapter > p.pictures.size() || p.pictures[chapter - 1].empty()) return {};
    std::string tiny, larger;
    for (int page = 0; page < c.pages; ++page) {
        tiny += "<string>" + thumbnailPath(chapter, page, true) + "</string>";
        larger += "<string>/" + thumbnailPath(chapter, page, false) + "</string>";
    }
    return "<key>tinyThumbs</key><array>" + tiny + "</array><key>largerThumbs</key><array>" + larger +
           "</array><key>tocThumb</key><string>" + tilePicturePath(chapter) + "</string>";
}

inline std::string startPageSetting(const Package& p, size_t chapter) {
    if (chapter >= p.startPageNumbers.size()) return {};
    return "<key>displayStartPageNumber</key><integer>" + std::to_string(p.startPageNumbers[chapter]) + "</integer>";
}

inline std::string tocConfigSetting(const Package& p, size_t chapter) {
    if (chapter >= p.tocConfigs.size() || p.tocConfigs[chapter].empty()) return {};
    return "<key>tocConfig</key><string>" + escape(p.tocConfigs[chapter]) + "</string>";
}

inline std::string additions(const Package& p) {
    std::string navMap;
    for (size_t i = 0; i < p.chapters.size(); ++i)
        navMap += "<key>" + navPointID(i + 1) + "</key><dict><key>numberOfPages</key><integer>" +
                  std::to_string(p.chapters[i].pages) + "</integer>" + startPageSetting(p, i) + tocConfigSetting(p, i) +
                  pictureSettings(p, i + 1) + "</dict>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>navMap</key><dict>" + navMap +
           "</dict><key>showPageNumbers</key><true/></dict></plist>\n";
}

// The paginated layout's sheet of page masters (a paginated document's pages are its sheets' masters),
// one landscape page a page the additions count, its one slot taking the body text. Linked, as a style
// element's sheet makes no pages.
inline std::string pageSheetPath(const Chapter& c) { return "OPS/css/pages" + std::to_string(c.pages) + ".css"; }

inline std::string pageSheet(const Chapter& c) {
    std::string masters;
    for (int i = 0; i < c.pages; ++i)
        masters += "@page ::nth-instance { width: 1024pt; height: 768pt; "
                   "::slot(text) { left: 40pt; top: 40pt; width: 944pt; height: 688pt } "
                   "-folians-positioned-slots: body(text); }\n";
    return masters;
}

inline std::string chapterDocument(const Chapter& c, bool declaresPages = false) {
    std::string body = "<h1>" + escape(c.title) + "</h1><p>Text of " + escape(c.title) + ".</p>";
    const std::string sheet = declaresPages ? "<link type=\"text/css\" href=\"" + pageSheetPath(c).substr(4) +
                                                  "\" media=\"paginated and (orientation:landscape)\"/>"
                                            : std::string();
    const std::string head = "<head><title>" + escape(c.title) + "</title>" + sheet + "</head>";
    if (!c.body.empty())
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet href=\"css/book.css\" type=\"text/css\"?>\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\">" + head + "<body>" + c.body + "</body></html>\n";
    for (size_t s = 0; s < c.sections.size(); ++s)
        body += "<h2 id=\"s" + std::to_string(s + 1) + "\">" + escape(c.sections[s]) + "</h2><p>More.</p>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">" + head + "<body>" +
           body + "</body></html>\n";
}

// A package whose chapters carry text: paragraphs, nested runs, line breaks, code, links within
// and across documents, a footnote aside, and ids with and without "data-original-id".
inline Package contentPackage() {
    Package p;
    p.chapters[0].body =
        "<h1 id=\"top\">Cells</h1>\n"
        "<p id=\"intro\">A cell is the <b>smallest <i>unit</i></b> of life.</p>\n"
        "<p data-original-id=\"p2\">Membranes<br/>hold it <span id=\"in\">together</span>.</p>\n"
        "<p id=\"p3-flow\" data-original-id=\"p3\">Run <code>grep  -n</code> to see <a href=\"#intro\">the start</a>"
        " or <a href=\"genes.xhtml#dna\">genes</a><a type=\"noteref\" href=\"#n1\">1</a>.</p>\n"
        "<aside type=\"footnote\" id=\"n1\"><p>A note.</p></aside>\n"
        "<h2 id=\"s1\">Membranes</h2><p>More.</p>\n";
    p.chapters[1].body = "<h1>Genes</h1>\n<p id=\"dna\">DNA holds the code.</p><p>Back to <a href=\"cells.xhtml#top\">cells</a>.</p>";
    return p;
}

// Three one-page chapters, "Blue", "Red" and "Green", each in its own colour of large text, so a
// drawing of the window shows which chapter is in front.
inline std::string colouredBody(const std::string& title, const std::string& colour) {
    return "<h1 style=\"color: " + colour + "\">" + title + "</h1><p style=\"color: " + colour + "; font-size: 40pt\">" + title +
           " text, " + title + " text, " + title + " text.</p>";
}

inline Package colouredPackage() {
    Package p;
    p.title = "Colours";
    p.chapters = {{"Blue", "OPS/blue.xhtml", {}, 1, colouredBody("Blue", "#0000ff")},
                  {"Red", "OPS/red.xhtml", {}, 1, colouredBody("Red", "#ff0000")},
                  {"Green", "OPS/green.xhtml", {}, 1, colouredBody("Green", "#00a000")}};
    return p;
}

// One book in two versions, for carrying annotations across them. A page hint starts each page, so the
// paginated bodies know their pages' text without a layout. Version "2.0" moves the first chapter's text
// down and takes the second chapter's middle page ("Epsilon runs.") away.
inline std::string pageHint(const std::string& id) { return "<a id=\"" + id + "\" style=\"-folians-layout-hint: page\"/>"; }

inline Package migrationPackage(const std::string& version) {
    const bool second = version == "2.0";
    Package p;
    p.title = "Geology";
    p.bookVersion = version;
    const std::string rocks = pageHint("page1") + "<h1>Rocks</h1>" + (second ? "<p>New intro.</p>" : "") + "<p>Alpha one. Beta two.</p>" +
                              pageHint("page2") + "<p>Gamma beta.</p><p>After.</p>";
    const std::string rivers = pageHint("page1") + "<h1>Rivers</h1><p>Delta text.</p>" +
                               (second ? "" : pageHint("page2") + "<p>Epsilon runs.</p>") + pageHint(second ? "page2" : "page3") + "<p>Zeta last.</p>";
    p.chapters = {{"Rocks", "OPS/rocks.xhtml", {}, 2, rocks}, {"Rivers", "OPS/rivers.xhtml", {}, second ? 2 : 3, rivers}};
    return p;
}

// The whole fixture's widget chapters.
inline std::string widget(const std::string& type, const std::string& attributes, const std::string& inner) {
    return "<object type=\"application/x-folians+widget\" data-widget-type=\"" + type + "\" " + attributes + ">" + inner + "</object>";
}

inline std::string galleryItem(const std::string& picture, const std::string& attributes = {}) {
    return "<div data-widget-object-type=\"gallery-item\" " + attributes + "><img src=\"" + picture +
           "\" width=\"400\" height=\"300\" data-widget-object-type=\"gallery-fullscreen\"/></div>";
}

inline constexpr const char* kHintStart = "<h:sp xmlns:h=\"http://www.orivane.com/2011/OrivanePub/hints\" idref=\"box\"/>";

// The widget chapters' bodies: chapter 1 a frame, an interactive image and a review (each 300 × 200) and a web widget; chapter 2 a gallery
// opening on a solid red picture, a slide show, a 3-D scene and a viewport. Hostile, the bundle paths climb out, the
// review has 100,000 answers and the gallery's crops are not numbers. With `copies` each chapter's widgets are
// repeated that many times. The pictures (OPS/images/cell.png, red.png, blue.png) and bundles are the caller's.
inline std::pair<std::string, std::string> widgetChapterBodies(bool hostile, int copies = 1) {
    // Every element that becomes an info has an id, as the books of this version give them.
    int ids = 0;
    auto id = [&] { return "id=\"w" + std::to_string(++ids) + "\" "; };
    auto answers = [&] {
        std::string out;
        for (int i = 0, n = hostile ? 100000 : 2; i < n; ++i) out += "<div " + id() + "data-widget-object-type=\"review-text\"><p>Answer</p></div>";
        return out;
    };
    const std::string web = hostile ? "%2e%2e/%2e%2e/etc" : "widgets/Lab.wdgt";
    const std::string deck = hostile ? "..%2F..%2F..%2Froot" : "widgets/deck.key";
    const std::string scene = hostile ? "../../../etc/passwd" : "widgets/cell.dae";
    const std::string crop = std::string("data-gallery-item-fullscreen-crop-rect=\"") + (hostile ? "nan nan 1e999 5" : "0 0 400 300") + "\"";
    // A viewport's canvas lies on its background shape.
    const std::string background = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-widget-object-type=\"background\"><rect style=\"fill: #ffffff\" width=\"40\" "
                                   "height=\"20\"/></svg>";
    // The interactive image and the review stand on the page at a size of their own, so a reader can reach them.
    const std::string sized = "style=\"width: 300pt; height: 200pt\" data-stage-geometry=\"affineGeometry(300, 200, 1, 0, 0, 1, 0, 0)\" ";
    std::string first = std::string(kHintStart) + "<h1>Cells</h1><p>A cell has parts.</p>", second = std::string(kHintStart) + "<h1>Genes</h1>";
    for (int copy = 0; copy < copies; ++copy) {
        first += widget("frame", id(), "<img src=\"images/cell.png\" width=\"40\" height=\"20\"/>");
        first += widget("interactive-image", id() + sized,
                        "<div " + id() + "data-widget-object-type=\"interactive-image-view\" "
                        "data-canvas-geometry=\"affineGeometry(400, 300, 1, 0, 0, 1, 0, 0)\"><img src=\"images/cell.png\" width=\"400\" "
                        "height=\"300\"/><div " + id() + "data-widget-object-type=\"interactive-image-callout\" "
                        "data-interactive-image-callout-order=\"1\"><p>Nucleus</p></div></div>");
        first += widget("review", id() + sized, "<div " + id() + "data-widget-object-type=\"multiple-choice-question\">" + answers() + "</div>");
        first += widget("html", id() + "data-bundle-path=\"" + web + "\" data-starting-file=\"index.html\"", "");
        second += widget("gallery", id() + "data-stage-geometry=\"affineGeometry(400, 300, 1, 0, 0, 1, 0, 0)\"",
                         galleryItem("images/red.png", id() + crop) +
                             galleryItem("images/blue.png", id() + "data-gallery-item-fullscreen-crop-rect=\"0 0 400 300\""));
        second += widget("showdeck", id() + "data-stage-geometry=\"affineGeometry(300, 200, 1, 0, 0, 1, 0, 0)\" data-bundle-path=\"" + deck + "\"", "");
        second += widget("3D", id() + "data-bundle-path=\"" + scene + "\"", "");
        second += widget("viewport", id(), background + "<img src=\"images/cell.png\" width=\"40\" height=\"20\"/>");
    }
    return {first + "<p>After the widgets.</p>", second + "<p>DNA holds the code.</p>"};
}

// The data-widget-types of each widget chapter, in text order.
inline const std::vector<std::vector<std::string>> kWidgetChapterTypes = {{"frame", "interactive-image", "review", "html"},
                                                      {"gallery", "showdeck", "3D", "viewport"}};

// The EPUB variant's widget chapter: a gallery opening on the red picture, a frame, a web widget with its bundle and
// a viewport framed, each in its figure; the pictures and bundle as for the widget chapters.
inline std::string epubWidgetChapterBody() {
    int ids = 0;
    auto open = [&](const std::string& type, const std::string& attributes = {}) {
        return "<object id=\"w" + std::to_string(++ids) + "\" type=\"application/x-folians+widget\" data-widget-type=\"" + type +
               "\" data-geometry=\"affineGeometry(400, 300, 1, 0, 0, 1, 0, 0)\" " + attributes + ">";
    };
    const std::string image = "<img src=\"images/cell.png\" width=\"40\" height=\"20\"/>";
    return "<h1>Cells</h1><p>A cell has parts.</p>" + open("gallery") +
           "<figure><figure data-widget-object-type=\"gallery-item\"><img src=\"images/red.png\" width=\"400\" height=\"300\"/>"
           "</figure><figure data-widget-object-type=\"gallery-item\"><img src=\"images/blue.png\" width=\"400\" height=\"300\"/>"
           "</figure></figure></object>" +
           open("frame") + "<figure>" + image + "</figure></object>" +
           open("html", "data-bundle-path=\"widgets/Lab.wdgt\"") + "<figure>" + image + "</figure></object>" +
           open("frame") + "<figure>" + open("viewport") + "<div><p>Zoom</p></div></object></figure></object><p>After the widgets.</p>";
}

// The data-widget-types the EPUB widget chapter is read into, in text order (the framed viewport by its viewport).
inline const std::vector<std::string> kEpubWidgetChapterTypes = {"gallery", "frame", "html", "viewport"};

// The page of one glossary term.
inline std::string glossaryEntryDocument(const std::string& term, const std::string& definition) {
    return "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>" + escape(term) +
           "</title></head><body><dl><dt data-glossary=\"term\">" + escape(term) + "</dt><dd data-glossary=\"definition\"><p>" +
           escape(definition) + "</p></dd></dl></body></html>";
}

// The package with its glossary's terms as the last chapter's sections, each pointing at its own page.
inline Package withGlossaryTerms(Package p) {
    if (p.glossary.empty() || p.chapters.empty()) return p;
    Chapter& last = p.chapters.back();
    last.sections.clear();
    for (const auto& term : p.glossary) last.sections.push_back(term.first);
    return p;
}

// Writes the package into `folder` (made when missing) and answers its path.
inline std::string write(const Package& given, const std::string& folder) {
    const Package p = withGlossaryTerms(given);
    namespace fs = std::filesystem;
    const fs::path root(folder);
    writeFile(root / "mimetype", !p.mimetype.empty() ? p.mimetype : p.epub ? "application/epub+zip" : "application/x-folians+zip");
    writeFile(root / "META-INF/container.xml",
              "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
              "<rootfiles><rootfile full-path=\"OPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
              "</rootfiles></container>");
    if (p.portraitOnly || !p.displayOptions.empty())
        writeFile(root / "META-INF/com.orivane.folians.display-options.xml",
                  !p.displayOptions.empty() ? p.displayOptions
                                            : "<?xml version=\"1.0\"?><display_options><platform name=\"*\"><option "
                                              "name=\"orientation-lock\">portrait-only</option></platform></display_options>");
    for (const auto& [path, bytes] : p.files) writeFile(root / path, bytes);
    writeFile(root / "OPS/content.opf", opf(p));
    writeFile(root / "OPS/toc.ncx", ncx(p));
    writeFile(root / "OPS/additions.plist", p.additions.empty() ? additions(p) : p.additions);
    if (!p.cover.empty()) writeFile(root / kCoverPath, p.cover);
    for (size_t i = 0; i < p.glossary.size(); ++i)
        writeFile(root / glossaryEntryPath(i), glossaryEntryDocument(p.glossary[i].first, p.glossary[i].second));
    for (size_t i = 0; i < p.chapters.size(); ++i) {
        const Chapter& c = p.chapters[i];
        writeFile(root / c.entry, chapterDocument(c, p.declaresPages));
        if (p.declaresPages) writeFile(root / pageSheetPath(c), pageSheet(c));
        if (i >= p.pictures.size() || p.pictures[i].empty()) continue;
        for (int page = 0; page < c.pages; ++page)
            for (bool tiny : {true, false}) writeFile(root / thumbnailPath(i + 1, page, tiny), p.pictures[i]);
        writeFile(root / tilePicturePath(i + 1), p.pictures[i]);
    }
    return folder;
}

// A zip copy of a written package: "mimetype" first and stored, the rest deflated.
inline bool writeZip(const std::string& folder, const std::string& zipPath) {
    namespace fs = std::filesystem;
    Ref<SFUZipOutputStream> stream = SFUZipOutputStream::makeWithPath(zipPath);
    if (!stream) return false;
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file()) names.push_back(fs::relative(item.path(), folder).generic_string());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return (a == "mimetype") != (b == "mimetype") ? a == "mimetype" : a < b;
    });
    for (const std::string& name : names) {
        std::ifstream in(fs::path(folder) / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!stream->beginEntryWithName_isCompressed_uncompressedSize(name, name != "mimetype", bytes.size()) ||
            !stream->writeBuffer_size(bytes.data(), bytes.size()))
            return false;
    }
    return stream->close();
}

// Both versions of the migration book, as the reader gets one asset replaced by its newer version:
// FOLDER/1.0/book.folians and FOLDER/2.0/book.folians. Answers the two package paths.
inline std::pair<std::string, std::string> writeMigrationVersions(const std::string& folder) {
    return {write(migrationPackage("1.0"), folder + "/1.0/book.folians"), write(migrationPackage("2.0"), folder + "/2.0/book.folians")};
}

}  // namespace textbookfixture
