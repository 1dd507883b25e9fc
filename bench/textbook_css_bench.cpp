// The textbook's CSS engine on a generated 1 MB sheet (10,000 rules of classes,
// identifiers and descendants, page masters with slots): parsed into rule
// dictionaries beside the web engine's parser making a style sheet of the same
// text, and 10,000 element queries answered by a style cache of its rules.

#include "VynRatioReport.h"

#include "app/import/css/PFSPageCache.h"
#include "app/import/css/PFSStyleCache.h"
#include "app/import/css/PFSStyleParser.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/css/DOMCSSStyleSheet.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Generates one style sheet and uses it to time two parsers and a selector lookup. The text is
// built on the first call and kept, so the two parsers read identical bytes. The query entry
// parses it once as preparation, then times filling a style cache and asking it about selectors
// shaped to meet the generated rules. The closing entry compares the two parsers by the names
// their times were filed under; the query time stands alone.
const std::string& sheet() {
    static const std::string text = [] {
        std::string s;
        for (int i = 0; i < 10000; ++i) {
            const std::string n = std::to_string(i);
            // Four kinds of rule take turns, 2,500 of each: 4 gives ".c4", 5 gives "#id5", 6 gives
            // "div.s6 p.t6" and 7 gives "@page m7". The number in each name keeps selectors from
            // repeating.
            switch (i % 4) {
            // The remainder keeps the colour at three digits, 100 to 999, which is a valid short
            // hex colour: rule 896 gets #996 and rule 900 starts again at #100.
            case 0: s += ".c" + n + " { margin: 1px 2px; color: #" + std::to_string(100 + i % 900) + "; font-size: 1.2em; text-align: justify }\n"; break;
            case 1: s += "#id" + n + " { padding-left: 10%; font-family: 'Book Serif', serif; line-height: 1.4; margin-top: 6pt }\n"; break;
            case 2: s += "div.s" + n + " p.t" + n + " { text-indent: 1.5em; border: 1px solid rgb(1, 2, 3); font-weight: bold }\n"; break;
            default:
                s += "@page m" + n + " { width: 768px; height: 1004px; ::slot(a) { left: 48pt } ::slot(b) { top: 2in } "
                     "-folians-positioned-slots: a, f(b); }\n";
            }
        }
        return s;
    }();
    return text;
}

void BM_TextbookStyleParser(benchmark::State& state) {
    vynTimed(state, "textbook-css", [] {
        // The dictionaries and page cache are made inside the timed block, so every pass fills
        // empty ones instead of adding to the last pass's rules.
        PFSRuleDictionary rules;
        PFSFontDictionary fonts;
        Ref<PFSPageCache> pages = PFSPageCache::make();
        benchmark::DoNotOptimize(
            PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache(sheet().c_str(), rules, fonts, {}, pages.get()));
    });
    state.SetBytesProcessed(int64_t(state.iterations() * sheet().size()));
}

void BM_WebCSSParser(benchmark::State& state) {
    vynTimed(state, "web-css", [] { benchmark::DoNotOptimize(DOMCSSStyleSheet::makeWithText(sheet())); });
    state.SetBytesProcessed(int64_t(state.iterations() * sheet().size()));
}

void BM_TextbookStyleCacheQueries(benchmark::State& state) {
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    // Parsing happens before the timed block, so the figure below covers the cache alone.
    PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache(sheet().c_str(), rules, fonts, {}, nullptr);
    std::vector<Ref<PFSStyleSelector>> queries;
    // Query 6 stands for a p with class t6, class c6 and identifier id6 inside a div of class s6.
    // Whichever kind rule i is, its names are present in query i, except for page masters: query 7
    // finds no element rule of its own number.
    for (int i = 0; i < 10000; ++i) {
        Ref<PFSStyleSelector> q = PFSStyleSelector::makeWithParseOrder(0);
        PFSStyleSimpleSelector* div = q->addSimpleSelector();
        PFSSelectorAddElementName(div, "div");
        PFSSelectorAddClassName(div, "s" + std::to_string(i));
        PFSStyleSimpleSelector* p = q->addSimpleSelector();
        PFSSelectorAddElementName(p, "p");
        PFSSelectorAddClassName(p, "t" + std::to_string(i));
        PFSSelectorAddClassName(p, "c" + std::to_string(i));
        PFSSelectorAddIdentifier(p, "id" + std::to_string(i));
        // Freezing comes after the last name is added, since the selector is complete only then.
        q->freeze();
        queries.push_back(std::move(q));
    }
    vynTimed(state, "textbook-style-cache-10000-queries", [&] {
        // A new cache for each pass means no answer can be left over from the pass before. Loading
        // the rules into it is therefore part of the measured time, along with the 10,000 queries.
        Ref<PFSStyleCache> cache = PFSStyleCache::make();
        cache->addEntriesFromDictionary(&rules);
        for (const Ref<PFSStyleSelector>& q : queries) benchmark::DoNotOptimize(cache->createPropertySetWithSelector(q));
    });
}

void Ratios(benchmark::State& state) {
    // The empty loop is still required: the library expects each benchmark to run through its
    // state.
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("textbook-css", "web-css");
}

}  // namespace

BENCHMARK(BM_TextbookStyleParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebCSSParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextbookStyleCacheQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratios)->Iterations(1);
