// Decoding and freeing 10,000 fourteen-field download records: from one wire
// frame (the form the store's messages take between processes) beside a plain
// C++ loop reading the same fields from the same bytes into a struct, and from
// one binary property list beside Python's plistlib (Debian's /usr/bin/python3)
// loading the same bytes, timed inside Python. Beside each time, the
// allocations a record costs (a counting operator new in this program).
#include "platform/core/OBJSONSerialization.h"
#include "bench/VynPythonSeconds.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

// The replacements below pair malloc and free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<uint64_t> allocations{0};

}  // namespace

void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    size_t a = size_t(align);
    if (void* p = std::aligned_alloc(a, (std::max<size_t>(size, 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecords = 10000;
constexpr int kFields = 14;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One download as a list reply carries it: identifiers and sizes, a title, an author and a URL
// of its own, and the kind, phase, genre and client every record of the list repeats.
OBValue record(int i) {
    OBDictionary r;
    r.set("pid", int64_t(5000000000) + i);
    r.set("title", "The collected letters, volume " + std::to_string(i));
    r.set("kind", "VSDownloadKindEBook");
    r.set("phase", i % 3 ? "VSDownloadPhaseWaiting" : "VSDownloadPhaseDownloading");
    r.set("store_item_id", int64_t(100000 + i));
    r.set("genre_name", i % 2 ? "Fiction" : "History");
    r.set("artist_name", "Author " + std::to_string(i % 301));
    r.set("bytes_total", int64_t(1 << 20) + i * 17);
    r.set("progress", double(i % 1000) / 1000.0);
    r.set("is_private", i % 5 == 0);
    r.set("client_id", "com.orivane.benchreader");
    r.set("url", "https://store.invalid/items/" + std::to_string(100000 + i) + ".epub");
    r.set("priority", int64_t(i % 4));
    r.set("is_diverted", false);
    return OBValue(std::move(r));
}

const OBValue& records() {
    static const OBValue* all = [] {
        OBArray list;
        list.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) list.push_back(record(i));
        return new OBValue(OBDictionary{{"0", OBValue(std::move(list))}});
    }();
    return *all;
}

const std::string& frameBytes() {
    static const std::string* bytes = [] {
        std::vector<int> fds;
        return new std::string(*VSWyreCoding::encode(VSWyreFrame{7, 3, false, records()}, fds));
    }();
    return *bytes;
}

const OBData& plistBytes() {
    static const OBData* bytes = new OBData(*OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        records(), OBPropertyListBinaryFormat_v1_0, 0, nullptr));
    return *bytes;
}

// The same record as a plain C++ program would hold it.
struct PlainRecord {
    int64_t pid = 0;
    std::string title;
    std::string kind;
    std::string phase;
    int64_t storeItemID = 0;
    std::string genre;
    std::string artist;
    int64_t bytesTotal = 0;
    double progress = 0;
    bool isPrivate = false;
    std::string clientID;
    std::string url;
    int64_t priority = 0;
    bool isDiverted = false;
};

// Reads the frame's bytes straight into structs: the tags checked, each field found by its key.
class PlainFrameReader {
public:
    explicit PlainFrameReader(std::string_view frame) : _p(frame.data() + 4 + 19), _end(frame.data() + frame.size()) {}

    bool read(std::vector<PlainRecord>& out) {
        uint32_t count = 0;
        // The top dictionary of one entry, "0", holding the array.
        if (!tag(8) || !get(count) || count != 1 || !key() || !tag(7) || !get(count)) return false;
        out.resize(count);
        for (PlainRecord& r : out)
            if (!record(r)) return false;
        return _p == _end;
    }

private:
    const char* _p;
    const char* _end;
    std::string_view _key;

    template <class T>
    bool get(T& v) {
        if (size_t(_end - _p) < sizeof(T)) return false;
        std::memcpy(&v, _p, sizeof(T));
        _p += sizeof(T);
        return true;
    }
    bool tag(uint8_t expected) {
        uint8_t t = 0;
        return get(t) && t == expected;
    }
    bool bytes(std::string_view& out) {
        uint32_t length = 0;
        if (!get(length) || size_t(_end - _p) < length) return false;
        out = std::string_view(_p, length);
        _p += length;
        return true;
    }
    bool key() { return bytes(_key); }
    bool integer(int64_t& v) { return tag(3) && get(v); }
    bool text(std::string& v) {
        std::string_view s;
        if (!tag(5) || !bytes(s)) return false;
        v.assign(s);
        return true;
    }
    bool boolean(bool& v) {
        uint8_t t = 0;
        if (!get(t) || (t != 1 && t != 2)) return false;
        v = t == 2;
        return true;
    }
    bool record(PlainRecord& r) {
        uint32_t count = 0;
        if (!tag(8) || !get(count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            if (!key()) return false;
            bool ok = _key == "pid"             ? integer(r.pid)
                      : _key == "title"         ? text(r.title)
                      : _key == "kind"          ? text(r.kind)
                      : _key == "phase"         ? text(r.phase)
                      : _key == "store_item_id" ? integer(r.storeItemID)
                      : _key == "genre_name"    ? text(r.genre)
                      : _key == "artist_name"   ? text(r.artist)
                      : _key == "bytes_total"   ? integer(r.bytesTotal)
                      : _key == "progress"      ? tag(4) && get(r.progress)
                      : _key == "is_private"    ? boolean(r.isPrivate)
                      : _key == "client_id"     ? text(r.clientID)
                      : _key == "url"           ? text(r.url)
                      : _key == "priority"      ? integer(r.priority)
                      : _key == "is_diverted"   ? boolean(r.isDiverted)
                                                : false;
            if (!ok) return false;
        }
        return true;
    }
};

// A field of each kind of every record, read back as a caller would, so nothing is left undecoded.
int64_t touch(const OBValue& list) {
    int64_t sum = 0;
    for (const OBValue& r : list.array())
        sum += r["pid"].longLongValue() + int64_t(r["title"].string().size()) + int64_t(r["url"].string().size()) +
               (r["is_private"].boolValue() ? 1 : 0) + int64_t(r["phase"].string().size());
    return sum;
}
int64_t touch(const std::vector<PlainRecord>& list) {
    int64_t sum = 0;
    for (const PlainRecord& r : list)
        sum += r.pid + int64_t(r.title.size()) + int64_t(r.url.size()) + (r.isPrivate ? 1 : 0) + int64_t(r.phase.size());
    return sum;
}

// Runs `body` (which answers a checksum) once with the allocations counted, answering them per record.
template <class F>
double allocationsPerRecord(F&& body) {
    uint64_t before = allocations.load(std::memory_order_relaxed);
    benchmark::DoNotOptimize(body());
    return double(allocations.load(std::memory_order_relaxed) - before) / kRecords;
}

double loadAverage() {
    double load = -1;
    if (FILE* file = std::fopen("/proc/loadavg", "re")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = -1;
        std::fclose(file);
    }
    return load;
}

void report(benchmark::State& state, double ours, double peer, double oursAllocations, double peerAllocations) {
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["peer_ms"] = peer * 1e3;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    state.counters["allocs_per_record"] = oursAllocations;
    state.counters["peer_allocs_per_record"] = peerAllocations;
    state.counters["load"] = loadAverage();
}

int64_t decodeFrame() {
    std::deque<int> none;
    size_t used = 0;
    VSWyreFrame frame;
    if (VSWyreCoding::decode(frameBytes(), &used, none, frame) != VSWyreCoding::Result::Complete) return -1;
    const OBValue& list = frame.dictionary["0"];
    return list.count() == size_t(kRecords) ? touch(list) : -1;
}

int64_t decodeFramePlainly() {
    std::vector<PlainRecord> list;
    if (!PlainFrameReader(frameBytes()).read(list) || list.size() != size_t(kRecords)) return -1;
    return touch(list);
}

// `decode` and the plain loop take turns; the best of each turn counts. False when `decode`
// does not read the records the plain loop reads.
bool turnAboutWithPlainLoop(benchmark::State& state, int64_t (*decode)()) {
    if (decode() != decodeFramePlainly() || decode() < 0) return false;
    double ours = 1e9, peer = 1e9;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(decode());
        ours = std::min(ours, secondsSince(start));
        start = Clock::now();
        benchmark::DoNotOptimize(decodeFramePlainly());
        peer = std::min(peer, secondsSince(start));
    }
    report(state, ours, peer, allocationsPerRecord(decode), allocationsPerRecord(decodeFramePlainly));
    return true;
}

void BM_WyreFrameBesidePlainLoop(benchmark::State& state) {
    if (!turnAboutWithPlainLoop(state, decodeFrame))
        state.SkipWithError("the frame did not decode to the records the plain loop reads");
    state.counters["frame_bytes"] = double(frameBytes().size());
}

int64_t decodePlist() {
    OBValue v = OBPropertyListSerialization::propertyListWithData_options_format_error(plistBytes(), 0, nullptr, nullptr);
    const OBValue& list = v["0"];
    return list.count() == size_t(kRecords) ? touch(list) : -1;
}

// Seconds plistlib takes to load the bytes (the best of `runs`), or a negative number without the peer.
double plistlibSeconds(int runs) {
    auto folder = std::filesystem::temp_directory_path() / ("vyn-values-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string path = (folder / "records.plist").string(), script = (folder / "load.py").string();
    plistBytes().writeToFile_atomically(path, true);
    std::ofstream(script) << "import sys, time, plistlib\n"
                             "data = open(sys.argv[1], 'rb').read()\n"
                             "best = None\n"
                             "for _ in range(" << runs << "):\n"
                             "    t = time.perf_counter()\n"
                             "    d = plistlib.loads(data)\n"
                             "    assert len(d['0']) == " << kRecords << " and len(d['0'][0]) == " << kFields << "\n"
                             "    del d\n"
                             "    e = time.perf_counter() - t\n"
                             "    best = e if best is None else min(best, e)\n"
                             "print(best)\n";
    double seconds = vynPythonSeconds(script, path);
    std::filesystem::remove_all(folder);
    return seconds;
}

void BM_BinaryPlistBesidePlistlib(benchmark::State& state) {
    if (decodePlist() != decodeFramePlainly()) {
        state.SkipWithError("the property list did not decode to the records of the frame");
        return;
    }
    double peer = 1e9, ours = 1e9;
    for (auto _ : state) {
        // plistlib in its own process; its turns and ours alternate.
        peer = std::min(peer, plistlibSeconds(3));
        for (int i = 0; i < 3; ++i) {
            auto start = Clock::now();
            benchmark::DoNotOptimize(decodePlist());
            ours = std::min(ours, secondsSince(start));
        }
    }
    if (peer <= 0) {
        state.SkipWithError("the peer (Python's plistlib under /usr/bin/python3) did not run");
        return;
    }
    report(state, ours, peer, allocationsPerRecord(decodePlist), 0);
    state.counters["plist_bytes"] = double(plistBytes().size());
}

const OBData& jsonBytes() {
    static const OBData* bytes = new OBData(*OBJSONSerialization::dataWithJSONObject_options_error(records(), 0, nullptr));
    return *bytes;
}

int64_t decodeJSON() {
    OBValue v = OBJSONSerialization::JSONObjectWithData_options_error(jsonBytes(), 0, nullptr);
    const OBValue& list = v["0"];
    return list.count() == size_t(kRecords) ? touch(list) : -1;
}

// The same records as JSON, beside the plain loop over the frame (what a typed reader costs).
void BM_JSONBesidePlainLoop(benchmark::State& state) {
    if (!turnAboutWithPlainLoop(state, decodeJSON)) state.SkipWithError("the JSON did not decode to the records of the frame");
}

}  // namespace

BENCHMARK(BM_WyreFrameBesidePlainLoop)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BinaryPlistBesidePlistlib)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JSONBesidePlainLoop)->Unit(benchmark::kMillisecond)->Iterations(10);
