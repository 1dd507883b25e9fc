// A newer-format slide show stepped through every event, in one run against its peer: 50 slides, each a PDF
// page under 20 object layers, each faded in by an effect, played by the newer player on the manual clock (each
// tap, the effect's end, the move to the next slide with its page drawn into a bitmap and its layers rebuilt)
// until the show is back on its first slide; the peer draws the same 50 pages at the same pixel size with the
// PDF library's own calls in a plain loop.
#include "VynRatioReport.h"
#include "app/textbook/slideshows/SWXDocumentFactory.h"
#include "app/textbook/slideshows/SWXPlayer.h"
#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXZinjoPlayerController.h"
#include "app/textbook/slideshows/SWXZinjoShowTesting.h"
#include "bench/pdf_reader_bench_peer.h"
#include "platform/core/OBBundle.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSlides = 50, kLayers = 20;
constexpr double kWidth = 640, kHeight = 480, kFade = 0.1;

// One event: the page and 20 objects, each faded in by an effect of its own.
OBValue slideEvent() {
    OBArray objects, effects;
    for (int i = 1; i <= kLayers; ++i) {
        objects.push_back(OBValue::dictionary({{"objectID", OBValue(i)}, {"initialState", swxtest::initialState(20, 20)}}));
        effects.push_back(swxtest::fadeEffect(std::to_string(i), kFade));
    }
    OBValue base = OBValue::dictionary({{"texture", OBValue("page")}, {"initialState", swxtest::initialState(kWidth, kHeight)},
                                        {"layers", OBValue(std::move(objects))}});
    return OBValue::dictionary({{"baseLayer", base}, {"effects", OBValue(std::move(effects))}});
}

struct Show {
    SWXTestFolder folder;
    std::string path;
    Show() {
        std::vector<swxtest::Slide> slides;
        for (int i = 0; i < kSlides; ++i) slides.push_back({"s" + std::to_string(i), {slideEvent()}, {}});
        path = swxtest::writeShow(folder, slides, kWidth, kHeight);
    }
    static Show& shared() {
        static Show* show = new Show();  // lives for the run
        return *show;
    }
};

void StepAFiftySlideShowThroughEveryEvent(benchmark::State& state) {
    OBManualClockScope clock{1000};
    Show& show = Show::shared();
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(show.path);
    Ref<OBObject> document = SWXDocumentFactory::createDocumentWithSWXBundle(bundle.get());
    Ref<UXLayer> layer = UXLayer::make();
    layer->setBounds({{0, 0}, {kWidth, kHeight}});
    Ref<SWXZinjoPlayerController> player =
        obCast<SWXZinjoPlayerController>(SWXPlayer::createPlayerWithSWXDocument_bundle_layer(document.get(), bundle.get(), layer.get()));
    if (!player || player->transportControlSlaveCount() != uint64_t(kSlides)) {
        state.SkipWithError("the show did not load");
        return;
    }
    int laps = 0;
    vynTimed(state, "show stepped", [&] {
        player->endshow();
        player->prepareWithEndShowHandler(nullptr);
        player->playPreparedShow();
        for (int i = 0; i < kSlides; ++i) {
            player->gotoNextEvent();
            OBTestPump::runFor(kFade + 0.05);
            UXTransaction::flush();
        }
        if (player->transportControlSlaveIndex() == 0 && player->playbackState() == SWXZinjoPlaybackStatePrepared) ++laps;
    });
    if (laps != int(state.iterations())) state.SkipWithError("the show did not come back to its start");
    player->endshow();
    player->tearDownShow();
    OBTestPump::drain();
}

// The peer: the same pages at the same size, straight through the PDF library.
void DrawTheSamePagesWithThePDFLibrary(benchmark::State& state) {
    const std::string pdf = Show::shared().path + "/pages.pdf";
    vynTimed(state, "pages drawn", [&] {
        if (pdf_reader_bench_peer_draw(pdf.c_str(), kSlides, int(kWidth), int(kHeight)) != kSlides) state.SkipWithError("MuPDF failed");
    });
}

const bool kPaired = [] {
    VynRatioReport::shared().compare("show stepped", "pages drawn");
    return true;
}();

}  // namespace

BENCHMARK(StepAFiftySlideShowThroughEveryEvent)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DrawTheSamePagesWithThePDFLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);
