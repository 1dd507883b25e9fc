// A 300-line textbook page read line by line by the screen reader beside a plain walk of the same
// lines: the text rep's reading-content operations (each line's text and its frame on screen, through
// the runtime and the columns' guarded reads), against the engine rep's own line fragments walked in a
// plain C++ loop (each fragment's range, text and bounds taken to the screen). Only the ratio holds.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 300;

struct Page {
    // The context, window and canvas controller are made before the constructor's body runs; text
    // and box stay null until it fills them.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {800, 1000}});
    Ref<RVWPInteractiveCanvasController> icc = RVWPInteractiveCanvasController::make();
    Ref<RVWPStorage> text;
    Ref<RVWPShapeInfo> box;

    Page() {
        // Set before any text is laid out, since a change of metrics later would not match lines
        // already broken. The setting is static, so the destructor turns it off again for whatever
        // runs next in the process.
        GFFont::setUsesTestMetrics(true);
        // The static's initialiser runs once per process, however many pages are built; the
        // library may call a benchmark function more than once.
        static bool installed = [] {
            RVAccessibilityInstallSafeCategories({"RVDRepAccessibility", "RVDCanvasAccessibility", "RVDCanvasViewAccessibility",
                                                  "RVDInteractiveCanvasControllerAccessibility", "RVWPRepAccessibility",
                                                  "RVWPColumnAccessibility", "RVWPStorageAccessibility",
                                                  "RVWPInteractiveCanvasControllerAccessibility", "HXRVWPRepAccessibility"});
            return true;
        }();
        (void)installed;
        UXAccessibilityStatus::setScreenReaderRunning(true);
        window->makeKeyAndVisible();
        icc->scrollView()->setFrame(window->bounds());
        window->addSubview(icc->scrollView());
        std::string words;
        for (int i = 0; i < kLines; ++i) words += "line " + std::to_string(i) + " of the page\n";
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        body->setValue_forProperty(OBValue(8.0), 17);
        text = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context.get(), words, RVWPStorageKindBody,
                                                                                          sheet.get(), body.get());
        Ref<RVDShapeStyle> shape = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Box", nullptr, false);
        // The height is 9 × 302 = 2,718 points: 9 for each of the 300 lines and two lines to
        // spare. That is far more than the window's 1,000 points, so most of the box lies outside
        // the window.
        box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 10}, {600, 9.0 * (kLines + 2)}), shape, text);
        icc->setInfosToDisplay({box});
        // Laid out here, in the constructor, so that the first timed reading does not pay for the
        // page's layout.
        icc->layoutIfNeeded();
    }
    ~Page() {
        // Runs before the members are released, while the box, the text and their context are
        // still alive.
        icc->teardown();
        GFFont::setUsesTestMetrics(false);
    }
    // Looked up anew on each call and not kept, so read() and plainRead() both pay for the same
    // lookup. The result is null if the box has no rep or one of another type.
    RVWPRep* rep() const {
        auto* shapeRep = dynamic_cast<RVWPShapeRep*>(icc->repForInfo(box.get()));
        return shapeRep ? shapeRep->containedRep() : nullptr;
    }

    // Ours: the screen reader's questions, line after line, until a line reads nothing.
    int read() {
        // Static, so the two names are turned into selectors on the first call only and later
        // readings time just the sends.
        static const OBSel content = obSel("accessibilityContentForLineNumber:"), frame = obSel("accessibilityFrameForLineNumber:");
        RVWPRep* r = rep();
        int n = 0;
        size_t letters = 0;
        double sum = 0;
        for (;; ++n) {
            const std::string line = obSend<std::string>(r, content, int64_t(n));
            if (line.empty()) break;
            letters += line.size();
            sum += obSend<GFRect>(r, frame, int64_t(n)).origin.y;
        }
        benchmark::DoNotOptimize(letters);
        benchmark::DoNotOptimize(sum);
        return n;
    }
    // The peer: the engine's own fragments, their text and their bounds on screen.
    int plainRead() {
        RVWPRep* r = rep();
        int n = 0;
        size_t letters = 0;
        double sum = 0;
        // n is not reset between columns, so it counts the lines of the whole text and can be
        // compared with the count from read().
        for (const Ref<RVWPColumn>& column : r->columns())
            for (uint64_t i = 0; i < column->countLines(); ++i, ++n) {
                letters += text->substringWithRange(column->rangeOfLineFragmentAtIndex(i)).size();
                // The bounds go from the rep's natural space to the unscaled canvas, then to the
                // canvas view's bounds, then out of that view through a null target. Summing the y
                // values gives every conversion a result that is used.
                const GFRect unscaled = r->convertNaturalRectToUnscaledCanvas(column->boundsOfLineFragmentAtIndex(i));
                sum += icc->canvasView()->convertRect_toView(icc->convertUnscaledToBoundsRect(unscaled), nullptr).origin.y;
            }
        benchmark::DoNotOptimize(letters);
        benchmark::DoNotOptimize(sum);
        return n;
    }
};

void ReadingLinesAgainstPlainLineFragments(benchmark::State& state) {
    Page page;
    // Counts the processor time of this thread, on which both bodies are called, so time spent
    // waiting or taken by other processes stays out of the ratio.
    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    int read = 0, plain = 0;
    for (auto _ : state) {
        // Both sides run in every iteration, one after the other, so a change in the machine's
        // speed during the run touches both and largely cancels in the ratio.
        timer.ours([&] { read = page.read(); });
        timer.peer([&] { plain = page.plainRead(); });
    }
    // 300 and 300 pass; 299 and 299 fail the first test and 301 and 300 the second. More than
    // kLines is accepted as long as both sides agree.
    if (read < kLines || read != plain) state.SkipWithError("the reading did not go through every line");
    timer.report(state, 1, 1e3);
}

}  // namespace

BENCHMARK(ReadingLinesAgainstPlainLineFragments)->Unit(benchmark::kMillisecond)->Iterations(20);
