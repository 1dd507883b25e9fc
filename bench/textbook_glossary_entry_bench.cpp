// Every entry of a 1,000-entry glossary laid out on the entry canvas at the width of the glossary screen's
// definitions pager (a 1,366 × 1,024 tablet in landscape, the 320-point term list beside it, the screen's own
// measures), in the screen's order: the engine's pass makes the layout, the screen gives it its style provider,
// a second pass lays it out, and the frame is flushed. Beside it, Pango lays the same header and definition texts out in one column of the
// same width and the same size (the text engine's default paragraph style, 12 points) in a plain loop.
#include "app/textbook/glossary/layout/HXGlossaryLayoutTesting.h"
#include "bench/VynPangoPeer.h"
#include "bench/VynRatioReport.h"
#include "platform/ui/UXTransaction.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 1000;
constexpr double kFontSize = 12;
// The definitions pager beside the 320-point term list, and the screen's regular landscape measures for it:
// the spare width is (1046 - 90 - 824) / 2 = 66, so the column is 1046 - 2 × (45 + 66) = 824 points wide.
constexpr GFSize kPager{1366 - 320, 1024};
constexpr double kSpare = 66, kColumnMargin = 45 + kSpare, kColumnWidth = kPager.width - 2 * kColumnMargin;

struct EntryTexts {
    std::string header, definition;
};

// 20 to 80 words each, drawn with a fixed seed.
const std::vector<EntryTexts>& entryTexts() {
    static const std::vector<EntryTexts> all = [] {
        static const char* const words[] = {"cell",      "membrane", "protein", "gradient", "the",     "of",      "transport",
                                            "energy",    "and",      "nucleus", "water",    "across",  "osmosis", "diffusion",
                                            "a",         "which",    "moves",   "from",     "side",    "to",      "chloroplast",
                                            "synthesis", "light",    "is",      "in",       "carbon",  "oxygen",  "mitochondrion"};
        constexpr size_t kWords = sizeof(words) / sizeof(words[0]);
        std::mt19937 rng(26);
        auto text = [&] {
            std::string t;
            for (int w = 0, n = 20 + int(rng() % 61); w < n; ++w) {
                if (w) t += ' ';
                t += words[rng() % kWords];
            }
            t[0] = char(std::toupper(static_cast<unsigned char>(t[0])));
            return t + ".";
        };
        std::vector<EntryTexts> v;
        for (int i = 0; i < kEntries; ++i) {
            EntryTexts e;
            e.header = text();
            e.definition = text();
            v.push_back(std::move(e));
        }
        return v;
    }();
    return all;
}

// The glossary screen's answers for its pager in regular landscape.
Ref<THXGlossaryStyleProvider> pagerStyleProvider() {
    Ref<THXGlossaryStyleProvider> p = THXGlossaryStyleProvider::make();
    p->style = HXGlossaryEntryFloatingStyleBeside;
    p->viewFrame = {{0, 0}, kPager};
    p->contentSize = kPager;
    p->distances = {{HXGlossaryEntryDistanceColumnMargin, kColumnMargin},
                    {HXGlossaryEntryDistanceBottomPadding, 45},
                    {HXGlossaryEntryDistanceMinimumFooterHeight, 220},
                    {HXGlossaryEntryDistanceFloatingLeft, kSpare}};
    p->defaults = {{1, 35}, {2, 330}, {3, 50}, {4, 80}};
    p->margins = {{1, 45}, {2, 30}, {3, 71}, {4, 71}};
    p->footer = true;
    return p;
}

void EntriesLaidOutOnTheCanvas(benchmark::State& state) {
    std::vector<std::unique_ptr<THXGlossaryEntryCanvas>> entries;
    for (int i = 0; i < kEntries; ++i) {
        entries.push_back(std::make_unique<THXGlossaryEntryCanvas>("Term " + std::to_string(i)));
        entries.back()->fill(entryTexts()[i].header, entryTexts()[i].definition);
    }
    Ref<THXGlossaryStyleProvider> provider = pagerStyleProvider();
    double height = 0;
    vynTimed(state, "glossary entries", [&] {
        for (auto& entry : entries) {
            height += entry->show(provider.get())->geometry()->size().height;
            UXTransaction::flush();  // the frame each entry is shown in
        }
    });
    // The column really is the pager's: a wrong width would compare different work.
    if (entries.front()->frameOf(entries.front()->layout()->bodyLayout()).size.width != kColumnWidth)
        state.SkipWithError("the definition is not laid out at the pager's column width");
    // The texts' own heights, against Pango's lines below: the same texts wrapped the same.
    HXGlossaryEntryLayout* first = entries.front()->layout();
    state.counters["definition points"] = entries.front()->frameOf(first->bodyLayout()).size.height;
    benchmark::DoNotOptimize(height);
}

void EntriesLaidOutByPango(benchmark::State& state) {
    VynPangoColumn column(kColumnWidth, kFontSize);
    int lines = 0;
    vynTimed(state, "pango", [&] {
        for (const EntryTexts& e : entryTexts()) lines += column.layOut(e.header) + column.layOut(e.definition);
    });
    state.counters["definition lines"] = column.layOut(entryTexts().front().definition);
    benchmark::DoNotOptimize(lines);
    VynRatioReport::shared().compare("glossary entries", "pango");
}

}  // namespace

BENCHMARK(EntriesLaidOutOnTheCanvas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EntriesLaidOutByPango)->Unit(benchmark::kMillisecond)->Iterations(3);
