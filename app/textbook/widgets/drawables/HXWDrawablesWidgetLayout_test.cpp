/*
 * Checks how a drawables widget owns its drawables, which of them it lays out in which mode, and
 * where the stage lands. The fixture builds a widget of known sizes, lays it out through a
 * controller without a canvas, then hands the layout a fixed delegate that supplies the mode and
 * the expanded bounds. The tests read children, frames and ideal sizes back from that layout, so
 * the expected numbers follow from the sizes chosen here. The ownership test needs no layout; it
 * uses a small host drawable that records the provider it is given.
 */
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetLayout.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/HXWWidgetTesting.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <gtest/gtest.h>

namespace {


// A drawable that shows panels itself: it is handed the widget's adornment.
class TPanelHost : public RVDShapeInfo {
public:
    static Ref<TPanelHost> make(RVPObjectContext* context, GFRect frame) {
        // The static makes the registration run once, on the first call, so the class and its
        // selectors are known before the first host exists.
        static const bool registered = [] {
            OBRegistry::shared()
                .def<TPanelHost, RVDShapeInfo>("THXWPanelHost")
                .adopts("HXWPanelContentProviderHosting")
                .exposed("panelContentProvider", &TPanelHost::panelContentProvider)
                .exposed("setPanelContentProvider:", &TPanelHost::setPanelContentProvider);
            return true;
        }();
        (void)registered;
        return adopt(new TPanelHost(context, frame));
    }
    OBObject* panelContentProvider() const { return provider; }
    // Keeps a plain pointer and owns nothing; the test compares it while its own Ref still holds
    // the adornment.
    void setPanelContentProvider(OBObject* p) { provider = p; }
    OBObject* provider = nullptr;

private:
    TPanelHost(RVPObjectContext* context, GFRect frame)
        : RVDShapeInfo(context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr,
                       RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size)) {}
};

// The path's natural size equals the frame's size, so the shape starts out unscaled.
Ref<RVDShapeInfo> shape(RVPObjectContext* context, GFRect frame) {
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr,
        RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size));
}

// Compares with a tolerance because fitted frames come from divisions such as 640 / 600, which
// have no exact binary value.
void expectRect(GFRect actual, GFRect expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-6);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-6);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-6);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-6);
}

class HXWDrawablesWidgetLayoutTest : public ::testing::Test {
protected:
    // 400 by 300 at (20, 30), a stage of 200 by 100 at (10, 10); with title, caption and background.
    Ref<HXWDrawablesWidgetInfo> widget(bool expandedStage = false) {
        Ref<HXWDrawablesWidgetInfo> info = HXWDrawablesWidgetInfo::makeWithContext_geometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({20, 30}, {400, 300}));
        info->setStageDrawable(shape(context.get(), {{10, 10}, {200, 100}}));
        // The expanded stage is tall where the page stage is wide, so a frame fitted from the
        // wrong drawable would show up in the numbers.
        if (expandedStage) info->setExpandedStageDrawable(shape(context.get(), {{0, 0}, {300, 600}}));
        Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
        adornment->setTitle(hxwTestTextBox(context.get(), "Title"));
        adornment->setCaption(hxwTestTextBox(context.get(), "Caption"));
        adornment->setBackground(HXWWidgetBackgroundInfo::makeWithContext_geometry_style_pathSource(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 300}), nullptr,
            RVDPathSource::pathSourceForShapeType_naturalSize(0, {400, 300})));
        info->setAdornmentInfo(adornment);
        return info;
    }
    // Validates twice: the first pass creates the layout, which must exist before a delegate can
    // be set; setting it invalidates the frame and children, and the second pass computes them for
    // the mode. The layout holds its delegate only weakly, so the fixture's member keeps it alive.
    // A second call replaces both controller and delegate, so don't go on using an earlier result.
    HXWDrawablesWidgetLayout* layOut(HXWDrawablesWidgetInfo* info, int64_t mode, GFRect bounds = GFRectZero) {
        controller = RVDLayoutController::makeWithCanvas(nullptr);
        controller->setInfos({Ref<RVDInfo>(info)});
        controller->validateLayouts();
        auto* layout = dynamic_cast<HXWDrawablesWidgetLayout*>(controller->layoutForInfo(info));
        if (!layout) return nullptr;
        delegate = THXWFixedLayoutDelegate::make(mode, bounds);
        layout->setDelegate(delegate.get());
        controller->validateLayouts();
        return layout;
    }
    static std::vector<OBObject*> childInfos(HXWDrawablesWidgetLayout* layout) {
        std::vector<OBObject*> out;
        // Children that are not engine layouts are skipped, so the result can be shorter than the
        // layout's own list.
        for (const auto& child : layout->children())
            if (auto* l = dynamic_cast<RVDLayout*>(child.get())) out.push_back(l->info());
        return out;
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDLayoutController> controller;
    Ref<THXWFixedLayoutDelegate> delegate;
};

}  // namespace

TEST_F(HXWDrawablesWidgetLayoutTest, TheInfoOwnsItsDrawablesAndHandsThemItsAdornment) {
    Ref<HXWDrawablesWidgetInfo> info = HXWDrawablesWidgetInfo::makeWithContext_geometry(context.get(), nullptr);
    EXPECT_TRUE(info->containerWrap()) << "wraps as one container from the start";
    EXPECT_EQ(info->layoutClass(), obClassNamed("HXWDrawablesWidgetLayout"));
    EXPECT_TRUE(info->childInfos().empty()) << "no stage, no children";
    Ref<TPanelHost> first = TPanelHost::make(context.get(), {{0, 0}, {10, 10}});
    Ref<TPanelHost> second = TPanelHost::make(context.get(), {{0, 0}, {10, 10}});
    info->setStageDrawable(first);
    EXPECT_EQ(first->parentInfo(), info.get());
    info->setStageDrawable(first);  // the same again: nothing changes
    EXPECT_EQ(first->parentInfo(), info.get());
    info->setStageDrawable(second);
    EXPECT_EQ(first->parentInfo(), nullptr) << "the old drawable is let go";
    Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
    // The first drawable was let go as the stage above, so it can now serve as the expanded one.
    info->setExpandedStageDrawable(first);
    // The adornment comes last, after both drawables are in place, and still has to reach the two
    // of them.
    info->setAdornmentInfo(adornment);
    EXPECT_EQ(second->provider, adornment.get());
    EXPECT_EQ(first->provider, adornment.get());
    EXPECT_EQ(info->childInfos(), (std::vector<Ref<OBObject>>{second})) << "only the stage among the adornment's pieces";
    EXPECT_EQ(info->popUpInfo(), nullptr) << "a stage that owns no pop-up";
}

TEST_F(HXWDrawablesWidgetLayoutTest, ChildrenByMode) {
    struct Case {
        const char* name;
        int64_t mode;
        bool expandedStage;
        size_t children;
    } cases[] = {{"on a page", 0, true, 4}, {"expanded", 1, true, 1}, {"expanded, without an expanded stage", 1, false, 1},
                 {"inline", 3, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXWDrawablesWidgetInfo> info = widget(c.expandedStage);
        HXWDrawablesWidgetLayout* layout = layOut(info.get(), c.mode, {{0, 0}, {1024, 768}});
        ASSERT_TRUE(layout);
        const std::vector<OBObject*> children = childInfos(layout);
        ASSERT_EQ(children.size(), c.children);
        // Only the expanded mode with an expanded drawable switches away from the page stage; the
        // third case shows the fallback to the page stage, and the inline case ignores the
        // expanded drawable although it has one.
        RVDInfo* actual = c.mode == 1 && c.expandedStage ? info->expandedStageDrawable() : info->stageDrawable();
        EXPECT_EQ(layout->actualStageDrawable(), actual);
        if (c.mode == 0) {
            // The adornment's order: background, title, caption, then the stage.
            HXWWidgetAdornmentInfo* a = info->adornmentInfo();
            EXPECT_EQ(children, (std::vector<OBObject*>{a->background(), a->title(), a->caption(), info->stageDrawable()}));
        } else {
            // Outside the page mode the adornment's pieces drop out and the one child left is the
            // stage itself.
            EXPECT_EQ(children[0], actual);
        }
    }
}

// Expanded in 1024 by 768 the widget fills the bounds; its stage is fitted 64 points inside them.
TEST_F(HXWDrawablesWidgetLayoutTest, ExpandedItFillsTheBoundsAndFitsTheStageInsideThem) {
    Ref<HXWDrawablesWidgetInfo> info = widget(true);
    HXWDrawablesWidgetLayout* layout = layOut(info.get(), 1, {{0, 0}, {1024, 768}});
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->isExpanded());
    expectRect(layout->geometry()->frame(), {{0, 0}, {1024, 768}});
    // 300 by 600 into 896 by 640: scale 640 / 600.
    const GFFloat scale = 640.0 / 600;
    // The insets leave 1024 - 128 = 896 by 768 - 128 = 640. Width would allow 896 / 300, about
    // 2.99, but height only 640 / 600, about 1.07, so height decides: 320 by 640, starting at x =
    // 512 - 160 = 352.
    expectRect(layout->stageFrame(), {{512 - 150 * scale, 64}, {300 * scale, 640}});
    layout->setStageFrame({{1, 2}, {3, 4}});
    EXPECT_EQ(layout->stageFrame(), (GFRect{{1, 2}, {3, 4}})) << "a stage frame set stays";
}

TEST_F(HXWDrawablesWidgetLayoutTest, InlineTheStageIsCentredAtItsIdealSize) {
    Ref<HXWDrawablesWidgetInfo> info = widget();
    // No bounds are given here: the inline stage is placed by the widget's own 400 by 300.
    HXWDrawablesWidgetLayout* layout = layOut(info.get(), 3);
    ASSERT_TRUE(layout);
    // 200 by 100 fitted into 400 by 300: 400 by 200, centred over the widget's 400 by 300.
    expectRect(layout->stageFrame(), {{0, 50}, {400, 200}});
    // A maximum of 50 by 20 first becomes 100 by 100, into which the 200 by 100 stage fits as 100
    // by 50. A width that is not a number also counts as 100. A width of 333 gives 166.5 in
    // height, rounded to 167.
    struct Case {
        GFSize max, ideal;
    } cases[] = {{{400, 300}, {400, 200}}, {{50, 20}, {100, 50}}, {{NAN, 1000}, {100, 50}}, {{333, 1000}, {333, 167}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max.width << " by " << c.max.height);
        EXPECT_EQ(layout->p_idealForMaxSize(c.max), c.ideal) << "each side raised to 100 at least, then rounded";
        EXPECT_EQ(layout->widgetStack_idealHeightForMaxSize(nullptr, c.max), c.ideal.height);
    }
    EXPECT_EQ(layout->widgetStack_maxLinesForWPLayout_withDefault(nullptr, nullptr, 7), 7) << "not an audio-only movie";
}

TEST_F(HXWDrawablesWidgetLayoutTest, TheCentredAutoRotateScale) {
    Ref<HXWDrawablesWidgetInfo> info = widget(true);
    HXWDrawablesWidgetLayout* layout = layOut(info.get(), 1, {{0, 0}, {1024, 768}});
    ASSERT_TRUE(layout);
    // 1024 by 768 and 768 by 1024 leave 896 by 640 and 640 by 896; the 300 by 600 stage fits them at 640 and 896 high.
    struct Case {
        GFSize from, to;
        double scale;
    } cases[] = {
        {{1024, 768}, {768, 1024}, 896.0 / 640},
        {{1024, 768}, {1024, 768}, 1},
        {{100, 100}, {768, 1024}, 1},  // nothing left of the first size after the room: no fit
        {{NAN, 768}, {768, 1024}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width << "x" << c.from.height << " to " << c.to.width << "x" << c.to.height);
        // The scale of 7 shows up in none of the expected values, which pins down that it has no
        // effect.
        EXPECT_NEAR(layout->scaleForCenteredAutoRotateFromSize_toSize_scale(c.from, c.to, 7), c.scale, 1e-6);
    }
}
