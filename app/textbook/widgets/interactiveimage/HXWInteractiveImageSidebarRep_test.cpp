#include "HXWInteractiveImageSidebarRep.h"

#include "HXWInteractiveImagePageTesting.h"
#include "HXWInteractiveImageSidebarLayout.h"
#include "HXWInteractiveImageWidgetController.h"

#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXGradientLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

using Rep = HXWInteractiveImageSidebarRep;
using Role = Rep::LayerRole;
using Timing = Rep::Timing;

Timing at(double begin, double duration) { return {Timing::Animated, begin, duration}; }

void expectTiming(Timing t, Timing expected, const std::string& what) {
    EXPECT_EQ(t.kind, expected.kind) << what;
    EXPECT_NEAR(t.begin, expected.begin, 1e-9) << what;
    EXPECT_NEAR(t.duration, expected.duration, 1e-9) << what;
}

// Puts the widget in the expanded mode.
class TExpandedHost : public OBObject, public HXWWidgetLayoutDelegate {
public:
    int64_t widgetLayoutMode(OBObject*) override { return HXWWidgetLayoutModeExpanded; }
    bool widgetLayoutIsCompactFlow(OBObject*) override { return false; }
    bool widgetLayoutIsReflowablePresentation(OBObject*) override { return false; }
    GFRect widgetLayoutBounds() override { return {{0, 0}, {800, 800}}; }
};

class HXWInteractiveImageSidebarRepTest : public hxwtest::InteractiveImageOnPageTest {
protected:
    Rep* showSidebar() {
        if (!showQuadrants(true) || !stage()) return nullptr;
        stage()->scrollContainerICC()->layoutIfNeeded();
        return rep->sidebarRep();
    }
    void settle() {
        driver->wait(1);
        OBTestPump::drain();
        stage()->scrollContainerICC()->layoutIfNeeded();
    }
    // The animation's window relative to now (the move's transaction), on the manual clock.
    static Timing windowOf(UXLayer* layer, const char* key) {
        Ref<UXAnimation> a = layer ? layer->animationForKey(key) : nullptr;
        if (!a) return {};
        return at(a->beginTime() - layer->localTime(), a->duration());
    }
    static void expectWindow(UXLayer* layer, const char* key, Timing expected, const char* what) {
        expectTiming(windowOf(layer, key), expected, what);
    }
    UXLayer* overlayCanvasLayer() { return stage()->scrollContainerICC()->canvas()->canvasLayer(); }
    // The opacity the callout's text shows at now: what its layer is drawn into, times every layer above
    // that up to the overlay canvas's; 0 when it is drawn nowhere under it.
    double shownTextOpacity(Rep* sidebar, const HXWInteractiveImageCalloutInfo* callout) {
        RVDRep* stack = sidebar->stackRepForCallout(callout);
        if (!stack || stack->childReps().empty()) return 0;
        UXLayer* text = stack->childReps().front()->layer();
        for (UXLayer* drawnIn : {static_cast<UXLayer*>(sidebar->containerLayerForRep(stack)), overlayCanvasLayer()}) {
            auto* host = dynamic_cast<RVDTilingHostingLayer*>(drawnIn == overlayCanvasLayer() ? drawnIn : drawnIn->sublayers().front().get());
            const auto& tiled = host ? host->tiledLayers() : std::vector<Ref<UXLayer>>{};
            if (std::none_of(tiled.begin(), tiled.end(), [&](const Ref<UXLayer>& l) { return l.get() == text; })) continue;
            double opacity = 1;
            for (UXLayer* l = host; l; l = l->superlayer()) {
                opacity *= l->presentationLayer()->opacity();
                if (l == overlayCanvasLayer()) return opacity;
            }
        }
        return 0;
    }
};

}  // namespace

// The windows of a zoom of d seconds: the box moves and fades in the last 0.25 s (on the page it slides during
// all but those), the old text fades over the last 0.7 s, starting before the block when the zoom is shorter.
TEST(HXWInteractiveImageSidebarRepTimings, WindowsSitAtTheEndOfTheZoom) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Role role;
        const char* key;
        double d;
        bool expanded, oneCallout;
        Timing expected;
    } cases[] = {
        {Role::Own, "position", 0.5, true, false, at(0.25, 0.25)},
        {Role::Gradient, "bounds", 0.5, true, false, at(0.25, 0.25)},
        {Role::Own, "position", 0.5, false, false, at(0, 0.25)},
        {Role::Own, "position", 0.5, false, true, at(0, 0.25)},
        {Role::Gradient, "position", 1, false, true, at(0, 0.75)},
        {Role::Own, "bounds", 1, true, false, at(0.75, 0.25)},
        {Role::Own, "position", 0.5, true, true, {Timing::Suppressed}},
        {Role::Container, "opacity", 0.5, true, true, at(0.25, 0.25)},
        {Role::Container, "opacity", 0.5, false, false, at(0.25, 0.25)},
        {Role::Own, "opacity", 0.5, true, false, {}},
        {Role::Own, "transform", 0.5, false, false, at(0, 0.25)},
        {Role::Gradient, "transform", 0.5, true, false, at(0.25, 0.25)},
        {Role::Own, "shadowRadius", 0.5, true, false, {}},
        {Role::Other, "position", 0.5, true, false, {}},
        {Role::Own, "position", 0, true, false, {}},
        {Role::Own, "position", -1, false, false, {}},
        {Role::Own, "position", nan, false, false, {}},
        // A zoom no longer than the window: the move takes the whole zoom.
        {Role::Own, "position", 0.2, false, false, at(0, 0.2)},
        {Role::Own, "position", 0.2, true, false, at(0, 0.2)},
    };
    for (const Case& c : cases)
        expectTiming(Rep::timingForLayerChange(c.role, c.key, c.d, c.expanded, c.oneCallout), c.expected,
                     std::string(c.key) + " over " + std::to_string(c.d) + (c.expanded ? " expanded" : " on the page"));

    expectTiming(Rep::timingForChildChange(true, "opacity", 0.5), at(-0.2, 0.7), "old text over 0.5");
    expectTiming(Rep::timingForChildChange(true, "opacity", 1), at(0.3, 0.7), "old text over 1");
    expectTiming(Rep::timingForChildChange(false, "opacity", 0.5), {}, "the current text");
    expectTiming(Rep::timingForChildChange(true, "bounds", 0.5), {}, "old text's bounds");
    expectTiming(Rep::timingForChildChange(true, "opacity", 0), {}, "no animation");
}

// The sidebar's box: a grey gradient with a white border under the text, shown at 0.95 on the page; the rep
// answers the runtime by its names.
TEST_F(HXWInteractiveImageSidebarRepTest, TheBoxIsAGradientUnderTheText) {
    Rep* sidebar = showSidebar();
    ASSERT_TRUE(sidebar) << "the sidebar's layout names its rep";
    UXGradientLayer* g = sidebar->gradientLayer();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->superlayer(), sidebar->layer()) << "under the sidebar's own layer";
    EXPECT_EQ(g->bounds().size, (GFSize{100, 300}));
    ASSERT_TRUE(g->colors().isArray());
    EXPECT_EQ(g->colors().array().size(), 2u);
    EXPECT_EQ(g->borderWidth(), 2);
    EXPECT_FLOAT_EQ(g->shadowOpacity(), 0.6f);
    EXPECT_EQ(g->shadowOffset(), (GFSize{0, 1}));
    EXPECT_EQ(g->shadowRadius(), 0) << "no shadow radius on the page";
    EXPECT_EQ(g->cornerRadius(), 0);
    EXPECT_FLOAT_EQ(sidebar->containerLayer()->opacity(), Rep::kShownOpacity);
    EXPECT_TRUE(obRespondsToSelector(sidebar, obSel("animationForRepLayer:withEvent:")));
    EXPECT_TRUE(obConformsToProtocol(sidebar, "HXWControlHosting"));
    EXPECT_TRUE(obConformsToProtocol(rep, "HXWInteractiveImageSidebarRepHosting"));
}

// A zoom to a callout slides the sidebar onto the stage during all but the last 0.25 s, and the new callout's
// text grows over the last 0.35 s; the next callout's move fades the old text over the last 0.7 s and drops it
// when the zoom ends. Outside a zoom nothing animates.
TEST_F(HXWInteractiveImageSidebarRepTest, AZoomToACalloutRunsTheSidebarsWindows) {
    Rep* sidebar = showSidebar();
    ASSERT_TRUE(sidebar);
    HXWInteractiveImageSidebarLayout* s = layout->sidebarLayout();
    EXPECT_FALSE(sidebar->layer()->hasAnimations()) << "laid out at once";

    rep->controller()->selectOption(1);
    EXPECT_EQ(s->currentCallout(), info->calloutAtIndex(1));
    EXPECT_DOUBLE_EQ(s->geometry()->frame().origin.x, 0);
    expectWindow(sidebar->layer(), "transform", at(0, 0.25), "the slide onto the stage");
    RVDRep* text = sidebar->stackRepForCallout(info->calloutAtIndex(1));
    ASSERT_TRUE(text) << "the stack's rep joined its host";
    expectWindow(sidebar->containerLayerForRep(text), "bounds", at(0.15, 0.35), "the new text grows");
    settle();
    EXPECT_FALSE(sidebar->layer()->hasAnimations());
    EXPECT_EQ(s->previousCallout(), nullptr);

    rep->controller()->selectOption(2);
    EXPECT_EQ(s->previousCallout(), info->calloutAtIndex(1));
    RVDRep* old = sidebar->stackRepForCallout(info->calloutAtIndex(1));
    ASSERT_TRUE(old);
    UXLayer* oldContainer = sidebar->containerLayerForRep(old);
    ASSERT_TRUE(oldContainer);
    EXPECT_FLOAT_EQ(oldContainer->opacity(), 0);
    expectWindow(oldContainer, "opacity", at(-0.2, 0.7), "the old text fades");
    expectWindow(sidebar->containerLayerForRep(sidebar->stackRepForCallout(info->calloutAtIndex(2))), "bounds", at(0.15, 0.35),
                 "the new text grows");
    settle();
    EXPECT_EQ(s->previousCallout(), nullptr);
    EXPECT_EQ(sidebar->stackRepForCallout(info->calloutAtIndex(1)), nullptr) << "the old text's stack left with its rep";
}

// The canvas tiles the text flat; the sidebar and each stack show in containers of their own, so the fades
// reach what the text draws: over a zoom of 0.5 s the old text, already partly faded when the move starts, is
// gone at its end, and the new one shows at the sidebar's opacity throughout.
TEST_F(HXWInteractiveImageSidebarRepTest, TheFadesReachTheTextThroughItsContainers) {
    Rep* sidebar = showSidebar();
    ASSERT_TRUE(sidebar);
    rep->controller()->selectOption(1);
    settle();
    const HXWInteractiveImageCalloutInfo *first = info->calloutAtIndex(1), *second = info->calloutAtIndex(2);
    EXPECT_NEAR(shownTextOpacity(sidebar, first), Rep::kShownOpacity, 1e-6) << "drawn in its container, under the sidebar's";
    EXPECT_EQ(sidebar->containerLayer()->superlayer(), overlayCanvasLayer()) << "the sidebar's container shows in its place";

    rep->controller()->selectOption(2);
    struct Step { double at; double oldLow, oldHigh; } steps[] = {
        {0.0, 0.5, 0.94}, {0.25, 0.05, 0.6}, {0.5, 0, 0.001}};
    double clock = 0;
    for (const Step& step : steps) {
        driver->wait(step.at - clock);
        clock = step.at;
        const double old = shownTextOpacity(sidebar, first), current = shownTextOpacity(sidebar, second);
        EXPECT_GE(old, step.oldLow) << "old text at " << step.at;
        EXPECT_LE(old, step.oldHigh) << "old text at " << step.at;
        EXPECT_NEAR(current, Rep::kShownOpacity, 1e-6) << "new text at " << step.at;
        // The new text is revealed from the top over the last 0.35 s.
        UXLayer* clip = sidebar->containerLayerForRep(sidebar->stackRepForCallout(second));
        ASSERT_TRUE(clip);
        const double shown = clip->presentationLayer()->bounds().size.height, full = clip->bounds().size.height;
        EXPECT_GT(full, 0);
        const double expected = step.at == 0 ? 0 : step.at == 0.5 ? full : shown;
        EXPECT_NEAR(shown, expected, 1e-6) << "the new text's reveal at " << step.at;
    }
    settle();
    EXPECT_NEAR(shownTextOpacity(sidebar, second), Rep::kShownOpacity, 1e-6);
}

// Hiding the callouts on the page slides the sidebar off the stage over the zoom's duration; without animation
// it goes at once.
TEST_F(HXWInteractiveImageSidebarRepTest, HidingTheCalloutsSlidesTheSidebarOff) {
    Rep* sidebar = showSidebar();
    ASSERT_TRUE(sidebar);
    rep->controller()->selectOption(1);
    settle();
    rep->setCalloutsVisible_animated(false, true);
    EXPECT_TRUE(layout->sidebarLayout()->hidden());
    EXPECT_DOUBLE_EQ(layout->sidebarLayout()->geometry()->frame().origin.x, -100);
    expectWindow(sidebar->layer(), "transform", at(0, 0.25), "the slide off");
    settle();
    rep->setCalloutsVisible_animated(true, false);
    stage()->scrollContainerICC()->layoutIfNeeded();
    EXPECT_FALSE(layout->sidebarLayout()->hidden());
    EXPECT_DOUBLE_EQ(layout->sidebarLayout()->geometry()->frame().origin.x, 0);
    EXPECT_FALSE(sidebar->layer()->hasAnimations());
}

// Expanded, the box is as tall as its text near the top left, with a shadow and round corners; hiding the
// callouts fades it out in the last 0.25 s of the zoom's duration, and it stays where it is.
TEST_F(HXWInteractiveImageSidebarRepTest, ExpandedTheBoxFadesOutWhenTheCalloutsHide) {
    Rep* sidebar = showSidebar();
    ASSERT_TRUE(sidebar);
    const OBSel edges = obSel("overlayableZoomableCanvasController:shouldDisableScrollingAtContentEdgesForScrollView:");
    EXPECT_TRUE(obSend<bool>(rep, edges, static_cast<OBObject*>(stage()), static_cast<OBObject*>(nullptr))) << "on the page";
    rep->controller()->selectOption_force_animated(1, false, false);
    Ref<TExpandedHost> expanded = adopt(new TExpandedHost());
    layout->setDelegate(expanded.get());
    HXWInteractiveImageSidebarLayout* s = layout->sidebarLayout();
    layout->invalidate();
    s->invalidate();
    stage()->scrollContainerICC()->layoutIfNeeded();
    ASSERT_TRUE(obSend<bool>(rep, obSel("interactiveImageSidebarIsExpanded:"), static_cast<OBObject*>(sidebar)));
    for (const char* q : {"overlayableZoomableCanvasController:shouldDisableScrollingAtContentEdgesForScrollView:",
                          "overlayableZoomableCanvasController:shouldDisableScrollingWhenCursorIsHiddenForScrollView:"})
        EXPECT_FALSE(obSend<bool>(rep, obSel(q), static_cast<OBObject*>(stage()), static_cast<OBObject*>(nullptr))) << q << " expanded";
    RVDLayout* text = s->layoutForCallout(info->calloutAtIndex(1));
    ASSERT_TRUE(text);
    EXPECT_EQ(s->geometry()->frame().origin, (GFPoint{17, 94}));
    EXPECT_DOUBLE_EQ(s->geometry()->frame().size.height, text->geometry()->frame().size.height);
    EXPECT_EQ(sidebar->gradientLayer()->shadowRadius(), 2);
    EXPECT_EQ(sidebar->gradientLayer()->cornerRadius(), 4);
    EXPECT_FLOAT_EQ(sidebar->containerLayer()->opacity(), Rep::kShownOpacity);

    rep->setCalloutsVisible_animated(false, true);
    EXPECT_FLOAT_EQ(sidebar->containerLayer()->opacity(), 0);
    expectWindow(sidebar->containerLayer(), "opacity", at(0.25, 0.25), "the fade");
    // The text fades with the box: shown until the last 0.25 s, gone at the end.
    const HXWInteractiveImageCalloutInfo* shown = info->calloutAtIndex(1);
    EXPECT_NEAR(shownTextOpacity(sidebar, shown), Rep::kShownOpacity, 1e-6);
    driver->wait(0.2);
    EXPECT_NEAR(shownTextOpacity(sidebar, shown), Rep::kShownOpacity, 1e-6) << "before its window";
    driver->wait(0.175);
    const double halfway = shownTextOpacity(sidebar, shown);
    EXPECT_GT(halfway, 0.1);
    EXPECT_LT(halfway, 0.85);
    driver->wait(0.2);
    EXPECT_NEAR(shownTextOpacity(sidebar, shown), 0, 1e-6) << "after the fade";
    EXPECT_EQ(s->geometry()->frame().origin, (GFPoint{17, 94})) << "hidden expanded: it fades where it is";
    layout->setDelegate(nullptr);
}
