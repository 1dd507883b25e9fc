/*
 * Tests where reps' layers end up when a rep names a host, and what a layout lookup gets from the
 * canvas's owner. The fixture puts a real canvas controller in a visible window, and each test
 * gives it shape infos, runs a layout and inspects the tiled layers. The hosted shape's rep reads
 * its host from a static that tests set before the layout. Changing it later needs
 * setNeedsRepUpdate and another layout to show.
 */
#include "RVDLayerAndSubviewHosting.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A host standing apart from the canvas: its tiling layer and view are never added to the window,
// so layers found in that tiling layer were put there by the canvas.
class THost : public OBObject, public RVDLayerAndSubviewHosting {
public:
    RVDTilingHostingLayer* topLevelTilingLayer() override { return layer.get(); }
    UXView* containerView() override { return view.get(); }
    Ref<RVDTilingHostingLayer> layer = RVDTilingHostingLayer::make();
    Ref<UXView> view = UXView::make();
};

// A host that is itself a layer: a container around the rep, its tiling layer inside.
class TLayerHost : public UXLayer, public RVDLayerAndSubviewHosting {
public:
    // Member initialisers run before the constructor body, so tiles exists here although it is
    // declared further down.
    TLayerHost() { setSublayers({Ref<UXLayer>(tiles.get())}); }
    RVDTilingHostingLayer* topLevelTilingLayer() override { return tiles.get(); }
    UXView* containerView() override { return nullptr; }
    Ref<RVDTilingHostingLayer> tiles = RVDTilingHostingLayer::make();
};

// A shape of the canvas's own rep, and one whose rep shows in the test's host.
class TPlainShapeInfo : public RVDShapeInfo {
public:
    TPlainShapeInfo(RVPObjectContext* c, Ref<RVDInfoGeometry> g, Ref<RVDShapeStyle> s, Ref<RVDPathSource> p)
        : RVDShapeInfo(c, std::move(g), std::move(s), std::move(p)) {}
};

// Differs from the plain shape only in the rep class it asks for, so differences between the two
// in a test come from the hosting.
class THostedShapeInfo : public RVDShapeInfo {
public:
    THostedShapeInfo(RVPObjectContext* c, Ref<RVDInfoGeometry> g, Ref<RVDShapeStyle> s, Ref<RVDPathSource> p)
        : RVDShapeInfo(c, std::move(g), std::move(s), std::move(p)) {}
    // Looked up by name, so the string must match the name registerTestClasses gives
    // THostedShapeRep.
    OBClass* impl_repClass() { return obClassNamed("THostedShapeRep"); }
};

class THostedShapeRep : public RVDShapeRep {
public:
    OBObject* layerAndSubviewHost() { return host; }
    // Static because the canvas makes the reps and a test has no instance to configure beforehand.
    // It is a plain pointer shared by all reps of this class: the test must keep the host alive,
    // and TearDown clears it.
    static inline OBObject* host = nullptr;
};

// The canvas's owner: answers the probe protocol with its own object.
class THostDelegate : public OBObject {
public:
    // Answers for one protocol name only, so a test can also see the lookup come back empty for
    // another name.
    OBObject* delegateConformingToProtocol(OBObject*, std::string protocol, OBObject*) {
        return protocol == "THostingProbe" ? answer.get() : nullptr;
    }
    Ref<OBObject> answer = adopt(new THost());
};

// Each test's SetUp calls this, but the registry is shared by the process, so the static
// initialiser makes the registration run once.
void registerTestClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.protocol("THostingProbe");
        // Adopts the probe protocol as well, since the same object serves as the delegate's answer
        // in one test and as the host in another.
        r.def<THost, OBObject>("THXHost").adopts(RVDLayerAndSubviewHostingProtocol).adopts("THostingProbe");
        r.def<TLayerHost, UXLayer>("TLayerHost").adopts(RVDLayerAndSubviewHostingProtocol);
        r.def<TPlainShapeInfo, RVDShapeInfo>("TPlainShapeInfo");
        // Overrides repClass for this info, which is how the canvas comes to build a
        // THostedShapeRep for it.
        r.def<THostedShapeInfo, RVDShapeInfo>("THostedShapeInfo").dispatched("repClass", &THostedShapeInfo::impl_repClass);
        // Adopting the provider protocol matters as much as the method:
        // RVDLayerAndSubviewHostOfRep checks conformance before it sends layerAndSubviewHost.
        r.def<THostedShapeRep, RVDShapeRep>("THostedShapeRep")
            .factory([] { return Ref<OBObject>(make<THostedShapeRep>()); })
            .adopts(RVDRepLayerAndSubviewHostingProviderProtocol)
            .exposed("layerAndSubviewHost", &THostedShapeRep::layerAndSubviewHost);
        r.def<THostDelegate, OBObject>("THostDelegate")
            .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:",
                     &THostDelegate::delegateConformingToProtocol);
        return true;
    }();
    (void)once;
}

class RVDLayerAndSubviewHostingTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        context = RVPObjectContext::make();
        window = makeVisibleWindow({300, 400});
        icc = RVAInteractiveCanvasController::make();
        icc->scrollView()->setFrame({{0, 0}, {300, 400}});
        window->addSubview(icc->scrollView());
        icc->setDelegate(delegate.get());
    }
    void TearDown() override {
        // The static outlives the fixture, so it is cleared first; otherwise the next test would
        // start with this one's host.
        THostedShapeRep::host = nullptr;
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // Makes a 50 by 50 shape of the info class given. The tests place them at (10, 10) and (100,
    // 100), 90 points apart on both axes, so the shapes do not overlap and both lie within the 300
    // by 400 view.
    template <class Info> Ref<Info> shape(GFPoint at) {
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "S", nullptr, false);
        return adopt(new Info(context.get(), RVDInfoGeometry::makeWithPosition_size_angle(at, {50, 50}), style,
                              RVDPathSource::pathSourceForShapeType_naturalSize(0, {50, 50})));
    }
    // Compares by identity: the very layer of the rep must be in the list.
    static bool has(const std::vector<Ref<UXLayer>>& layers, UXLayer* layer) {
        return std::any_of(layers.begin(), layers.end(), [&](const Ref<UXLayer>& l) { return l.get() == layer; });
    }
    Ref<RVPObjectContext> context;
    Ref<UXWindow> window;
    Ref<RVAInteractiveCanvasController> icc;
    Ref<THostDelegate> delegate = adopt(new THostDelegate());
};

}  // namespace

TEST_F(RVDLayerAndSubviewHostingTest, ALayoutFindsWhatTheCanvasOwnerAnswersOnlyOnACanvas) {
    Ref<TPlainShapeInfo> plain = shape<TPlainShapeInfo>({10, 10});
    icc->setInfosToDisplay({plain});
    icc->layoutIfNeeded();
    RVDLayoutController* controller = icc->canvas()->layoutController();
    RVDLayout* layout = controller->layoutForInfo(plain.get());
    ASSERT_TRUE(layout);
    // The plain shape's layout and its ancestors do not provide the probe protocol, so the lookup
    // goes on to the delegate and returns its object.
    EXPECT_EQ(controller->ancestorLayoutOfLayout_orDelegateConformingToProtocol(layout, "THostingProbe"),
              delegate->answer.get());
    EXPECT_EQ(controller->ancestorLayoutOfLayout_orDelegateConformingToProtocol(layout, "RVDGestureTarget"), nullptr);
    // Offscreen there is no owner to ask.
    Ref<RVDLayoutController> offscreen = RVDLayoutController::makeWithCanvas(nullptr);
    // The layout is the same one as above; only the controller's null canvas differs.
    EXPECT_EQ(offscreen->ancestorLayoutOfLayout_orDelegateConformingToProtocol(layout, "THostingProbe"), nullptr);
}

TEST_F(RVDLayerAndSubviewHostingTest, AHostedRepsLayersShowInItsHostAndOthersStayOnTheCanvas) {
    THost* host = static_cast<THost*>(delegate->answer.get());
    // Set before the infos are displayed, so the first layout already finds the host.
    THostedShapeRep::host = host;
    Ref<TPlainShapeInfo> plain = shape<TPlainShapeInfo>({10, 10});
    Ref<THostedShapeInfo> hosted = shape<THostedShapeInfo>({100, 100});
    icc->setInfosToDisplay({plain, hosted});
    icc->layoutIfNeeded();
    RVDRep* plainRep = icc->repForInfo(plain.get());
    RVDRep* hostedRep = icc->repForInfo(hosted.get());
    ASSERT_TRUE(plainRep && hostedRep);
    EXPECT_EQ(RVDLayerAndSubviewHostForRep(hostedRep), host);
    // The plain rep and its parents name no host, and null stands for the canvas.
    EXPECT_EQ(RVDLayerAndSubviewHostForRep(plainRep), nullptr);
    RVDTilingHostingLayer* canvasLayer = icc->canvas()->tilingLayer();
    // Each layer is checked in both places, so a layer tiled twice fails as surely as one tiled in
    // the wrong place.
    EXPECT_TRUE(has(canvasLayer->tiledLayers(), plainRep->layer()));
    EXPECT_FALSE(has(canvasLayer->tiledLayers(), hostedRep->layer()));
    EXPECT_TRUE(has(host->layer->tiledLayers(), hostedRep->layer()));
    EXPECT_FALSE(has(host->layer->tiledLayers(), plainRep->layer()));
    // Being listed is not enough: the host's layer must also have made tiles to show the rep.
    EXPECT_GT(host->layer->tileCount(), 0u);
    // A rep answering a host that is none shows on the canvas.
    THostedShapeRep::host = nullptr;
    // Assigning the static notifies nobody, so the canvas has to be told to look at its reps
    // again.
    icc->canvas()->setNeedsRepUpdate();
    icc->layoutIfNeeded();
    EXPECT_TRUE(has(canvasLayer->tiledLayers(), hostedRep->layer()));
}

// A host that is a layer shows where its rep's layers would, among the canvas's own layers, and holds the rep's
// drawing, so what is set on it (an opacity) reaches the rep.
TEST_F(RVDLayerAndSubviewHostingTest, AHostThatIsALayerShowsInItsRepsPlace) {
    Ref<TLayerHost> container = adopt(new TLayerHost());
    THostedShapeRep::host = container.get();
    Ref<TPlainShapeInfo> plain = shape<TPlainShapeInfo>({10, 10});
    Ref<THostedShapeInfo> hosted = shape<THostedShapeInfo>({100, 100});
    icc->setInfosToDisplay({plain, hosted});
    icc->layoutIfNeeded();
    RVDRep* hostedRep = icc->repForInfo(hosted.get());
    ASSERT_TRUE(hostedRep);
    EXPECT_EQ(RVDLayerAndSubviewHostForRep(hostedRep), static_cast<RVDLayerAndSubviewHosting*>(container.get()));
    // The container itself becomes a sublayer of the canvas's tiling layer, while the rep's layer
    // is tiled one level down, in the container's own tiles.
    EXPECT_EQ(container->superlayer(), icc->canvas()->tilingLayer()) << "in the rep's place on the canvas";
    EXPECT_TRUE(has(container->tiles->tiledLayers(), hostedRep->layer()));
    EXPECT_FALSE(has(icc->canvas()->tilingLayer()->tiledLayers(), hostedRep->layer()));
    // Handed back: the rep shows on the canvas again and the container goes.
    THostedShapeRep::host = nullptr;
    icc->canvas()->setNeedsRepUpdate();
    icc->layoutIfNeeded();
    EXPECT_TRUE(has(icc->canvas()->tilingLayer()->tiledLayers(), hostedRep->layer()));
    // The test's Ref still keeps the container alive, so a null superlayer shows that the canvas
    // removed it, not that it was destroyed.
    EXPECT_EQ(container->superlayer(), nullptr);
}
