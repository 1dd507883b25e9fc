// The text index at the size of a long book: 5 MB of text in 1,000 units
// indexed, then 1,000 candidate queries answered, half of them pieces of the
// text and half words it does not hold. Peak memory is the process's resident
// high-water mark; the index's own share is the resident growth while it is built.
#include "app/mediacore/base/VXGetMemoryStatistics.h"
#include "app/mediacore/text/VXTextIndex.h"
#include "platform/core/OBRuntime.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>


namespace {

constexpr size_t kTextBytes = 5 << 20;
constexpr size_t kUnits = 1000;
constexpr size_t kQueries = 1000;

struct Corpus {
    std::vector<std::string> ids, texts;
    std::vector<std::string> queries;
};

// Book-like text: a vocabulary of made-up words used with a skewed frequency,
// sentences, and an accented word now and then.
std::string word(std::mt19937& rng) {
    static const char* syllables[] = {"ka", "lo", "mi", "ter", "an", "sel", "vor", "ne", "dri", "qua", "zé", "ül", "or", "ith", "bes"};
    std::string w;
    size_t n = 1 + rng() % 4;
    for (size_t i = 0; i < n; ++i) w += syllables[rng() % std::size(syllables)];
    return w;
}

const Corpus& corpus() {
    static const Corpus c = [] {
        Corpus c;
        std::mt19937 rng(2026);
        std::vector<std::string> vocabulary;
        for (int i = 0; i < 20000; ++i) vocabulary.push_back(word(rng));
        std::geometric_distribution<size_t> pick(0.002);
        size_t perUnit = kTextBytes / kUnits;
        for (size_t u = 0; u < kUnits; ++u) {
            std::string text;
            while (text.size() < perUnit) {
                text += vocabulary[pick(rng) % vocabulary.size()];
                text += (rng() % 12 == 0) ? ".\n" : " ";
            }
            c.ids.push_back("chapter-" + std::to_string(u));
            c.texts.push_back(std::move(text));
        }
        for (size_t q = 0; q < kQueries; ++q) {
            if (q % 2 == 0) {
                const std::string& t = c.texts[rng() % kUnits];
                size_t at = rng() % (t.size() - 24);
                while (at > 0 && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80) --at;
                c.queries.push_back(t.substr(at, 8 + rng() % 12));
            } else {
                c.queries.push_back(word(rng) + "x" + word(rng));
            }
        }
        return c;
    }();
    return c;
}

uint64_t resident() {
    uint64_t r = 0;
    VXGetMemoryStatistics(nullptr, &r, nullptr, nullptr);
    return r;
}

double peakResidentMB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

Ref<VXTextIndex> build(int32_t caseRule, bool synchronously) {
    const Corpus& c = corpus();
    auto index = VXTextIndex::makeWithCaseRule(caseRule);
    for (size_t u = 0; u < kUnits; ++u) index->indexTextUnit_withIdentifier_indexSynchronously(c.texts[u], c.ids[u], synchronously);
    index->closeIndex();
    return index;
}

void BM_IndexFiveMegabytes(benchmark::State& state) {
    corpus();
    bool synchronously = state.range(0) != 0;
    uint64_t growth = 0;
    for (auto _ : state) {
        uint64_t before = resident();
        auto index = build(1, synchronously);
        growth = resident() - before;
        benchmark::DoNotOptimize(index->textUnitCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kTextBytes));
    state.counters["index_resident_MB"] = double(growth) / (1 << 20);
    state.counters["peak_resident_MB"] = peakResidentMB();
}
BENCHMARK(BM_IndexFiveMegabytes)->Arg(1)->Arg(0)->ArgName("sync")->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ThousandCandidateQueries(benchmark::State& state) {
    const Corpus& c = corpus();
    auto index = build(int32_t(state.range(0)), true);
    size_t candidates = 0;
    for (auto _ : state) {
        candidates = 0;
        for (const std::string& q : c.queries) candidates += index->candidateIdentifiersForStringQuery(q).size();
    }
    state.counters["queries"] = double(kQueries);
    state.counters["mean_candidates"] = double(candidates) / kQueries;
    state.counters["peak_resident_MB"] = peakResidentMB();
}
BENCHMARK(BM_ThousandCandidateQueries)->Arg(0)->Arg(1)->Arg(7)->ArgName("caseRule")->Unit(benchmark::kMillisecond);

}  // namespace
