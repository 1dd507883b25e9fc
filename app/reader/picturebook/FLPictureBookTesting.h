#pragma once
// Test support of the picture-book reader: a fixed-layout EPUB written by a
// test (pages of a declared viewport, an image or SVG per page, a spread
// setting, a reading direction, and a narration on a WAV made here), and
// the book read into a temporary book database.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace picturebooktest {

struct PictureBookShape {
    std::string identifier = "picture-book-test";
    int pages = 5;
    int width = 600, height = 800;  // the viewport each page declares; 0 leaves it out
    std::string spread;             // "rendition:spread", none when empty
    std::string direction;          // the spine's page-progression-direction, none when empty
    // Each page's body; the default is a coloured block with the page's number.
    std::vector<std::string> bodies;
    // Pages given as image files of the book ("images/p1.png"…): each page shows its image whole.
    std::vector<std::string> images;
    // Pages that are SVG documents of their own ("p1.svg"…, their text given here).
    std::vector<std::string> svgPages;
    // Each page narrated: its paragraphs w1…wN each read for `clipSeconds` from one WAV file.
    int narratedWords = 0;
    double clipSeconds = 0.2;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A mono 16-bit PCM WAV of a quiet tone, so a player has real audio to play.
inline std::string wav(double seconds, int rate = 8000) {
    const uint32_t samples = uint32_t(seconds * rate), bytes = samples * 2;
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string out = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(uint32_t(rate)) +
                      u32(uint32_t(rate) * 2) + u16(2) + u16(16) + "data" + u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) out += u16(uint16_t(int16_t(800 * std::sin(i * 0.2))));
    return out;
}

inline std::string pageBody(const PictureBookShape& s, int n) {
    if (size_t(n - 1) < s.bodies.size()) return s.bodies[size_t(n - 1)];
    if (size_t(n - 1) < s.images.size())
        return "<img src=\"" + s.images[size_t(n - 1)] + "\" alt=\"\" style=\"display:block;width:" + std::to_string(s.width) +
               "px;height:" + std::to_string(s.height) + "px\"/>";
    static const char* colours[] = {"#c33", "#3a3", "#33c", "#cc3", "#3cc", "#c3c"};
    std::string words;
    for (int w = 1; w <= s.narratedWords; ++w)
        words += "<p id=\"w" + std::to_string(w) + "\">Word " + std::to_string(w) + "</p>";
    return "<div style=\"width:" + std::to_string(s.width) + "px;height:" + std::to_string(s.height) + "px;background:" +
           colours[(n - 1) % 6] + "\"><p>Page " + std::to_string(n) + "</p>" + words + "</div>";
}

// Writes the book into the folder (unzipped); answers the folder.
inline std::string writePictureBook(const std::string& folder, const PictureBookShape& s) {
    std::map<std::string, std::string> files;
    files["mimetype"] = "application/epub+zip";
    files["META-INF/container.xml"] =
        "<?xml version=\"1.0\"?>\n<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
        "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n";
    const std::string viewport = s.width && s.height ? "<meta name=\"viewport\" content=\"width=" + std::to_string(s.width) +
                                                           ", height=" + std::to_string(s.height) + "\"/>"
                                                     : std::string();
    std::string manifest = "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>";
    std::string spine;
    for (int n = 1; n <= s.pages; ++n) {
        const std::string id = "p" + std::to_string(n);
        const bool svg = size_t(n - 1) < s.svgPages.size();
        const std::string href = id + (svg ? ".svg" : ".xhtml");
        if (svg) files["OEBPS/" + href] = s.svgPages[size_t(n - 1)];
        else
            files["OEBPS/" + href] = "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>" + viewport +
                                     "<title>Page " + std::to_string(n) + "</title></head><body style=\"margin:0\">" +
                                     pageBody(s, n) + "</body></html>\n";
        manifest += "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"" +
                    (svg ? "image/svg+xml" : "application/xhtml+xml") + "\"" +
                    (s.narratedWords ? " media-overlay=\"" + id + "-smil\"" : "") + "/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        if (s.narratedWords) {
            std::string pars;
            for (int w = 1; w <= s.narratedWords; ++w) {
                const double begin = ((n - 1) * s.narratedWords + (w - 1)) * s.clipSeconds;
                pars += "<par id=\"" + id + "w" + std::to_string(w) + "\"><text src=\"../" + href + "#w" + std::to_string(w) +
                        "\"/><audio src=\"../audio/narration.wav\" clipBegin=\"" + std::to_string(begin) + "s\" clipEnd=\"" +
                        std::to_string(begin + s.clipSeconds) + "s\"/></par>";
            }
            files["OEBPS/smil/" + id + ".smil"] =
                "<?xml version=\"1.0\"?>\n<smil xmlns=\"http://www.w3.org/ns/SMIL\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
                "version=\"3.0\"><body><seq epub:textref=\"../" + href + "\">" + pars + "</seq></body></smil>\n";
            manifest += "<item id=\"" + id + "-smil\" href=\"smil/" + id + ".smil\" media-type=\"application/smil+xml\"/>";
        }
    }
    for (size_t i = 0; i < s.images.size(); ++i)
        manifest += "<item id=\"img" + std::to_string(i + 1) + "\" href=\"" + s.images[i] + "\" media-type=\"" +
                    (s.images[i].ends_with(".svg") ? "image/svg+xml" : "image/png") + "\"/>";
    if (s.narratedWords) {
        files["OEBPS/audio/narration.wav"] = wav(s.pages * s.narratedWords * s.clipSeconds + 0.5);
        manifest += "<item id=\"narration\" href=\"audio/narration.wav\" media-type=\"audio/wav\"/>";
    }
    files["OEBPS/nav.xhtml"] =
        "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"><head>"
        "<title>Contents</title></head><body><nav epub:type=\"toc\"><ol><li><a href=\"p1.xhtml\">Start</a></li></ol></nav></body></html>\n";
    files["OEBPS/content.opf"] =
        "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\" "
        "prefix=\"rendition: http://www.idpf.org/vocab/rendition/#\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:identifier id=\"uid\">" + s.identifier + "</dc:identifier><dc:title>Picture book</dc:title><dc:language>en</dc:language>"
        "<meta property=\"rendition:layout\">pre-paginated</meta>" +
        (s.spread.empty() ? std::string() : "<meta property=\"rendition:spread\">" + s.spread + "</meta>") +
        (s.narratedWords ? "<meta property=\"media:active-class\">-epub-media-overlay-active</meta>" : "") +
        "<meta property=\"dcterms:modified\">2020-01-01T00:00:00Z</meta></metadata><manifest>" + manifest + "</manifest><spine" +
        (s.direction.empty() ? std::string() : " page-progression-direction=\"" + s.direction + "\"") + ">" + spine +
        "</spine></package>\n";
    for (const auto& [name, text] : files) writeFile(folder + "/" + name, text);
    return folder;
}

}  // namespace picturebooktest
