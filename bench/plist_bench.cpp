// Binary property-list write and read of a document of about 1 MB: a library
// of book records (strings, integers, reals, dates, booleans, small data and
// tag arrays), with the repeated authors and tags the writer stores once.
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <benchmark/benchmark.h>


namespace {

OBValue library(int books) {
    static const char* const authors[] = {"Ada Lindqvist", "Bruno Okafor", "Chiara Ruiz", "Dai Wen", "Émile Roux"};
    static const char* const tags[] = {"fiction", "history", "science", "poetry", "travel", "art"};
    OBArray records;
    for (int i = 0; i < books; ++i) {
        uint8_t digest[16];
        for (int b = 0; b < 16; ++b) digest[b] = uint8_t(i * 31 + b);
        records.push_back(OBValue::dictionary({
            {"title", "A book with the number " + std::to_string(i)},
            {"author", authors[i % 5]},
            {"storeID", int64_t(1000000000) + i},
            {"fileSize", int64_t(i) * 4096},
            {"progress", double(i % 1000) / 1000.0},
            {"purchased", OBDate::withTimeIntervalSinceReferenceDate(400000000.0 + i * 60)},
            {"isSample", i % 7 == 0},
            {"digest", OBData(digest, sizeof digest)},
            {"tags", OBValue::array({tags[i % 6], tags[(i / 6) % 6]})},
        }));
    }
    return OBValue::dictionary({{"Books", OBValue(std::move(records))}, {"Generation", 12}});
}

// The document at the size asked for, built once.
const OBValue& document() {
    static const OBValue* doc = new OBValue(library(9500));
    return *doc;
}

OBData encoded() {
    return *OBPropertyListSerialization::dataWithPropertyList_format_options_error(document(),
                                                                                 OBPropertyListBinaryFormat_v1_0, 0, nullptr);
}

void BinaryPlistWrite(benchmark::State& state) {
    const OBValue& doc = document();
    size_t size = 0;
    for (auto _ : state) {
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(doc, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
        size = data->length();
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.counters["bytes"] = double(size);
}
BENCHMARK(BinaryPlistWrite)->Unit(benchmark::kMillisecond);

void BinaryPlistRead(benchmark::State& state) {
    OBData data = encoded();
    for (auto _ : state) {
        OBValue v = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.length()));
    state.counters["bytes"] = double(data.length());
}
BENCHMARK(BinaryPlistRead)->Unit(benchmark::kMillisecond);

}  // namespace

