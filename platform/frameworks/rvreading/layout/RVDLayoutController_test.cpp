/*
 * Runs the layout controller and its geometry helpers over small trees of infos and checks the
 * frames, transforms, validation counts and reports that come out. Except for the rounding test,
 * each test links infos parent to child, hands the top one to a controller with setInfos, calls
 * validateLayouts and then looks layouts up by their info. Infos name their layout class by
 * string, so the test classes must be registered before a pass runs. Counting layouts write to one
 * process-wide map, cleared before each test and again where a test starts a new round of counts.
 */
#include "RVDLayoutController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDGroupLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <thread>

namespace {

// An info whose layout class is chosen by the test; its comment tags it for dependencies.
class TInfo : public RVDGroupInfo {
public:
    // The constructor is private, so an info made here is held by a Ref from the start. The layout
    // name is set before the info is handed out, and so before a controller can ask for its class.
    static Ref<TInfo> make(RVPObjectContext* ctx, GFPoint position, GFSize size, double angle, std::string layout,
                           std::string tag = {}) {
        Ref<TInfo> info = adopt(new TInfo(ctx, RVDInfoGeometry::makeWithPosition_size_angle(position, size, angle)));
        info->layoutName = std::move(layout);
        info->setComment(std::move(tag));
        return info;
    }
    std::string layoutName;
    // Looked up by name on each call, so the string must match a name given to the registry, not
    // merely a C++ class.
    OBClass* impl_layoutClass() { return obClassNamed(layoutName); }

private:
    TInfo(RVPObjectContext* ctx, Ref<RVDInfoGeometry> g) : RVDGroupInfo(ctx, std::move(g)) {}
};

// Keyed by address, so a count outlives its layout; clearing between tests keeps a new layout at a
// reused address from inheriting an old count. Indexing a layout that was not validated inserts
// and returns 0, which the "not revalidated" checks rely on. There is no lock: the worker-thread
// test uses plain group layouts, which do not count.
std::map<const OBObject*, int>& validations() {
    static std::map<const OBObject*, int> counts;
    return counts;
}

// An info that is not drawable gives an empty tag, which matches none of the dependency rules
// below.
std::string tagOf(const RVDLayout* layout) {
    auto* info = dynamic_cast<RVDDrawableInfo*>(layout->info());
    return info ? info->comment() : std::string();
}

// Counts its validations; as a parent, makes "text" children depend on their "float" siblings and
// "cycle" children on each other.
class TCountingLayout : public RVDGroupLayout {
public:
    void impl_validate() {
        // Counted before the superclass runs, so the count is of calls to validate, whatever the
        // inherited validation goes on to do.
        ++validations()[this];
        obSendSuper<void>(this, obClassOf<RVDGroupLayout>(), OB_SEL("validate"));
    }
    // Called on the parent with one child at a time. The text rule runs one way, from text to
    // float, while the cycle rule holds in both directions, so two "cycle" siblings each name the
    // other and close a loop.
    std::vector<Ref<RVDLayout>> impl_dependencies(RVDLayout* child) {
        std::vector<Ref<RVDLayout>> out;
        const std::string tag = tagOf(child);
        for (const Ref<RVDAbstractLayout>& sibling : children()) {
            auto* s = dynamic_cast<RVDLayout*>(sibling.get());
            // Without the second check a "cycle" child would list itself, and the test would see a
            // loop of one instead of a loop between siblings.
            if (!s || s == child) continue;
            const std::string other = tagOf(s);
            // The rfind from position 0 is a prefix test, so a tag such as "float2" would count as
            // a float too.
            if ((tag == "text" && other.rfind("float", 0) == 0) || (tag == "cycle" && other == "cycle"))
                out.emplace_back(s);
        }
        return out;
    }
};

// Places its children at half size: the geometry-provider path, and scaled groups.
class THalvingLayout : public RVDGroupLayout, public RVDLayoutGeometryProvider {
public:
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override {
        // The scale comes after the child's own transform, so it shrinks the child's position as
        // well as its extent: an unrotated 40 by 20 child at (10, 10) gets the frame (5, 5), 20 by
        // 10. Its size in its own coordinates stays 40 by 20.
        return child->layoutGeometryFromInfo()->geometryByAppendingTransform(GFAffineTransformMakeScale(0.5, 0.5));
    }
};

void registerTestClasses() {
    // The initializer of a function's static runs once per process, so calling this from each
    // test's SetUp registers the classes a single time.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TInfo, RVDGroupInfo>("TInfo").dispatched("layoutClass", &TInfo::impl_layoutClass);
        r.def<TCountingLayout, RVDGroupLayout>("TCountingLayout")
            .factory([] { return Ref<OBObject>(make<TCountingLayout>()); })
            .dispatched("validate", &TCountingLayout::impl_validate)
            .dispatched("additionalDependenciesForChildLayout:", &TCountingLayout::impl_dependencies);
        r.def<THalvingLayout, RVDGroupLayout>("THalvingLayout")
            .factory([] { return Ref<OBObject>(make<THalvingLayout>()); })
            .adopts("RVDLayoutGeometryProvider");
        return true;
    }();
    (void)once;
}

class RVDLayoutControllerTest : public testing::Test {
protected:
    void SetUp() override {
        // Comes before any info exists, since a pass finds layout classes by their registered
        // names.
        registerTestClasses();
        ctx = RVPObjectContext::make();
        validations().clear();
    }
    Ref<TInfo> info(GFPoint p, GFSize s, double angle = 0, std::string layout = "RVDGroupLayout", std::string tag = {}) {
        return TInfo::make(ctx.get(), p, s, angle, std::move(layout), std::move(tag));
    }
    Ref<RVPObjectContext> ctx;
};

void expectNear(GFAffineTransform a, GFAffineTransform b, const std::string& what) {
    const double got[] = {a.a, a.b, a.c, a.d, a.tx, a.ty}, want[] = {b.a, b.b, b.c, b.d, b.tx, b.ty};
    // Compared with a tolerance because products of rotations pick up rounding error; each
    // component is checked separately so a failure says which one is off.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " component " << i;
}

}  // namespace

TEST_F(RVDLayoutControllerTest, GeometryInRootIsThePlainProductThroughNestedRotatedAndScaledGroups) {
    struct Level { GFPoint position; GFSize size; double angle; const char* layout; };
    const std::vector<std::vector<Level>> cases = {
        {{{10, 20}, {100, 50}, 0, "RVDGroupLayout"}, {{5, 5}, {20, 10}, 0, "RVDGroupLayout"}},
        {{{0, 0}, {200, 100}, 90, "RVDGroupLayout"}, {{10, 0}, {30, 30}, 45, "RVDGroupLayout"},
         {{1, 2}, {4, 4}, -30, "RVDGroupLayout"}},
        {{{50, 50}, {80, 80}, 30, "THalvingLayout"}, {{10, 10}, {40, 20}, 15, "THalvingLayout"},
         {{0, 0}, {10, 10}, 0, "RVDGroupLayout"}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        std::vector<Ref<TInfo>> infos;
        for (const Level& l : cases[c]) {
            infos.push_back(info(l.position, l.size, l.angle, l.layout));
            // Each new info goes under the one before it, so a case is a single chain with its
            // first level on top.
            if (infos.size() > 1) infos[infos.size() - 2]->addChildInfo(infos.back());
        }
        auto controller = RVDLayoutController::makeWithCanvas(nullptr);
        controller->setInfos({infos.front()});
        controller->validateLayouts();
        // The plain product: each level's own transform, a halving parent's scale, then the parents'.
        GFAffineTransform expected = GFAffineTransformIdentity;
        // Goes from the top down, with expected holding the product of the levels above. In the
        // first case the top moves by (10, 20) and its child by (5, 5), so the child's origin in
        // the root is (15, 25).
        for (size_t i = 0; i < infos.size(); ++i) {
            RVDLayout* layout = controller->layoutForInfo(infos[i].get());
            ASSERT_NE(layout, nullptr) << c << " " << i;
            GFAffineTransform own = infos[i]->geometry()->transform();
            // Halving is done by a parent to its children, so level i looks at the class of level
            // i - 1, and the top is not halved whatever its own class. In the third case both
            // lower levels are halved, which leaves the innermost group at a quarter scale in the
            // root.
            if (i > 0 && std::string(cases[c][i - 1].layout) == "THalvingLayout")
                own = GFAffineTransformConcat(own, GFAffineTransformMakeScale(0.5, 0.5));
            // Own transform first, then the parents'; with rotations the product is different the
            // other way round.
            expected = GFAffineTransformConcat(own, expected);
            expectNear(layout->transformInRoot(), expected, "case " + std::to_string(c) + " level " + std::to_string(i));
            GFRect frame = GFRectApplyAffineTransform({{0, 0}, cases[c][i].size}, expected);
            GFRect inRoot = layout->frameInRoot();
            EXPECT_NEAR(inRoot.origin.x, frame.origin.x, 1e-9);
            EXPECT_NEAR(inRoot.size.height, frame.size.height, 1e-9);
        }
        // The top's culling frame covers every level.
        RVDLayout* top = controller->layoutForInfo(infos.front().get());
        GFRect culling = top->frameForCulling();
        for (const Ref<TInfo>& i : infos) {
            GFRect f = controller->layoutForInfo(i.get())->frameInRoot();
            // Containment is tested with some slack, as a rotated corner lying on the edge of the
            // culling frame can land just outside it by rounding.
            const double e = 1e-6;
            EXPECT_TRUE(GFRectGetMinX(f) >= GFRectGetMinX(culling) - e && GFRectGetMaxX(f) <= GFRectGetMaxX(culling) + e &&
                        GFRectGetMinY(f) >= GFRectGetMinY(culling) - e && GFRectGetMaxY(f) <= GFRectGetMaxY(culling) + e)
                << c;
        }
        // Unlinks from the deepest pair upwards, so each info is already childless when its parent
        // lets go of it.
        for (size_t i = infos.size() - 1; i > 0; --i) infos[i - 1]->removeChildInfo(infos[i].get());
    }
}

TEST_F(RVDLayoutControllerTest, PixelRoundingAndFittingAtScalesOneTwoThree) {
    struct Round { double value, scale, rounded; };
    // Rounds to the nearest device pixel: 10.3 at scale 2 is 20.6 pixels, rounded to 21, which is
    // 10.5. A half goes up here, 7.75 at scale 2 being 15.5 and then 16 pixels. Scales of 0 and
    // NaN are expected to behave as 1.
    for (const Round& r : {Round{10.3, 1, 10}, Round{10.3, 2, 10.5}, Round{10.2, 3, 31.0 / 3}, Round{-0.2, 2, 0},
                           Round{7.75, 2, 8}, Round{5.1, 0, 5}, Round{5.1, NAN, 5}})
        EXPECT_NEAR(RVDRoundForScale(r.value, r.scale), r.rounded, 1e-12) << r.value << " at " << r.scale;
    struct Snap { GFRect rect; double scale; GFRect outwards; };
    // Edges move outwards, the near ones down and the far ones up, and the size is what lies
    // between. At scale 2 the top 0.7 is 1.4 pixels and drops to 1, or 0.5; the bottom 5.8 is 11.6
    // and rises to 12, or 6; the height is therefore 5.5, not 5.1 rounded by itself.
    for (const Snap& s : {Snap{{{0.2, 0.7}, {10.1, 5.1}}, 1, {{0, 0}, {11, 6}}},
                          Snap{{{0.2, 0.7}, {10.1, 5.1}}, 2, {{0, 0.5}, {10.5, 5.5}}},
                          Snap{{{0.2, 0.7}, {10.1, 5.1}}, 3, {{0, 2.0 / 3}, {31.0 / 3, 16.0 / 3}}}}) {
        GFRect r = RVDRoundedRectForScale(s.rect, s.scale);
        EXPECT_NEAR(r.origin.y, s.outwards.origin.y, 1e-9) << s.scale;
        EXPECT_NEAR(r.size.width, s.outwards.size.width, 1e-9) << s.scale;
        EXPECT_NEAR(r.size.height, s.outwards.size.height, 1e-9) << s.scale;
    }
    // Fitting takes the smaller ratio, 100/200, giving 100 by 50 centred with 25 above. Filling
    // takes the larger, 100/100, so the full 200 width overhangs by 50 on each side.
    GFRect fit = RVDFitOrFillSizeInRect({200, 100}, {{0, 0}, {100, 100}}, false);
    EXPECT_TRUE(GFRectEqualToRect(fit, {{0, 25}, {100, 50}}));
    GFRect fill = RVDFitOrFillSizeInRect({200, 100}, {{0, 0}, {100, 100}}, true);
    EXPECT_TRUE(GFRectEqualToRect(fill, {{-50, 0}, {200, 100}}));
    // A size with no width has no usable ratio, so the result is an empty rect at the centre.
    EXPECT_TRUE(GFRectEqualToRect(RVDFitOrFillSizeInRect({0, 10}, {{0, 0}, {10, 10}}, false), {{5, 5}, {0, 0}}));
}

TEST_F(RVDLayoutControllerTest, ValidatesOnAWorkerThreadWithoutACanvas) {
    auto page = info({0, 0}, {600, 800});
    for (int i = 0; i < 20; ++i) page->addChildInfo(info({double(i * 10), 0}, {10, 10}));
    std::vector<GFRect> frames;
    bool offscreen = false;
    // The controller is made, used and released inside the worker; only plain rects and a flag
    // come out. The infos are finished before the thread starts.
    std::thread worker([&] {
        auto controller = RVDLayoutController::makeWithCanvas(nullptr);
        offscreen = controller->isLayoutOffscreen();
        controller->setInfos({page});
        controller->validateLayouts();
        EXPECT_FALSE(controller->needsValidation());
        for (const Ref<OBObject>& child : page->childInfos())
            frames.push_back(controller->layoutForInfo(static_cast<RVDInfo*>(child.get()))->frameInRoot());
    });
    // The join must precede the reads of offscreen and frames: it is what orders them after the
    // worker's writes, as neither has a lock.
    worker.join();
    EXPECT_TRUE(offscreen);
    ASSERT_EQ(frames.size(), 20u);
    // Child 7 was placed at x = 7 * 10, so this also shows that the frames came out in the order
    // of the child infos.
    EXPECT_TRUE(GFRectEqualToRect(frames[7], {{70, 0}, {10, 10}}));
}

TEST_F(RVDLayoutControllerTest, InvalidatingOneLayoutRevalidatesItsDependantsOnly) {
    auto page = info({0, 0}, {600, 800}, 0, "TCountingLayout");
    auto figure = info({0, 0}, {50, 50}, 0, "TCountingLayout", "float");
    auto text = info({0, 60}, {300, 200}, 0, "TCountingLayout", "text");
    auto caption = info({0, 300}, {300, 20}, 0, "TCountingLayout", "caption");
    for (const auto& child : {figure, text, caption}) page->addChildInfo(child);
    auto controller = RVDLayoutController::makeWithCanvas(nullptr);
    controller->setInfos({page});
    controller->validateLayouts();
    RVDLayout* f = controller->layoutForInfo(figure.get());
    RVDLayout* t = controller->layoutForInfo(text.get());
    RVDLayout* c = controller->layoutForInfo(caption.get());
    RVDLayout* p = controller->layoutForInfo(page.get());
    // One validation each, even for the figure, which is reached both as a child of the page and
    // as a dependency of the text.
    for (RVDLayout* l : {f, t, c, p}) EXPECT_EQ(validations()[l], 1);

    validations().clear();
    f->invalidate();
    controller->validateLayouts();
    EXPECT_EQ(validations()[f], 1);
    EXPECT_EQ(validations()[t], 1);  // text wraps around the figure
    EXPECT_EQ(validations()[c], 0);
    // Dependencies run from text to figure only, so neither the parent nor the unrelated caption
    // is validated again.
    EXPECT_EQ(validations()[p], 0);

    // Size invalidation reaches dependants only when they rely on the size, which these do not.
    validations().clear();
    f->invalidateSize();
    controller->validateLayouts();
    EXPECT_EQ(validations()[f], 1);
    EXPECT_EQ(validations()[t], 0);

    // A new frame asked by name (as the screen reader's media controls do) reaches the dependants too.
    validations().clear();
    // Sent through the runtime by selector instead of a C++ call, and expected to reach as far as
    // invalidate does.
    obSend<void>(f, obSel("invalidateFrame"));
    controller->validateLayouts();
    EXPECT_EQ(validations()[f], 1);
    EXPECT_EQ(validations()[t], 1);
    EXPECT_EQ(validations()[c], 0);

    // Dragging moves the layout by hand on top of its info's place.
    f->dragBy({5, 7});
    controller->validateLayouts();
    EXPECT_TRUE(f->isBeingManipulated());
    EXPECT_TRUE(GFRectEqualToRect(f->frameInRoot(), {{5, 7}, {50, 50}}));
    f->endManipulation();
    controller->validateLayouts();
    EXPECT_TRUE(GFRectEqualToRect(f->frameInRoot(), {{0, 0}, {50, 50}}));
}

TEST_F(RVDLayoutControllerTest, ChildrenFollowTheInfoAndLeaveTheControllerWhenRemoved) {
    auto page = info({0, 0}, {600, 800});
    auto a = info({0, 0}, {10, 10});
    auto b = info({20, 0}, {10, 10});
    page->addChildInfo(a);
    auto controller = RVDLayoutController::makeWithCanvas(nullptr);
    controller->setInfos({page});
    controller->validateLayouts();
    // Held by a Ref so the layout outlives its removal from the tree: its identity, controller and
    // parent are examined after the controller has dropped it.
    Ref<RVDLayout> layoutA(controller->layoutForInfo(a.get()));
    page->addChildInfo(b);
    // The test invalidates the children explicitly after changing the info's list; the layout for
    // the new child is looked up only after the next pass.
    controller->layoutForInfo(page.get())->invalidateChildren();
    controller->validateLayouts();
    EXPECT_EQ(controller->layoutForInfo(a.get()), layoutA.get());  // kept, not made again
    ASSERT_NE(controller->layoutForInfo(b.get()), nullptr);
    page->removeChildInfo(a.get());
    controller->layoutForInfo(page.get())->invalidateChildren();
    controller->validateLayouts();
    // Removal has to clear both directions: the controller's lookup by info, and the layout's own
    // links to its controller and parent.
    EXPECT_EQ(controller->layoutForInfo(a.get()), nullptr);
    EXPECT_EQ(layoutA->layoutController(), nullptr);
    EXPECT_EQ(layoutA->parent(), nullptr);
    // An empty list leaves the root in place without children, and b's layout goes although b is
    // still a child of its page info.
    controller->setInfos({});
    controller->validateLayouts();
    EXPECT_TRUE(controller->rootLayout()->children().empty());
    EXPECT_EQ(controller->layoutForInfo(b.get()), nullptr);
}

TEST_F(RVDLayoutControllerTest, DependencyCyclesAreReportedAndBroken) {
    auto page = info({0, 0}, {600, 800}, 0, "TCountingLayout");
    auto x = info({0, 0}, {10, 10}, 0, "TCountingLayout", "cycle");
    auto y = info({0, 0}, {10, 10}, 0, "TCountingLayout", "cycle");
    page->addChildInfo(x);
    page->addChildInfo(y);
    auto controller = RVDLayoutController::makeWithCanvas(nullptr);
    // Has to exist before the pass, since the report is made while validating.
    OBAssertionCapture capture;
    controller->setInfos({page});
    controller->validateLayouts();
    EXPECT_TRUE(capture.contains("a cycle of layout dependencies was broken"));
    // A lower bound, so the test does not fix how many times a loop is met and broken, only that
    // each layout is still validated once.
    EXPECT_GE(controller->brokenCycleCount(), 1u);
    EXPECT_EQ(validations()[controller->layoutForInfo(x.get())], 1);
    EXPECT_EQ(validations()[controller->layoutForInfo(y.get())], 1);
    // Invalidating one of them ends too, each once.
    validations().clear();
    // Invalidation spreads to dependants and would go from x to y and back to x without end if
    // layouts already reached were followed again. That y is counted shows it is still reached
    // from x after the break.
    controller->layoutForInfo(x.get())->invalidate();
    controller->validateLayouts();
    EXPECT_EQ(validations()[controller->layoutForInfo(y.get())], 1);
}

TEST_F(RVDLayoutControllerTest, HostileGeometryAndDeepNestingLayOutEmpty) {
    auto page = info({0, 0}, {600, 800});
    // Each entry has one bad value among usable ones: a NaN width, an infinite position, an
    // oversized width, a negative width and a position far out of range.
    const std::pair<GFPoint, GFSize> bad[] = {
        {{0, 0}, {NAN, 10}}, {{INFINITY, 0}, {10, 10}}, {{0, 0}, {1e9, 10}}, {{0, 0}, {-5, 10}}, {{0, 1e300}, {1, 1}}};
    std::vector<Ref<TInfo>> hostile;
    for (const auto& [position, size] : bad) {
        hostile.push_back(info(position, size));
        page->addChildInfo(hostile.back());
    }
    // Position and size are fine here; the angle alone has to make the geometry unusable.
    auto nanAngle = info({0, 0}, {10, 10}, NAN);
    page->addChildInfo(nanAngle);
    hostile.push_back(nanAngle);
    // 10,000 groups deep.
    std::vector<Ref<TInfo>> chain{info({1, 1}, {10, 10})};
    for (int i = 1; i < 10000; ++i) {
        chain.push_back(info({1, 1}, {10, 10}));
        chain[i - 1]->addChildInfo(chain[i]);
    }
    page->addChildInfo(chain.front());

    auto controller = RVDLayoutController::makeWithCanvas(nullptr);
    OBAssertionCapture capture;
    controller->setInfos({page});
    controller->validateLayouts();
    EXPECT_TRUE(capture.contains("an info's geometry is not usable; laid out empty"));
    EXPECT_TRUE(capture.contains("infos nested deeper than 256 levels are laid out empty"));
    // Unusable geometry still gets a layout, empty and with a usable transform in the root, so
    // code that looks an info up need not expect null for this reason.
    for (const Ref<TInfo>& h : hostile) {
        RVDLayout* layout = controller->layoutForInfo(h.get());
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(layout->geometry()->isEmpty());
        EXPECT_TRUE(layout->hasUnusableGeometry());
        EXPECT_TRUE(RVDIsSaneTransform(layout->transformInRoot()));
    }
    // 200 and 300 lie well to either side of the 256 limit, so the checks do not depend on whether
    // the page counts as a level. Far past the limit there is no layout at all.
    EXPECT_NE(controller->layoutForInfo(chain[200].get()), nullptr);
    EXPECT_EQ(controller->layoutForInfo(chain[300].get()), nullptr);
    GFRect culling = controller->layoutForInfo(page.get())->frameForCulling();
    // One NaN or infinite child frame joined into the page's would show up here.
    EXPECT_TRUE(std::isfinite(culling.size.width));
    // The test gives up its controller before it starts changing the infos underneath.
    controller = nullptr;
    // Unlinking one pair at a time from the deep end means no chained info is released with others
    // still below it, so freeing 10,000 of them does not nest destructor calls that deep.
    for (size_t i = chain.size() - 1; i > 0; --i) chain[i - 1]->removeChildInfo(chain[i].get());
}

namespace {

// A canvas as far as the root asks it: its controller, whose delegate names the provider of its top-level layouts.
class TPlacer : public OBObject, public RVDLayoutGeometryProvider {
public:
    // Ignores the layout and returns a fixed frame that differs from the info's in position and
    // size, so a match can only come from here.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout*) override { return RVDLayoutGeometry::makeWithFrame({{7, 8}, {30, 40}}); }
};
class TCanvasDelegate : public OBObject {
public:
    // Returned as a bare pointer, valid while the delegate lives. Canvas, controller, delegate and
    // placer each own the next, so one Ref to the canvas keeps the whole chain alive.
    OBObject* providerFor(OBObject*, OBObject*) { return placer.get(); }
    Ref<TPlacer> placer = adopt(new TPlacer());
};
class TCanvasController : public OBObject {
public:
    OBObject* delegate() const { return d.get(); }
    Ref<TCanvasDelegate> d = adopt(new TCanvasDelegate());
};
class TCanvas : public OBObject {
public:
    OBObject* canvasController() const { return c.get(); }
    Ref<TCanvasController> c = adopt(new TCanvasController());
};

void registerCanvasDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // Inheriting the protocol in C++ is not all: it is also declared to the registry, and the
        // accessors below are exposed by selector so that they can be called by name.
        r.def<TPlacer, OBObject>("TRootPlacer").adopts("RVDLayoutGeometryProvider");
        r.def<TCanvasDelegate, OBObject>("TRootCanvasDelegate")
            .exposed("interactiveCanvasController:layoutGeometryProviderForLayout:", &TCanvasDelegate::providerFor);
        r.def<TCanvasController, OBObject>("TRootCanvasController").exposed("delegate", &TCanvasController::delegate);
        r.def<TCanvas, OBObject>("TRootCanvas").exposed("canvasController", &TCanvas::canvasController);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST_F(RVDLayoutControllerTest, TheRootPlacesTopLevelLayoutsWhereTheCanvasDelegateSays) {
    registerCanvasDoubles();
    // The layout controller does not hold its canvas, so this Ref has to last for as long as the
    // canvas is to be asked.
    Ref<TCanvas> canvas = adopt(new TCanvas());
    Ref<TInfo> top = info({100, 100}, {10, 10}, 0, "RVDGroupLayout");
    auto controller = RVDLayoutController::makeWithCanvas(canvas.get());
    controller->setInfos({top});
    controller->validateLayouts();
    RVDLayout* layout = controller->layoutForInfo(top.get());
    ASSERT_NE(layout, nullptr);
    const GFRect frame = layout->geometry()->frame();
    // 7 and 40 are the placer's numbers; the info alone would have given 100 and 10.
    EXPECT_EQ(frame.origin.x, 7);
    EXPECT_EQ(frame.size.height, 40);

    // The same info in a second controller: the delegate's placement stayed with the first layout
    // and was not written back to the info.
    auto plain = RVDLayoutController::makeWithCanvas(nullptr);
    plain->setInfos({top});
    plain->validateLayouts();
    EXPECT_EQ(plain->layoutForInfo(top.get())->geometry()->frame().origin.x, 100) << "without one, the info's geometry";
}
