#pragma once

// The tool's textbook tests: packages written with the importer's fixture builder, a tree's "textbook" drawn on a
// landscape tablet at scale 1, its drawing and its screen's JSON line read back.

#include "tools/ux-render/UXRenderToolTest.h"

#include "app/import/textbook/PFQWTesting.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class UXRenderTextbookTest : public UXRenderToolTest {
protected:
    using UXRenderToolTest::UXRenderToolTest;

    // A PNG of one colour (components 0 to 1), `width` by `height`.
    static std::string picture(double red, double green, double blue, int width = 40, int height = 30) {
        Ref<GFImage> image = GFImage::makeByDrawing({GFFloat(width), GFFloat(height)}, 1, true, [&](GFContext& c) {
            c.setFillColorRGBA(red, green, blue, 1);
            c.fillRect({{0, 0}, {GFFloat(width), GFFloat(height)}});
        });
        const OBData png = image->pngData();
        return std::string(reinterpret_cast<const char*>(png.bytes()), png.length());
    }
    // Each page of chapter N (from 1) is its tile picture filling the page's text area.
    static std::string pagesOf(size_t chapter, int pages) {
        std::string body;
        for (int i = 0; i < pages; ++i)
            body += "<p><img src=\"thumbs/c" + std::to_string(chapter) + "-tile.png\" width=\"944\" height=\"680\"/></p>";
        return body;
    }
    // Two chapters of two pages: "Red" and "Blue", their pages and thumbnails in their colours.
    std::string writeColourBook() {
        textbookfixture::Package p;
        p.title = "Colours";
        p.chapters = {{"Red", "OPS/red.xhtml", {}, 2, pagesOf(1, 2)}, {"Blue", "OPS/blue.xhtml", {}, 2, pagesOf(2, 2)}};
        p.pictures = {picture(1, 0, 0), picture(0, 0, 1)};
        return textbookfixture::write(p, at("Colours.folians"));
    }

    // "Plants": a chapter "Cells" of two pages and a glossary of three terms, each its own entry document (Water's
    // with a red picture), the guide naming the glossary.
    void writeGlossaryBook() {
        namespace fs = std::filesystem;
        textbookfixture::Package p;
        p.title = "Plants";
        p.chapters = {{"Cells", "OPS/cells.xhtml", {}, 2, "<p>Cells have walls.</p>"},
                      {"Glossary", "OPS/glossary.xhtml", {"Water", "Cell Wall", "Osmosis"}, 1, {}}};
        const fs::path folder = textbookfixture::write(p, at("Plants.folians"));
        // The glossary's terms point at their own entry documents, and the guide names the glossary.
        const std::vector<std::pair<std::string, std::string>> entries = {{"Water", "glossary/water.xhtml"},
                                                                          {"Cell Wall", "glossary/cell-wall.xhtml"},
                                                                          {"Osmosis", "glossary/osmosis.xhtml"}};
        std::string ncx = contents(folder / "OPS/toc.ncx");
        for (size_t i = 0; i < entries.size(); ++i) replace(ncx, "glossary.xhtml#s" + std::to_string(i + 1), entries[i].second);
        textbookfixture::writeFile(folder / "OPS/toc.ncx", ncx);
        std::string opf = contents(folder / "OPS/content.opf");
        replace(opf, "</package>", "<guide><reference type=\"glossary\" href=\"glossary.xhtml\"/></guide></package>");
        textbookfixture::writeFile(folder / "OPS/content.opf", opf);
        textbookfixture::writeFile(folder / "OPS/glossary/water.xhtml",
                                   glossaryEntryDocument("Water", "<p>A clear liquid that every living cell needs.</p><img src=\"pics/water.png\"/>"));
        textbookfixture::writeFile(folder / "OPS/glossary/pics/water.png", picture(1, 0, 0, 120, 90));
        textbookfixture::writeFile(folder / "OPS/glossary/cell-wall.xhtml", glossaryEntryDocument("Cell Wall", "<p>A stiff layer around a plant cell.</p>"));
        textbookfixture::writeFile(folder / "OPS/glossary/osmosis.xhtml",
                                   glossaryEntryDocument("Osmosis", "<p>Water moving across a membrane to where it is scarce.</p>"));
    }
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void replace(std::string& text, const std::string& what, const std::string& with) {
        const size_t at = text.find(what);
        if (at != std::string::npos) text.replace(at, what.size(), with);
    }
    static std::string glossaryEntryDocument(const std::string& term, const std::string& definition) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>" + term +
               "</title></head><body><dl><dt data-glossary=\"term\">" + term + "</dt><dd data-glossary=\"definition\">" + definition +
               "</dd></dl></body></html>\n";
    }

    // The tree's status, its drawing (a landscape tablet at scale 1) and its JSON line when it drew.
    int render(const std::string& textbook, const std::string& gestures = "") {
        std::ofstream(at("tree.json")) << R"({"textbook": )" << textbook << (gestures.empty() ? "" : R"(, "gestures": )" + gestures)
                                       << "}";
        image = nullptr;
        line = OBValue();
        const int status = run("--device tablet --landscape --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status != 0) return status;
        image = GFImage::makeWithContentsOfFile(at("out.png"));
        std::optional<OBData> out = OBData::dataWithContentsOfFile(at("stdout"));
        if (out) line = OBJSONSerialization::JSONObjectWithData_options_error(*out, 0, nullptr);
        return status;
    }
    // The screen reader's elements of the last run with --accessibility --json: the lines that carry a label.
    std::vector<OBValue> accessibilityElements() const {
        std::vector<OBValue> out;
        std::istringstream lines(read("stdout"));
        for (std::string text; std::getline(lines, text);) {
            const OBValue v = OBJSONSerialization::JSONObjectWithData_options_error(OBData(text.data(), text.size()), 0, nullptr);
            if (v.isDictionary() && v.dictionary().contains("label")) out.push_back(v);
        }
        return out;
    }
    bool isColour(double x, double y, int r, int g, int b) const {
        const GFPixel p = image->pixelAt(size_t(x), size_t(y));
        return std::abs(int(p.red) - r) < 40 && std::abs(int(p.green) - g) < 40 && std::abs(int(p.blue) - b) < 40;
    }
    // Dark pixels (text) in [x0, x1) × [y0, y1) of the drawing.
    int darkPixels(double x0, double y0, double x1, double y1) const {
        int dark = 0;
        for (size_t y = size_t(std::max(0.0, y0)); y < size_t(y1) && y < image->height(); ++y)
            for (size_t x = size_t(std::max(0.0, x0)); x < size_t(x1) && x < image->width(); ++x) {
                const GFPixel p = image->pixelAt(x, y);
                dark += (int(p.red) + int(p.green) + int(p.blue)) / 3 < 110;
            }
        return dark;
    }
    // A frame of the JSON line, [x, y, w, h], and its middle.
    static GFRect frameOf(const OBValue& v) {
        const OBArray& f = v.array();
        return {{f[0].doubleValue(), f[1].doubleValue()}, {f[2].doubleValue(), f[3].doubleValue()}};
    }
    static std::string tapAt(const OBValue& frame) {
        const GFRect r = frameOf(frame);
        return "{\"tap\": [" + std::to_string(r.origin.x + r.size.width / 2) + ", " + std::to_string(r.origin.y + r.size.height / 2) + "]}";
    }

    Ref<GFImage> image;
    OBValue line;
};
