// The library's progress lines for 5,000 books, each read from its reading annotation in one
// annotation context, against a plain loop formatting the same progress values with ICU's percent
// formatter. One run each; the ratio is printed at the end.

#include "VynBenchLibrary.h"
#include "VynRatioReport.h"

#include "app/shell/presenting/FLBookProgressController.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Turns 5,000 reading fractions into percent text in two ways and compares the times. A shared
// fixture, built on first use, saves one reading-location annotation per book, pre-warms the
// progress controller and collects the library assets, keeping the same fractions in a plain
// vector. One timed body sends the assets through the controller, the other formats the vector
// directly. The last entry compares them by the names given to vynTimed, so it is registered after
// both.
constexpr int kBooks = 5000;

// Book i has read i / kBooks of itself.
float progressOf(int i) { return float(i) / float(kBooks); }

// The order of the members matters: the library is made first because the annotation store is
// placed in its folder, and it is destroyed last.
struct Bench {
    VynBenchLibrary books{"book-progress-bench", kBooks, [](int) { return OBDictionary(); }, 600};
    Ref<DXAnnotationProvider> annotations;
    std::vector<Ref<FLLibraryAsset>> assets;
    std::vector<double> progress;
    Bench() {
        annotations = DXAnnotationProvider::makeWithStorePath((books.folder / "annotations.sqlite").string(), nullptr);
        if (!annotations) return;
        Ref<OBManagedObjectContext> context = annotations->newManagedObjectContext();
        for (int i = 0; i < kBooks; ++i) {
            Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
            a->setAnnotationAssetID("book" + std::to_string(i));
            a->setAnnotationType(DXAnnotationTypeReadingLocation);
            a->updateReadingProgressAndBumpHighWaterMarkToProgress(progressOf(i));
            progress.push_back(progressOf(i));
        }
        // Saved before the pre-warm, which is handed the provider and not this context.
        if (!annotations->saveManagedObjectContext(context.get())) return;
        FLBookProgressController::preWarmWithAnnotationProvider(annotations.get());
        for (int i = 0; i < kBooks; ++i)
            if (Ref<FLLibraryAsset> asset = books.library->libraryAssetOnMainQueueWithAssetID("book" + std::to_string(i)))
                assets.push_back(asset);
    }
    // An early return leaves the asset list empty and a book that is not found leaves it short, so
    // the count catches both.
    bool ready() const { return annotations && assets.size() == size_t(kBooks); }
};

Bench& bench() {
    static Bench b;
    return b;
}

void ProgressLines(benchmark::State& state) {
    Bench& b = bench();
    if (!b.ready()) return state.SkipWithError("the library or its annotations could not be made");
    size_t characters = 0;
    vynTimed(state, "ProgressLines", [&] {
        // Making the context is part of the measured time, but it happens once for all the books.
        Ref<OBManagedObjectContext> moc = b.annotations->newManagedObjectContext();
        for (const Ref<FLLibraryAsset>& asset : b.assets)
            FLBookProgressController::progressStringForLibraryAsset_annotationMOC_completion(
                asset.get(), moc.get(), [&](std::string line) { characters += line.size(); });
    });
    benchmark::DoNotOptimize(characters);
}

void IcuPercentLoop(benchmark::State& state) {
    Bench& b = bench();
    if (!b.ready()) return state.SkipWithError("the library or its annotations could not be made");
    size_t characters = 0;
    vynTimed(state, "IcuPercentLoop", [&] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> percent(icu::NumberFormat::createPercentInstance(icu::Locale::getDefault(), status));
        if (U_FAILURE(status)) return;
        percent->setMaximumFractionDigits(0);
        for (double value : b.progress) {
            icu::UnicodeString text;
            std::string line;
            // Both calls append to their target, so the text and the line are new for each value;
            // reused ones would count earlier characters again.
            percent->format(value, text).toUTF8String(line);
            characters += line.size();
        }
    });
    benchmark::DoNotOptimize(characters);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("ProgressLines", "IcuPercentLoop");
}

}  // namespace

BENCHMARK(ProgressLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(IcuPercentLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Ratios)->Iterations(1);
