/*
 * Puts a drawables widget on a pressing canvas and checks which taps press it, when it may expand,
 * what it presents there and how its caption panel opens and closes. Each test goes through
 * showWidget(), which displays a new widget, lays out the canvas and only then looks up the rep.
 * TExpandedView plays the expanded view's controller and records the panel calls the rep makes to
 * it, while TNoFreeTransformRep is a stage rep class that turns the free transform down. Tables of
 * cases show a new widget per row where the geometry matters, so a rep pointer is used only within
 * its own row.
 */
#include "HXWDrawablesWidgetRep.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetLayout.h"
#include "app/textbook/widgets/drawables/HXWExpandedRepController.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/reps/HXWTapGestureAction.h"
#include "app/textbook/widgets/reps/RVDRep+HXWPressableAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"

#include <gtest/gtest.h>

using namespace hxwtest;

namespace {

// The expanded view showing the rep, as far as the rep asks it.
class TExpandedView : public OBObject, public HXWExpandedRepController {
public:
    // Records the panel of each call in order, so a test comparing the whole list also catches a
    // repeated or stray call.
    void expandedRepControllerInvalidateChildrenInPanel_invalidateWPAuto(int64_t panel, bool) override { invalidated.push_back(panel); }
    OBObject* expandedRepSourceRep() override { return nullptr; }
    // Keeps every panel but only the latest duration; the two flags are dropped.
    void expandedRepControllerAnimatePanel_withCrossFadeContent_backgroundLayout_duration(int64_t panel, bool, bool, double d) override {
        animated.push_back(panel);
        duration = d;
    }
    void expandedRepControllerUpdatePanelVisibility() override {}
    int64_t expandedRepControllerState() override { return 2; }
    bool expandedRepControllerHasRoomForPanels() override { return true; }
    std::vector<int64_t> invalidated, animated;
    double duration = 0;
    // Four of the six overrides are exposed by selector. The panel visibility and room answers can
    // be reached only through the C++ interface, so code that sends those by selector needs them
    // added here.
    static void obRegister(OBRegistry& r) {
        using C = TExpandedView;
        r.def<C, OBObject>("THXWExpandedView")
            .adopts(HXWExpandedRepControllerProtocol)
            .exposed("expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:",
                     &C::expandedRepControllerInvalidateChildrenInPanel_invalidateWPAuto)
            .exposed("expandedRepSourceRep", &C::expandedRepSourceRep)
            .exposed("expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:",
                     &C::expandedRepControllerAnimatePanel_withCrossFadeContent_backgroundLayout_duration)
            .exposed("expandedRepControllerState", &C::expandedRepControllerState);
    }
};

// A stage drawable whose rep, in the expanded view, refuses to be carried there under two fingers.
class TNoFreeTransformRep : public RVDShapeRep {
public:
    // Answered by the class for a given info, so the refusal can be learned before any rep of this
    // class exists.
    static bool allowsFreeTransform(OBObject*) { return false; }
    static void obRegister(OBRegistry& r) {
        // The registered name is what tests pass to shape() to get this rep. The class claims
        // HXWExpandedRep by name only, without inheriting the C++ type, and that claim is what
        // makes the widget present the drawable instead of itself.
        r.def<TNoFreeTransformRep, RVDShapeRep>("THXWNoFreeTransformRep")
            .factory([] { return Ref<OBObject>(adopt(new TNoFreeTransformRep())); })
            .adopts("HXWExpandedRep")
            .classMethod("expandedAllowsFreeTransformForInfo:", &TNoFreeTransformRep::allowsFreeTransform);
    }
};

class HXWDrawablesWidgetRepTest : public PressingCanvasTest {
protected:
    void SetUp() override {
        // SetUp() runs before each test but the registry is shared by the whole process, so the
        // static initialiser registers the two classes just once.
        static const bool once = [] {
            TExpandedView::obRegister(OBRegistry::shared());
            TNoFreeTransformRep::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        PressingCanvasTest::SetUp();
    }

    // At (50, 50), 200 by 150, the stage at (20, 20); a background of the given frame in the widget.
    HXWDrawablesWidgetRep* showWidget(GFSize stage = {100, 80}, GFRect background = {{0, 0}, {200, 150}},
                                      Ref<RVDInfo> expanded = nullptr, bool expandedOnly = false) {
        // Child frames are relative to the widget: the stage's (20, 20) plus the widget's (50, 50)
        // puts it at (70, 70) on the canvas.
        widget = HXWDrawablesWidgetInfo::makeWithContext_geometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({50, 50}, {200, 150}));
        widget->setStageDrawable(shape({{20, 20}, stage}, "RVDShapeRep"));
        // Null by default, which leaves the widget without a separate stage for the expanded view.
        widget->setExpandedStageDrawable(std::move(expanded));
        widget->setExpandedOnly(expandedOnly);
        Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
        adornment->setBackground(HXWWidgetBackgroundInfo::makeWithContext_geometry_style_pathSource(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(background.origin, background.size), nullptr,
            RVDPathSource::pathSourceForShapeType_naturalSize(0, background.size)));
        // A caption and no title: panel 1 has content and panel 0 has none, which the caption test
        // relies on.
        adornment->setCaption(hxwTestTextBox(context.get(), "A caption"));
        widget->setAdornmentInfo(adornment);
        // Large enough for the biggest stages used here: one 960 wide ends at x = 70 + 960 = 1030,
        // one 660 high at y = 730.
        icc->canvas()->setUnscaledSize({1200, 1000});
        icc->setInfosToDisplay({Ref<RVDInfo>(widget)});
        // Layout has to follow the new infos and precede the lookup below, since the canvas's reps
        // come from its layout.
        icc->layoutIfNeeded();
        OBTestPump::drain();
        // The pointer is borrowed, and null if the canvas has no rep for the widget or one of
        // another class; callers assert on it first.
        return dynamic_cast<HXWDrawablesWidgetRep*>(icc->repForInfo(widget.get()));
    }
    Ref<HXWDrawablesWidgetInfo> widget;
};

}  // namespace

TEST_F(HXWDrawablesWidgetRepTest, TheStageDimensionRule) {
    // Both sides must stay strictly under the 960 by 660 limit: 959 by 659 passes, while 960 by
    // 100 fails on width alone and 100 by 660 on height alone. The same 960 by 100 stage passes
    // once the widget has an expanded stage.
    struct Case {
        const char* name;
        GFSize stage;
        bool expandedStage, meets;
    } cases[] = {{"959 by 659", {959, 659}, false, true},
                 {"960 wide", {960, 100}, false, false},
                 {"660 high", {100, 660}, false, false},
                 {"960 wide with an expanded stage", {960, 100}, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HXWDrawablesWidgetRep* rep = showWidget(c.stage, {{0, 0}, {200, 150}},
                                                c.expandedStage ? Ref<RVDInfo>(shape({{0, 0}, {10, 10}}, "RVDShapeRep")) : nullptr);
        ASSERT_TRUE(rep);
        ASSERT_TRUE(rep->stageRep());
        EXPECT_EQ(rep->meetsStageDimensionRequirementForExpanded(), c.meets);
        EXPECT_EQ(rep->wantsPressAction(), c.meets) << "a widget too large to expand takes no press";
        EXPECT_EQ(rep->wantsPressAnimation(), c.meets);
    }
}

// The widget's stage is 100 by 80 at (70, 70) on the canvas; its background starts at (50, 50).
TEST_F(HXWDrawablesWidgetRepTest, ATapOnTheStageOrAWholeBackgroundPressesTheWidget) {
    // The stage spans x 70 to 170 and y 70 to 150, so (120, 110) hits it and (60, 190) misses it
    // but is inside the widget. The last two backgrounds still lie under (60, 190): one reaches y
    // = 199, the other starts at x = 51. Their zero presses show that a background must match the
    // widget's whole bounds, not merely be under the finger.
    struct Case {
        const char* name;
        GFRect background;
        GFPoint at;
        size_t presses;
    } cases[] = {{"the stage", {{0, 0}, {200, 150}}, {120, 110}, 1},
                 {"a background covering the widget", {{0, 0}, {200, 150}}, {60, 190}, 1},
                 {"a background smaller than the widget", {{0, 0}, {200, 149}}, {60, 190}, 0},
                 {"a background off the origin", {{1, 0}, {200, 150}}, {60, 190}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HXWDrawablesWidgetRep* rep = showWidget({100, 80}, c.background);
        ASSERT_TRUE(rep);
        ASSERT_TRUE(rep->pressableHandler());
        EXPECT_EQ(rep->pressableAction(), HXWPressableActionExpand) << "the widget's own rep class expands";
        // The controller outlives the row, so presses from the previous one are cleared before
        // counting.
        controller()->pressed.clear();
        tapOnCanvas(c.at);
        // Fatal on a mismatch, so the index below never reads an empty list.
        ASSERT_EQ(controller()->pressed.size(), c.presses);
        if (c.presses) {
            EXPECT_EQ(controller()->pressed[0], static_cast<OBObject*>(rep));
        }
        // The flag is down again once the tap is over, whether or not it pressed.
        EXPECT_FALSE(rep->handlingPress());
    }
}

TEST_F(HXWDrawablesWidgetRepTest, AnExpandedOnlyWidgetWhoseDrawableRefusesTheFreeTransformTakesNoPinch) {
    // Both rows use the refusing rep class, so refusal alone does not remove the handler; the
    // widget must also be expanded only.
    struct Case {
        const char* name;
        bool expandedOnly;
        bool handler;
    } cases[] = {{"expanded only", true, false}, {"shown on the page too", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HXWDrawablesWidgetRep* rep =
            showWidget({100, 80}, {{0, 0}, {200, 150}}, shape({{0, 0}, {10, 10}}, "THXWNoFreeTransformRep"), c.expandedOnly);
        ASSERT_TRUE(rep);
        EXPECT_EQ(rep->freeTransformableHandler() != nullptr, c.handler);
        // With a handler or without one, an idle rep reports an identity transform and a null
        // target rectangle.
        EXPECT_FALSE(rep->isFreeTransformInProgress());
        EXPECT_EQ(rep->freeTransform(), GFAffineTransformIdentity);
        EXPECT_TRUE(GFRectIsNull(rep->ftcTargetFrame()));
    }
}

TEST_F(HXWDrawablesWidgetRepTest, TheCaptionOpensOnATapAndTwoTapsBringBackItsLineLimit) {
    HXWDrawablesWidgetRep* rep = showWidget();
    ASSERT_TRUE(rep);
    // The rep holds its controller weakly, so this reference must last as long as the calls below.
    Ref<TExpandedView> view = adopt(new TExpandedView());
    rep->expandedWillPresentWithController(view.get());
    EXPECT_EQ(rep->expandedRepController(), view.get());
    EXPECT_TRUE(rep->expandedHasContentForPanel(1)) << "the caption fills the bottom panel";
    EXPECT_FALSE(rep->expandedHasContentForPanel(0)) << "no title";
    EXPECT_EQ(rep->expandedPanel_primaryTargetForGesture(0, nullptr), nullptr);
    Ref<OBObject> target = rep->expandedPanel_primaryTargetForGesture(1, nullptr);
    auto* action = dynamic_cast<HXWTapGestureAction*>(target.get());
    ASSERT_TRUE(action);
    // Compact height decides first and gives 2 lines, even with compact width; compact width alone
    // gives 5; with neither, the fallback of 9 comes back unchanged.
    struct Case {
        bool compactWidth, compactHeight;
        int64_t lines;
    } cases[] = {{false, true, 2}, {true, false, 5}, {true, true, 2}, {false, false, 9}};
    for (const Case& c : cases) {
        // Changed under a live rep: the limit is worked out at each call rather than remembered.
        controller()->compactWidth = c.compactWidth, controller()->compactHeight = c.compactHeight;
        EXPECT_EQ(rep->expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 1, 9), c.lines);
        EXPECT_EQ(rep->expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 0, 9), 9) << "the top panel keeps its own";
    }
    // The last row left both flags off, where the open and the closed caption would both answer 9.
    // Compact height makes the closed limit 2, so the two states can be told apart.
    controller()->compactHeight = true;
    // The first call fetches the action's callable, the second runs it, standing for a tap on the
    // caption.
    action->action()();
    EXPECT_TRUE(rep->panelDescriptionExpanded());
    EXPECT_EQ(rep->expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 1, 9), 9) << "the caption in full";
    action->action()();
    EXPECT_FALSE(rep->panelDescriptionExpanded());
    EXPECT_EQ(rep->expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 1, 9), 2);
    // Opening and closing each animate and invalidate the caption's panel once, hence two entries
    // per list.
    EXPECT_EQ(view->animated, (std::vector<int64_t>{1, 1}));
    EXPECT_EQ(view->invalidated, (std::vector<int64_t>{1, 1}));
    EXPECT_DOUBLE_EQ(view->duration, 0.25);
}

// An expanded view drawn over a canvas keeps the canvas's content out of sight until it is up: the rep brings the
// canvas back when the expanded view has presented it.
TEST_F(HXWDrawablesWidgetRepTest, TheCanvasKeptOutOfSightComesBackOnceTheExpandedViewIsUp) {
    HXWDrawablesWidgetRep* rep = showWidget();
    ASSERT_TRUE(rep);
    Ref<TExpandedView> view = adopt(new TExpandedView());
    rep->expandedWillPresentWithController(view.get());
    const OBSel suppressed = obSel("shouldSuppressRendering"), suppress = obSel("setShouldSuppressRendering:animated:");
    EXPECT_FALSE(obSend<bool>(icc.get(), suppressed)) << "not expanding from a pinch";
    UXLayer* canvasLayer = icc->canvasView()->canvasLayer();
    // No pinch is under way to hide the canvas, so the test hides it itself: the first argument
    // suppresses, the second animates.
    obSend<void>(icc.get(), suppress, true, true);
    EXPECT_TRUE(obSend<bool>(icc.get(), suppressed));
    // The layer's own opacity is already 0 while the fade is still attached to it.
    EXPECT_EQ(canvasLayer->opacity(), 0);
    EXPECT_TRUE(canvasLayer->animationForKey("hxwSuppressRendering")) << "faded out";
    rep->didPresentExpanded();
    EXPECT_FALSE(obSend<bool>(icc.get(), suppressed));
    EXPECT_EQ(canvasLayer->opacity(), 1);
    // Restoring the opacity is not enough: the fade has to be off the layer as well.
    EXPECT_FALSE(canvasLayer->animationForKey("hxwSuppressRendering")) << "back at once";
}

TEST_F(HXWDrawablesWidgetRepTest, WhatItPresentsExpandedAndItsAnswersThere) {
    struct Case {
        const char* name;
        const char* expandedRepClass;
        bool presentsDrawable;
    } cases[] = {{"a drawable whose rep is no expanded rep", "RVDShapeRep", false},
                 {"an expanded rep's drawable", "THXWNoFreeTransformRep", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HXWDrawablesWidgetRep* rep = showWidget({100, 80}, {{0, 0}, {200, 150}}, shape({{0, 0}, {10, 10}}, c.expandedRepClass));
        ASSERT_TRUE(rep);
        // Compared by identity; the casts give both arms one pointer type. Without an expanded rep
        // class the widget itself is presented.
        EXPECT_EQ(rep->expandedContentDrawableToPresent(),
                  c.presentsDrawable ? static_cast<OBObject*>(widget->expandedStageDrawable()) : static_cast<OBObject*>(widget.get()));
    }
    // A new widget with no expanded stage, so the answers below come from the stage on the page.
    HXWDrawablesWidgetRep* rep = showWidget();
    EXPECT_EQ(rep->expandedFrameInUnscaledCanvasSize(), (GFRect{{70, 70}, {100, 80}})) << "the stage's frame";
    // In the rep's own coordinates, hence the zero origin, unlike the canvas frame above.
    EXPECT_EQ(rep->pressableNaturalBounds(), (GFRect{{0, 0}, {200, 150}})) << "the background takes presses too";
    EXPECT_EQ(rep->pressableAnimationLayer(), rep->stageRep()->layer());
    EXPECT_EQ(rep->expandedAppearanceForPanel(2), 1);
    EXPECT_EQ(rep->expandedRotationAnimationController(), static_cast<OBObject*>(rep));
    EXPECT_EQ(rep->autoRotationMode(), 3);
    EXPECT_EQ(rep->hostICC(), static_cast<OBObject*>(icc.get()));
    // Nothing has expanded this widget, so the answer rests on shouldRecognizePressOnRep()
    // accepting the stage's rep.
    EXPECT_TRUE(rep->freeTransformMayBeginOverRep(rep->stageRep()));
}
