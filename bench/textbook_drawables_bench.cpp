// The content load of a chapter of 500 inline pictures, 100 tables of 20 × 10 cells and 50 SVG
// groups into its flow and paginated bodies through the textbook importer's readers, beside
// libxml2's text reader alone walking the same bytes in a plain loop. The last entry prints the
// ratio (load over walk).
#include "bench/VynBenchTextbookChapter.h"
#include "bench/VynRatioReport.h"

#include "app/import/textbook/PFQWTesting.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <filesystem>
#include <vector>

namespace {

// Builds a chapter heavy in pictures, tables and vector groups, writes it as a package with one
// real image file, and times the importer's load against a bare libxml2 walk. The body is
// generated once, when the package is first asked for, and both timed entries then use that
// folder. The ratio entry depends on the two names they file their times under, so it is
// registered after them.
std::string chapterBody() {
    std::string body;
    auto table = [&] {
        body += "<table>";
        for (int r = 0; r < 20; ++r) {
            body += "<tr>";
            for (int c = 0; c < 10; ++c) body += "<td>r" + std::to_string(r) + "c" + std::to_string(c) + "</td>";
            body += "</tr>";
        }
        body += "</table>\n";
    };
    auto group = [&](int i) {
        // The shift runs from 0 to 6, so neighbouring groups differ: group 9 moves by 2 and group
        // 19 by 5. The drawing reaches x 116 at most and stays inside the 120-wide view box.
        body += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"80\" viewBox=\"0 0 120 80\"><g transform=\"translate(" + std::to_string(i % 7) +
                ", 2)\"><rect x=\"0\" y=\"0\" width=\"50\" height=\"30\" style=\"fill: #3366cc\"/>"
                "<path d=\"M 60 0 L 110 0 L 110 30 Z\" style=\"fill: #cc6633; stroke: #000000\"/></g></svg>\n";
    };
    for (int i = 0; i < 500; ++i) {
        body += "<p>Figure " + std::to_string(i) + " <img src=\"images/f.png\" width=\"40\" height=\"30\"/> sits in the text.</p>\n";
        // Tables follow figures 4, 9, 14 and so on, 100 in all. Groups follow figures 9, 19, 29
        // and so on, 50 in all, each directly after a table.
        if (i % 5 == 4) table();
        if (i % 10 == 9) group(i);
    }
    return body;
}

const std::string& package() {
    static Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    static const std::string folder = [] {
        textbookfixture::Package p = textbookfixture::contentPackage();
        p.chapters[0].body = chapterBody();
        // The package is written first because the picture goes into the folder it returns, beside
        // the chapter, where the relative path "images/f.png" leads.
        const std::string written = textbookfixture::write(p, temp->path() + "/book.folians");
        std::filesystem::create_directories(written + "/OPS/images");
        // Four bytes a pixel make 4,800 bytes in rows of 160. The size matches the width and
        // height in the markup, and all 500 figures share this one file.
        const std::vector<uint8_t> pixels(40 * 30 * 4, 0x80);
        GFImage::makeWithPixels(40, 30, GFBitmapFormat::RGBA, pixels.data(), 40 * 4)
            ->writeToFile(written + "/OPS/images/f.png", GFImageFileType::PNG);
        return written;
    }();
    return folder;
}

void ContentLoadDrawables(benchmark::State& state) {
    vynTimeTextbookContentLoad(state, package(), "ContentLoad", "OPS/cells.xhtml");
}

void TextReaderReadDrawables(benchmark::State& state) {
    const std::string text = vynFileBytes(package() + "/OPS/cells.xhtml");
    int64_t nodes = 0;
    vynTimed(state, "TextReaderRead", [&] {
        xmlTextReaderPtr reader = xmlReaderForMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        while (xmlTextReaderRead(reader) == 1) ++nodes;
        xmlFreeTextReader(reader);
    });
    benchmark::DoNotOptimize(nodes);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("ContentLoad", "TextReaderRead");
}

}  // namespace

BENCHMARK(ContentLoadDrawables)->Unit(benchmark::kMillisecond);
BENCHMARK(TextReaderReadDrawables)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratios)->Iterations(1);
