// The content load of a 2 MB chapter (5,000 paragraphs with runs and links) into its flow
// and paginated bodies, beside libxml2's text reader walking the same bytes and appending
// their text to a UTF-16 string in a plain loop. The last entry prints the ratio (load over walk).
#include "bench/VynBenchTextbookChapter.h"
#include "bench/VynRatioReport.h"

#include "app/import/textbook/PFQWTesting.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>


namespace {

// Builds a one-chapter package and times two ways of reading it. Both timed entries get the folder
// from here, so it is written on the first call and shared from then on, and they work on the same
// cells.xhtml. Each files its time under a name, and the ratio entry looks those two names up, so
// it has to run after them.
const std::string& package() {
    static Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    static const std::string folder = [] {
        textbookfixture::Package p = textbookfixture::contentPackage();
        std::string body;
        // Each link points to the paragraph at half its own number, so p7 links to p3 and p0 to
        // itself; every target exists.
        for (int i = 0; i < 5000; ++i)
            body += "<p id=\"p" + std::to_string(i) + "\">Paragraph " + std::to_string(i) +
                    " holds <b>bold <i>and italic</i></b> words, a <a href=\"#p" + std::to_string(i / 2) +
                    "\">link back</a> and <span>a run</span> of plain text that goes on for a while to make the "
                    "chapter as long as a real one, with more words after the runs than before them here, and a last "
                    "sentence that brings every paragraph to about four hundred bytes of markup and text.</p>\n";
        p.chapters[0].body = body;
        return textbookfixture::write(p, temp->path() + "/book.folians");
    }();
    return folder;
}

void ContentLoad2MB(benchmark::State& state) {
    vynTimeTextbookContentLoad(state, package(), "ContentLoad", "OPS/cells.xhtml");
}

void TextReaderWalk2MB(benchmark::State& state) {
    const std::string text = vynFileBytes(package() + "/OPS/cells.xhtml");
    size_t length = 0;
    vynTimed(state, "TextReaderWalk", [&] {
        std::u16string out;
        xmlTextReaderPtr reader = xmlReaderForMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        while (xmlTextReaderRead(reader) == 1) {
            const int type = xmlTextReaderNodeType(reader);
            // The newline between two paragraphs arrives as significant whitespace, not as text,
            // so both types are needed to gather the chapter's characters.
            if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)
                out += obUTF16String(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)));
        }
        xmlFreeTextReader(reader);
        length += out.size();
    });
    // Using the summed length keeps the compiler from dropping the string building as dead work.
    benchmark::DoNotOptimize(length);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("ContentLoad", "TextReaderWalk");
}

}  // namespace

BENCHMARK(ContentLoad2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(TextReaderWalk2MB)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order registered, so this one stays last.
BENCHMARK(Ratios)->Iterations(1);
