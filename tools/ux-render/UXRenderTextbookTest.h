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
#include <fstream>
#include <string>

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
