// The app's launch to its first settled frame (folians --headless --describe: the library fetched, its covers
// settled, the grid on screen) over a device root of 1,000 books, beside the library tool listing the same
// root (folians-library list), one run each on a fresh copy of the root. Prints both and the ratio; on a busy
// machine only the ratio means something.
#include "VynQuietCommand.h"
#include "VynRatioReport.h"

#include "platform/core/OBPropertyListSerialization.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int kBooks = 1000;

fs::path benchFolder() { return fs::temp_directory_path() / ("vyn-launch-bench-" + std::to_string(getpid())); }

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// An unpacked book of one page, as the import leaves it in the books folder.
void writeBook(const fs::path& folder, int n) {
    writeFile(folder / "mimetype", "application/epub+zip");
    writeFile(folder / "META-INF/container.xml",
              "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
              "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
              "</rootfiles></container>");
    writeFile(folder / "OEBPS/content.opf",
              "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
              "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">urn:uuid:launch-bench-" +
                  std::to_string(n) + "</dc:identifier><dc:title>Book " + std::to_string(n) +
                  "</dc:title><dc:language>en</dc:language></metadata><manifest><item id=\"p\" href=\"p.xhtml\" "
                  "media-type=\"application/xhtml+xml\"/></manifest><spine><itemref idref=\"p\"/></spine></package>");
    writeFile(folder / "OEBPS/p.xhtml",
              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>Book " + std::to_string(n) + ".</p></body></html>");
}

// The root: the books and the untethered books plist that lists them.
void writeRoot(const fs::path& root) {
    const fs::path books = root / "var/mobile/Media/Books/Purchases";
    OBArray entries;
    for (int n = 0; n < kBooks; ++n) {
        const std::string name = "launch-bench-" + std::to_string(n) + ".epub";
        writeBook(books / name, n);
        entries.push_back(OBValue(OBDictionary{{"Path", OBValue(name)},
                                               {"Name", OBValue("Book " + std::to_string(n))},
                                               {"Artist", OBValue("The Bench")},
                                               {"Unique Identifier", OBValue("launch-bench-" + std::to_string(n))},
                                               {"Inserted-By-Folians", OBValue(true)}}));
    }
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(OBDictionary{{"Books", OBValue(entries)}}), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    std::ofstream(books / "Purchases.plist", std::ios::binary)
        .write(reinterpret_cast<const char*>(data->bytes()), std::streamsize(data->length()));
}

const fs::path& masterRoot() {
    static const fs::path root = [] {
        fs::path folder = benchFolder() / "master";
        writeRoot(folder);
        return folder;
    }();
    return root;
}

// A fresh copy of the root for each run: both programs write their caches and stores into it.
fs::path freshRoot(const char* name) {
    fs::path copy = benchFolder() / name;
    fs::remove_all(copy);
    fs::copy(masterRoot(), copy, fs::copy_options::recursive);
    return copy;
}

std::string bin(const char* name) { return std::string(VYN_BINARY_DIR) + "/bin/" + name; }

void runTimed(benchmark::State& state, const char* name, const std::vector<std::string>& command) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path root = freshRoot(name);
        std::vector<std::string> words = command;
        words.insert(words.begin() + 1, {"--root", root.string()});
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (!vynRunQuietly(words)) state.SkipWithError((std::string(name) + " failed").c_str());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    VynRatioReport::shared().record(name, total / double(state.iterations()));
}

void BM_FoliansLaunchToFirstFrame(benchmark::State& state) {
    VynRatioReport::shared().compare("folians_launch", "folians_library_list");
    runTimed(state, "folians_launch", {bin("folians"), "--headless", "--describe"});
}

void BM_FoliansLibraryList(benchmark::State& state) {
    runTimed(state, "folians_library_list", {bin("folians-library"), "list"});
}

struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(benchFolder(), ec);
    }
} cleanup;

}  // namespace

BENCHMARK(BM_FoliansLaunchToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FoliansLibraryList)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
