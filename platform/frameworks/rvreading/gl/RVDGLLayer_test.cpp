/*
 * Puts a GL layer through its life with a recording delegate, then checks the contents image, the
 * delegate's records and a shim that counts live GL objects. The drawer notes the time of each
 * question and each drawing, and paints its drawing count into green, so a pixel read back tells
 * which frame reached the contents. Frames of the display link come from running the test pump for
 * a set time. The drawer belongs to the fixture, so its counters start at zero in each test, while
 * the switch that hides the display is static and has to be put back in TearDown.
 */
#include "RVDGLLayer.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLRecordingShim.h"
#include "platform/ui/UXTesting.h"

namespace {

// Draws a colour that steps with each frame; declines every third frame it is asked about.
class TGLDrawer : public OBObject {
public:
    std::vector<double> asked, drawn;
    int maskChanges = 0;
    void displayMaskDidChange() { ++maskChanges; }
    // A plain pointer, so the drawer adds no hold on the layer; the test that sets it keeps the
    // layer alive.
    RVDGLLayer* tearDownInDraw = nullptr;
    bool shouldDrawFrameAtLayerTime(double time) {
        // Noted before the answer, so declined frames count as asked too: questions 3 and 6 return
        // false, 1, 2, 4, 5 and 7 return true.
        asked.push_back(time);
        return asked.size() % 3 != 0;
    }
    void drawFrameAtLayerTime(double time) {
        drawn.push_back(time);
        GLFunctions& gl = GLContext::current()->gl();
        // The nth drawing clears to green n/255, which reads back as a byte of n: 1 after the
        // first drawing, 5 after the fifth.
        gl.glClearColor(0, float(drawn.size()) / 255.f, 1, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        if (tearDownInDraw) tearDownInDraw->teardown();  // an animation that ends in its last frame
    }
};

// The static's initialiser runs once per process, so calling this from each SetUp registers the
// class a single time.
void registerDrawer() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TGLDrawer, OBObject>("TGLDrawer")
            .exposed("shouldDrawFrameAtLayerTime:", &TGLDrawer::shouldDrawFrameAtLayerTime)
            .exposed("drawFrameAtLayerTime:", &TGLDrawer::drawFrameAtLayerTime)
            .exposed("displayMaskDidChange", &TGLDrawer::displayMaskDidChange);
        return true;
    }();
    (void)once;
}

class RVDGLLayerTest : public UXToolkitTest {
protected:
    void SetUp() override { registerDrawer(); }
    void TearDown() override {
        // The switch outlives the fixture; left on, it would take the display from the tests that
        // run next.
        GLContext::setDisplayUnavailableForTesting(false);
        UXToolkitTest::TearDown();
    }
    static GFPixel centre(const OBObject* contents) {
        auto* image = dynamic_cast<const GFImage*>(contents);
        // Null contents, or contents that are not a GFImage, give a default pixel instead of a
        // crash, and the caller's comparison then fails.
        if (!image) return {};
        return GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), image->width() / 2,
                             image->height() / 2);
    }
    Ref<TGLDrawer> drawer = make<TGLDrawer>();
};

}  // namespace

TEST_F(RVDGLLayerTest, ReadbackOfEachTickTheDelegateDrewIntoTheLayersContents) {
    Ref<RVDGLLayer> layer = RVDGLLayer::makeWithFrame(GFRectMake(0, 0, 40, 30), true, drawer.get());
    ASSERT_TRUE(layer->context()) << layer->error()->localizedDescription();
    layer->displayAtCurrentLayerTime();
    ASSERT_EQ(drawer->drawn.size(), 1u);
    auto* first = dynamic_cast<const GFImage*>(layer->contents().get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 40u);
    EXPECT_EQ(first->height(), 30u);
    EXPECT_EQ(centre(first), (GFPixel{0, 1, 255, 255}));

    layer->startAnimation();
    EXPECT_TRUE(layer->isAnimating());
    OBTestPump::runFor(0.1);  // six frames of the display link
    layer->stopAnimation();
    // One question from the direct display and six from the link. Questions 3 and 6 were declined,
    // so the link adds four drawings to the first one.
    EXPECT_EQ(drawer->asked.size(), 7u);
    EXPECT_EQ(drawer->drawn.size(), 5u);  // two of the six declined
    EXPECT_EQ(layer->framesDrawn(), 5);
    EXPECT_EQ(centre(layer->contents().get()), (GFPixel{0, 5, 255, 255}));
    // Strictly growing, also from the direct display to the first frame of the link.
    for (size_t i = 1; i < drawer->asked.size(); ++i) EXPECT_GT(drawer->asked[i], drawer->asked[i - 1]);
    OBTestPump::runFor(0.1);
    EXPECT_EQ(drawer->asked.size(), 7u);  // stopped
}

TEST_F(RVDGLLayerTest, TeardownFreesEveryGLObjectAndForgetsTheDelegate) {
    Ref<RVDGLLayer> layer = RVDGLLayer::makeWithFrame(GFRectMake(0, 0, 16, 16), false, drawer.get());
    ASSERT_TRUE(layer->context());
    // Held here so that the context and its shim can still be asked after teardown has let the
    // layer's context go.
    Ref<GLContext> context(layer->context());
    GLRecordingShim& shim = context->startRecording();
    layer->displayAtCurrentLayerTime();
    EXPECT_EQ(shim.liveObjectCount(GLObjectKind::Framebuffer), 1);
    EXPECT_GT(shim.liveObjectCount(), 0);
    layer->startAnimation();
    layer->teardown();  // a show that ends early
    EXPECT_FALSE(layer->isAnimating());
    EXPECT_EQ(shim.liveObjectCount(), 0);
    EXPECT_EQ(layer->animationDelegate(), nullptr);
    // A display after teardown must be harmless: the drawing count stays at the 1 from before it.
    layer->displayAtCurrentLayerTime();
    EXPECT_EQ(drawer->drawn.size(), 1u);
    context->stopRecording();
}

TEST_F(RVDGLLayerTest, ANewSizeOrScaleTellsTheDelegateBeforeTheFrameBufferIsRemade) {
    Ref<RVDGLLayer> layer = RVDGLLayer::makeWithFrame(GFRectMake(0, 0, 16, 16), true, drawer.get());
    ASSERT_TRUE(layer->context());
    layer->displayAtLayerTime(0);  // the first buffer is no change
    layer->displayAtLayerTime(0);
    EXPECT_EQ(drawer->maskChanges, 0);
    layer->setBounds(GFRectMake(0, 0, 32, 16));
    layer->displayAtLayerTime(0);
    EXPECT_EQ(drawer->maskChanges, 1);
    layer->setContentsScale(2);
    layer->displayAtLayerTime(0);
    EXPECT_EQ(drawer->maskChanges, 2);
    // Bounds of 32 × 16 at scale 2 give 64 × 32 pixels.
    EXPECT_EQ(layer->frameBuffer()->size(), GFSizeMake(64, 32));
    EXPECT_EQ(drawer->maskChanges, 2);

    // The lock is recursive and reachable by name, as the renderers hold it around their end.
    obSend<void>(layer.get(), obSel("lock"));
    layer->lock();
    // Displays while both holds are open; each lock is paired with its own unlock, in reverse
    // order.
    EXPECT_TRUE(layer->displayAtLayerTime(0));
    layer->unlock();
    obSend<void>(layer.get(), obSel("unlock"));
    layer->teardown();
}

TEST_F(RVDGLLayerTest, ADelegateThatTearsTheLayerDownInItsFrameEndsThatFrame) {
    Ref<RVDGLLayer> layer = RVDGLLayer::makeWithFrame(GFRectMake(0, 0, 16, 16), true, drawer.get());
    ASSERT_TRUE(layer->context());
    drawer->tearDownInDraw = layer.get();
    // False although the delegate did draw once: the context went away inside the callback, so the
    // frame could not be finished.
    EXPECT_FALSE(layer->displayAtLayerTime(0));
    EXPECT_EQ(drawer->drawn.size(), 1u);
    EXPECT_FALSE(layer->context());
}

TEST_F(RVDGLLayerTest, WithoutEGLTheLayerDrawsNothingAndSaysWhy) {
    // Has to come before the layer is made, since the layer looks for its context at that point.
    GLContext::setDisplayUnavailableForTesting(true);
    Ref<RVDGLLayer> layer = RVDGLLayer::makeWithFrame(GFRectMake(0, 0, 16, 16), true, drawer.get());
    EXPECT_FALSE(layer->context());
    ASSERT_TRUE(layer->error());
    EXPECT_EQ(layer->error()->code(), GLContextErrorNoDisplay);
    EXPECT_FALSE(layer->setCurrentContext());
    layer->displayAtCurrentLayerTime();
    // Starting without a context must not bring the delegate any question, even when the pump
    // runs.
    layer->startAnimation();
    OBTestPump::runFor(0.05);
    layer->teardown();
    EXPECT_TRUE(drawer->asked.empty());
    EXPECT_FALSE(layer->contents());
    EXPECT_EQ(GLContext::sharedCapabilities().summary(), "none");
}
