/*
 * Checks the container layout through a real layout controller without a canvas: the wrap's
 * defaults and margin, when the cached polygon is moved or dropped, how children are reused, and
 * inspector positioning. The fixture builds a widget info, lays it out and hands back the layout
 * to examine. A registered subclass replaces the outline with one of many points, which also
 * exercises the override of a dispatched method.
 */
#include "app/textbook/widgets/HXWContainerLayout.h"

#include "app/textbook/widgets/HXWWidgetTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDWrapPolygon.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A widget whose outline is a circle of many points inside its box.
class TManyPointLayout : public HXWContainerLayout {
public:
    // The static initializer runs once per process, so several tests may call this without
    // defining the class twice.
    static void ensureRegistered() {
        static const bool registered = [] {
            OBRegistry::shared()
                .def<TManyPointLayout, HXWContainerLayout>("TManyPointLayout")
                .factory([] { return Ref<OBObject>(adopt(new TManyPointLayout())); })
                .dispatched("i_computeWrapPath", &TManyPointLayout::circle);
            return true;
        }();
        (void)registered;
    }

private:
    // Uses the layout's current size, so the widget has to be laid out before its wrap path is
    // asked for. The circle touches the middle of each side and leaves the box's corners empty.
    Ref<RVDBezierPath> circle() {
        const GFSize s = geometry()->size();
        std::vector<GFPoint> points;
        // 1500 points put the outline past the 1000 elements up to which wrapPolygon offsets an
        // outline itself.
        for (int i = 0; i < 1500; ++i) {
            const double a = 2 * M_PI * i / 1500;
            points.push_back({s.width / 2 + s.width / 2 * std::cos(a), s.height / 2 + s.height / 2 * std::sin(a)});
        }
        return RVDBezierPath::makeWithPolygon(points);
    }
};

class HXWContainerLayoutTest : public ::testing::Test {
protected:
    // The default margin of -1 means no adornment at all, which differs from margin 0: that one
    // gives the widget a wrap that adds nothing.
    Ref<THXWWidgetInfo> widget(GFRect frame, double margin = -1, std::string layoutClass = "HXWContainerLayout") {
        Ref<THXWWidgetInfo> info = THXWWidgetInfo::make(context.get(), frame, std::move(layoutClass));
        // NaN fails every ordered comparison, so it needs its own test here to reach the wrap
        // instead of being taken for "no adornment".
        if (margin >= 0 || std::isnan(margin)) {
            Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
            adornment->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(1, 0, 0, margin));
            info->setAdornmentInfo(adornment);
        }
        return info;
    }
    // Makes the info the controller's only one and validates at once. The result is a plain
    // pointer owned elsewhere, so a test that goes on to detach the layout must hold its own
    // reference.
    HXWContainerLayout* layOut(RVDInfo* info) {
        controller->setInfos({Ref<RVDInfo>(info)});
        controller->validateLayouts();
        return dynamic_cast<HXWContainerLayout*>(controller->layoutForInfo(info));
    }
    static bool inside(const RVDWrapPolygon& polygon, GFPoint p) {
        return RVDBezierPath::polygonsContainPoint({polygon.points()}, p);
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDLayoutController> controller = RVDLayoutController::makeWithCanvas(nullptr);
};

}  // namespace

TEST_F(HXWContainerLayoutTest, AWidgetWithoutAdornmentHasNoExteriorWrap) {
    Ref<THXWWidgetInfo> info = widget({{20, 30}, {100, 50}});
    HXWContainerLayout* layout = layOut(info.get());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->exteriorTextWrap(), nullptr);
    EXPECT_EQ(layout->wrapDirection(), 2);
    EXPECT_EQ(layout->wrapType(), 0);
    EXPECT_EQ(layout->wrapFitType(), 0);
    EXPECT_FALSE(layout->isHTMLWrap());
    const GFRect frame{{20, 30}, {100, 50}};
    EXPECT_TRUE(GFRectEqualToRect(layout->boundsInfluencingExteriorWrap(), frame));
    Ref<RVDWrapPolygon> polygon = layout->wrapPolygon();
    ASSERT_NE(polygon, nullptr);
    EXPECT_TRUE(GFRectEqualToRect(polygon->bounds(), frame));
    EXPECT_FALSE(polygon->intersectsSelf());
}

// The margin pushes the polygon out with rounded corners; a book's margin that is not a number is none.
TEST_F(HXWContainerLayoutTest, TheMarginGrowsThePolygonWithRoundCorners) {
    struct Case { double margin; double expected; };
    for (const Case c : {Case{0, 0}, Case{10, 10}, Case{NAN, 0}}) {
        SCOPED_TRACE(c.margin);
        Ref<THXWWidgetInfo> info = widget({{100, 100}, {200, 100}}, c.margin);
        HXWContainerLayout* layout = layOut(info.get());
        Ref<RVDWrapPolygon> polygon = layout->wrapPolygon();
        ASSERT_NE(polygon, nullptr);
        const GFRect b = polygon->bounds();
        EXPECT_NEAR(GFRectGetMinX(b), 100 - c.expected, 0.01);
        EXPECT_NEAR(GFRectGetMaxY(b), 200 + c.expected, 0.01);
        EXPECT_TRUE(GFRectEqualToRect(layout->boundsInfluencingExteriorWrap(),
                                      GFRectInset({{100, 100}, {200, 100}}, -c.expected, -c.expected)));
        EXPECT_TRUE(inside(*polygon, {100 - c.expected + 0.5, 150}));  // beside an edge
        if (c.expected > 0) {
            // The point (90.5, 90.5) is 9.5 away from the corner (100, 100) on both axes, about
            // 13.4 in a straight line, so a corner rounded at radius 10 leaves it out while a
            // square one would take it in.
            EXPECT_FALSE(inside(*polygon, {100 - c.expected + 0.5, 100 - c.expected + 0.5}));  // the corner is cut round
            // Here the distance is 6 on both axes, about 8.5 in a straight line, which lies within
            // the radius of 10.
            EXPECT_TRUE(inside(*polygon, {100 - 6, 100 - 6}));  // within 10 of the corner
        }
    }
}

TEST_F(HXWContainerLayoutTest, AMoveShiftsTheCachedPolygonAndResizeOrRotationDropsIt) {
    Ref<THXWWidgetInfo> info = widget({{0, 0}, {50, 40}}, 5);
    HXWContainerLayout* layout = layOut(info.get());
    ASSERT_NE(layout->wrapPolygon(), nullptr);
    // Kept to show by pointer identity that a move does not compute the path again.
    RVDBezierPath* path = layout->i_wrapPath();
    // A drag moves the layout by hand: the polygon follows it.
    layout->dragBy({7, 0});
    controller->validateLayouts();
    ASSERT_NE(layout->cachedWrapPolygon(), nullptr);
    // The drag puts the frame at x 7, and the margin of 5 brings the polygon's left edge to 2.
    EXPECT_NEAR(GFRectGetMinX(layout->cachedWrapPolygon()->bounds()), 2, 0.01);

    // Same size, new origin: a pure move. The left edge becomes 30 - 5 = 25 and the top 20 - 5 =
    // 15.
    layout->setGeometry(RVDLayoutGeometry::makeWithFrame({{30, 20}, {50, 40}}));
    ASSERT_NE(layout->cachedWrapPolygon(), nullptr);
    EXPECT_EQ(layout->i_wrapPath(), path);  // not recomputed
    EXPECT_NEAR(GFRectGetMinX(layout->cachedWrapPolygon()->bounds()), 25, 0.01);
    EXPECT_NEAR(GFRectGetMinY(layout->cachedWrapPolygon()->bounds()), 15, 0.01);

    // Ten points wider is more than a move, so the cache must be empty until wrapPolygon is asked
    // again; the new width is 60 plus 5 on both sides.
    layout->setGeometry(RVDLayoutGeometry::makeWithFrame({{30, 20}, {60, 40}}));
    EXPECT_EQ(layout->cachedWrapPolygon(), nullptr);
    EXPECT_NEAR(layout->wrapPolygon()->bounds().size.width, 70, 0.01);

    // The size stays the same here, which shows that a change of rotation alone is enough to drop
    // the polygon.
    layout->setGeometry(RVDLayoutGeometry::makeWithSize_transform({60, 40}, GFAffineTransformMakeRotation(0.5)));
    EXPECT_EQ(layout->cachedWrapPolygon(), nullptr);

}

TEST_F(HXWContainerLayoutTest, TheWrapPropertyAndANewParentDropTheCaches) {
    Ref<THXWWidgetInfo> info = widget({{0, 0}, {50, 40}}, 5);
    HXWContainerLayout* layout = layOut(info.get());
    layout->wrapPolygon();
    // An unrelated property has to leave the cache alone; otherwise the check on kWrapProperty
    // below would prove nothing.
    layout->processChangedProperty(1);
    EXPECT_NE(layout->cachedWrapPolygon(), nullptr);
    layout->processChangedProperty(HXWContainerLayout::kWrapProperty);
    EXPECT_EQ(layout->cachedWrapPolygon(), nullptr);
    layout->wrapPolygon();
    // This reference keeps the layout alive after it leaves its parent, so the cache can still be
    // read.
    Ref<HXWContainerLayout> held(layout);
    layout->removeFromParent();
    EXPECT_EQ(layout->cachedWrapPolygon(), nullptr);
}

// An outline past 1000 elements is not offset: its box is.
TEST_F(HXWContainerLayoutTest, ALongOutlineIsReplacedByItsBoxBeforeTheMargin) {
    TManyPointLayout::ensureRegistered();
    Ref<THXWWidgetInfo> info = widget({{0, 0}, {100, 100}}, 5, "TManyPointLayout");
    HXWContainerLayout* layout = layOut(info.get());
    ASSERT_GT(layout->i_wrapPath()->elementCount(), 1000);
    Ref<RVDWrapPolygon> polygon = layout->wrapPolygon();
    ASSERT_NE(polygon, nullptr);
    // The point (1, 1) is about 69 from the centre (50, 50). The circle has radius 50, or 55 with
    // the margin, so only the box can contain it.
    EXPECT_TRUE(inside(*polygon, {1, 1}));  // the box's corner, outside the circle
    EXPECT_NEAR(polygon->bounds().size.width, 110, 0.01);
    // Without a margin the outline itself is kept.
    Ref<THXWWidgetInfo> bare = widget({{0, 0}, {100, 100}}, 0, "TManyPointLayout");
    // With margin 0 nothing is offset and the length limit does not apply, so the same point now
    // falls outside the circle.
    EXPECT_FALSE(inside(*layOut(bare.get())->wrapPolygon(), {1, 1}));
}

TEST_F(HXWContainerLayoutTest, ChildrenAreTheChildInfosAndAreKeptWhileTheyMatch) {
    Ref<THXWWidgetInfo> empty = widget({{0, 0}, {10, 10}});
    EXPECT_TRUE(layOut(empty.get())->children().empty());

    Ref<THXWWidgetInfo> info = widget({{0, 0}, {100, 100}});
    Ref<THXWWidgetInfo> a = widget({{0, 0}, {10, 10}}), b = widget({{10, 0}, {10, 10}});
    info->addChild(a);
    info->addChild(b);
    HXWContainerLayout* layout = layOut(info.get());
    ASSERT_EQ(layout->children().size(), 2u);
    // Holding a reference makes the comparison reliable: the address cannot be reused by a new
    // layout while this one is alive.
    const Ref<RVDAbstractLayout> first = layout->children()[0];
    layout->updateChildrenFromInfo();
    EXPECT_EQ(layout->children()[0], first);
    EXPECT_EQ(dynamic_cast<RVDLayout*>(layout->children()[1].get())->info(), b.get());
    // With an adornment the background, title and caption come before the stage.
    Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
    Ref<THXWWidgetInfo> background = widget({{0, 0}, {100, 100}});
    // The new child goes in front, so the list no longer matches and is rebuilt. The old first
    // child must turn up again at index 1 as the same object, found by its info.
    adornment->setInsertionOrder({{0, background}});
    info->setAdornmentInfo(adornment);
    layout->updateChildrenFromInfo();
    ASSERT_EQ(layout->children().size(), 3u);
    EXPECT_EQ(dynamic_cast<RVDLayout*>(layout->children()[0].get())->info(), background.get());
    EXPECT_EQ(layout->children()[1], first);
}

TEST_F(HXWContainerLayoutTest, InspectorPositioningFollowsHowTheWidgetStandsInText) {
    struct Case { RVDDrawableInfo::Placement placement; bool attached; bool html; bool expected; };
    Ref<OBObject> attachment = adopt(new OBObject());
    // The second and third cases differ in the HTML flag alone, which shows that neither anchoring
    // nor an HTML wrap rules out positioning without the other; the first case has the HTML wrap
    // without the anchoring.
    for (const Case c : {Case{RVDDrawableInfo::RVDPlacementFloating, false, true, true},
                         Case{RVDDrawableInfo::RVDPlacementAnchored, true, false, true},
                         Case{RVDDrawableInfo::RVDPlacementAnchored, true, true, false},
                         Case{RVDDrawableInfo::RVDPlacementInline, true, false, false}}) {
        Ref<THXWWidgetInfo> info = widget({{0, 0}, {10, 10}});
        Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
        adornment->setExteriorTextWrap(c.html ? RVDExteriorTextWrap::makeHTMLWrapWithType_direction_fitType_margin(1, 0, 0, 0)
                                              : RVDExteriorTextWrap::make());
        info->setAdornmentInfo(adornment);
        info->setPlacement(c.placement);
        if (c.attached) info->setOwningAttachment(attachment.get());
        EXPECT_EQ(layOut(info.get())->supportsInspectorPositioning(), c.expected) << c.placement << c.html;
        EXPECT_TRUE(layOut(info.get())->allowsConnections());
    }
}
