// The PDF layer beside its peers, in one run: rendering 100 pages at 150 dpi
// beside pdftoppm (poppler-utils) on the same file, and opening a 2,000-page
// file and reading its outline beside the PDF library's own calls.

#include "VynPeerTimer.h"
#include "bench/pdf_bench_peer.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/draw/GFImage.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

// Writes the fixture once and reuses the file in later runs, so a PDF already in the temporary
// directory is used as it stands. A failed write aborts the program.
std::string fixture(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / "vyn-pdf-bench";
    std::filesystem::create_directories(dir);
    std::string path = (dir / (std::string(name) + ".pdf")).string();
    if (!std::filesystem::exists(path) && !GFPDFFixtureWriter::writeFixture(name, path)) std::abort();
    return path;
}

// pdftoppm rendering every page to its standard output, which goes nowhere.
bool runPdftoppm(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is redirected in the child only; the benchmark's own output is untouched.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"pdftoppm", "-r", "150", path.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks the program up on PATH and returns its error number directly instead of
    // setting errno.
    int rc = posix_spawnp(&pid, "pdftoppm", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal counts as failed, as does a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Render100PagesAt150dpi(benchmark::State& state) {
    std::string path = fixture("pages-100");
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        timer.ours([&] {
            // Opened inside the timed part, since pdftoppm's time includes opening the file too.
            auto doc = GFPDFViewDocument::makeWithDocument(GFPDFDocument::makeWithPath(path));
            for (int64_t i = 0; i < doc->pageCount(); ++i) {
                // PDF units are 1/72 inch, so the scale is 150 / 72: a 612 × 792 page comes out at
                // 1275 × 1650 pixels, the size checked below.
                auto image = doc->pageAtIndex(i)->imageForBox_scale(GFPDFBox::Crop, 150.0 / 72);
                if (!image || image->width() != 1275 || image->height() != 1650)
                    state.SkipWithError("a page did not render");
                benchmark::DoNotOptimize(image.get());
                // Purges the pages behind the loop: i = 5 names pages 0 to 4, so the page just
                // drawn is not among them.
                doc->purgePagesBeforeIndex(i);
            }
        });
        timer.peer([&] {
            if (!runPdftoppm(path)) state.SkipWithError("pdftoppm failed (poppler-utils)");
        });
    }
    timer.report(state, 100, 1e3);  // milliseconds a page
}
BENCHMARK(BM_Render100PagesAt150dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Open2000PagesAndReadTheOutline(benchmark::State& state) {
    std::string path = fixture("pages-2000");
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        timer.ours([&] {
            auto doc = GFPDFDocument::makeWithPath(path);
            // Both sides must find 200 entries; the peer's -1 on failure is caught by the same
            // comparison.
            if (!doc || doc->outline().size() != 200) state.SkipWithError("the outline was not read");
        });
        timer.peer([&] {
            if (pdf_bench_peer_open_outline(path.c_str()) != 200) state.SkipWithError("the peer failed");
        });
    }
    timer.report(state, 1, 1e3);  // milliseconds a file
}
BENCHMARK(BM_Open2000PagesAndReadTheOutline)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
