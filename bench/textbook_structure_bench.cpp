// The structure read of a 500-chapter textbook package (5,000 navPoints, 5,000 manifest
// items) into a document root, beside libxml2's text reader walking the same package and
// navigation documents in a plain loop. The last entry prints the ratio (read over walk).
#include "bench/VynRatioReport.h"

#include "app/import/textbook/HXDocumentRoot+CFIImport.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <fstream>

namespace {

// Writes one synthetic package to a temporary folder on first use and hands its path to both
// measured bodies, so they work from the same files. One body reads the package into a document
// root; the other loads two of its XML files and counts their nodes. Each timing goes under a
// label that the closing entry compares, so that entry has to come after both.
const std::string& package() {
    static Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    static const std::string folder = [] {
        textbookfixture::Package p;
        p.chapters.clear();
        // Each chapter brings itself and nine sections, so 500 x 10 gives the 5,000 navigation
        // entries.
        for (int c = 0; c < 500; ++c) {
            textbookfixture::Chapter chapter{"Chapter " + std::to_string(c), "OPS/c" + std::to_string(c) + ".xhtml", {}, 2, {}};
            for (int s = 0; s < 9; ++s) chapter.sections.push_back("Section " + std::to_string(s));
            p.chapters.push_back(chapter);
        }
        // These are manifest entries alone; no image files are written here for them.
        for (int i = 0; i < 4500; ++i)
            p.extraManifest += "<item id=\"img" + std::to_string(i) + "\" href=\"images/i" + std::to_string(i) +
                               ".png\" media-type=\"image/png\"/>";
        return textbookfixture::write(p, temp->path() + "/book.folians");
    }();
    return folder;
}

std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void StructureRead500Chapters(benchmark::State& state) {
    const std::string& folder = package();
    bool read = true;
    vynTimed(state, "StructureRead", [&] {
        // A new context and root for each run, so no read lands in a root that is already filled.
        Ref<RVPObjectContext> context = RVPObjectContext::make();
        Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
        Ref<OBError> error;
        // After a failure the && skips the read in later runs, and the flag stays false for the
        // check below.
        read = read && hx_readStructureFromURL(root.get(), folder, &error);
    });
    if (!read) state.SkipWithError("the structure read failed");
}

void TextReaderWalk500Chapters(benchmark::State& state) {
    // Loaded ahead of the timed body, so the walk measures parsing without disk access.
    const std::string opf = bytes(package() + "/OPS/content.opf"), ncx = bytes(package() + "/OPS/toc.ncx");
    size_t nodes = 0;
    vynTimed(state, "TextReaderWalk", [&] {
        for (const std::string* text : {&opf, &ncx}) {
            xmlTextReaderPtr reader = xmlReaderForMemory(text->data(), int(text->size()), nullptr, nullptr, XML_PARSE_NONET);
            while (xmlTextReaderRead(reader) == 1) ++nodes;
            xmlFreeTextReader(reader);
        }
    });
    benchmark::DoNotOptimize(nodes);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    // Both names must match the labels given to vynTimed above.
    VynRatioReport::shared().compare("StructureRead", "TextReaderWalk");
}

}  // namespace

BENCHMARK(StructureRead500Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(TextReaderWalk500Chapters)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratios)->Iterations(1);
