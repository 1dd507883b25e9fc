/*
 * Tests reps on a laid out canvas: hit testing, coordinate conversion, drawing, following layout
 * changes, and the messages sent on joining and leaving the tree. Small group infos name test rep
 * classes that override one behaviour each, and registerTestClasses() puts them in the registry,
 * where they are found by name. A test builds infos, shows them, then asks the canvas for the rep
 * of an info and compares results by pointer. Points given to hit tests are in unscaled canvas
 * coordinates.
 */
#include "RVDRep.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/layout/RVDGroupLayout.h"

#include <cmath>

namespace {

// A group whose rep lifts a chosen child (a pop-up) to the front of hit testing, as a page does.
class TPopUpGroupInfo : public RVDGroupInfo {
public:
    TPopUpGroupInfo(RVPObjectContext* ctx, Ref<RVDInfoGeometry> g) : RVDGroupInfo(ctx, std::move(g)) {}
    // The name is looked up in the registry, so registerTestClasses() must have run before such an
    // info is shown.
    OBClass* impl_repClass() { return obClassNamed("TPopUpFrontRep"); }
};

class TPopUpFrontRep : public RVDContainerRep {
public:
    // Hit testing prefers later reps, so the front is the end of the list. Pop-ups fail the
    // predicate and move there, while the stable partition keeps the order of the others: back,
    // front, oval, popUp, cover becomes back, front, oval, cover, popUp.
    std::vector<Ref<RVDRep>> impl_childRepsForHitTesting() {
        std::vector<Ref<RVDRep>> reps = childReps();
        std::stable_partition(reps.begin(), reps.end(), [](const Ref<RVDRep>& rep) {
            // A rep whose info is not a drawable gives null here and counts as an ordinary child.
            auto* drawable = dynamic_cast<RVDDrawableInfo*>(rep->info());
            return !(drawable && drawable->comment() == "pop-up");
        });
        return reps;
    }
};

// A group whose rep answers for its own blank space, as a page does: the engine asks it through "hitRep:".
class TClaimingGroupInfo : public RVDGroupInfo {
public:
    TClaimingGroupInfo(RVPObjectContext* ctx, Ref<RVDInfoGeometry> g) : RVDGroupInfo(ctx, std::move(g)) {}
    OBClass* impl_repClass() { return obClassNamed("TClaimingGroupRep"); }
};

class TClaimingGroupRep : public RVDContainerRep {
public:
    // The inherited search runs first, so a child under the point wins over the group. The send to
    // super is needed because a plain "hitRep:" would come back to this override without end.
    RVDRep* impl_hitRep(GFPoint point) {
        RVDRep* hit = obSendSuper<RVDRep*>(this, obClassOf<RVDContainerRep>(), OB_SEL("hitRep:"), point);
        if (hit) return hit;
        // The bounds are in the rep's natural space and the point in the canvas's, so it is
        // converted before the comparison.
        return GFRectContainsPoint(naturalBounds(), convertNaturalPointFromUnscaledCanvas(point)) ? this : nullptr;
    }
};

// A group whose rep writes down when it joins and leaves the tree, with its parent's info at the time.
class TRecordingGroupInfo : public RVDGroupInfo {
public:
    TRecordingGroupInfo(RVPObjectContext* ctx, Ref<RVDInfoGeometry> g) : RVDGroupInfo(ctx, std::move(g)) {}
    OBClass* impl_repClass() { return obClassNamed("TRecordingGroupRep"); }
};

class TRecordingGroupRep : public RVDContainerRep {
public:
    // Shared by every rep of this class and never cleared by the fixture, so a test clears it
    // before the steps it measures. The info pointers serve for identity alone.
    static inline std::vector<std::pair<std::string, const RVDInfo*>> events;
    // A rep at the top of the canvas has no parent rep and is noted with null.
    void note(const char* what) { events.emplace_back(what, parentRep() ? parentRep()->info() : nullptr); }
    void impl_wasAddedToParent() { note("added"); }
    void impl_willBeRemoved() { note("willBeRemoved"); }
    void impl_willBeRemovedFromParent() { note("removedFromParent"); }
};

void registerTestClasses() {
    // The static initialiser makes repeated calls from SetUp harmless: the definitions run once
    // per process.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TPopUpGroupInfo, RVDGroupInfo>("TPopUpGroupInfo").dispatched("repClass", &TPopUpGroupInfo::impl_repClass);
        // The factory lets the registry make the C++ subclass, and the dispatched entry routes the
        // selector to its override.
        r.def<TPopUpFrontRep, RVDContainerRep>("TPopUpFrontRep")
            .factory([] { return Ref<OBObject>(make<TPopUpFrontRep>()); })
            .dispatched("childRepsForHitTesting", &TPopUpFrontRep::impl_childRepsForHitTesting);
        r.def<TClaimingGroupInfo, RVDGroupInfo>("TClaimingGroupInfo").dispatched("repClass", &TClaimingGroupInfo::impl_repClass);
        r.def<TClaimingGroupRep, RVDContainerRep>("TClaimingGroupRep")
            .factory([] { return Ref<OBObject>(make<TClaimingGroupRep>()); })
            .dispatched("hitRep:", &TClaimingGroupRep::impl_hitRep);
        r.def<TRecordingGroupInfo, RVDGroupInfo>("TRecordingGroupInfo").dispatched("repClass", &TRecordingGroupInfo::impl_repClass);
        r.def<TRecordingGroupRep, RVDContainerRep>("TRecordingGroupRep")
            .factory([] { return Ref<OBObject>(make<TRecordingGroupRep>()); })
            .dispatched("wasAddedToParent", &TRecordingGroupRep::impl_wasAddedToParent)
            .dispatched("willBeRemoved", &TRecordingGroupRep::impl_willBeRemoved)
            .dispatched("willBeRemovedFromParent", &TRecordingGroupRep::impl_willBeRemovedFromParent);
        return true;
    }();
    (void)once;
}

class RVDRepTest : public RVDCanvasTest {
protected:
    void SetUp() override {
        RVDCanvasTest::SetUp();
        registerTestClasses();
    }
    // With slop the gesture search runs, with no gesture and no test; without it, the exact
    // search. A miss gives null, which the case tables use as the expected value.
    const RVDInfo* hitInfo(GFPoint p, bool withSlop) {
        RVDRep* rep = withSlop ? canvas->hitRep_withGesture_passingTest(p, nullptr, nullptr) : canvas->hitRep(p);
        return rep ? rep->info() : nullptr;
    }
};

}  // namespace

TEST_F(RVDRepTest, HitTestingHonoursChildOrderSlopOutlinesAndThePopUpFront) {
    // The two squares overlap from (50, 50) to (100, 100), which lets a point such as (75, 75)
    // show which child is in front.
    auto back = shape({{0, 0}, {100, 100}}, 0xFF0000);
    auto front = shape({{50, 50}, {100, 100}}, 0x00FF00);
    auto oval = shape({{200, 0}, {100, 100}}, 0x0000FF, 1);
    auto popUp = shape({{0, 200}, {100, 100}}, 0x000000);
    popUp->setComment("pop-up");
    // Same frame as the pop-up and added after it, so without the reordering it would take the hit
    // at (50, 250).
    auto cover = shape({{0, 200}, {100, 100}}, 0xFFFFFF);
    Ref<TPopUpGroupInfo> page = adopt(new TPopUpGroupInfo(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 400})));
    for (const auto& child : {back, front, oval, popUp, cover}) page->addChildInfo(child);
    show({page});

    struct Case { GFPoint point; bool slop; const RVDInfo* hit; const char* why; };
    // The oval has its centre at (250, 50) and radius 50, so (205, 5), about 64 away, is in the
    // box but outside the outline. For slop, (195, 50) is 5 left of the oval's box. (104, 20) is 4
    // right of the back square and 30 above the front one, so the back one is nearest.
    const Case cases[] = {
        {{25, 25}, false, back.get(), "only the back one is there"},
        {{75, 75}, false, front.get(), "the later child is in front"},
        {{205, 5}, false, nullptr, "outside the oval's outline, inside its box"},
        {{250, 50}, false, oval.get(), "inside the oval"},
        {{175, 10}, false, nullptr, "a miss without slop"},
        {{195, 50}, true, oval.get(), "within the slop of the oval's box"},
        {{104, 20}, true, back.get(), "an exact hit wins over a slop hit, else the nearest within slop"},
        {{50, 250}, false, popUp.get(), "the pop-up was moved to the front"},
        {{NAN, 10}, false, nullptr, "no point"},
    };
    for (const Case& c : cases) EXPECT_EQ(hitInfo(c.point, c.slop), c.hit) << c.why;
    // The page itself is only hit through its children (a container's options).
    EXPECT_EQ(hitInfo({390, 390}, false), nullptr);
    // The point (390, 390) lies in the page's 400 by 400 box, yet the page is no hit, since its
    // options hold the children flag and nothing else.
    ASSERT_NE(canvas->repForInfo(page.get()), nullptr);
    EXPECT_EQ(canvas->repForInfo(page.get())->hitTestOptions(), uint32_t(RVDHitTestChildren));
}

TEST_F(RVDRepTest, AGestureAsksEveryRepOfTheTreeForItsOwnAnswer) {
    auto a = shape({{0, 0}, {100, 100}}, 0xFF0000);
    auto b = shape({{150, 0}, {100, 100}}, 0x00FF00);
    Ref<TClaimingGroupInfo> claiming =
        adopt(new TClaimingGroupInfo(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 400})));
    claiming->addChildInfo(a);
    // Both shapes lie in the claiming group, leaving a gap from x 100 to 150 that belongs to the
    // group alone.
    claiming->addChildInfo(b);
    // Nested one level down, as a page lies inside its section.
    Ref<TPopUpGroupInfo> outer = adopt(new TPopUpGroupInfo(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {500, 500})));
    // The outer group reaches to 500 and the claiming one to 400, so (450, 450) is inside the
    // outer one only, which does not claim its blank space.
    outer->addChildInfo(claiming);
    show({outer});
    RVDRep* group = canvas->repForInfo(claiming.get());
    ASSERT_NE(group, nullptr);
    // Accepts shapes alone, so it turns down the claiming group even where that group answers for
    // the point.
    const auto isShape = [](RVDRep* rep) { return dynamic_cast<RVDShapeInfo*>(rep->info()) != nullptr; };
    struct Case { GFPoint point; std::function<bool(RVDRep*)> test; RVDRep* hit; const char* why; };
    // (125, 50) is 25 from both shapes, too far for slop once the group is refused. (104, 50) is 4
    // past the edge of a, near enough for it to be found although the point lies on the group's
    // blank space.
    const Case cases[] = {
        {{25, 25}, nullptr, canvas->repForInfo(a.get()), "a child before its parent"},
        {{300, 300}, nullptr, group, "blank space the group claims through its own hitRep:"},
        {{125, 50}, isShape, nullptr, "the claim is refused by the test and no shape is near enough"},
        {{104, 50}, isShape, canvas->repForInfo(a.get()), "within the slop of a shape the test accepts"},
        {{450, 450}, nullptr, nullptr, "outside the claiming group"},
    };
    for (const Case& c : cases) EXPECT_EQ(canvas->hitRep_withGesture_passingTest(c.point, nullptr, c.test), c.hit) << c.why;
    // The search can start at any rep, and the point is still given in canvas coordinates.
    EXPECT_EQ(group->hitRep_withGesture_passingTest({300, 300}, nullptr, nullptr), group) << "asked below the canvas";
}

TEST_F(RVDRepTest, ConversionsFollowNestedRotatedGroupsAndRefuseUnusableTransforms) {
    auto inner = shape({{10, 0}, {20, 10}}, 0xFF0000);
    auto g = group({{100, 100}, {50, 50}}, {inner}, 90);
    show({g});
    RVDRep* rep = canvas->repForInfo(inner.get());
    ASSERT_NE(rep, nullptr);
    // Concatenation applies its first argument first: from the shape into its group, then from the
    // rotated group into the canvas. The other order would give different points.
    const GFAffineTransform expected = GFAffineTransformConcat(inner->geometry()->transform(), g->geometry()->transform());
    // The last point lies above the shape's bounds, so conversion must not clip to them. Each
    // point is also taken back, to check both directions.
    for (GFPoint p : {GFPoint{0, 0}, GFPoint{20, 10}, GFPoint{3.5, -2}}) {
        const GFPoint canvasPoint = rep->convertNaturalPointToUnscaledCanvas(p);
        const GFPoint want = GFPointApplyAffineTransform(p, expected);
        EXPECT_NEAR(canvasPoint.x, want.x, 1e-9);
        EXPECT_NEAR(canvasPoint.y, want.y, 1e-9);
        const GFPoint back = rep->convertNaturalPointFromUnscaledCanvas(canvasPoint);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    // A layout squashed to nothing by its parent answers no place and no hit.
    RVDLayout* layout = rep->layout();
    // A vertical scale of 0 has no inverse, so there is no way back from canvas to natural points.
    // The rep reports this as a point that is not finite and as a null rect.
    layout->setGeometry(RVDLayoutGeometry::makeWithSize_transform({20, 10}, GFAffineTransformMakeScale(0, 1)));
    EXPECT_FALSE(std::isfinite(rep->convertNaturalPointFromUnscaledCanvas({1, 1}).x));
    EXPECT_TRUE(GFRectIsNull(rep->convertNaturalRectFromUnscaledCanvas({{0, 0}, {1, 1}})));
    EXPECT_EQ(rep->hitRep({110, 110}), nullptr);
}

TEST_F(RVDRepTest, RepsDrawTheirShapesThroughTheirLayersAndHostileInfosDrawNothing) {
    auto red = shape({{10, 10}, {40, 40}}, 0xFF0000);
    auto blue = shape({{30, 30}, {40, 40}}, 0x0000FF, 1);
    auto hostile = shape({{0, 0}, {NAN, 1e9}}, 0x00FF00);
    // The capture must exist before show(), because the message about the empty layout is raised
    // while the infos are laid out.
    OBAssertionCapture capture;
    show({red, blue, hostile});
    EXPECT_TRUE(capture.contains("laid out empty"));
    Ref<GFContext> bitmap = GFContext::makeBitmap(GFSize{100, 100}, 1, GFBitmapFormat::RGBA, true);
    ASSERT_TRUE(bitmap);
    canvas->drawInContext(bitmap.get());
    Ref<GFImage> image = bitmap->makeImage();
    // (15, 15) is in the red square only, and (50, 50) is the oval's centre, just at the square's
    // far corner.
    EXPECT_TRUE(gfPixelNear(*image, 15, 15, {255, 0, 0, 255}));
    EXPECT_TRUE(gfPixelNear(*image, 50, 50, {0, 0, 255, 255}));
    // The oval's centre is (50, 50) and its radius 20. This pixel is about 25 away, so the red
    // square below shows although the oval's box covers it.
    EXPECT_TRUE(gfPixelNear(*image, 32, 32, {255, 0, 0, 255}));  // outside the oval's outline
    // Still fully transparent: no shape reaches here, and the one with a NaN width drew nothing.
    EXPECT_TRUE(gfPixelNear(*image, 90, 90, {0, 0, 0, 0}));
    // At view scale 2 the same page covers twice the pixels.
    canvas->setViewScale(2);
    Ref<GFContext> big = GFContext::makeBitmap(GFSize{200, 200}, 1, GFBitmapFormat::RGBA, true);
    canvas->drawInContext(big.get());
    EXPECT_TRUE(gfPixelNear(*big->makeImage(), 100, 100, {0, 0, 255, 255}));
    EXPECT_TRUE(gfPixelNear(*big->makeImage(), 30, 30, {255, 0, 0, 255}));
}

TEST_F(RVDRepTest, RepsFollowTheirLayoutsAndSelectorsReachTheWholeTree) {
    auto a = shape({{0, 0}, {10, 10}}, 0xFF0000);
    auto b = shape({{20, 0}, {10, 10}}, 0x00FF00);
    auto g = group({{0, 0}, {100, 100}}, {a, b});
    show({g});
    RVDRep* groupRep = canvas->repForInfo(g.get());
    ASSERT_NE(groupRep, nullptr);
    ASSERT_EQ(groupRep->childReps().size(), 2u);
    EXPECT_EQ(groupRep->childReps()[0]->parentRep(), groupRep);
    // One tiled layer for the group and one for each of its two shapes.
    EXPECT_EQ(canvas->tilingLayer()->tiledLayers().size(), 3u);
    // Sent to the group but checked on a child, which shows that the selector went down the tree.
    groupRep->recursivelyPerformSelector("becameSelected");
    EXPECT_TRUE(canvas->repForInfo(b.get())->isSelected());
    groupRep->recursivelyPerformSelectorIfImplemented("noSuchSelector");  // answered by none: nothing sent

    // Changing the info does not rebuild the tree by itself here: the group's layout is told that
    // its children are stale, and the next layout pass drops the rep and its layer. groupRep is
    // used again afterwards, so the group must keep the same rep.
    g->removeChildInfo(a.get());
    canvas->layoutController()->layoutForInfo(g.get())->invalidateChildren();
    canvas->layoutIfNeeded();
    EXPECT_EQ(canvas->repForInfo(a.get()), nullptr);
    EXPECT_EQ(groupRep->childReps().size(), 1u);
    EXPECT_EQ(canvas->tilingLayer()->tiledLayers().size(), 2u);
}

// A rep hears it joined once its parent is set, and on leaving hears willBeRemoved before it is taken from its
// parent, which it still knows then; a rep that stays hears nothing again.
TEST_F(RVDRepTest, ARepHearsItJoinedAndLeftItsParent) {
    auto geometry = [](GFFloat y) { return RVDInfoGeometry::makeWithPosition_size_angle({0, y}, {100, 100}); };
    Ref<RVDGroupInfo> page = group({{0, 0}, {400, 400}}, {});
    Ref<TRecordingGroupInfo> inner = adopt(new TRecordingGroupInfo(context.get(), geometry(0)));
    Ref<TRecordingGroupInfo> top = adopt(new TRecordingGroupInfo(context.get(), geometry(200)));
    page->addChildInfo(inner);
    // Events noted by reps of earlier tests would otherwise show up in the comparison.
    TRecordingGroupRep::events.clear();
    show({page, top});
    using Events = std::vector<std::pair<std::string, const RVDInfo*>>;
    // The top level comes first: top joins without a parent, then inner joins under page, although
    // inner was built into the tree before top was shown.
    EXPECT_EQ(TRecordingGroupRep::events, (Events{{"added", nullptr}, {"added", page.get()}}));
    TRecordingGroupRep::events.clear();
    // Forces another pass with unchanged infos; reps that stay must not be told again.
    canvas->invalidateLayers();
    canvas->layoutIfNeeded();
    EXPECT_TRUE(TRecordingGroupRep::events.empty());
    page->removeChildInfo(inner.get());
    canvas->layoutController()->layoutForInfo(page.get())->invalidateChildren();
    // One pass makes both leave: top is no longer shown, and inner has lost its place in page. The
    // log is still empty from the check above.
    show({page});
    // Each rep gets its two messages together, top's before inner's, and inner still names page in
    // the second.
    EXPECT_EQ(TRecordingGroupRep::events, (Events{{"willBeRemoved", nullptr},
                                                  {"removedFromParent", nullptr},
                                                  {"willBeRemoved", page.get()},
                                                  {"removedFromParent", page.get()}}));
}
