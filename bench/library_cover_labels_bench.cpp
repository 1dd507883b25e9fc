// The spoken labels of 1,000 library covers (title and author, then the book's kind, read by name through
// the runtime and joined by the bounded joiner, as the bookshelf's category makes them), beside a plain
// loop that joins the same titles, authors and kinds from the books' own accessors. The last entry prints
// the ratio (the category's labels over the plain join).
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/library/FLLibraryBookshelfViewControllerAccessibility.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "bench/VynBenchLibrary.h"
#include "bench/VynRatioReport.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <benchmark/benchmark.h>

namespace {

// Both timed benchmarks go over one Shelf, built on first use with a library of kCovers books, the
// fetched assets, a bookshelf controller and the three kind words. The first asks the
// accessibility helpers for each label, while the second joins title, author and kind itself; each
// adds up the label lengths so that the work has a result. Ratios does no work of its own and
// names the pair to the report.
constexpr int kCovers = 1000;

struct Shelf {
    VynBenchLibrary books{"library-cover-labels-bench", kCovers,
                          [](int i) {
                              // The test for 7 comes before the test for 5: i = 35 gets 6, i = 10
                              // gets 3 and i = 11 gets 1. Over 1,000 books that makes 143, 171 and
                              // 686 of them.
                              return OBDictionary{{"author", "Author " + std::to_string(i % 37)},
                                                  {"contentType", int16_t(i % 7 == 0 ? 6 : i % 5 == 0 ? 3 : 1)}};
                          },
                          120};
    Ref<FLLibraryBookshelfViewController> controller;
    std::vector<Ref<FLLibraryAsset>> assets;
    std::string book = FLAXLocString("book.label"), pdf = FLAXLocString("pdf.label"), audio = FLAXLocString("audiobook.label");
    Shelf() {
        // The category is installed before the controller is made, so the controller starts life
        // with it in place.
        VXAccessibilityInstallSafeCategory("FLLibraryBookshelfViewControllerAccessibility");
        controller = FLLibraryBookshelfViewController::makeWithCollectionID_library(std::string(kFLCollectionDefaultAll), books.library.get());
        OBValue found = books.library->uiChildContext()->executeFetchRequest_error(
            OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName)).get(), nullptr);
        // A result that is not an array leaves assets empty, and objects of another class are
        // passed over; the benchmarks' count check then reports the shortfall.
        if (found.isArray())
            for (const OBValue& v : found.array())
                if (Ref<FLLibraryAsset> a = v.objectAs<FLLibraryAsset>()) assets.push_back(a);
    }
};

Shelf& shelf() {
    // The Shelf is not deleted, so its library and controller take no part in the teardown at
    // exit. Both benchmarks fetch it before vynTimed, which keeps the building out of the time.
    static Shelf* s = new Shelf();
    return *s;
}

void CategoryLabels1000Covers(benchmark::State& state) {
    Shelf& s = shelf();
    size_t spoken = 0;
    vynTimed(state, "CategoryLabels", [&] {
        spoken = 0;
        for (const Ref<FLLibraryAsset>& a : s.assets)
            spoken += FLAXCoverLabelWithKind(FLAXCoverTitleAndAuthor(a.get()), FLAXCoverKind(s.controller.get(), a.get())).size();
        benchmark::DoNotOptimize(spoken);
    });
    if (s.assets.size() != size_t(kCovers) || spoken == 0) state.SkipWithError("the covers were not all labelled");
}

void PlainJoin1000Covers(benchmark::State& state) {
    Shelf& s = shelf();
    size_t spoken = 0;
    vynTimed(state, "PlainJoin", [&] {
        spoken = 0;
        for (const Ref<FLLibraryAsset>& a : s.assets) {
            const int16_t type = a->contentType();
            // The type codes must match those given to the books in Shelf; a code other than 6 or
            // 3 is labelled as a book.
            std::string label = a->title() + ", " + a->author() + ", " + (type == 6 ? s.audio : type == 3 ? s.pdf : s.book);
            spoken += label.size();
        }
        benchmark::DoNotOptimize(spoken);
    });
    if (s.assets.size() != size_t(kCovers)) state.SkipWithError("the library lacks covers");
}

void Ratios(benchmark::State& state) {
    // A benchmark has to run its state loop to the end, hence the empty body.
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("CategoryLabels", "PlainJoin");
}

}  // namespace

BENCHMARK(CategoryLabels1000Covers)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainJoin1000Covers)->Unit(benchmark::kMillisecond);
// Registered last so that, in the library's usual order, it runs after both timed benchmarks.
BENCHMARK(Ratios)->Iterations(1);
