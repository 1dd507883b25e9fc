// The key store's parameter dictionaries beside a Debian DER reader, in one run:
// 10,000 dictionaries of 16 pairs encoded and read back by key, and `openssl
// asn1parse` walking the same bytes. The ratio is printed when the run ends.
#include "bench/VynQuietCommand.h"
#include "bench/VynRatioReport.h"
#include "vendord/accounts/keystore/oks_params.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Both benchmarks work on the same bytes, since encodeOne gives equal output for equal n and the
// names from keys() do not change. The first times the encoding and the lookups in readBack; the
// second joins the encoded dictionaries into one file beforehand and times a run of the openssl
// command over it.
constexpr int kDictionaries = 10000, kPairs = 16;

std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (int i = 0; i < kPairs; ++i) out.push_back(oks_key("key-" + std::to_string(i)));
    return out;
}

// One dictionary: integers, data and strings under 16 keys.
std::vector<uint8_t> encodeOne(const std::vector<std::string>& names, int n) {
    oks_params list;
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < kPairs; ++i) {
        const auto* key = reinterpret_cast<const uint8_t*>(names[size_t(i)].data());
        // The kinds go round by i % 3, giving six integers, five data values and five strings. The
        // integers differ by dictionary: n = 2 and i = 3 give 2003.
        if (i % 3 == 0) oks_params_add_integer(&list, key, int64_t(n) * 1000 + i);
        else if (i % 3 == 1) oks_params_add_data(&list, key, data, sizeof data);
        else oks_params_add_string(&list, key, "value");
    }
    uint8_t* bytes = nullptr;
    size_t size = 0;
    // The encoder's buffer is released with std::free, separately from the list, so the bytes are
    // copied out first.
    if (oks_params_encode(&list, &bytes, &size) != 0) std::abort();
    std::vector<uint8_t> out(bytes, bytes + size);
    std::free(bytes);
    oks_params_free(&list);
    return out;
}

int64_t readBack(const std::vector<std::string>& names, const std::vector<uint8_t>& d) {
    int64_t sum = 0;
    const uint8_t* start = d.data();
    const uint8_t* end = start + d.size();
    // Steps of 3 touch just the integer keys that encodeOne wrote, so the two patterns must change
    // together or the lookup aborts. For n = 2 the sum is 6 * 2000 + 45 = 12045.
    for (int i = 0; i < kPairs; i += 3) {
        int64_t v = 0;
        if (!oks_der_get_integer(reinterpret_cast<const uint8_t*>(names[size_t(i)].data()), start, end, &v))
            std::abort();
        sum += v;
    }
    return sum;
}

void BM_DerDictionaries10k(benchmark::State& state) {
    VynRatioReport::shared().compare("oks_params encode+read", "openssl asn1parse");
    const std::vector<std::string> names = keys();
    std::vector<std::vector<uint8_t>> last;
    last.reserve(kDictionaries);
    vynTimed(state, "oks_params encode+read", [&] {
        last.clear();
        int64_t sum = 0;
        for (int n = 0; n < kDictionaries; ++n) {
            last.push_back(encodeOne(names, n));
            sum += readBack(names, last.back());
        }
        benchmark::DoNotOptimize(sum);
    });

}
BENCHMARK(BM_DerDictionaries10k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpensslAsn1parse10k(benchmark::State& state) {
    const std::vector<std::string> names = keys();
    std::vector<uint8_t> all;
    for (int n = 0; n < kDictionaries; ++n) {
        std::vector<uint8_t> d = encodeOne(names, n);
        all.insert(all.end(), d.begin(), d.end());
    }
    size_t content = all.size();
    // A DER sequence header makes the joined dictionaries one element. 0x84 says that four length
    // bytes follow, highest first, so 1,000,000 bytes of content would give 00 0F 42 40.
    std::vector<uint8_t> file{0x30, 0x84, uint8_t(content >> 24), uint8_t(content >> 16), uint8_t(content >> 8),
                              uint8_t(content)};
    file.insert(file.end(), all.begin(), all.end());
    auto path = std::filesystem::temp_directory_path() / "vyn-keystore-bench.der";
    // The stream is a temporary destroyed at the end of this statement, so the file is flushed and
    // closed before openssl opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    vynTimed(state, "openssl asn1parse", [&] {
        // The time includes starting the process, once per iteration.
        if (!vynRunQuietly({"openssl", "asn1parse", "-inform", "DER", "-in", path.string()})) std::abort();
    });
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpensslAsn1parse10k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
