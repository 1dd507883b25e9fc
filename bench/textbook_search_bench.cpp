// The textbook's in-book search over real text: the paragraphs of every packaging guide EPUB and the English live
// manual. Ours: the paragraphs written as a package's search index document and reference text (stemmed by the
// reader's own stemmer; not timed, the packager's work), the index loaded through the search controller's load
// operation, then 1,000 queries (words and prefixes drawn from the corpus with a fixed seed) through the controller
// in results mode, each waiting for its results, which need the texts of the paragraphs they hit read from the
// package. The peer: SQLite FTS5 (porter tokenizer) building the same paragraphs in one transaction into a fresh
// file, then answering MATCH '"w"*' for the same queries with a snippet of every row.

#include "bench/VynBenchEpubParagraphs.h"
#include "bench/VynBenchmarkRuns.h"
#include "bench/VynRatioReport.h"

#include "app/textbook/search/HXSearchController.h"
#include "app/textbook/search/testing/HXSearchDocumentsWriter.h"
#include "app/textbook/search/testing/HXSearchTestPackage.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringEnumeration.h"
#include "platform/dispatch/OBTestPump.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

constexpr const char* kLiveManualEn = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
constexpr size_t kQueries = 1000;
constexpr uint32_t kQuerySeed = 26105;
constexpr size_t kParagraphsPerPage = 8;
constexpr double kWaitBound = 600;  // a guard against a hang only

// The paragraphs, how many words our tokenizer finds in them, and the queries drawn from those words.
struct Corpus {
    std::vector<std::string> paragraphs;
    uint64_t words = 0;
    std::vector<std::string> queries;

    Corpus() {
        std::vector<std::string> books = vynPackagingGuideEpubs();
        books.push_back(kLiveManualEn);
        for (const std::string& book : books)
            for (std::string& p : vynEpubParagraphs(book)) paragraphs.push_back(std::move(p));
        drawQueries();
    }

    // Half whole words, half prefixes of three letters or more, of the words of three ASCII letters or more.
    void drawQueries() {
        std::vector<std::string> candidates;
        for (const std::string& p : paragraphs)
            for (const OBRange r : obTokenRanges(p, OBTokenUnit::Word)) {
                ++words;
                const std::string w = obLowercaseString(obSubstringWithRange(p, r));
                if (w.size() >= 3 && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; })) candidates.push_back(w);
            }
        if (candidates.empty()) return;
        std::mt19937 random(kQuerySeed);
        while (queries.size() < kQueries) {
            std::string w = candidates[random() % candidates.size()];
            if (random() % 2 && w.size() > 3) w.resize(3 + random() % (w.size() - 3));
            queries.push_back(std::move(w));
        }
    }
};

const Corpus& corpus() {
    static const Corpus shared;
    return shared;
}

// Our side: the package written once, the controller of its book.
struct Ours {
    HXSearchTestPackage package;
    Ref<HXSearchController> controller = HXSearchController::makeWithDocumentRoot(package.root.get());
    double writeSeconds = 0;
    size_t occurrences = 0, indexBytes = 0, refTextBytes = 0;

    explicit Ours(const Corpus& c) {
        const auto start = std::chrono::steady_clock::now();
        HXSearchDocumentsWriter writer;
        for (size_t i = 0; i < c.paragraphs.size(); ++i) {
            const uint32_t page = uint32_t(i / kParagraphsPerPage);
            writer.addParagraph({"p" + std::to_string(100000 + i), "/6/2!/4/" + std::to_string(2 * (i + 1)), c.paragraphs[i], page,
                                 std::to_string(page + 1)});
        }
        package.writeDocuments(writer);
        writeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        occurrences = writer.occurrenceCount();
        const std::filesystem::path folder(package.path);
        indexBytes = size_t(std::filesystem::file_size(folder / package.root->properties()->searchIndexEntry()));
        refTextBytes = size_t(std::filesystem::file_size(folder / package.root->properties()->searchRefTextEntry()));
    }
    bool load() {
        controller->loadIndex();
        return OBTestPump::runUntil([&] { return controller->indexLoaded(); }, kWaitBound) && !controller->indexLoadFailed();
    }
    // The results' count, once they are in.
    uint64_t search(const std::string& query) {
        bool called = false;
        controller->searchForString(query, [&] { called = true; });
        OBTestPump::runUntil([&] { return called; }, kWaitBound);
        return controller->searchResultCount();
    }
};

Ours& ours() {
    static Ours shared(corpus());
    return shared;
}

// The peer: an FTS5 table of the paragraphs in a file of its own.
struct Peer {
    sqlite3* db = nullptr;
    ~Peer() { sqlite3_close(db); }

    // Answers whether every paragraph went in.
    bool build(const std::string& path, const Corpus& c) {
        sqlite3_close(db);
        db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "CREATE VIRTUAL TABLE paragraphs USING fts5(body, tokenize='porter'); BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        sqlite3_stmt* insert = nullptr;
        bool inserted = sqlite3_prepare_v2(db, "INSERT INTO paragraphs(body) VALUES (?)", -1, &insert, nullptr) == SQLITE_OK;
        for (size_t i = 0; inserted && i < c.paragraphs.size(); ++i) {
            sqlite3_bind_text(insert, 1, c.paragraphs[i].data(), int(c.paragraphs[i].size()), SQLITE_STATIC);
            inserted = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        return sqlite3_exec(db, inserted ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && inserted;
    }
    // Every row of the prefix query with its snippet; answers the row count.
    uint64_t search(sqlite3_stmt* select, const std::string& query) {
        const std::string match = "\"" + query + "\"*";  // the drawn words are letters only: nothing to escape
        sqlite3_bind_text(select, 1, match.data(), int(match.size()), SQLITE_TRANSIENT);
        uint64_t rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
            ++rows;
        }
        sqlite3_reset(select);
        return rows;
    }
};

Peer& peer() {
    static Peer shared;
    return shared;
}

bool haveCorpus(benchmark::State& state) {
    if (!corpus().paragraphs.empty()) return true;
    state.SkipWithError("neither ubuntu-packaging-guide-epub nor live-manual-epub is installed");
    return false;
}

void LoadingTheIndex(benchmark::State& state) {
    if (!haveCorpus(state)) return;
    Ours& o = ours();
    bool loaded = true;
    double seconds = 0;
    for (auto _ : state) {
        o.controller->unloadIndex();
        const auto start = std::chrono::steady_clock::now();
        loaded = o.load() && loaded;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!loaded) return state.SkipWithError("the index did not load");
    VynRatioReport::shared().record("LoadingTheIndex", seconds / double(state.iterations()));
    state.counters["paragraphs"] = double(corpus().paragraphs.size());
    state.counters["words"] = double(corpus().words);
    state.counters["occurrences"] = double(o.occurrences);
    state.counters["index_MB"] = double(o.indexBytes) / 1e6;
    state.counters["reftext_MB"] = double(o.refTextBytes) / 1e6;
    state.counters["write_s"] = o.writeSeconds;
}

void FTS5BuildingInOneTransaction(benchmark::State& state) {
    if (!haveCorpus(state)) return;
    bool built = true;
    const double seconds = vynTimedRuns(state, "vyn-textbook-search-bench", "fts5.sqlite", int64_t(corpus().paragraphs.size()),
                                        [&](const std::string& path) { built = peer().build(path, corpus()) && built; });
    if (!built) return state.SkipWithError("the FTS5 table could not be built");
    VynRatioReport::shared().record("FTS5BuildingInOneTransaction", seconds);
}

void QueryingThroughTheController(benchmark::State& state) {
    if (!haveCorpus(state)) return;
    Ours& o = ours();
    if (!o.controller->indexLoaded() && !o.load()) return state.SkipWithError("the index did not load");
    uint64_t results = 0;
    vynTimed(state, "QueryingThroughTheController", [&] {
        results = 0;
        for (const std::string& q : corpus().queries) results += o.search(q);
    });
    state.counters["queries"] = double(corpus().queries.size());
    state.counters["results"] = double(results);
}

void FTS5Querying(benchmark::State& state) {
    if (!haveCorpus(state)) return;
    Peer& p = peer();
    if (!p.db && !p.build(vynBenchFile("vyn-textbook-search-bench", "fts5.sqlite"), corpus()))
        return state.SkipWithError("the FTS5 table could not be built");
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(p.db, "SELECT rowid, snippet(paragraphs, 0, '', '', '...', 16) FROM paragraphs WHERE paragraphs MATCH ?",
                           -1, &select, nullptr) != SQLITE_OK)
        return state.SkipWithError("the FTS5 query could not be prepared");
    uint64_t rows = 0;
    vynTimed(state, "FTS5Querying", [&] {
        rows = 0;
        for (const std::string& q : corpus().queries) rows += p.search(select, q);
    });
    sqlite3_finalize(select);
    state.counters["queries"] = double(corpus().queries.size());
    state.counters["results"] = double(rows);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("LoadingTheIndex", "FTS5BuildingInOneTransaction");
    VynRatioReport::shared().compare("QueryingThroughTheController", "FTS5Querying");
}

}  // namespace

BENCHMARK(LoadingTheIndex)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FTS5BuildingInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QueryingThroughTheController)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FTS5Querying)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Ratios)->Iterations(1);
