// The screen reader's labels of 1,000 covers on the real bookshelf of a real library (each cover's state,
// sash and the title, author and kind the shelf set on it, joined and bounded), beside joining the same
// titles and authors with ", " in a plain loop in the same run. The last entry prints the ratio.
#include "bench/VynBenchLibrary.h"
#include "bench/VynRatioReport.h"

#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/library/FLLibraryAccessibilityCategories.h"
#include "app/accessibility/app/library/FLLibraryCellCategories.h"
#include "app/library/bookshelf/FLBookshelfCell.h"
#include "app/library/bookshelf/FLBookshelfHostTesting.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/gridview/VXGridView.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kCovers = 1000;

// 1,000 books with their authors: two thirds opened (a third are new and wear a sash), a seventh samples.
struct CoverLibrary : VynBenchLibrary {
    CoverLibrary()
        : VynBenchLibrary("covers-ax-bench", kCovers, [](int i) {
              OBDictionary extra{{"author", "Author " + std::to_string(i)}};
              if (i % 3) extra.set("lastOpenDate", OBValue(OBDate::now()));
              if (i % 7 == 0) extra.set("sample", true);
              return extra;
          }, 300) {}
};

// The shelf in a window tall enough that every cover is laid out at once, labelled by the shelf's category.
struct Shelf {
    CoverLibrary books;
    Ref<bookshelftest::THost> host = bookshelftest::THost::make();
    Ref<FLLibraryBookshelfViewController> shelf;
    Ref<UXWindow> window;
    std::vector<Ref<OBObject>> covers;
    std::vector<std::pair<std::string, std::string>> titlesAndAuthors;

    Shelf() {
        ::setenv("VYN_BUNDLES_DIR", VYN_BIN_DIR_FOR_BENCH, 0);
        FLAccessibilitySetStartupConstants();
        // The library's categories, as the app's start-up installs them.
        (void)obClassOf<FLBookshelfCell>();
        for (std::string_view name : FLLibraryAccessibilityCategoryNames) VXAccessibilityInstallSafeCategory(name);
        for (std::string_view name : FLLibraryCellAccessibilityCategoryNames) VXAccessibilityInstallSafeCategory(name);
        shelf = FLLibraryBookshelfViewController::makeWithCollectionID_library(std::string(kFLCollectionDefaultAll), books.library.get());
        shelf->setDelegate(host.get());
        window = UXWindow::make({{0, 0}, {375, 140.0 * (kCovers / 3 + 1)}});
        window->setRootViewController(shelf.get());
        window->makeKeyAndVisible();
        OBTestPump::runFor(0.05);
        window->layoutIfNeeded();
        for (const Ref<VXGridViewCell>& cell : shelf->gridView()->visibleCells()) covers.emplace_back(cell);
        for (int64_t i = 0; i < shelf->bookCount(); ++i)
            if (Ref<FLLibraryAsset> book = shelf->bookAtIndex(uint64_t(i))) titlesAndAuthors.emplace_back(book->title(), book->author());
    }
};

Shelf& shelf() {
    static Shelf* made = new Shelf();
    return *made;
}

void CoverLabels1000(benchmark::State& state) {
    Shelf& s = shelf();
    if (s.covers.size() != size_t(kCovers)) {
        state.SkipWithError(("covers laid out: " + std::to_string(s.covers.size())).c_str());
        return;
    }
    size_t length = 0;
    vynTimed(state, "CoverLabels", [&] {
        length = 0;
        for (const Ref<OBObject>& cover : s.covers) length += UXAccessibility::label(cover.get()).size();
    });
    benchmark::DoNotOptimize(length);
    if (length < size_t(kCovers) * 10) state.SkipWithError("the labels missed their titles");
}

void PlainJoin1000(benchmark::State& state) {
    Shelf& s = shelf();
    size_t length = 0;
    vynTimed(state, "PlainJoin", [&] {
        length = 0;
        for (const auto& [title, author] : s.titlesAndAuthors) {
            std::string joined = title;
            joined += ", ";
            joined += author;
            length += joined.size();
            benchmark::DoNotOptimize(joined);
        }
    });
    if (s.titlesAndAuthors.size() != size_t(kCovers)) state.SkipWithError("the books were not all read");
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("CoverLabels", "PlainJoin");
}

}  // namespace

BENCHMARK(CoverLabels1000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainJoin1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ratios)->Iterations(1);
