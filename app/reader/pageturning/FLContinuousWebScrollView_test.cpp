/*
 * Drives a real strip holding one document three screens long and checks where the inner and outer
 * offsets end up. Scrolling is simulated by setting the strip's offset and forcing a layout,
 * because the sharing of movement happens in layout. The same delegate counts layouts and serves
 * as the signal that a snap has finished. Steps within a test build on the offsets left by the
 * step before, so their order matters.
 */
#include "FLContinuousWebScrollView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebView.h"

#include <gtest/gtest.h>

namespace {

// Counts the layouts it hears of.
class TStripDelegate : public OBObject, public UXScrollViewDelegate, public FLContinuousWebScrollViewDelegate {
public:
    int layouts = 0;
    void continuousWebScrollViewDidLayout(FLContinuousWebScrollView*) override { ++layouts; }
    static Ref<TStripDelegate> make() {
        // The static makes registration run once, before the first instance exists; the strip
        // finds the callback by its selector, so without this it would not be heard.
        static bool once = [] {
            OBRegistry::shared()
                .def<TStripDelegate, OBObject>("TStripDelegate")
                .adopts("UXScrollViewDelegate")
                .exposed("continuousWebScrollViewDidLayout:", &TStripDelegate::continuousWebScrollViewDidLayout);
            return true;
        }();
        (void)once;
        return adopt(new TStripDelegate());
    }
};

class ContinuousWebScrollViewTest : public UXToolkitTest {
protected:
    Ref<FLContinuousWebScrollView> strip =
        FLContinuousWebScrollView::makeWithFrame_orientation({{0, 0}, {400, 600}}, FLContinuousWebScrollView::OrientationVertical);
    Ref<TStripDelegate> listener = TStripDelegate::make();
    Ref<UXWebView> web = UXWebView::makeWithFrame({{0, 0}, {400, 600}});
    // (10000 - 600) / 2 = 4700, the same middle that recentring computes for this viewport.
    const GFFloat centre = (FLContinuousWebScrollView::stripLength - 600) / 2;

    // A document three screens long in a wrapper at the strip's middle.
    void SetUp() override {
        UXToolkitTest::SetUp();
        strip->setDelegate(listener.get());
        Ref<UXView> wrapper = UXView::make({{0, centre}, {400, 600}});
        Ref<UXView> page = UXView::make({{0, 0}, {400, 600}});
        page->addSubview(web.get());
        wrapper->addSubview(page.get());
        strip->containerView()->addSubview(wrapper.get());
        // Three screens of 600 leave the inner scroller a range of 0 to 1200.
        web->scroller()->setContentSize({400, 1800});
        scrollTo(centre);
    }
    // The offset alone moves nothing inside the document; the forced layout hands the movement
    // out.
    void scrollTo(GFFloat y) {
        strip->setContentOffset({0, y});
        strip->layoutIfNeeded();
    }
    GFFloat inner() const { return web->scroller()->contentOffset().y; }
};

TEST_F(ContinuousWebScrollViewTest, TheDocumentUnderTheViewportScrollsFirstThenTheStripMovesOn) {
    EXPECT_EQ(strip->contentSize(), (GFSize{400, FLContinuousWebScrollView::stripLength}));
    ASSERT_EQ(strip->webViews().size(), 1u);
    EXPECT_EQ(strip->webViews().front(), web.get());
    struct Step {
        GFFloat to, inner, outer;
    };
    // Into the document its text scrolls while the strip stays; at its end the strip goes on; back up,
    // the text scrolls back first.
    const Step steps[] = {{centre + 300, 300, centre}, {centre + 1000, 1200, centre + 100}, {centre - 200, 1000, centre}};
    // The first step gives the document all 300. The second asks for 1000 more, of which the
    // document has 900 left, so 100 stay with the strip. The third ends 200 before the document's
    // start, so the text goes back from 1200 to 1000 and the strip returns to the centre.
    for (const Step& s : steps) {
        scrollTo(s.to);
        EXPECT_EQ(inner(), s.inner) << s.to;
        EXPECT_EQ(strip->contentOffset().y, s.outer) << s.to;
    }
    EXPECT_GT(listener->layouts, 0);
    EXPECT_FALSE(strip->needsToSnapToPage()) << "a document that is not paginated never snaps";
}

TEST_F(ContinuousWebScrollViewTest, FarFromTheMiddleEverythingMovesBackTogether) {
    // The document takes 1200 of the 1500 and the strip keeps 300. With the text at its end, the
    // next scroll goes wholly to the strip.
    scrollTo(centre + 1500);
    ASSERT_EQ(inner(), 1200);
    strip->setContentInset({0, 0, -3000, 0});
    UXView* wrapper = strip->containerView()->subviews().front().get();
    const GFFloat before = wrapper->frame().origin.y - strip->contentOffset().y;
    // 2600 from the centre is past the 2500 allowed, so everything shifts by -2600: the wrapper
    // goes from 4700 to 2100 and the bottom inset from -3000 to -5600. On screen the wrapper moves
    // by the 2300 between the two strip offsets.
    scrollTo(centre + 2600);
    EXPECT_EQ(strip->contentOffset().y, centre);
    EXPECT_EQ(wrapper->frame().origin.y - strip->contentOffset().y, before - (2600 - 300))
        << "nothing moves on screen but what the scroll itself moved";
    EXPECT_EQ(strip->contentInset().top, 0) << "an open end stays open";
    EXPECT_LT(strip->contentInset().bottom, -3000);
}

// A lone paginated document settles on its nearest whole page (half a page or more goes on) and the strip
// hears of it once the 0.2 s settling is over; two documents in the viewport, or one that scrolls, stay.
TEST_F(ContinuousWebScrollViewTest, ALonePaginatedDocumentSnapsToItsNearestWholePage) {
    EXPECT_EQ(FLContinuousWebScrollView::snapSeconds, 0.2);
    web->browserView()->setPaginationMode(1);
    struct Case {
        GFFloat inner, snapped;
    };
    // The pages are 600 long: 700 / 600 + 0.5 rounds down to 1, 900 / 600 + 0.5 is exactly 2, and
    // 250 / 600 + 0.5 stays below 1.
    for (const Case& c : {Case{700, 600}, Case{900, 1200}, Case{1199, 1200}, Case{250, 0}}) {
        SCOPED_TRACE(c.inner);
        // The strip stays at the document's start, where no movement is absorbed, so snapping
        // rounds exactly this offset.
        web->scroller()->setContentOffset({0, c.inner});
        ASSERT_TRUE(strip->needsToSnapToPage());
        // Taken just before the snap, so that earlier layouts are not mistaken for its end.
        const int before = listener->layouts;
        strip->snapToPage();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return listener->layouts > before; }));
        EXPECT_EQ(inner(), c.snapped);
    }
    // A second document sharing the viewport: no snap.
    Ref<UXWebView> other = UXWebView::makeWithFrame({{0, 0}, {400, 600}});
    // Starts halfway down the viewport, which spans 4700 to 5300, so both documents intersect it.
    Ref<UXView> wrapper = UXView::make({{0, centre + 300}, {400, 600}}), page = UXView::make({{0, 0}, {400, 600}});
    page->addSubview(other.get());
    wrapper->addSubview(page.get());
    strip->containerView()->addSubview(wrapper.get());
    other->browserView()->setPaginationMode(1);
    EXPECT_FALSE(strip->needsToSnapToPage());
    wrapper->removeFromSuperview();
    EXPECT_TRUE(strip->needsToSnapToPage());
}

}  // namespace
