// The text storage at textbook sizes (100 KB, 1 MB, 4 MB of short paragraphs with
// alternating character styles): 10,000 random edits of 1–16 units, each followed
// by a paragraph-style and a character-style query, against the same edits on a
// plain std::u16string (with a paragraph-start scan and a character read as its
// queries); and a word search against std::u16string::find. One run each; the
// counters give both times and their ratio.
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// Holds the same text twice, once in the storage and once as a plain string, and each edit must
// reach both or the comparison breaks. Members are destroyed in reverse order, so the storage goes
// before the stylesheet and context it was made with.
struct Fixture {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVWPStorage> storage;
    std::u16string plain;
};

std::u16string bookText(size_t units) {
    static const char16_t* words[] = {u"cell", u"membrane", u"the", u"of", u"nucleus", u"energy", u"and", u"protein"};
    // A fixed seed gives the same text on every run.
    std::mt19937 rng(7);
    std::u16string text;
    text.reserve(units + 64);
    size_t sinceBreak = 0;
    while (text.size() < units) {
        text += words[rng() % std::size(words)];
        // Every word counts as 8 whatever its length, so a break first becomes possible at the
        // eighth word (64 > 60), and then with a chance of one in four.
        sinceBreak += 8;
        text += (sinceBreak > 60 && rng() % 4 == 0) ? (sinceBreak = 0, u'\n') : u' ';
    }
    // The last word and separator may overshoot, so the text is cut to the exact length.
    text.resize(units);
    return text;
}

Fixture& fixture(size_t units) {
    // Kept for the whole process, one per size, so both benchmarks share a fixture and the edits
    // made by one are seen by the other. A std::map does not move its elements, so returned
    // references stay valid as sizes are added.
    static std::map<size_t, Fixture> made;
    auto [it, added] = made.try_emplace(units);
    Fixture& f = it->second;
    if (added) {
        f.plain = bookText(units);
        f.storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            f.context.get(), "", RVWPStorageKindBody, f.sheet.get());
        f.storage->replaceCharactersInRange_withU16String({0, 0}, f.plain);
        auto a = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(f.context.get(), "A", nullptr, false);
        auto b = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(f.context.get(), "B", nullptr, false);
        // Runs of 24 units alternate, beginning with B. The last is cut to fit: at 102,400 units
        // it starts at 102,384 and covers 16.
        for (uint64_t at = 0, i = 0; at < units; at += 24, ++i)
            f.storage->setCharacterStyle_range(i % 2 ? a.get() : b.get(), {at, std::min<uint64_t>(24, units - at)});
    }
    return f;
}

struct Edit {
    uint64_t at, remove;
    std::u16string insert;
    uint64_t query;
};

// Edits are drawn against a simulated length, so they are in range only when applied in order,
// once, to a text of exactly this many units.
std::vector<Edit> edits(size_t units, size_t count) {
    std::mt19937 rng(11);
    std::vector<Edit> out;
    uint64_t length = units;
    for (size_t i = 0; i < count; ++i) {
        Edit e;
        // The extra one allows an edit at the very end, which is an append.
        e.at = rng() % (length + 1);
        const uint64_t k = 1 + rng() % 16;
        // A removal that would run past the end becomes an insertion instead, so the subtraction
        // below cannot underflow.
        if (rng() % 2 && e.at + k <= length) {
            e.remove = k;
        } else {
            e.remove = 0;
            e.insert = std::u16string(size_t(k), u'x');
            if (rng() % 8 == 0) e.insert[0] = u'\n';
        }
        length = length - e.remove + e.insert.size();
        // Drawn from the length after the edit, since the queries run after it. An empty text
        // gives 0.
        e.query = length ? rng() % length : 0;
        out.push_back(std::move(e));
    }
    return out;
}

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void BM_RandomEditsWithStyleQueries(benchmark::State& state) {
    const size_t units = size_t(state.range(0));
    Fixture& f = fixture(units);
    const std::vector<Edit> list = edits(units, 10000);
    double storageTime = 0, plainTime = 0;
    uintptr_t sink = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (const Edit& e : list) {
            f.storage->replaceCharactersInRange_withU16String({e.at, e.remove}, e.insert);
            OBRange effective;
            // Adding the returned pointers to sink keeps the compiler from discarding the queries.
            sink += uintptr_t(f.storage->paragraphStyleAtCharIndex_effectiveRange(e.query, &effective).get());
            sink += uintptr_t(f.storage->characterStyleAtCharIndex_effectiveRange(e.query, &effective).get());
        }
        storageTime = seconds(start);
        start = Clock::now();
        for (const Edit& e : list) {
            f.plain.replace(size_t(e.at), size_t(e.remove), e.insert);
            // Scans back to the nearest break at or before the queried unit. In the first
            // paragraph it finds none and returns npos, which merely wraps in the unsigned sum.
            const size_t paragraph = f.plain.rfind(u'\n', size_t(e.query));
            sink += paragraph + (f.plain.empty() ? 0 : f.plain[size_t(e.query)]);
        }
        plainTime = seconds(start);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["storage_ms"] = storageTime * 1000;
    state.counters["u16string_ms"] = plainTime * 1000;
    // Above 1 means the storage took longer than the plain string.
    state.counters["ratio"] = storageTime / plainTime;
}

void BM_WordSearch(benchmark::State& state) {
    const size_t units = size_t(state.range(0));
    Fixture& f = fixture(units);
    const std::u16string word = u"mitochondrion";  // not in the text: every position is looked at
    double storageTime = 0, plainTime = 0;
    uint64_t sink = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // The whole current range is searched, including whatever edits the fixture has already
        // taken.
        sink += f.storage->rangeOfString_searchOptions_range("mitochondrion", 0, f.storage->range()).location;
        storageTime = seconds(start);
        start = Clock::now();
        sink += f.plain.find(word);
        plainTime = seconds(start);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["storage_ms"] = storageTime * 1000;
    state.counters["u16string_ms"] = plainTime * 1000;
    state.counters["ratio"] = storageTime / plainTime;
}

}  // namespace

// One iteration is required: the edits change the cached fixture, and a second pass would apply
// them to a text of another length. Sizes are in UTF-16 units.
BENCHMARK(BM_RandomEditsWithStyleQueries)->Arg(100 << 10)->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
// Registered second, so at each size it searches the text as the edits left it, the same in both
// copies.
BENCHMARK(BM_WordSearch)->Arg(100 << 10)->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
