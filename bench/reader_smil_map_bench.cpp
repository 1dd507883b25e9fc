// The read-aloud map of a book of 10,000 overlay elements across 500 pages, page by page as the
// engine reads it (each page's map asked twice, the second from the kept map), against a plain
// loop grouping the same records by page.

#include "bench/VynRatioReport.h"

#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/core/OBRegistry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kPages = 500;
constexpr int kElements = 10000;

struct Record : OBObject {
    int page = 0;
};

std::vector<Ref<Record>> records() {
    std::vector<Ref<Record>> all;
    for (int i = 0; i < kElements; ++i) {
        Ref<Record> r = adopt(new Record);
        r->page = i * kPages / kElements + 1;
        all.push_back(r);
    }
    return all;
}

// A reader whose pages hold the records, as a book's documents hold their overlay elements.
class MapReader : public FLBookViewController {
public:
    std::vector<std::vector<Record*>> pages;
    OBArray impl_prepare(OBRange range) {
        OBArray map;
        for (uint64_t page = range.location; page < range.end() && page <= pages.size(); ++page)
            for (Record* r : pages[page - 1])
                map.push_back(OBValue(OBDictionary{{"smil", OBValue(r)}, {"ordinal", OBValue(int64_t(page) - 1)}}));
        return map;
    }
};

void SmilMapOnPages(benchmark::State& state) {
    static bool once = [] {
        OBRegistry::shared().def<MapReader, FLBookViewController>("BenchMapReader").dispatched("_prepareSmilMapOn:", &MapReader::impl_prepare);
        return true;
    }();
    (void)once;
    auto all = records();
    Ref<MapReader> reader = FLBookViewController::makeWithBook<MapReader>(nullptr);
    reader->pages.resize(kPages);
    for (const Ref<Record>& r : all) reader->pages[size_t(r->page - 1)].push_back(r.get());
    size_t entries = 0;
    vynTimed(state, "SmilMapOnPages", [&] {
        entries = 0;
        for (uint64_t page = 1; page <= kPages; ++page) {
            entries += reader->smilMapOnPages({page, 1}).size();
            entries += reader->smilMapOnPages({page, 1}).size();
        }
        reader->dropSmilMap();
    });
    benchmark::DoNotOptimize(entries);
}

void PlainGroupByPage(benchmark::State& state) {
    auto all = records();
    size_t entries = 0;
    vynTimed(state, "PlainGroupByPage", [&] {
        std::vector<std::vector<std::pair<Record*, int64_t>>> byPage(kPages);
        for (const Ref<Record>& r : all) byPage[size_t(r->page - 1)].emplace_back(r.get(), r->page - 1);
        entries = 0;
        for (const auto& page : byPage) entries += 2 * page.size();
    });
    benchmark::DoNotOptimize(entries);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("SmilMapOnPages", "PlainGroupByPage");
}

}  // namespace

BENCHMARK(SmilMapOnPages)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainGroupByPage)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratios)->Iterations(1);
