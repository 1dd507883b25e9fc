// The textbook's element style loading and style mappers: a 2,000-paragraph
// chapter (each paragraph with classed runs) read with a 500-rule sheet, every
// element's CSS resolved and mapped to character and paragraph styles, beside
// libxml2's text reader walking the same bytes in a plain loop.

#include "VynRatioReport.h"

#include "app/import/styles/PFXStylesTesting.h"
#include "app/import/styles/PFXStylesheet.h"

#include <benchmark/benchmark.h>

#include <libxml/xmlreader.h>

#include <string>

namespace {

// Generates a stylesheet and a chapter whose class names share one numbering, each built once and
// kept for the run. The styled read puts the sheet into a reader state and then reads the document
// with that state, while the peer steps through the chapter's nodes and never sees the sheet. The
// two timings meet in the last entry by their labels.
const std::string& sheet() {
    static const std::string text = [] {
        std::string s;
        for (int i = 0; i < 500; ++i) {
            const std::string n = std::to_string(i);
            // The remainder picks the selector kind, so each number has one rule: 6 % 5 is 1,
            // which gives span.k6 and no p.c6 or em.e6.
            switch (i % 5) {
            case 0: s += "p.c" + n + " { margin-top: 4pt; text-indent: 1.5em; line-height: 1.3 }\n"; break;
            // Here i runs from 1 to 496, so the colour is 101 to 596, always three digits and a
            // valid short hex form.
            case 1: s += "span.k" + n + " { color: #" + std::to_string(100 + i) + "; font-weight: bold }\n"; break;
            case 2: s += "div.s" + n + " p { text-align: justify; font-size: 1.1em }\n"; break;
            case 3: s += "#id" + n + " { background-color: teal }\n"; break;
            default: s += "em.e" + n + " { text-decoration: underline; letter-spacing: 1pt }\n";
            }
        }
        return s;
    }();
    return text;
}

const std::string& chapter() {
    static const std::string text = [] {
        std::string body;
        for (int i = 0; i < 2000; ++i) {
            // Class numbers wrap at 500 but ids do not: paragraph 506 has class c6 and id506.
            const std::string n = std::to_string(i % 500);
            // Opens a new div every 100 paragraphs, 20 in all. The first has none to close before
            // it, and the last is closed after the loop.
            if (i % 100 == 0) body += i ? "</div><div class=\"s" + n + "\">" : "<div class=\"s" + n + "\">";
            body += "<p class=\"c" + n + "\" id=\"id" + std::to_string(i) + "\">Paragraph " + std::to_string(i) +
                    " has <span class=\"k" + n + "\">a classed run</span> and <em class=\"e" + n +
                    "\">an emphasis</em> among its plain words.</p>\n";
        }
        return pfxtest::xhtml(body + "</div>");
    }();
    return text;
}

void BM_StyledRead(benchmark::State& state) {
    vynTimed(state, "styled-read", [] {
        pfxtest::HtmlRead read(chapter());
        // The sheet goes into the state before the document is read with it, so its rules are
        // present when styles are resolved.
        PFXStylesheet::readStylesheetFromStyleNodeContents_sourceURL_readerState(sheet(), "OPS/c.xhtml", read.state.get());
        benchmark::DoNotOptimize(pfxstyles::StyledDocument::shared()->readWithState(read.state.get()));
    });
}

void BM_LibxmlTextReader(benchmark::State& state) {
    vynTimed(state, "xml-text-reader", [] {
        xmlTextReaderPtr reader = xmlReaderForMemory(chapter().data(), int(chapter().size()), "c.xhtml", nullptr, 0);
        int nodes = 0;
        while (xmlTextReaderRead(reader) == 1) ++nodes;
        xmlFreeTextReader(reader);
        benchmark::DoNotOptimize(nodes);
    });
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("styled-read", "xml-text-reader");
}

}  // namespace

BENCHMARK(BM_StyledRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibxmlTextReader)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratios)->Iterations(1);
