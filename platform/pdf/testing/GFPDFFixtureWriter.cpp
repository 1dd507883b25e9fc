#include "GFPDFFixtureWriter.h"

#include "platform/core/OBError.h"
#include "platform/pdf/GFPDFShim.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <utility>
#include <sstream>

namespace {

// A PDF file assembled from the text of its objects, numbered from 1.
class Builder {
public:
    int reserve() {
        _objects.emplace_back();
        return int(_objects.size());
    }
    int add(std::string body) {
        _objects.push_back(std::move(body));
        return int(_objects.size());
    }
    void set(int number, std::string body) { _objects[size_t(number - 1)] = std::move(body); }
    int addStream(const std::string& dictionary, const std::string& data) {
        return add("<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                   "\nendstream");
    }

    std::string bytes(int root, int info) const {
        std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < _objects.size(); ++i) {
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + _objects[i] + "\nendobj\n";
        }
        size_t xref = out.size();
        out += "xref\n0 " + std::to_string(_objects.size() + 1) + "\n0000000000 65535 f \n";
        for (size_t offset : offsets) {
            char line[32];
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            out += line;
        }
        out += "trailer\n<< /Size " + std::to_string(_objects.size() + 1) + " /Root " + ref(root);
        if (info) out += " /Info " + ref(info);
        out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return out;
    }

    static std::string ref(int number) { return std::to_string(number) + " 0 R"; }

private:
    std::vector<std::string> _objects;
};

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return "(" + out + ")";
}

// Lines of text from the top of a letter-sized page, 14 points apart.
std::string textContent(const std::vector<std::string>& lines) {
    std::string s = "BT /F1 12 Tf 14 TL 72 720 Td";
    for (const auto& line : lines) s += " " + escaped(line) + " Tj T*";
    return s + " ET";
}

struct PageSpec {
    std::string content;
    std::string extra;  // more entries of the page dictionary
};

// The pages under one page tree node; answers the page objects' numbers.
std::vector<int> addPages(Builder& b, int pagesNode, int font, const std::vector<PageSpec>& pages) {
    std::vector<int> numbers;
    std::string kids;
    for (const auto& page : pages) {
        int content = b.addStream("", page.content);
        int n = b.add("<< /Type /Page /Parent " + Builder::ref(pagesNode) +
                      " /Resources << /Font << /F1 " + Builder::ref(font) + " >> >> /Contents " +
                      Builder::ref(content) + " " + page.extra + " >>");
        numbers.push_back(n);
        kids += Builder::ref(n) + " ";
    }
    b.set(pagesNode, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                         " /MediaBox [0 0 612 792] >>");
    return numbers;
}

int addFont(Builder& b) {
    return b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
}

std::string outlineFile() {
    Builder b;
    int pagesNode = b.reserve();
    int catalog = b.reserve();
    int font = addFont(b);
    std::vector<PageSpec> specs = {
        {textContent({"Page one", "The quick brown Fox jumps", "over the lazy dog."}), ""},
        {textContent({"Page two", "Links go out from here."}), ""},
        {textContent({"Page three", "Another fox is found here", "and a third FOX too."}), ""},
        {textContent({"Page four", "The end."}), ""},
    };
    auto pages = addPages(b, pagesNode, font, specs);
    // A URI link on page two.
    int link = b.add("<< /Type /Annot /Subtype /Link /Rect [72 700 300 730] /Border [0 0 0] "
                     "/A << /S /URI /URI (https://example.com/vyn) >> >>");
    int content2 = b.addStream("", specs[1].content);
    b.set(pages[1], "<< /Type /Page /Parent " + Builder::ref(pagesNode) + " /Resources << /Font << /F1 " +
                        Builder::ref(font) + " >> >> /Contents " + Builder::ref(content2) + " /Annots [" +
                        Builder::ref(link) + "] >>");

    // Outline: One (page 1) > Section (integer 2, page 3) whose Next loops back to One;
    // Named (via the name tree) > nothing; Beyond (integer 4, past the end), whose Next loops back to Named.
    int outlines = b.reserve(), one = b.reserve(), section = b.reserve(), named = b.reserve(), beyond = b.reserve();
    b.set(outlines, "<< /Type /Outlines /First " + Builder::ref(one) + " /Last " + Builder::ref(beyond) +
                        " /Count 4 >>");
    b.set(one, "<< /Title (Chapter One) /Parent " + Builder::ref(outlines) + " /Dest [" + Builder::ref(pages[0]) +
                   " /XYZ null null null] /First " + Builder::ref(section) + " /Last " + Builder::ref(section) +
                   " /Next " + Builder::ref(named) + " /Count 1 >>");
    b.set(section, "<< /Title (Section 1.1) /Parent " + Builder::ref(one) +
                       " /A << /S /GoTo /D 2 >> /Next " + Builder::ref(one) + " >>");
    b.set(named, "<< /Title <FEFF004E0061006D00E90064> /Parent " + Builder::ref(outlines) +
                     " /Dest (chapter-three) /Prev " + Builder::ref(one) + " /Next " + Builder::ref(beyond) + " >>");
    b.set(beyond, "<< /Title (Beyond the End) /Parent " + Builder::ref(outlines) + " /A << /S /GoTo /D 4 >> /Next " +
                      Builder::ref(named) + " >>");
    int dest = b.add("<< /D [" + Builder::ref(pages[2]) + " /Fit] >>");
    int names = b.add("<< /Dests << /Names [(chapter-three) " + Builder::ref(dest) + "] >> >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + Builder::ref(pagesNode) + " /Outlines " + Builder::ref(outlines) +
                       " /Names " + Builder::ref(names) + " >>");
    int info = b.add("<< /Title (Fixture Book) /Author (Vyn Tests) /Subject <FEFF0050004400460020263A> >>");
    return b.bytes(catalog, info);
}

// A file of one page tree over the pages and a catalog of nothing else.
std::string plainFile(const std::vector<PageSpec>& pages) {
    Builder b;
    int pagesNode = b.reserve();
    int catalog = b.reserve();
    int font = addFont(b);
    addPages(b, pagesNode, font, pages);
    b.set(catalog, "<< /Type /Catalog /Pages " + Builder::ref(pagesNode) + " >>");
    return b.bytes(catalog, 0);
}

// Flat colours only, so a rendering is the same on every machine.
std::string rotatedFile() {
    std::string art = "1 1 1 rg 36 36 540 720 re f "
                      "1 0 0 rg 36 36 270 360 re f "
                      "0 0 1 rg 36 696 540 60 re f";
    return plainFile({{art, "/CropBox [36 36 576 756] /Rotate -270"}});
}

std::string textPagesFile(int count, bool withOutline) {
    Builder b;
    int pagesNode = b.reserve();
    int catalog = b.reserve();
    int font = addFont(b);
    std::vector<PageSpec> specs;
    for (int i = 1; i <= count; ++i) {
        std::string n = std::to_string(i);
        specs.push_back({textContent({"Page " + n, "Some searchable words on page " + n + ".",
                                      "A second line of text, with a secret on page " + n + "."}),
                         ""});
    }
    auto pages = addPages(b, pagesNode, font, specs);
    std::string catalogBody = "<< /Type /Catalog /Pages " + Builder::ref(pagesNode);
    if (withOutline) {
        int outlines = b.reserve();
        std::vector<int> items;
        for (int i = 0; i < count; i += 10) items.push_back(b.reserve());
        for (size_t k = 0; k < items.size(); ++k) {
            std::string body = "<< /Title (Chapter " + std::to_string(k + 1) + ") /Parent " + Builder::ref(outlines) +
                               " /Dest [" + Builder::ref(pages[k * 10]) + " /Fit]";
            if (k > 0) body += " /Prev " + Builder::ref(items[k - 1]);
            if (k + 1 < items.size()) body += " /Next " + Builder::ref(items[k + 1]);
            b.set(items[k], body + " >>");
        }
        b.set(outlines, "<< /Type /Outlines /First " + Builder::ref(items.front()) + " /Last " +
                            Builder::ref(items.back()) + " /Count " + std::to_string(items.size()) + " >>");
        catalogBody += " /Outlines " + Builder::ref(outlines);
    }
    b.set(catalog, catalogBody + " >>");
    return b.bytes(catalog, 0);
}

std::string annotationsFile() {
    Builder b;
    int pagesNode = b.reserve();
    int catalog = b.reserve();
    int font = addFont(b);
    auto pages = addPages(b, pagesNode, font,
                          {{textContent({"Annotated page", "Highlighted words here."}), ""},
                           {textContent({"Second page"}), ""}});
    int highlight = b.add("<< /Type /Annot /Subtype /Highlight /Rect [72 702 300 718] /C [1 1 0] "
                          "/QuadPoints [72 718 300 718 72 702 300 702] /Contents (marked) >>");
    int link = b.add("<< /Type /Annot /Subtype /Link /Rect [72 600 200 620] /Border [0 0 0] /Dest [" +
                     Builder::ref(pages[1]) + " /Fit] >>");
    int note = b.reserve();
    int popup = b.add("<< /Type /Annot /Subtype /Popup /Rect [300 600 500 700] /Parent " + Builder::ref(note) + " >>");
    b.set(note, "<< /Type /Annot /Subtype /Text /Rect [250 650 270 670] /Contents (A note text) /Popup " +
                    Builder::ref(popup) + " >>");
    int content = b.addStream("", textContent({"Annotated page", "Highlighted words here."}));
    b.set(pages[0], "<< /Type /Page /Parent " + Builder::ref(pagesNode) + " /Resources << /Font << /F1 " +
                        Builder::ref(font) + " >> >> /Contents " + Builder::ref(content) + " /Annots [" +
                        Builder::ref(highlight) + " " + Builder::ref(link) + " " + Builder::ref(note) + " " +
                        Builder::ref(popup) + "] >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + Builder::ref(pagesNode) + " >>");
    return b.bytes(catalog, 0);
}

std::string hostileBoxesFile() {
    return plainFile({{textContent({"Empty crop box"}), "/CropBox [10 10 10 400]"},
                      {textContent({"Absurd boxes"}), "/MediaBox [0 0 1e30 1e30] /CropBox [0 0 -1e300 5]"},
                      {textContent({"Box of words"}), "/MediaBox [(a) 0 612 792] /CropBox [0 0 612]"},
                      {textContent({"Crop box inside"}), "/CropBox [100 100 300 400] /Rotate 45"}});
}

// Hostile files: each small, each costing a careless reader far more than its size.

// The content stream Flate-compressed, as writers store it.
std::string deflated(const std::string& data) {
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 9);
    out.resize(size);
    return out;
}

// One page whose content is the data, stored compressed; extra resources beside the font.
std::string onePageFile(const std::string& content, const std::string& resources = "") {
    Builder b;
    int pagesNode = b.reserve();
    int catalog = b.reserve();
    int font = addFont(b);
    int stream = b.addStream("/Filter /FlateDecode", deflated(content));
    int page = b.add("<< /Type /Page /Parent " + Builder::ref(pagesNode) + " /Resources << /Font << /F1 " +
                     Builder::ref(font) + " >> " + resources + " >> /Contents " + Builder::ref(stream) + " >>");
    b.set(pagesNode, "<< /Type /Pages /Kids [" + Builder::ref(page) + "] /Count 1 /MediaBox [0 0 612 792] >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + Builder::ref(pagesNode) + " >>");
    return b.bytes(catalog, 0);
}

// Pages of one line of text each, under a root node whose Kids and Count the shape writes (it may add
// nodes of its own between the root and the pages).
using TreeShape = std::function<std::pair<std::string, int64_t>(Builder&, const std::vector<int>& pages)>;

std::string treeFile(const std::vector<std::string>& lines, const TreeShape& shape) {
    Builder b;
    int pagesNode = b.reserve();
    int catalog = b.reserve();
    int font = addFont(b);
    std::vector<PageSpec> specs;
    for (const auto& line : lines) specs.push_back({textContent({line}), ""});
    auto [kids, count] = shape(b, addPages(b, pagesNode, font, specs));
    b.set(pagesNode, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
                         " /MediaBox [0 0 612 792] >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + Builder::ref(pagesNode) + " >>");
    return b.bytes(catalog, 0);
}

// Nodes over the page, each naming the one below `fanOut` times: fanOut^levels paths to one page.
std::string chainFile(const std::string& line, int levels, int fanOut) {
    return treeFile({line}, [&](Builder& b, const std::vector<int>& pages) {
        int below = pages[0];
        int64_t count = 1;
        for (int level = 0; level < levels; ++level) {
            std::string kids;
            for (int k = 0; k < fanOut; ++k) kids += Builder::ref(below) + " ";
            count *= fanOut;
            below = b.add("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
        }
        return std::pair{Builder::ref(below), count};
    });
}

// A root claiming 2^31 − 1 pages over one.
std::string claimedPagesFile() {
    return treeFile({"The only page"}, [](Builder&, const std::vector<int>& pages) {
        return std::pair{Builder::ref(pages[0]), int64_t(2147483647)};
    });
}

// One flat Kids array of 100,000 references to the first page, and the second page after them.
std::string repeatedKidsFile() {
    return treeFile({"Page one", "Page two"}, [](Builder&, const std::vector<int>& pages) {
        std::string kids;
        for (int i = 0; i < 100000; ++i) kids += Builder::ref(pages[0]) + " ";
        return std::pair{kids + Builder::ref(pages[1]), int64_t(100001)};
    });
}

// Forms that each draw the one below twice, 40 levels: 2^40 draws of a small square.
std::string nestedFormsFile() {
    Builder b;
    int pagesNode = b.reserve();
    int catalog = b.reserve();
    int font = addFont(b);
    int below = b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 1 rg 0 0 10 10 re f BT /F1 8 Tf (x) Tj ET");
    for (int level = 0; level < 40; ++level)
        below = b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /F1 " +
                                Builder::ref(font) + " >> /XObject << /X " + Builder::ref(below) + " >> >>",
                            "/X Do /X Do");
    int content = b.addStream("", "BT /F1 12 Tf 72 720 Td (Forms below) Tj ET /X Do");
    int page = b.add("<< /Type /Page /Parent " + Builder::ref(pagesNode) + " /Resources << /Font << /F1 " +
                     Builder::ref(font) + " >> /XObject << /X " + Builder::ref(below) + " >> >> /Contents " +
                     Builder::ref(content) + " >>");
    b.set(pagesNode, "<< /Type /Pages /Kids [" + Builder::ref(page) + "] /Count 1 /MediaBox [0 0 612 792] >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + Builder::ref(pagesNode) + " >>");
    return b.bytes(catalog, 0);
}

// Tiling patterns that each paint the next twice, every level's cells half the size of the one above, 30
// levels: the cells soon fall below a pixel, where the drawing device still composites every one.
std::string nestedPatternsFile() {
    Builder b;
    int pagesNode = b.reserve();
    int catalog = b.reserve();
    int font = addFont(b);
    const std::string tiling = "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1";
    int below = b.addStream(tiling + " /Resources << >>", "0 0 1 rg 0 0 0.5 0.5 re f");
    for (int level = 0; level < 30; ++level)
        below = b.addStream(tiling + " /Matrix [0.5 0 0 0.5 0 0] /Resources << /Pattern << /P " + Builder::ref(below) + " >> >>",
                            "/Pattern cs /P scn 0 0 1 1 re f /P scn 0 0 1 1 re f");
    int content = b.addStream("", "BT /F1 12 Tf 72 720 Td (Patterns below) Tj ET /Pattern cs /P scn 0 0 612 700 re f");
    int page = b.add("<< /Type /Page /Parent " + Builder::ref(pagesNode) + " /Resources << /Font << /F1 " +
                     Builder::ref(font) + " >> /Pattern << /P " + Builder::ref(below) + " >> >> /Contents " +
                     Builder::ref(content) + " >>");
    b.set(pagesNode, "<< /Type /Pages /Kids [" + Builder::ref(page) + "] /Count 1 /MediaBox [0 0 612 792] >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + Builder::ref(pagesNode) + " >>");
    return b.bytes(catalog, 0);
}

// `count` copies of `unit`, Flate-compressed as a stream, without holding them all at once.
std::string deflatedRepeats(const std::string& unit, size_t count) {
    std::string chunk;
    while (chunk.size() < (1u << 20)) chunk += unit;
    const size_t perChunk = chunk.size() / unit.size();
    z_stream z{};
    deflateInit(&z, 9);
    std::string out;
    char buffer[1 << 16];
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(perChunk, count - done);
        done += n;
        z.next_in = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_in = uInt(n * unit.size());
        const int flush = done == count ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

// A form whose content is 64 million operators that draw nothing ("1 w"), compressed twice into a few KB.
std::string formFloodFile() {
    Builder b;
    int pagesNode = b.reserve();
    int catalog = b.reserve();
    int font = addFont(b);
    int form = b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Filter [/FlateDecode /FlateDecode]",
                           deflated(deflatedRepeats("1 w\n", size_t(64) << 20)));
    int content = b.addStream("", "BT /F1 12 Tf 72 720 Td (A form below) Tj ET /X Do");
    int page = b.add("<< /Type /Page /Parent " + Builder::ref(pagesNode) + " /Resources << /Font << /F1 " +
                     Builder::ref(font) + " >> /XObject << /X " + Builder::ref(form) + " >> >> /Contents " +
                     Builder::ref(content) + " >>");
    b.set(pagesNode, "<< /Type /Pages /Kids [" + Builder::ref(page) + "] /Count 1 /MediaBox [0 0 612 792] >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + Builder::ref(pagesNode) + " >>");
    return b.bytes(catalog, 0);
}

// An inline RGB image of 60,000 × 60,000 pixels from a few bytes of data (the rest is padding): 10.8 GB
// decoded whole.
std::string hugeInlineImageFile() {
    std::string data = deflated(std::string(1000, '\0'));
    return onePageFile("BT /F1 12 Tf 72 720 Td (An image below) Tj ET q 612 0 0 600 0 0 cm "
                       "BI /W 60000 /H 60000 /BPC 8 /CS /RGB /F /Fl ID " + data + " EI Q");
}

// Text objects repeated, each showing `glyphsAShow` glyphs: `bytes` of content, compressed to a small file.
std::string textFloodFile(size_t bytes, size_t glyphsAShow) {
    std::string show = "BT /F1 1 Tf 10 10 Td (" + std::string(glyphsAShow, 'A') + ") Tj ET\n";
    std::string content;
    while (content.size() + show.size() < bytes) content += show;
    return onePageFile(content);
}

// Black rules across a letter page, 512 points long, of widths 4, 1, 0.5, 0.25 and 0 (the thinnest the device
// draws), at heights 700, 600, 500, 400 and 300.
std::string strokesFile() {
    std::string content = "0 0 0 RG";
    const std::pair<const char*, int> rules[] = {{"4", 700}, {"1", 600}, {"0.5", 500}, {"0.25", 400}, {"0", 300}};
    for (const auto& [width, y] : rules)
        content += std::string(" ") + width + " w 50 " + std::to_string(y) + " m 562 " + std::to_string(y) + " l S";
    return onePageFile(content);
}

// Four lines of CJK text, one per character collection, each in a font the file names but does not embed,
// as many CJK files do: the reader draws them in the system's CJK font. Lines at heights 700, 600, 500, 400.
std::string cjkTextFile() {
    struct Collection {
        const char* ordering;
        const char* encoding;
        const char* text;  // UTF-16BE, in hexadecimal
    };
    const Collection collections[] = {{"Japan1", "UniJIS-UCS2-H", "65E5672C8A9E"},  // 日本語
                                      {"Korea1", "UniKS-UCS2-H", "D55CAD6DC5B4"},   // 한국어
                                      {"GB1", "UniGB-UCS2-H", "4E2D658765875B57"},  // 中文文字
                                      {"CNS1", "UniCNS-UCS2-H", "7E414E2D6587"}};   // 繁中文
    Builder b;
    int pagesNode = b.reserve();
    int catalog = b.reserve();
    std::string fonts, content;
    int line = 0;
    for (const Collection& c : collections) {
        std::string name = std::string("Serif-") + c.ordering;
        int descriptor = b.add("<< /Type /FontDescriptor /FontName /" + name +
                               " /Flags 6 /FontBBox [0 -120 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120"
                               " /CapHeight 700 /StemV 80 >>");
        int cid = b.add("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /" + name +
                        " /CIDSystemInfo << /Registry (Adobe) /Ordering (" + c.ordering +
                        ") /Supplement 0 >> /FontDescriptor " + Builder::ref(descriptor) + " /DW 1000 >>");
        int font = b.add("<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /" + c.encoding +
                         " /DescendantFonts [" + Builder::ref(cid) + "] >>");
        fonts += " /C" + std::to_string(line) + " " + Builder::ref(font);
        content += "BT /C" + std::to_string(line) + " 48 Tf 72 " + std::to_string(700 - 100 * line) + " Td <" +
                   c.text + "> Tj ET\n";
        ++line;
    }
    int stream = b.addStream("", content);
    int page = b.add("<< /Type /Page /Parent " + Builder::ref(pagesNode) + " /Resources << /Font <<" + fonts +
                     " >> >> /Contents " + Builder::ref(stream) + " >>");
    b.set(pagesNode, "<< /Type /Pages /Kids [" + Builder::ref(page) + "] /Count 1 /MediaBox [0 0 612 792] >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + Builder::ref(pagesNode) + " >>");
    return b.bytes(catalog, 0);
}

std::string hugePageFile() {
    return plainFile({{"0 0 1 rg 0 0 14400 14400 re f", "/MediaBox [0 0 14400 14400]"}});
}

bool writeBytes(const std::string& path, const std::string& bytes, Ref<OBError>* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) return obSetError(error, OBError::fileError(errno ? errno : EIO, path, true));
    return true;
}

bool writeEncrypted(const std::string& plain, const std::string& path, std::string_view user, int permissions,
                    Ref<OBError>* error) {
    std::string staging = path + ".plain";
    if (!writeBytes(staging, plain, error)) return false;
    gfpdf_status st{};
    std::string u(user), o(GFPDFFixtureWriter::ownerPassword);
    bool done = gfpdf_save_encrypted(staging.c_str(), path.c_str(), u.c_str(), o.c_str(), permissions, &st);
    std::remove(staging.c_str());
    if (!done) return obSetError(error, OBError::make("GFPDFErrorDomain", 1, std::string_view(st.message)));
    return true;
}

// Permission bits of the format: print (3), modify (4), copy (5), annotate (6).
constexpr int kAllPermissions = 4 | 8 | 16 | 32;

}  // namespace

std::vector<std::string> GFPDFFixtureWriter::fixtureNames() {
    return {"outline",        "rotated",      "password",       "empty-password", "annotations",
            "hostile-boxes",  "huge-page",    "cut",            "pages-N",        "claimed-pages",
            "shared-kids",    "repeated-kids", "deep-tree",     "nested-forms",   "content-flood",
            "glyph-flood",    "nested-patterns", "huge-inline-image", "form-flood", "strokes",
            "cjk-text"};
}

bool GFPDFFixtureWriter::writeFixture(std::string_view name, const std::string& path, Ref<OBError>* error) {
    if (name == "outline") return writeBytes(path, outlineFile(), error);
    if (name == "rotated") return writeBytes(path, rotatedFile(), error);
    if (name == "annotations") return writeBytes(path, annotationsFile(), error);
    if (name == "hostile-boxes") return writeBytes(path, hostileBoxesFile(), error);
    if (name == "huge-page") return writeBytes(path, hugePageFile(), error);
    if (name == "strokes") return writeBytes(path, strokesFile(), error);
    if (name == "cjk-text") return writeBytes(path, cjkTextFile(), error);
    if (name == "claimed-pages") return writeBytes(path, claimedPagesFile(), error);
    // Each level names the level below twice, 20 levels: 2^20 pages of one page object, counted honestly.
    if (name == "shared-kids") return writeBytes(path, chainFile("A shared page", 20, 2), error);
    if (name == "repeated-kids") return writeBytes(path, repeatedKidsFile(), error);
    if (name == "deep-tree") return writeBytes(path, chainFile("A deep page", 100, 1), error);
    if (name == "nested-forms") return writeBytes(path, nestedFormsFile(), error);
    if (name == "nested-patterns") return writeBytes(path, nestedPatternsFile(), error);
    if (name == "huge-inline-image") return writeBytes(path, hugeInlineImageFile(), error);
    if (name == "form-flood") return writeBytes(path, formFloodFile(), error);
    // 28 MB of text operators in a file of about 125 KB.
    if (name == "content-flood") return writeBytes(path, textFloodFile(28'000'000, 4), error);
    // Within the content bound, but 1.2 million glyphs in long shows.
    if (name == "glyph-flood") return writeBytes(path, textFloodFile(1'250'000, 4000), error);
    if (name == "cut") {
        std::string whole = outlineFile();
        return writeBytes(path, whole.substr(0, whole.size() / 3), error);
    }
    if (name == "password") return writeEncrypted(textPagesFile(2, false), path, userPassword, kAllPermissions, error);
    if (name == "empty-password") return writeEncrypted(textPagesFile(2, false), path, "", 4, error);
    if (name.starts_with("pages-")) {
        int count = 0;
        auto digits = name.substr(6);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (ec == std::errc() && end == digits.data() + digits.size() && count > 0 && count <= 100000)
            return writeBytes(path, textPagesFile(count, true), error);
    }
    return obSetError(error, OBError::make("GFPDFErrorDomain", 1, "no such fixture: " + std::string(name)));
}
