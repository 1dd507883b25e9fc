#include "app/textbook/navigation/HXPageViewDisplacement.h"

#include "app/textbook/documentview/HXOverscrollImageView.h"
#include "app/textbook/documentview/HXPageLayerAndSubviewHost.h"
#include "app/textbook/documentview/HXPageViewProvider.h"
#include "app/textbook/navigation/HXGuidedPanTesting.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The document view of a 400-point window with the canvas's scroll view 20 points in from each side (so the
// neighbouring pages show beside it), three page views at relative pages 0, 1 and 2: a neighbour chapter's
// picture, a page host (with its border view) and another picture.
class HXPageViewDisplacementTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({400, 300});
        document = UXView::make({{0, 0}, {400, 300}});
        window->addSubview(document.get());
        scroll = UXScrollView::make({{20, 0}, {360, 300}});
        document->addSubview(scroll.get());
        left = HXOverscrollImageView::make({{-360, 0}, {360, 300}});
        host = HXPageLayerAndSubviewHost::makeWithPageInfo_scrimEnabled_delegate(nullptr, false, nullptr);
        right = HXOverscrollImageView::make({{360, 0}, {360, 300}});
        for (UXView* v : {static_cast<UXView*>(left.get()), host->borderView(), host->view(), static_cast<UXView*>(right.get())})
            scroll->addSubview(v);
        host->view()->setFrame({{0, 0}, {360, 300}});
        displacement = HXPageViewDisplacement::makeWithView_scrollView(document.get(), scroll.get());
        driver = UXTouchDriver::driverForWindow(window.get());
        commit();
    }
    HXPageViewEnumerator pages() {
        return [this](const HXPageViewBlock& block) {
            block(left.get(), 0);
            block(host.get(), 1);
            block(right.get(), 2);
        };
    }
    static float shown(UXView* v) { return v->layer()->presentationLayer()->opacity(); }
    static bool fading(UXView* v) { return v->layer()->animationForKey("opacity") != nullptr; }
    // Scrolled to the position, in pages of the scroll view's width.
    void scrollTo(double pages) { scroll->setBounds({{pages * 360, 0}, {360, 300}}); }

    Ref<UXWindow> window;
    Ref<UXView> document;
    Ref<UXScrollView> scroll;
    Ref<HXOverscrollImageView> left, right;
    Ref<HXPageLayerAndSubviewHost> host;
    Ref<HXPageViewDisplacement> displacement;
    Ref<UXTouchDriver> driver;
};

}  // namespace

TEST_F(HXPageViewDisplacementTest, OpacitiesByDisplacement) {
    const double halfEased = 1 - HXPageViewDisplacement::easeInEaseOut(0.5);
    EXPECT_NEAR(halfEased, 0.5, 1e-6);
    struct Row {
        double index, position;
        uint64_t shown;
        double depth, displacement, opacity;
    };
    const Row rows[] = {
        {0, 0.5, 1, 1, 0, 1},        // the left page half off: still on screen
        {1, 0.5, 1, 1, 0, 1},        // the right one half on
        {0, 0.75, 1, 1, -0.5, halfEased},
        {0, 0.75, 1, 0, -0.5, 1},    // no gap beside the scroll view: no fading
        {0, 1, 1, 1, -1, 0},         // wholly off to the left
        {0, 1, 1, 0, -1, 0},
        {1, 0.2, 1, 1, 0.6, 1 - HXPageViewDisplacement::easeInEaseOut(0.6)},
        {2, 0.5, 1, 1, 1, 0},        // wholly off to the right
        {1, 0, 2, 1, 0, 1},          // two pages side by side both on screen
        {2, 0, 2, 1, 1, 0},
        {0, -0.9, 1, 1, 0.8, 1 - HXPageViewDisplacement::easeInEaseOut(0.8)},
    };
    for (const Row& r : rows) {
        const double x = HXPageViewDisplacement::displacementForPage(r.index, r.position, r.shown);
        EXPECT_NEAR(x, r.displacement, 1e-9) << r.index << " at " << r.position;
        EXPECT_NEAR(HXPageViewDisplacement::opacityForDisplacement(x, r.depth), r.opacity, 1e-6) << r.index << " at " << r.position;
    }
    // The zoom's fade by scale, clamped to the range; an empty range counts as zoomed in.
    EXPECT_NEAR(HXPageViewDisplacement::zoomOpacity(1, 2, 0.5), 0, 1e-9);
    EXPECT_NEAR(HXPageViewDisplacement::zoomOpacity(1, 2, 1.5), 0.5, 1e-6);
    EXPECT_NEAR(HXPageViewDisplacement::zoomOpacity(1, 2, 3), 1, 1e-9);
    EXPECT_NEAR(HXPageViewDisplacement::zoomOpacity(2, 2, 1), 1, 1e-9);
}

TEST_F(HXPageViewDisplacementTest, TheScrollPositionFadesThePagesOffTheScreenAndMarksThemUnseen) {
    ASSERT_TRUE(obClassNamed("HXPageViewDisplacement"));
    EXPECT_EQ(displacement->numberOfPagesShown(), 1u);
    // Three quarters of a page along: page 0 three quarters off, page 1 on, page 2 wholly off.
    scrollTo(0.75);
    obSend<void>(displacement.get(), OB_SEL("updateDisplacementAnimated:restoreOrigin:enumerator:"), true, true, pages());
    commit();
    EXPECT_NEAR(shown(left.get()), 0.5, 1e-3);
    EXPECT_FALSE(left->visible());
    EXPECT_FALSE(left->layer()->isOpaque());
    EXPECT_NEAR(shown(host->view()), 1, 1e-6);
    EXPECT_FALSE(fading(host->view())) << "a page on screen needs no fade";
    EXPECT_TRUE(host->visible());
    EXPECT_NEAR(shown(right.get()), 0, 1e-6);
    EXPECT_FALSE(right->visible());
    // The hold outlasts its tenth of a second.
    driver->wait(0.5);
    EXPECT_NEAR(shown(left.get()), 0.5, 1e-3);

    // Back at page 1 exactly, and with the scroll view covering the whole document view, nothing fades
    // but what is wholly off.
    scroll->setFrame({{0, 0}, {400, 300}});
    scroll->setBounds({{400, 0}, {400, 300}});
    displacement->updateDisplacementAnimated_restoreOrigin_enumerator(false, false, pages());
    commit();
    EXPECT_NEAR(shown(left.get()), 0, 1e-6);
    EXPECT_NEAR(shown(host->view()), 1, 1e-6);
    EXPECT_FALSE(fading(host->borderView()));
    EXPECT_NEAR(shown(right.get()), 0, 1e-6);
}

TEST_F(HXPageViewDisplacementTest, FadesRunOnTheClockAndStayUntilReplaced) {
    // A guided pan's snap to page 1: the others fade out after the delay, the named one stays.
    displacement->animateOpacityAndDisplaymentProgess_delay_duration_initialPageIndex_enumerator(1, 0.2, 0.2, 1, pages());
    commit();
    driver->wait(0.1);
    EXPECT_NEAR(shown(left.get()), 1, 1e-6) << "not begun: it holds its starting value";
    driver->wait(0.2);
    EXPECT_GT(shown(left.get()), 0.01);
    EXPECT_LT(shown(left.get()), 0.99);
    driver->wait(0.5);
    EXPECT_NEAR(shown(left.get()), 0, 1e-6);
    EXPECT_NEAR(shown(right.get()), 0, 1e-6);
    EXPECT_NEAR(shown(host->view()), 1, 1e-6);
    EXPECT_NEAR(shown(host->borderView()), 1, 1e-6);
    EXPECT_TRUE(host->visible());
    EXPECT_FALSE(left->visible());

    // Progress 0 (a guided pan beginning) brings every page back.
    displacement->animateOpacityAndDisplaymentProgess_delay_duration_initialPageIndex_enumerator(0, 0, 0.15, 1, pages());
    commit();
    driver->wait(0.3);
    for (UXView* v : {static_cast<UXView*>(left.get()), host->view(), static_cast<UXView*>(right.get())}) EXPECT_NEAR(shown(v), 1, 1e-6);
    EXPECT_TRUE(left->visible());

    // Showing page 1 leaves the others opaque but unseen.
    displacement->animateShowWithDuration_forPageIndex_enumerator(0.2, 1, pages());
    commit();
    driver->wait(0.3);
    EXPECT_NEAR(shown(left.get()), 1, 1e-6);
    EXPECT_FALSE(left->visible());

    // The reveal of the contents: the other pages go in a tenth of a second, the named one stays; the end
    // takes every fade away.
    displacement->startRevealTOCWithPageIndex_enumerator(1, pages());
    commit();
    driver->wait(0.2);
    EXPECT_NEAR(shown(left.get()), 0, 1e-6);
    EXPECT_NEAR(shown(right.get()), 0, 1e-6);
    EXPECT_NEAR(shown(host->view()), 1, 1e-6);
    EXPECT_FALSE(fading(host->view()));
    displacement->endRevealTOCWithEnumerator(pages());
    commit();
    for (UXView* v : {static_cast<UXView*>(left.get()), host->view(), host->borderView(), static_cast<UXView*>(right.get())}) {
        EXPECT_FALSE(fading(v));
        EXPECT_NEAR(shown(v), 1, 1e-6);
    }
    EXPECT_TRUE(left->visible() && right->visible() && host->visible());

    // A tap to page 2 fades it in and the rest out; hiding holds every page at 0.
    displacement->animateFadeWithDuration_forPageIndex_enumerator(0.2, 2, pages());
    commit();
    driver->wait(0.3);
    EXPECT_NEAR(shown(right.get()), 1, 1e-6);
    EXPECT_NEAR(shown(host->view()), 0, 1e-6);
    EXPECT_TRUE(right->visible());
    EXPECT_FALSE(host->visible());
    displacement->resetAnimationsWithEnumerator(pages());
    commit();
    EXPECT_NEAR(shown(host->view()), 1, 1e-6);
    EXPECT_TRUE(host->visible());
    displacement->hideWithEnumerator(pages());
    commit();
    driver->wait(0.05);
    EXPECT_NEAR(shown(host->view()), 0, 1e-6);
    EXPECT_FALSE(host->visible());
}

TEST_F(HXPageViewDisplacementTest, TheZoomFadesTheOtherPagesByScale) {
    // Half way up the range the others are half faded and unseen; the initial page is left whole.
    obSend<void>(displacement.get(), OB_SEL("updateZoomInitialPageIndex:minViewScale:maxViewScale:currentViewScale:enumerator:"),
                 int64_t(1), 1.0, 2.0, 1.5, pages());
    commit();
    EXPECT_NEAR(shown(left.get()), 0.5, 1e-3);
    EXPECT_FALSE(left->visible());
    EXPECT_NEAR(shown(host->view()), 1, 1e-6);
    EXPECT_TRUE(host->visible());
    // Zoomed all the way: an animated fade back to whole, and seen again.
    displacement->animateZoomWithDuration_initialPageIndex_minViewScale_maxViewScale_currentViewScale_enumerator(0.2, 1, 1, 2, 2, pages());
    commit();
    EXPECT_TRUE(left->visible());
    driver->wait(0.3);
    EXPECT_NEAR(shown(left.get()), 1, 1e-6);
    // Overscroll fades them all out.
    displacement->animateOverscrollWithDuration_enumerator(0.2, pages());
    commit();
    driver->wait(0.3);
    EXPECT_NEAR(shown(host->view()), 0, 1e-6);
    EXPECT_FALSE(host->visible());
}

namespace {

// On a real document view, which makes the displacement by class name and hands it its page hosts.
class HXPageViewDisplacement_DocumentView : public hxguidedpantest::HXGuidedPanControllerTest {};

}  // namespace

TEST_F(HXPageViewDisplacement_DocumentView, TheRevealOfTheContentsFadesAllButTheCurrentPage) {
    openOnPhone();
    auto* displacement = dynamic_cast<HXPageViewDisplacement*>(vc->pageViewDisplacement());
    ASSERT_TRUE(displacement) << "made by name";
    EXPECT_EQ(displacement->view(), vc->view());
    EXPECT_EQ(displacement->scrollView(), static_cast<UXView*>(vc->canvasScrollView()));
    std::vector<HXPageLayerAndSubviewHost*> hosts;
    vc->pageViewProvider()->enumeratePageHostsUsingBlock([&](HXPageLayerAndSubviewHost* h) { hosts.push_back(h); });
    ASSERT_GE(hosts.size(), 2u);
    const uint64_t current = vc->currentRelativePageIndex();
    vc->willStartRevealTOC();
    vc->startRevealTOC();
    driver->wait(0.2);
    for (HXPageLayerAndSubviewHost* h : hosts) {
        const bool isCurrent = vc->p_relativePageIndexForPageInfo(h->pageInfo()) == current;
        EXPECT_NEAR(h->view()->layer()->presentationLayer()->opacity(), isCurrent ? 1 : 0, 1e-6);
        EXPECT_EQ(h->visible(), isCurrent);
    }
    vc->endRevealTOC();
    driver->wait(0.2);
    for (HXPageLayerAndSubviewHost* h : hosts) {
        EXPECT_TRUE(h->visible());
        EXPECT_NEAR(h->view()->layer()->presentationLayer()->opacity(), 1, 1e-6);
    }
}
