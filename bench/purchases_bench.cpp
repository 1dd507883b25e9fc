// Parsing a purchase-history items response of 10,000 books: each listing item
// carries the entries the server reads (ids, title, author, store id, dates,
// flags, artwork address and token, a key/value container and a flavor).
#include "app/library/Purchases/FLPurchaseVLAPItem.h"
#include "app/library/Purchases/FLPurchaseVLAPParser.h"
#include "app/library/Purchases/FLVLAPTestBytes.h"
#include "platform/core/OBRuntime.h"

#include <benchmark/benchmark.h>


namespace {

using namespace fl_vlap_test;

std::string listingItem(uint32_t i) {
    const std::string flavor = entry("aeif", cat({entry("asfm", "epub"), entry("aefd", u32(i)),
                                                  entry("aeRp", "pricingParameter=RDL&productType=B&salableAdamId=" +
                                                                    std::to_string(1000000000 + i))}));
    return entry("mlit",
                 cat({entry("mikd", u8(2)), entry("miid", u32(i + 1)), entry("mper", u64(0x1234567800000000ull + i)),
                      entry("minm", "A book with the number " + std::to_string(i)),
                      entry("asar", "Author " + std::to_string(i % 500)), entry("asgn", "Fiction"),
                      entry("assn", "book with the number " + std::to_string(i)),
                      entry("aeSI", u64(1000000000ull + i)), entry("asdp", u32(1400000000 + i)),
                      entry("mihi", u8(i % 17 == 0)), entry("aeMK", u8(8)), entry("asdb", u8(0)),
                      entry("aeCR", "clean"),
                      entry("aeCa", "https://artwork.example.com/covers/" + std::to_string(i) + "/600x600.jpg"),
                      entry("aeCT", "token-" + std::to_string(i * 7919)), entry("aeto", u32(i)),
                      entry("mdcl", cat({entry("mdky", "com.orivane.melodex.publication-version"), entry("mdvl", "2.1"),
                                         entry("mdky", "com.orivane.melodex.page-progression"), entry("mdvl", "ltr")})),
                      entry("aefl", flavor)}));
}

const std::string& response() {
    static const std::string* bytes = [] {
        std::string items;
        for (uint32_t i = 0; i < 10000; ++i) items += listingItem(i);
        return new std::string(entry("adbs", cat({entry("mstt", u32(200)), entry("muty", u8(0)),
                                                  entry("mtco", u32(10000)), entry("mrco", u32(10000)),
                                                  entry("mlcl", items)})));
    }();
    return *bytes;
}

void BM_ParseTenThousandItems(benchmark::State& state) {
    const std::string& bytes = response();
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (auto _ : state) {
        OBValue parsed = FLPurchaseVLAPParser::decodeData(data, bytes.size());
        if (parsed["vlmp.listing"].count() != 10000) state.SkipWithError("the listing did not parse");
        benchmark::DoNotOptimize(parsed);
        // Freeing the records is the caller's cost, not the parse's.
        state.PauseTiming();
        parsed = OBValue();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["items/s"] = benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseTenThousandItems)->Unit(benchmark::kMillisecond);

}  // namespace

