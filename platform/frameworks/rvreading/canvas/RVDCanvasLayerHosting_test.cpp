/*
 * Tests how a layer host is recognised and found, using a small host that has a canvas layer but
 * no view. One test checks protocol conformance through the runtime. The other follows a
 * controller through having no host, a host of the wrong kind, a real one, and none again after
 * the teardown message.
 */
#include "RVDCanvasLayerHosting.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// A layer host of the least kind: a canvas layer and nothing to present on.
class THost : public OBObject, public RVDCanvasLayerHosting {
public:
    // Owned by the host, so the bare pointer canvasLayer() returns stays good as long as the host
    // does.
    Ref<RVDCanvasLayer> layer = RVDCanvasLayer::make();
    int refused = 0;
    // Each presenter override only adds to the count; a handler passed in is not run.
    void presentError_completionHandler(OBError*, std::function<void()>) override { ++refused; }
    void presentErrors_withLocalizedDescription_completionHandler(const std::vector<Ref<OBError>>&, const std::string&,
                                                                  std::function<void()>) override { ++refused; }
    void beginModalOperationWithLocalizedMessage_progress_cancelHandler(const std::string&, OBObject*,
                                                                        std::function<void()>) override { ++refused; }
    void endModalOperation() override { ++refused; }
    void presentMovieCompatibilityAlertForUnplayableMovieURLs_completionHandler(const std::vector<Ref<OBURL>>&,
                                                                                std::function<void()>) override {
        ++refused;
    }
    void presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders_completionHandler(
        const std::vector<Ref<OBObject>>&, std::function<void()>) override { ++refused; }
    RVDTilingHostingLayer* topLevelTilingLayer() override { return nullptr; }
    UXView* containerView() override { return nullptr; }
    RVDCanvasView* canvasView() override { return nullptr; }
    UXLayer* canvasLayer() override { return layer.get(); }
    UXLayer* clippingLayer() override { return nullptr; }
    OBObject* asVynCVC() override { return nullptr; }
    RVDCanvasSubviewsController* subviewsController() override { return nullptr; }
    bool isViewLoaded() override { return false; }
    void teardown() override {}
    // Deriving from the C++ interface does not make the runtime see a conforming class; adopts()
    // does. Only the hosting protocol is named here, as the four others come with it through its
    // inherits() entries.
    static void obRegister(OBRegistry& r) { r.def<THost, OBObject>("TRVDCanvasLayerHost").adopts(RVDCanvasLayerHostingProtocol); }
};

class RVDCanvasLayerHostingTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the registry is shared by the process; the static
        // initialiser registers the class on the first run only.
        static const bool once = [] {
            THost::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
    }
};

}  // namespace

TEST_F(RVDCanvasLayerHostingTest, AHostIsEachPresenterAndALayerAndSubviewHost) {
    Ref<THost> host = adopt(new THost());
    // Four of these five hold only through protocol inheritance, so dropping an inherits() entry
    // from the protocol's registration fails here, with the protocol's name printed.
    for (const char* protocol : {RVDCanvasLayerHostingProtocol, RVDErrorPresenterProtocol, RVDModalOperationPresenterProtocol,
                                 RVDMovieCompatibilityAlertPresenterProtocol, RVDLayerAndSubviewHostingProtocol})
        EXPECT_TRUE(obConformsToProtocol(host.get(), protocol)) << protocol;
    // The counter-check: a plain object adopts nothing, so conformance is not simply granted to
    // all.
    Ref<OBObject> other = adopt(new OBObject());
    EXPECT_FALSE(obConformsToProtocol(other.get(), RVDErrorPresenterProtocol));
}

TEST_F(RVDCanvasLayerHostingTest, TheControllersHostIsFoundUntilItSaysItIsTornDown) {
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    // A new controller starts with no layer host, which the lookup answers with null.
    EXPECT_FALSE(RVDCanvasLayerHostOfController(icc.get()));
    Ref<OBObject> notAHost = adopt(new OBObject());
    // The setter takes any object, so this one is stored and it is the lookup that turns it down,
    // at the conformance check.
    icc->setLayerHost(notAHost.get());
    EXPECT_FALSE(RVDCanvasLayerHostOfController(icc.get())) << "a host of another kind";

    Ref<THost> host = adopt(new THost());
    icc->setLayerHost(host.get());
    // The host pointer converts to its RVDCanvasLayerHosting base before the comparison, so both
    // sides are the same interface address.
    EXPECT_EQ(RVDCanvasLayerHostOfController(icc.get()), host.get());
    // The canvas layer takes the canvas's own layer out of the canvas view.
    host->layer->setController(icc.get());
    EXPECT_EQ(host->layer->controller(), icc.get());
    // An assert rather than an expect, since the next line reads element 0 and must not run on an
    // empty list.
    ASSERT_EQ(host->layer->sublayers().size(), 1u);
    EXPECT_EQ(host->layer->sublayers()[0].get(), icc->canvasView()->canvasLayer());

    // Sent by selector, the way a host without the controller's C++ type would report it.
    // Afterwards both the raw host and the typed lookup are null, though the local reference still
    // keeps the host alive.
    obSend<void>(icc.get(), obSel("i_layerHostHasBeenTornDown"));
    EXPECT_FALSE(icc->layerHost());
    EXPECT_FALSE(RVDCanvasLayerHostOfController(icc.get()));
    icc->teardown();
}
