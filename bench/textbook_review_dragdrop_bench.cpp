// Dragging an answer placard over a drag-and-drop review question's picture of ten targets, in one run against
// its peer: 10,000 moves of one press through the question rep (each a hover test against every target, the
// target under the placard pulsing and the one left relaxing, the drawer's dimming, the floating view moved),
// a frame of the manual clock and a flush after each; the peer moves a plain UXLayer in a plain view to the same
// points, a frame and a flush after each. The question is the real review widget's, over its stored records.
#include "VynRatioReport.h"
#include "app/textbook/widgets/HXWLayerDraggingController.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "app/textbook/widgets/review/HXWReviewDragTargetLayout.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardLayout.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardRep.h"
#include "app/textbook/widgets/review/HXWReviewImageWithTargetsLayout.h"
#include "app/textbook/widgets/review/HXWReviewImageWithTargetsRep.h"
#include "app/textbook/widgets/review/HXWReviewRep.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/testing/OBTestPNG.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMoves = 10000, kTargets = 10;
// One move per frame makes 10,000 / 60, about 167 seconds, on the manual clock; the benchmark does
// not wait for that time to pass.
constexpr double kFrame = 1.0 / 60;

// The book canvas's controller as far as the widget asks it: the document root.
class BenchReviewController : public RVDInteractiveCanvasController {
public:
    // The only way to get an instance, as the constructor is private: setUp() has to follow
    // construction, and no caller can leave it out.
    static Ref<BenchReviewController> make() {
        Ref<BenchReviewController> icc = adopt(new BenchReviewController());
        icc->setUp();
        return icc;
    }
    // Lends a plain pointer; the root member keeps the object alive. It is exposed by name below
    // so that it can be reached through the runtime, without this class being known.
    OBObject* documentRoot() const { return root.get(); }
    Ref<OBObject> root;
    static void obRegister(OBRegistry& r) {
        r.def<BenchReviewController, RVDInteractiveCanvasController>("BenchReviewDragController")
            .exposed("documentRoot", &BenchReviewController::documentRoot);
    }

private:
    BenchReviewController() = default;
};

// The placard's path in the question's points: sweeps back and forth over the row of targets, above and below.
std::vector<GFPoint> path(GFPoint first, GFPoint last) {
    std::vector<GFPoint> out;
    out.reserve(kMoves);
    for (int i = 0; i < kMoves; ++i) {
        // t starts at 0, reaches 1 near move 314 and is back at 0 near move 628, so 10,000 moves
        // make about 16 sweeps there and back.
        const double t = 0.5 - 0.5 * std::cos(double(i) * 0.01);
        // The height swings between 70 and 10 points above first.y, once in about 170 moves.
        // last.y is not used: the row is taken to be level.
        out.push_back({first.x + (last.x - first.x) * t, first.y - 40 + 30 * std::sin(double(i) * 0.037)});
    }
    return out;
}

struct Scene {
    // Declared first, so the manual clock is in force before the window is made and until after it
    // is released.
    OBManualClockScope clock{1000};
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {400, 300}});
    Scene() { window->makeKeyAndVisible(); }
    // Time moves on first and the flush follows, so layer changes made by work that ran in this
    // frame are committed in the same frame.
    void frame() {
        OBTestPump::runFor(kFrame);
        UXTransaction::flush();
    }
    // Work still queued is run here, in the destructor's body, while the window and the manual
    // clock exist; the members are released only afterwards.
    ~Scene() {
        window->setHidden(true);
        OBTestPump::runFor(0);
        OBTestPump::drain();
    }
};

// Filled by the drag and read by the plain layer's benchmark, so that both follow the same points.
std::vector<GFPoint> gPath;

void DragAPlacardOverTenTargets(benchmark::State& state) {
    setenv("VYN_BUNDLES_DIR", VYN_BIN_DIR_FOR_BENCH, 0);
    // Registers the class once per process, before the first instance is made, even if the library
    // calls this function again.
    static const bool registered = (BenchReviewController::obRegister(OBRegistry::shared()), true);
    (void)registered;
    // Declared before the book, the controllers and the question, so its clock and window outlive
    // all of them.
    Scene scene;
    HXWReviewTestBook book("BENCH-DRAG");
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<BenchReviewController> icc = BenchReviewController::make();
    icc->root = book.open();
    Ref<RVDVynCanvasViewController> cvc = RVDVynCanvasViewController::make();
    cvc->setInteractiveCanvasController(icc.get());
    cvc->view()->setFrame(scene.window->bounds());
    scene.window->addSubview(cvc->view());

    Ref<HXWReviewQuestion> question =
        hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeImageWithTargets, std::vector<double>(kTargets, 1.0), false);
    question->setReferenceContentType("RVPData");
    question->setReferenceContentSize({300, 100});
    question->setReferenceContent(RVPData::makeWithData_filename_context(OBTestPNG::twoHalves(30, 10, 0xFFFFFF, 0xCCCCCC), "p.png", context.get()));
    // Ten ovals 10 points wide and 30 apart: the first spans x 10 to 20 and the last 280 to 290,
    // which fits the picture's width of 300. From y 45 to 55 they sit in the middle of its height
    // of 100.
    for (int i = 0; i < kTargets; ++i)
        question->choiceAtIndex(uint64_t(i))->setTargetRegion(RVDBezierPath::bezierPathWithOvalInRect({{10.0 + 30 * i, 45}, {10, 10}}));
    Ref<HXWReviewInfo> info = HXWReviewInfo::makeWithContext_geometry_style_stageGeometry(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 300}), nullptr,
        HXWStageGeometry::makeWithFrame_cornerRadius({{0, 0}, {400, 250}}, 6));
    info->addQuestion(question);
    info->updateWithUniqueID_contentNodeGUID("drag", "G");
    info->setQuestionNumberStyle(RVSStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "number", nullptr, false));
    icc->canvas()->setUnscaledSize({400, 300});
    icc->setInfosToDisplay({info});
    // The question's page has a canvas controller of its own, reached through the widget's rep,
    // which in turn comes from the outer layout. Each round lays out the outer canvas, runs a
    // frame and then lays out the inner one if it is there yet, so later rounds can build on what
    // earlier ones made.
    for (int i = 0; i < 4; ++i) {
        icc->layoutIfNeeded();
        scene.frame();
        if (auto* widget = dynamic_cast<HXWReviewRep*>(icc->repForInfo(info.get())))
            if (auto* page = widget->scrollableCanvasControllerForPage(0); page && page->interactiveCanvasController())
                page->interactiveCanvasController()->layoutIfNeeded();
    }
    // A widget, question rep or placard that is not found leaves placard null, and the benchmark
    // is skipped before anything is dereferenced.
    auto* widget = dynamic_cast<HXWReviewRep*>(icc->repForInfo(info.get()));
    auto* rep = widget ? dynamic_cast<HXWReviewImageWithTargetsRep*>(widget->p_repForQuestion(question.get())) : nullptr;
    HXWReviewDraggablePlacardRep* placard = rep ? rep->placardRepAtIndex(0) : nullptr;
    if (!placard) {
        state.SkipWithError("no drag-and-drop question on the page");
        return;
    }
    HXWReviewImageWithTargetsLayout* layout = rep->questionLayout();
    // Taken from the first and last targets as laid out, so it must come after the layout rounds
    // above.
    gPath = path(layout->layoutForTargetIndex(0)->geometry()->frame().origin,
                 layout->layoutForTargetIndex(kTargets - 1)->geometry()->frame().origin);
    // Sets up the gesture for the next handleGesture call. The point is given in the question's
    // natural space and converted through its rep; one gesture object is reused for the whole
    // press.
    auto at = [&](GFPoint natural, int64_t s, RVDGesture* g) {
        g->setBoundsLocation(rep->convertNaturalPointToUnscaledCanvas(natural));
        g->setGestureState(s);
    };
    int pulses = 0;
    vynTimed(state, "placard drag", [&] {
        Ref<RVDGesture> g = RVDGesture::makeWithKind(std::string(RVWPImmediatePress));
        // The press begins at the middle of the placard's own frame, where a finger would take
        // hold of it, and not on the path.
        const GFRect home = layout->layoutForChoiceIndex(0)->geometry()->frame();
        at({GFRectGetMidX(home), GFRectGetMidY(home)}, RVDGestureStateBegan, g.get());
        placard->handleGesture(g.get());
        uint64_t last = OBNotFound;
        for (const GFPoint& p : gPath) {
            at(p, RVDGestureStateChanged, g.get());
            placard->handleGesture(g.get());
            // Counts entries into a target. Staying on one or leaving for none adds nothing: none,
            // 3, 3, none, 4 gives 2.
            if (rep->pressedTargetIndex() != last && rep->pressedTargetIndex() != OBNotFound) ++pulses;
            // Updated after every move, also with OBNotFound, so coming back to the target just
            // left counts as a new entry.
            last = rep->pressedTargetIndex();
            scene.frame();
        }
        at(gPath.back(), RVDGestureStateCancelled, g.get());  // given up: nothing is stored between iterations
        placard->handleGesture(g.get());
        scene.frame();
    });
    // pulses runs on through all iterations, so it is divided by their number to give the count
    // for one drag.
    state.counters["pulses"] = double(pulses) / double(state.iterations());
    if (pulses == 0) state.SkipWithError("the placard passed over no target");
    // The order matters: the display is emptied and laid out while the book is open, then the book
    // is closed, and the two controllers are torn down last.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    HXWReviewTestBook::close(icc->root.get() ? static_cast<HXDocumentRoot*>(icc->root.get()) : nullptr);
    cvc->teardown();
    icc->teardown();
}

// The peer: a plain layer of the placard's size in a plain view, moved to the same points.
void MoveAPlainLayerTheSameWay(benchmark::State& state) {
    Scene scene;
    Ref<UXView> view = UXView::make({{0, 0}, {400, 300}});
    scene.window->addSubview(view.get());
    Ref<UXLayer> layer = UXLayer::make();
    layer->setBounds({{0, 0}, {120, 34}});
    view->layer()->addSublayer(layer.get());
    // Used when the drag has not run, for example when a filter selects only this benchmark. The
    // 270 points from 60 to 330 equal the nine gaps of 30 between the targets' ovals.
    if (gPath.empty()) gPath = path({60, 50}, {330, 50});
    vynTimed(state, "plain layer", [&] {
        for (const GFPoint& p : gPath) {
            UXTransaction::begin();
            // With actions off the layer takes its new position at once, and no animation of the
            // move is added to the peer's time.
            UXTransaction::setDisableActions(true);
            // Adding 40 undoes the lift built into the path: with the fallback path the first
            // point is (60, 10) and the layer goes to (75, 50).
            layer->setPosition({p.x + 15, p.y + 40});
            UXTransaction::commit();
            scene.frame();
        }
    });
}

// Runs while the program's statics are initialised, so the pair is named before either side is
// timed. The names must match those given to vynTimed.
const bool kPaired = [] {
    VynRatioReport::shared().compare("placard drag", "plain layer");
    return true;
}();

}  // namespace

// Registered ahead of the plain layer, so gPath already holds the real targets' path when the peer
// runs.
BENCHMARK(DragAPlacardOverTenTargets)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MoveAPlainLayerTheSameWay)->Unit(benchmark::kMillisecond)->Iterations(3);
