// The glossary's letter index of 5,000 terms built whole and then filtered by a typed prefix, against a plain
// loop doing the same on the same strings: normalize, bucket by first letter, sort each bucket by term with the
// same localized comparison, record each term's place, and keep the terms with a word starting with the prefix.
#include "app/textbook/glossary/HXGlossaryIndex.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/glossary/OBString+HXGlossaryAdditions.h"
#include "bench/VynRatioReport.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringCompare.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kTerms = 5000;
const std::string kPrefix = "ce";

// The list is built on first use from a fixed seed and stays allocated until the process ends, so
// pointers into it remain valid. A term has one to three words of three syllables, then its own
// number, which keeps the 5,000 strings distinct.
const std::vector<std::string>& terms() {
    static const std::vector<std::string>* all = [] {
        auto* v = new std::vector<std::string>;
        const char* syllables[] = {"ce", "wa", "ter", "lu", "lo", "se", "mi", "to", "chon", "dri", "a", "pho", "syn", "the", "sis", "3"};
        std::mt19937 rng(11);
        for (int i = 0; i < kTerms; ++i) {
            std::string term;
            const int words = 1 + int(rng() % 3);
            for (int w = 0; w < words; ++w) {
                if (w) term += ' ';
                for (int s = 0; s < 3; ++s) term += syllables[rng() % 16];
            }
            // About half the terms get a capital, so bucketing and sorting have to ignore case. A
            // term starting with "3" passes through toupper unchanged and gives a bucket that is
            // not a letter.
            if (rng() % 2) term[0] = char(std::toupper(static_cast<unsigned char>(term[0])));
            v->push_back(term + " " + std::to_string(i));
        }
        return v;
    }();
    return *all;
}

void BM_GlossaryIndex(benchmark::State& state) {
    OBLocale::setCurrentLocaleIdentifier("en_US");
    HXGlossaryTestBook book;
    // The book is filled outside the timed block, so the figure covers building the two indexes
    // and not loading the glossary.
    for (size_t i = 0; i < terms().size(); ++i) book.add("/OPS/glossary/" + std::to_string(i) + ".xhtml", terms()[i]);
    uint64_t listed = 0;
    vynTimed(state, "glossary index", [&] {
        listed += HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(book.glossary(), nullptr)->numberOfEntries();
        listed += HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(book.glossary(), &kPrefix)->numberOfEntries();
    });
    benchmark::DoNotOptimize(listed);
}

// Buckets by first letter, each sorted by term, and every kept term's place in the whole list.
uint64_t plainIndex(const std::vector<const std::string*>& kept, const std::vector<std::string>& normalized,
                    const std::vector<size_t>& which) {
    // An ordered map, because places are numbered straight through the buckets in title order.
    std::map<std::string, std::vector<size_t>> buckets;
    for (size_t k = 0; k < kept.size(); ++k) {
        const std::u16string first = obUTF16String(normalized[which[k]]).substr(0, 1);
        // A row is a position in kept, not a term number: if the first kept term is term 7, k is 0
        // and which[0] is 7, the index into normalized.
        buckets[obUppercaseString(obUTF8String(first))].push_back(k);
    }
    std::unordered_map<const std::string*, uint64_t> places;
    for (auto& [title, rows] : buckets) {
        std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
            return obLocalizedCaseInsensitiveCompare(*kept[a], *kept[b]) == OBOrderedAscending;
        });
        // The size is read before the insertion, so places count 0, 1, 2 and on across buckets.
        // The keys are distinct pointers, so the final size equals kept.size().
        for (size_t row : rows) places.emplace(kept[row], places.size());
    }
    return places.size();
}

void BM_PlainLoop(benchmark::State& state) {
    OBLocale::setCurrentLocaleIdentifier("en_US");
    std::vector<std::string> normalized;
    for (const std::string& t : terms()) normalized.push_back(normalizedStringForSearch(t));
    uint64_t listed = 0;
    vynTimed(state, "plain loop", [&] {
        std::vector<const std::string*> all, filtered;
        std::vector<size_t> allWhich, filteredWhich;
        const std::string prefix = normalizedStringForSearch(kPrefix);
        for (size_t i = 0; i < terms().size(); ++i) {
            all.push_back(&terms()[i]);
            allWhich.push_back(i);
            const std::string& n = normalized[i];
            bool match = n.starts_with(prefix);
            // Tries the start of each later word until one matches. With prefix "ce", "lo cewa 12"
            // fails at 0, then matches after the space at 2; "luce 5" fails at both starts and is
            // left out.
            for (size_t space = n.find(' '); !match && space != std::string::npos; space = n.find(' ', space + 1))
                match = std::string_view(n).substr(space + 1).starts_with(prefix);
            if (!match) continue;
            filtered.push_back(&terms()[i]);
            filteredWhich.push_back(i);
        }
        // One run adds 5,000 for the whole list plus the number of matching terms.
        listed += plainIndex(all, normalized, allWhich) + plainIndex(filtered, normalized, filteredWhich);
    });
    benchmark::DoNotOptimize(listed);
    VynRatioReport::shared().compare("glossary index", "plain loop");
}

}  // namespace

BENCHMARK(BM_GlossaryIndex)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Iterations(3)->Unit(benchmark::kMillisecond);
