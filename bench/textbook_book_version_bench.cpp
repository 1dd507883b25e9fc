// 100,000 package versions (mostly well formed, some not) parsed as HXBookVersion and each
// compared with the one before, against a plain std::from_chars loop splitting and comparing
// the same strings, one run each.
#include "app/textbook/model/HXBookVersion.h"
#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <random>
#include <string>
#include <vector>

namespace {

// Times two ways of parsing the same version strings and comparing each with the one before. Both
// read the list from versions(), made once from a fixed seed, and both count how many are newer.
// The from_chars benchmark prints the ratio, so it is registered second.
constexpr int kVersions = 100000;

// Allocated once and never freed, so the reference stays valid until the process ends.
const std::vector<std::string>& versions() {
    static const std::vector<std::string>* all = [] {
        auto* v = new std::vector<std::string>;
        std::mt19937 rng(7);
        for (int i = 0; i < kVersions; ++i) {
            // About 40% have three parts, 30% two, 10% one, 10% end in ".x" and 10% are empty.
            const unsigned kind = rng() % 10;
            const std::string a = std::to_string(rng() % 20), b = std::to_string(rng() % 100), c = std::to_string(rng() % 1000);
            if (kind < 4) v->push_back(a + "." + b + "." + c);
            else if (kind < 7) v->push_back(a + "." + b);
            else if (kind < 8) v->push_back(a);
            else if (kind < 9) v->push_back(a + ".x");
            else v->push_back("");
        }
        return v;
    }();
    return *all;
}

void BM_BookVersions(benchmark::State& state) {
    const auto& strings = versions();
    uint64_t newer = 0;
    vynTimed(state, "book versions", [&] {
        // The first string has no predecessor, so it is compared with the unversioned value.
        Ref<HXBookVersion> previous = HXBookVersion::unversionedBookVersion();
        for (const std::string& text : strings) {
            Ref<HXBookVersion> version = HXBookVersion::bookVersionWithVersionString(text);
            newer += version->isStrictlyNewerThanBookVersion(previous.get());
            previous = std::move(version);
        }
    });
    benchmark::DoNotOptimize(newer);
}

// The same work without objects: split at ".", read each piece, compare the triples.
void BM_FromChars(benchmark::State& state) {
    const auto& strings = versions();
    uint64_t newer = 0;
    vynTimed(state, "from_chars", [&] {
        std::array<uint64_t, 3> previous{};
        for (const std::string& text : strings) {
            // Starts at zero, so missing parts count as 0: "3.7" becomes {3, 7, 0} and an empty
            // string {0, 0, 0}.
            std::array<uint64_t, 3> numbers{};
            const char* p = text.data();
            const char* end = p + text.size();
            for (size_t i = 0; i < 3 && p < end; ++i) {
                auto [stop, error] = std::from_chars(p, end, numbers[i]);
                (void)error;
                // For "3.x" the second read stops at once on "x", leaves its number 0 and ends the
                // loop: {3, 0, 0}. The bound is tested before stop is read.
                p = stop < end && *stop == '.' ? stop + 1 : end;
            }
            // Arrays compare from the first element on, so {3, 10, 0} is newer than {3, 9, 500}.
            newer += numbers > previous;
            previous = numbers;
        }
    });
    benchmark::DoNotOptimize(newer);
    VynRatioReport::shared().compare("book versions", "from_chars");
}

}  // namespace

BENCHMARK(BM_BookVersions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromChars)->Iterations(1)->Unit(benchmark::kMillisecond);
