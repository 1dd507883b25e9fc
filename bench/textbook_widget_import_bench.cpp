// The content load of the whole fixture's widget chapter scaled to 500 widgets (the second chapter's
// gallery, slide show, 3-D scene and viewport, 125 times) into its flow and paginated bodies through the
// textbook importer's widget readers, beside libxml2's text reader alone walking the same bytes in a
// plain loop. The last entry prints the ratio (load over walk).
#include "bench/VynBenchTextbookChapter.h"
#include "bench/VynRatioReport.h"

#include "app/import/textbook/PFQWTesting.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

namespace {

constexpr int kCopies = 125;  // four widgets each

std::string solidPNG(GFSize size, double red, double green, double blue) {
    OBData png = GFImage::makeByDrawing(size, 1, true, [&](GFContext& c) {
                     c.setFillColorRGBA(red, green, blue, 1);
                     c.fillRect({{0, 0}, size});
                 })->pngData();
    return std::string(reinterpret_cast<const char*>(png.bytes()), png.length());
}

const std::string& package() {
    static Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    static const std::string folder = [] {
        textbookfixture::Package p;
        p.chapters = {{"Genes", "OPS/genes.xhtml", {}, 1, textbookfixture::widgetChapterBodies(false, kCopies).second}};
        p.files = {{"OPS/images/red.png", solidPNG({400, 300}, 1, 0, 0)},
                   {"OPS/images/blue.png", solidPNG({400, 300}, 0, 0, 1)},
                   {"OPS/images/cell.png", solidPNG({40, 20}, 0, 0.6, 0)},
                   {"OPS/widgets/deck.key/index.apxl", "<deck/>"},
                   {"OPS/widgets/cell.dae", "<COLLADA/>"}};
        return textbookfixture::write(p, temp->path() + "/book.folians");
    }();
    return folder;
}

void ContentLoadWidgets(benchmark::State& state) { vynTimeTextbookContentLoad(state, package(), "ContentLoad", "OPS/genes.xhtml"); }

void TextReaderReadWidgets(benchmark::State& state) {
    const std::string text = vynFileBytes(package() + "/OPS/genes.xhtml");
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

BENCHMARK(ContentLoadWidgets)->Unit(benchmark::kMillisecond);
BENCHMARK(TextReaderReadWidgets)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratios)->Iterations(1);
