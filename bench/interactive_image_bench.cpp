// An interactive image against its peer, in one run: the stage moved through 20
// viewports of a 400 × 300 picture, each move animated and run to its end on the
// manual clock (the picture zoomed and panned on the content canvas, the
// placards re-placed on the overlay canvas, the frames flushed); the peer makes
// the same zoom-and-offset changes, animated, on a plain zooming UXScrollView
// holding the same picture in an image view. Time is the manual clock's, so only
// the work counts.
#include "VynRatioReport.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetController.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetRep.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXScrollViewDelegate.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Two benchmarks walk one list of viewports, each in its own Scene, which owns the manual clock
// and the window. The first turns each viewport into a callout with a placard and selects the
// callouts in turn through the widget's controller; the second turns it into a visible rectangle
// and asks the scroll view to zoom there. After each change Scene::run carries the animation past
// its end. The labels passed to vynTimed are the names kPaired hands to the ratio report, so the
// two sets must stay equal.
constexpr int kViewports = 20;
constexpr GFSize kPicture{400, 300};
constexpr double kMove = 0.6;  // past the stage's half-second move and the peer's 0.3 s zoom

// The viewports: zooms of 1 to 3 over a grid of places, the same list for both.
struct Viewport {
    double scale;
    GFPoint offset;  // content points times the scale
};
std::vector<Viewport> viewports() {
    std::vector<Viewport> out;
    for (int i = 0; i < kViewports; ++i) {
        // The scale cycles through 1, 2, 3 and the place through four columns and two rows, so the
        // list repeats after 12 entries. At scale 1 the offset is zero whatever the place.
        const double s = 1 + (i % 3);
        // The furthest offset is the scaled size less the view's own, so a viewport stays inside
        // the picture. For i = 5 the scale is 3 and the offset is (800 * 1 / 3, 600 * 1), about
        // (267, 600), which touches the bottom edge.
        out.push_back({s, {(kPicture.width * s - kPicture.width) * double(i % 4) / 3, (kPicture.height * s - kPicture.height) * double(i % 2)}});
    }
    return out;
}

OBData picturePNG() {
    Ref<GFImage> image = GFImage::makeByDrawing(kPicture, 1, true, [](GFContext& c) {
        const GFFloat colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
        for (int q = 0; q < 4; ++q) {
            c.setFillColorRGBA(colours[q][0], colours[q][1], colours[q][2], 1);
            c.fillRect({{kPicture.width / 2 * (q % 2), kPicture.height / 2 * (q / 2)}, {kPicture.width / 2, kPicture.height / 2}});
        }
    });
    return image->pngData();
}

Ref<RVWPStorage> text(RVPObjectContext* context, std::string_view s) {
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Body", nullptr, false);
    body->setValue_forProperty(OBValue(12.0), 17);
    return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context, s, RVWPStorageKindBody, sheet.get(), body.get());
}

struct Scene {
    // Declared before the window, so the manual clock is in force while the window is made and is
    // still there when it is destroyed.
    OBManualClockScope clock{1000};
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {768, 1024}});
    Scene() { window->makeKeyAndVisible(); }
    // Lets the time pass first, then flushes the transaction, and drains last so that work queued
    // by the flush is done before the next move.
    void run(double seconds) {
        OBTestPump::runFor(seconds);
        UXTransaction::flush();
        OBTestPump::drain();
    }
    // Hides the window and runs one more turn here because the clock and window members are
    // destroyed only after this body.
    ~Scene() {
        window->setHidden(true);
        run(0);
    }
};

void InteractiveImage20AnimatedViewports(benchmark::State& state) {
    Scene scene;
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    HXCanvasCreate(nullptr, &icc, &cvc);
    cvc->view()->setFrame({{0, 0}, {768, 1024}});
    scene.window->addSubview(cvc->view());
    // Option 0 is the whole picture at scale 1, so viewport i becomes option i + 1 and the timed
    // loop counts from 1 to kViewports.
    std::vector<Ref<HXWInteractiveImageCalloutInfo>> callouts{HXWInteractiveImageCalloutInfo::makeWithViewScale_contentOffset(1, {0, 0})};
    for (const Viewport& v : viewports()) {
        // The centre of the visible part in unscaled picture points; the placard is centred on it
        // by taking off half its 120 x 40 size. For scale 3 and offset (267, 600) this is about
        // (89 + 67, 200 + 50) = (156, 250).
        const GFPoint at{v.offset.x / v.scale + kPicture.width / (2 * v.scale), v.offset.y / v.scale + kPicture.height / (2 * v.scale)};
        callouts.push_back(HXWInteractiveImageCalloutInfo::
            makeWithViewScale_contentOffset_groupShape_titleStorage_titleGeometry_descriptionStorage_descriptionGeometry_lineShape(
                v.scale, v.offset,
                RVDShapeInfo::makeWithContext_geometry_style_pathSource(
                    context.get(), RVDInfoGeometry::makeWithPosition_size_angle({at.x - 60, at.y - 20}, {120, 40}), nullptr,
                    RVDPathSource::pathSourceForShapeType_naturalSize(0, {120, 40})),
                text(context.get(), "Title"), RVDInfoGeometry::makeWithPosition_size_angle({8, 6}, {104, 12}),
                text(context.get(), "A description"), RVDInfoGeometry::makeWithPosition_size_angle({8, 22}, {104, 12}), nullptr));
    }
    Ref<HXWInteractiveImageWidgetInfo> info = HXWInteractiveImageWidgetInfo::makeWithContext_geometry_style_stageGeometry(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {kPicture.width, kPicture.height + 44}), nullptr,
        HXWStageGeometry::makeWithFrame_cornerRadius({{0, 0}, kPicture}, 0));
    Ref<RVDImageInfo> image = RVDImageInfo::makeWithContext_geometry_imageData(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, kPicture),
        RVPData::makeWithData_filename_context(picturePNG(), "picture.png", context.get()));
    info->setupWithCallouts_backgroundSize_backgroundImageInfo_useSidebar_showTransportControls(&callouts, kPicture, image, false, true);
    icc->setInfosToDisplay({info});
    // The layout comes before repForInfo looks up the info's rep, and the short run settles the
    // first display outside the timing.
    icc->layoutIfNeeded();
    scene.run(0.1);
    auto* rep = dynamic_cast<HXWInteractiveImageWidgetRep*>(icc->repForInfo(info.get()));
    if (!rep) {
        state.SkipWithError("no interactive image rep");
        return;
    }
    vynTimed(state, "interactive image", [&] {
        for (int i = 1; i <= kViewports; ++i) {
            rep->controller()->selectOption(uint64_t(i));
            scene.run(kMove);
        }
        // Going back to option 0 starts each iteration from the same view and makes 21 moves, as
        // many as the peer makes.
        rep->controller()->selectOption(0);
        scene.run(kMove);
    });
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    cvc->teardown();
    icc->teardown();
}

// The peer: the same picture in an image view, zoomed and panned by a plain scroll view.
class ZoomingPeer : public OBObject, public UXScrollViewDelegate {
public:
    Ref<UXImageView> picture;
    UXView* viewForZoomingInScrollView(UXScrollView*) override { return picture.get(); }
    static void obRegister(OBRegistry& r) { r.def<ZoomingPeer, OBObject>("BenchInteractiveImageZoomingPeer"); }
};

void SameZoomsOnAPlainZoomingScrollView(benchmark::State& state) {
    Scene scene;
    // The benchmark library may call this function several times while it looks for an iteration
    // count; the static registers the class once, before the first peer is made.
    static const bool registered = (ZoomingPeer::obRegister(OBRegistry::shared()), true);
    (void)registered;
    Ref<ZoomingPeer> owner = adopt(new ZoomingPeer());
    ZoomingPeer& peer = *owner;
    peer.picture = UXImageView::makeWithImage(UXImage::imageWithData(picturePNG()));
    peer.picture->setFrame({{0, 0}, kPicture});
    Ref<UXScrollView> scroll = UXScrollView::make({{0, 0}, kPicture});
    scroll->setDelegate(owner.get());
    scroll->addSubview(peer.picture.get());
    scroll->setContentSize(kPicture);
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(3);
    scene.window->addSubview(scroll.get());
    scene.run(0.1);
    const std::vector<Viewport> list = viewports();
    int zoomed = 0;
    vynTimed(state, "plain zooming scroll view", [&] {
        for (const Viewport& v : list) {
            // Dividing by the scale turns the offset back into picture points. The rectangle keeps
            // the view's 4:3 shape, so width and height ask for the same scale: 400 / 3 wide by
            // 100 high gives 3.
            scroll->zoomToRect_animated({{v.offset.x / v.scale, v.offset.y / v.scale}, {kPicture.width / v.scale, kPicture.height / v.scale}},
                                        true);
            scene.run(kMove);
            // Counts the moves that ended at scale 2 or 3. With 7 of the 20 viewports at scale 1,
            // the counter reads 13 per iteration when each zoom arrives.
            zoomed += scroll->zoomScale() > 1.5;
        }
        scroll->zoomToRect_animated({{0, 0}, kPicture}, true);
        scene.run(kMove);
    });
    state.counters["zoomed"] = double(zoomed) / double(state.iterations());
    // Scene outlives owner and runs another turn in its destructor with the scroll view still in
    // the window, so the delegate is cleared before owner goes.
    scroll->setDelegate(nullptr);
}

// This constant's initialiser runs before main, so the pair is known before either benchmark
// starts.
const bool kPaired = [] {
    VynRatioReport::shared().compare("interactive image", "plain zooming scroll view");
    return true;
}();

}  // namespace

BENCHMARK(InteractiveImage20AnimatedViewports)->Unit(benchmark::kMillisecond);
BENCHMARK(SameZoomsOnAPlainZoomingScrollView)->Unit(benchmark::kMillisecond);
