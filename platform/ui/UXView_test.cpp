/*
 * Checks views against values worked out by hand: geometry, hit testing, layout, move callbacks,
 * subview order, drawing, traits, observation and animation. One registered subclass writes down
 * the callbacks it gets and another draws a circle; both must be known to the object runtime
 * before a test makes them. The tests build small view trees, change them and read the result from
 * the view or its layer. Where work is put off or runs over time, they advance it with the test
 * pump, and values in mid-animation come from the presentation layer.
 */
#include "platform/ui/UXView.h"

#include "platform/ui/UXApplication.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXSpringAnimation.h"
#include "platform/ui/UXTesting.h"

#include <numbers>

namespace {

// Writes down every callback the toolkit makes on it.
class TRecordingView : public UXView {
public:
    TRecordingView() = default;
    std::vector<std::string> calls;
    std::vector<std::string>* shared = nullptr;  // another view's list to write into as well
    // Off by default, so that trait callbacks stay out of the lists which the layout and move
    // tests compare whole.
    bool notesTraits = false;

    // The copy into the shared list comes first because the second push moves the string away; in
    // the other order the shared list could receive an emptied one.
    void note(std::string s) {
        if (shared) shared->push_back(s);
        calls.push_back(std::move(s));
    }
    void impl_layoutSubviews() { note("layoutSubviews"); }
    // A null argument means the view is leaving. The "did" hooks have no argument, so their
    // entries read the same for arriving and leaving.
    void impl_willMoveToSuperview(UXView* v) { note(v ? "willMoveToSuperview" : "willMoveToSuperview(nil)"); }
    void impl_didMoveToSuperview() { note("didMoveToSuperview"); }
    void impl_willMoveToWindow(UXWindow* w) { note(w ? "willMoveToWindow" : "willMoveToWindow(nil)"); }
    void impl_didMoveToWindow() { note("didMoveToWindow"); }
    void impl_didAddSubview(UXView*) { note("didAddSubview"); }
    void impl_traitCollectionDidChange(UXTraitCollection*) {
        if (notesTraits)
            note(traitCollection()->verticalSizeClass() == UXUserInterfaceSizeClassCompact ? "traits compact height"
                                                                                      : "traits regular height");
    }
};

// Draws a filled circle in its bounds.
class TDrawingView : public UXView {
public:
    TDrawingView() = default;
    // Fills an ellipse in the rectangle it is handed, not in the view's bounds, so the circle is
    // whole only when the entire view is drawn at once, as in the snapshot test.
    void impl_drawRect(GFRect rect) {
        GFContext* c = UXGraphicsGetCurrentContext();
        c->setFillColor(GFColor::makeRGB(0, 0, 1));
        c->fillEllipseInRect(rect);
    }
};

// Called before each test, while the static's initializer runs once per process and defines both
// classes a single time. The selector strings bind the impl_ methods to the toolkit's calls.
void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TRecordingView, UXView>("TRecordingView")
            .dispatched("layoutSubviews", &TRecordingView::impl_layoutSubviews)
            .dispatched("willMoveToSuperview:", &TRecordingView::impl_willMoveToSuperview)
            .dispatched("didMoveToSuperview", &TRecordingView::impl_didMoveToSuperview)
            .dispatched("willMoveToWindow:", &TRecordingView::impl_willMoveToWindow)
            .dispatched("didMoveToWindow", &TRecordingView::impl_didMoveToWindow)
            .dispatched("didAddSubview:", &TRecordingView::impl_didAddSubview)
            .dispatched("traitCollectionDidChange:", &TRecordingView::impl_traitCollectionDidChange);
        OBRegistry::shared().def<TDrawingView, UXView>("TDrawingView").dispatched("drawRect:", &TDrawingView::impl_drawRect);
        return true;
    }();
    (void)once;
}

class UXViewTest : public UXToolkitTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

// Compares with a small tolerance, because shares such as 160 * 60 / 260 are not exact in floating
// point. A NaN in any component makes its comparison false and so fails the check. The message
// prints the rectangle found and the case's name.
void expectRect(GFRect r, GFRect expected, const char* what) {
    bool near = std::abs(r.origin.x - expected.origin.x) < 1e-9 && std::abs(r.origin.y - expected.origin.y) < 1e-9 &&
                std::abs(r.size.width - expected.size.width) < 1e-9 && std::abs(r.size.height - expected.size.height) < 1e-9;
    EXPECT_TRUE(near)
        << what << ": (" << r.origin.x << " " << r.origin.y << "; " << r.size.width << " " << r.size.height << ")";
}

}  // namespace

TEST_F(UXViewTest, FramesFollowTheirAutoresizingMasksWhenTheWindowResizes) {
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    Ref<UXView> container = UXView::make({{0, 0}, {320, 480}});
    // The container follows the window in both directions, which carries the window's resize on to
    // the views under test.
    container->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    window->addSubview(container.get());
    struct Case {
        const char* name;
        uint64_t mask;
        // Frames inside the container at 320 by 480 and then at 480 by 320, so the width grows by
        // 160 and the height shrinks by 160. The bottom toolbar takes all of both changes: y goes
        // from 436 to 276 and its width from 320 to 480. The centred view has equal margins, so
        // each takes half: 110 + 80 = 190 across and 190 - 80 = 110 down. In the shared case the
        // margin becomes about 96.92 and the width about 323.08, together 260 + 160 = 420.
        GFRect before, after;
    } cases[] = {
        {"fixed", UXViewAutoresizingNone, {{20, 20}, {100, 40}}, {{20, 20}, {100, 40}}},
        {"toolbar at the bottom", UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleTopMargin,
         {{0, 436}, {320, 44}}, {{0, 276}, {480, 44}}},
        {"pinned right", UXViewAutoresizingFlexibleLeftMargin, {{220, 0}, {100, 30}}, {{380, 0}, {100, 30}}},
        // Both margins flexible: the change is shared in proportion to them, keeping the view centred.
        {"centred", UXViewAutoresizingFlexibleLeftMargin | UXViewAutoresizingFlexibleRightMargin |
                        UXViewAutoresizingFlexibleTopMargin | UXViewAutoresizingFlexibleBottomMargin,
         {{110, 190}, {100, 100}}, {{190, 110}, {100, 100}}},
        // A flexible margin and width share in proportion to their sizes: 60 and 200 of 260.
        {"margin and width", UXViewAutoresizingFlexibleLeftMargin | UXViewAutoresizingFlexibleWidth,
         {{60, 0}, {200, 10}}, {{60 + 160 * 60.0 / 260, 0}, {200 + 160 * 200.0 / 260, 10}}},
        {"fills", UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight, {{0, 0}, {320, 480}},
         {{0, 0}, {480, 320}}},
    };
    // Kept in the order of the cases, since the final loop pairs the two by index. All views are
    // added before the window changes size, because their frames are adjusted by the difference
    // between the container's old and new size.
    std::vector<Ref<UXView>> views;
    for (const Case& c : cases) {
        Ref<UXView> v = UXView::make(c.before);
        v->setAutoresizingMask(c.mask);
        container->addSubview(v.get());
        views.push_back(v);
    }
    Ref<UXView> ignorant = UXView::make({{0, 0}, {320, 480}});
    Ref<UXView> grandchild = UXView::make({{0, 0}, {320, 480}});
    grandchild->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    ignorant->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    // The grandchild has a flexible width and would grow to 480 along with its parent; this switch
    // on the parent is what keeps it at 320.
    ignorant->setAutoresizesSubviews(false);
    ignorant->addSubview(grandchild.get());
    container->addSubview(ignorant.get());

    // One resize drives every case. The frames are read straight afterwards without a layout pass,
    // so the masks have to be applied as part of setting the frame.
    window->setFrame({{0, 0}, {480, 320}});

    for (size_t i = 0; i < views.size(); ++i) expectRect(views[i]->frame(), cases[i].after, cases[i].name);
    expectRect(grandchild->frame(), {{0, 0}, {320, 480}}, "under a view that does not resize its subviews");
}

TEST_F(UXViewTest, PointsConvertAcrossTransformedViewsAndWindows) {
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {400, 400}});
    Ref<UXView> outer = UXView::make({{100, 100}, {200, 200}});
    Ref<UXView> inner = UXView::make({{50, 0}, {100, 100}});
    window->addSubview(outer.get());
    outer->addSubview(inner.get());
    outer->setTransform(GFAffineTransformMakeRotation(std::numbers::pi / 2));  // a quarter turn about (200, 200)
    inner->setTransform(GFAffineTransformMakeScale(2, 2));                    // about (100, 50) of outer
    // A change of bounds leaves the view's centre where it is, at (100, 50) of outer, but that
    // spot is now called (60, 60) inside the view. This is why the formula below subtracts 60.
    inner->setBounds({{10, 10}, {100, 100}});                                 // scrolled by 10, 10

    // Worked through by hand: inner (x, y) → outer (100 + 2(x − 60), 50 + 2(y − 60)) → window via the turn
    // about outer's centre: (200 − (oy − 100), 200 + (ox − 100)).
    auto expected = [](GFPoint p) {
        GFPoint o{100 + 2 * (p.x - 60), 50 + 2 * (p.y - 60)};
        return GFPoint{200 - (o.y - 100), 200 + (o.x - 100)};
    };
    // The first point, (60, 60), is inner's centre: it maps to (100, 50) in outer and (250, 200)
    // in the window. The second, the corner (10, 10), maps to (0, -50) and then (350, 100). The
    // third is off the diagonal, so mixing up x and y would show.
    for (GFPoint p : {GFPoint{60, 60}, GFPoint{10, 10}, GFPoint{110, 35}}) {
        // A null target means the coordinates of the view's own window. The way back names that
        // window explicitly and must return to the starting point.
        GFPoint w = inner->convertPoint_toView(p, nullptr);
        GFPoint e = expected(p);
        EXPECT_NEAR(w.x, e.x, 1e-9);
        EXPECT_NEAR(w.y, e.y, 1e-9);
        GFPoint back = inner->convertPoint_fromView(w, window.get());
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    // A second window lower on the screen: the same screen point has other window coordinates.
    Ref<UXWindow> other = UXWindow::make({{0, 300}, {400, 100}});
    // In the first window the point is (250, 200). The other window starts 300 lower, so its y is
    // 200 - 300 = -100: a negative result is valid for a point outside the target.
    GFPoint inOther = inner->convertPoint_toView({60, 60}, other.get());
    EXPECT_NEAR(inOther.x, 250, 1e-9);
    EXPECT_NEAR(inOther.y, -100, 1e-9);
    // Conversion stops at outer, so outer's quarter turn plays no part. The corners (10, 10) and
    // (110, 110) map to (0, -50) and (200, 150), a square of 200 by 200.
    GFRect box = inner->convertRect_toView(inner->bounds(), outer.get());
    expectRect(box, {{0, -50}, {200, 200}}, "inner's bounds in outer");
}

TEST_F(UXViewTest, HitTestingPassesOverHiddenTransparentAndNonInteractiveViews) {
    struct Case {
        const char* name;
        std::function<void(UXView*)> change;
        // Whether the changed view and its child still receive the touch. The two alpha cases pin
        // the threshold: 0.005 is passed over, while 0.01 itself still counts.
        bool hitsTop;
    } cases[] = {
        {"as it is", [](UXView*) {}, true},
        {"hidden", [](UXView* v) { v->setHidden(true); }, false},
        {"alpha below 0.01", [](UXView* v) { v->setAlpha(0.005); }, false},
        {"alpha 0.01", [](UXView* v) { v->setAlpha(0.01); }, true},
        {"no user interaction", [](UXView* v) { v->setUserInteractionEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one change does not carry over into the next.
        Ref<UXWindow> window = makeVisibleWindow({100, 100});
        Ref<UXView> bottom = UXView::make({{0, 0}, {100, 100}});
        Ref<UXView> top = UXView::make({{10, 10}, {50, 50}});
        Ref<UXView> child = UXView::make({{5, 5}, {10, 10}});
        window->addSubview(bottom.get());
        window->addSubview(top.get());
        top->addSubview(child.get());
        c.change(top.get());
        // The top view covers 10 to 60 in the window and its child 15 to 25. So (30, 30) falls on
        // the top view alone and (18, 18) on the child. The child itself is not altered in any
        // case: when its parent is passed over, it goes too, and the view at the bottom answers
        // both points.
        EXPECT_EQ(window->hitTest_withEvent({30, 30}, nullptr), c.hitsTop ? top.get() : bottom.get()) << c.name;
        EXPECT_EQ(window->hitTest_withEvent({18, 18}, nullptr), c.hitsTop ? child.get() : bottom.get()) << c.name;
    }
    // A subview sticking out of its superview is not hit outside the superview's bounds.
    Ref<UXWindow> window = makeVisibleWindow({100, 100});
    Ref<UXView> small = UXView::make({{0, 0}, {20, 20}});
    Ref<UXView> wide = UXView::make({{0, 0}, {80, 10}});
    window->addSubview(small.get());
    small->addSubview(wide.get());
    // The point lies inside the wide view's frame but past the 20 points of its superview. The
    // search does not descend there, and the window itself is the answer.
    EXPECT_EQ(window->hitTest_withEvent({50, 5}, nullptr), window.get());
}

TEST_F(UXViewTest, LayoutRunsOnceAfterSizeChangesAndOnRequest) {
    Ref<TRecordingView> v = UXView::makeWithFrame<TRecordingView>({{0, 0}, {100, 100}});
    // Carries out the layout a new view already has pending, so that the list cleared next starts
    // from a settled view.
    v->layoutIfNeeded();
    v->calls.clear();
    v->setFrame({{5, 5}, {100, 100}});  // moved, same size
    v->layoutIfNeeded();
    EXPECT_TRUE(v->calls.empty());
    // Two size changes, to 50 and then to 60, mark the same view for layout. The first
    // layoutIfNeeded() serves both and the second finds nothing to do, hence a single entry.
    v->setFrame({{0, 0}, {50, 50}});
    v->setBounds({{0, 0}, {60, 60}});
    v->layoutIfNeeded();
    v->layoutIfNeeded();
    EXPECT_EQ(v->calls, std::vector<std::string>{"layoutSubviews"});
    // Only marks the view; no layout runs inside this call. The view is in no window, and the pass
    // still comes.
    v->setNeedsLayout();
    OBTestPump::drain();  // the main queue's next turn lays out what asked
    EXPECT_EQ(v->calls.size(), 2u);
}

TEST_F(UXViewTest, MovingIntoAWindowCallsTheMoveHooksInOrder) {
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {100, 100}});
    Ref<TRecordingView> parent = UXView::makeWithFrame<TRecordingView>({{0, 0}, {50, 50}});
    Ref<TRecordingView> child = UXView::makeWithFrame<TRecordingView>({{0, 0}, {10, 10}});
    std::vector<std::string> all;
    // Both views write to one list, which shows the order across them. The entries do not name the
    // view, so of the two equal window entries it cannot be told which came from the parent.
    parent->shared = child->shared = &all;
    parent->addSubview(child.get());
    all.clear();
    // Only the parent changes its superview, so it alone writes the outer pair, while the window
    // hooks go to both views. All "will" entries come before the first "did", and
    // "didMoveToSuperview" closes the sequence. The window is not a recording view, so no
    // "didAddSubview" appears.
    window->addSubview(parent.get());
    EXPECT_EQ(all, (std::vector<std::string>{"willMoveToSuperview", "willMoveToWindow", "willMoveToWindow",
                                             "didMoveToWindow", "didMoveToWindow", "didMoveToSuperview"}));
    all.clear();
    // The child stays attached to the parent and hears only the window hooks.
    parent->removeFromSuperview();
    EXPECT_EQ(all, (std::vector<std::string>{"willMoveToSuperview(nil)", "willMoveToWindow(nil)", "willMoveToWindow(nil)",
                                             "didMoveToWindow", "didMoveToWindow", "didMoveToSuperview"}));
}

TEST_F(UXViewTest, SubviewOrderOperationsKeepViewsAndLayersInStep) {
    Ref<UXView> parent = UXView::make({{0, 0}, {10, 10}});
    Ref<UXView> a = UXView::make(), b = UXView::make(), c = UXView::make();
    parent->addSubview(a.get());
    parent->addSubview(b.get());
    // From here on views that are already subviews are inserted again, which moves them instead of
    // adding a second entry. The comments at the line ends give the order after each step, back to
    // front.
    parent->insertSubview_belowSubview(c.get(), a.get());    // c a b
    parent->bringSubviewToFront(c.get());                     // a b c
    parent->insertSubview_aboveSubview(a.get(), b.get());    // b a c
    parent->exchangeSubviewAtIndex_withSubviewAtIndex(0, 2);  // c a b
    parent->sendSubviewToBack(b.get());                       // b c a
    std::vector<UXView*> order;
    for (auto& v : parent->subviews()) order.push_back(v.get());
    EXPECT_EQ(order, (std::vector<UXView*>{b.get(), c.get(), a.get()}));
    // The layer tree has to follow each reordering, since the order of the sublayers decides what
    // is drawn on top.
    std::vector<UXLayer*> layers;
    for (auto& l : parent->layer()->sublayers()) layers.push_back(l.get());
    EXPECT_EQ(layers, (std::vector<UXLayer*>{b->layer(), c->layer(), a->layer()}));
    // New views have the tag 0 and the search begins with the receiver, so the parent finds
    // itself.
    EXPECT_EQ(parent->viewWithTag(0), parent.get());
    b->setTag(7);
    EXPECT_EQ(parent->viewWithTag(7), b.get());
}

TEST_F(UXViewTest, SnapshotShowsTheColouredSubviewAndDrawnContent) {
    Ref<UXView> v = UXView::make({{0, 0}, {20, 10}});
    v->setBackgroundColor(UXColor::whiteColor());
    Ref<UXView> red = UXView::make({{10, 0}, {10, 5}});
    red->setBackgroundColor(UXColor::redColor());
    v->addSubview(red.get());
    Ref<TDrawingView> circle = UXView::makeWithFrame<TDrawingView>({{0, 0}, {10, 10}});
    v->addSubview(circle.get());
    // Two pixels to the point, so 20 by 10 points become 40 by 20 pixels and the pixel positions
    // below are halved to get points.
    Ref<UXImage> image = v->snapshotImage(2);
    ASSERT_TRUE(image);
    const GFImage& pixels = *image->gfImage();
    ASSERT_EQ(pixels.width(), 40u);
    ASSERT_EQ(pixels.height(), 20u);
    // Pixel (30, 4) is point (15, 2), inside the red view, which spans 10 to 20 across and 0 to 5
    // down; (30, 15) is (15, 7.5), beneath it. Pixel (10, 10) is the circle's centre at (5, 5),
    // and (1, 1) is (0.5, 0.5), about 6.4 from that centre and so outside the radius of 5.
    EXPECT_TRUE(gfPixelNear(pixels, 30, 4, {255, 0, 0, 255}));     // the red subview
    EXPECT_TRUE(gfPixelNear(pixels, 30, 15, {255, 255, 255, 255}));  // below it, the white background
    EXPECT_TRUE(gfPixelNear(pixels, 10, 10, {0, 0, 255, 255}));     // the drawn circle's middle
    EXPECT_TRUE(gfPixelNear(pixels, 1, 1, {255, 255, 255, 255}));   // outside the circle
}

TEST_F(UXViewTest, SafeAreaAndMarginsOnAFullScreenPhoneWindow) {
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());  // 375 × 812
    Ref<UXWindow> window = UXWindow::make();
    // Runs from y = 100 to the bottom edge at 812. It starts below the window's 44-point top inset
    // and so has none of its own, but it still reaches into the 34 at the bottom.
    Ref<UXView> content = UXView::make({{0, 100}, {375, 712}});
    window->addSubview(content.get());
    GFEdgeInsets w = window->safeAreaInsets(), c = content->safeAreaInsets();
    EXPECT_TRUE(GFEdgeInsetsEqualToEdgeInsets(w, {44, 0, 34, 0}));
    EXPECT_TRUE(GFEdgeInsetsEqualToEdgeInsets(c, {0, 0, 34, 0}));
    // Each margin is the default 8 plus the safe area on that side, so the bottom one is 8 + 34 =
    // 42. With the safe area left out, below, all four fall back to 8.
    EXPECT_TRUE(GFEdgeInsetsEqualToEdgeInsets(content->layoutMargins(), {8, 8, 42, 8}));
    content->setInsetsLayoutMarginsFromSafeArea(false);
    EXPECT_TRUE(GFEdgeInsetsEqualToEdgeInsets(content->layoutMargins(), {8, 8, 8, 8}));
}

TEST_F(UXViewTest, TraitsChangeWithTheWindowsShape) {
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {375, 812}});
    Ref<TRecordingView> v = UXView::makeWithFrame<TRecordingView>({{0, 0}, {10, 10}});
    v->notesTraits = true;
    window->addSubview(v.get());
    // Counted instead of compared with an empty list, because joining the window also records the
    // move hooks.
    EXPECT_EQ(std::count(v->calls.begin(), v->calls.end(), "traits regular height"), 0);  // its first traits are no change
    EXPECT_EQ(v->traitCollection()->horizontalSizeClass(), UXUserInterfaceSizeClassCompact);
    v->calls.clear();
    // Turning the shape is enough to bring the callback; no layout pass is asked for. The view's
    // own size stays the same, so the list holds the trait entry and nothing else. A width of 812
    // is regular on this phone, while a height of 375 is compact.
    window->setFrame({{0, 0}, {812, 375}});
    EXPECT_EQ(v->calls, std::vector<std::string>{"traits compact height"});
    EXPECT_EQ(v->traitCollection()->horizontalSizeClass(), UXUserInterfaceSizeClassRegular);
    EXPECT_DOUBLE_EQ(v->traitCollection()->displayScale(), 3);
}

TEST_F(UXViewTest, FrameChangesAreObservable) {
    Ref<UXView> v = UXView::make({{0, 0}, {10, 10}});
    std::vector<GFRect> seen;
    // Reads the rectangle from the change dictionary, where it is stored boxed under "new". Origin
    // and size change together in one set and have to give one notification, not two.
    auto token = obObserve(v.get(), "frame", OBKeyValueObservingOptionNew,
                           [&](OBObject*, const OBDictionary& change) { seen.push_back(change["new"].structAs<GFRect>()); });
    v->setFrame({{1, 2}, {3, 4}});
    ASSERT_EQ(seen.size(), 1u);
    expectRect(seen[0], {{1, 2}, {3, 4}}, "observed");
}

TEST_F(UXViewTest, RecursiveDescriptionIndentsEachLevel) {
    Ref<UXView> root = UXView::make({{0, 0}, {320, 480}});
    Ref<UXView> child = UXView::make({{10, 20}, {30, 40}});
    // Tag and alpha are moved off their defaults because the description lists them only then: the
    // root's line goes straight from its frame to its layer, while the child's has both in
    // between.
    child->setTag(3);
    child->setAlpha(0.5);
    root->addSubview(child.get());
    std::string text = root->recursiveDescription();
    EXPECT_EQ(text.find("<UXView: "), 0u);
    EXPECT_NE(text.find("; frame = (0 0; 320 480); layer = <UXLayer: "), std::string::npos);
    // A child's line starts with three spaces and a bar. The search strings stop before the object
    // addresses, which differ from run to run.
    EXPECT_NE(text.find("\n   | <UXView: "), std::string::npos);
    EXPECT_NE(text.find("frame = (10 20; 30 40); alpha = 0.5; tag = 3;"), std::string::npos);
}

TEST_F(UXViewTest, SpringBlocksSettleWithinTheirDuration) {
    Ref<UXView> view = UXView::makeWithFrame<UXView>({{0, 0}, {10, 10}});
    commit();
    bool finished = false;
    // Half a second, no delay, a damping of 0.5 and no initial velocity. The centre moves from (5,
    // 5) to (105, 5), so the distance covered is 100.
    UXView::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
        0.5, 0, 0.5, 0, 0, [&] { view->setCenter({105, 5}); }, [&](bool f) { finished = f; });
    auto spring = obCast<UXSpringAnimation>(view->layer()->animationForKey("position"));
    ASSERT_TRUE(spring);
    // The spring has to be at rest within the duration given to the block; the small allowance is
    // for rounding.
    EXPECT_LE(spring->settlingDuration(), 0.5 + 1e-9);
    OBTestPump::runFor(0.25);
    GFFloat x = view->layer()->presentationLayer()->position().x;
    // The position is the start plus the distance times the spring's own progress at that moment.
    // Progress may exceed 1 on an underdamped spring, so the expected value is taken from the
    // spring and not assumed to lie between the end points.
    EXPECT_NEAR(x, 5 + 100 * spring->springProgress(0.25), 1e-6);
    OBTestPump::runFor(0.25);
    EXPECT_TRUE(finished);
}

TEST_F(UXViewTest, RelativeKeyframesRunEachChangeInItsShare) {
    Ref<UXView> view = UXView::makeWithFrame<UXView>({{0, 0}, {10, 10}});
    commit();
    bool finished = false;
    UXView::animateKeyframesWithDuration_delay_options_animations_completion(
        1, 0, UXViewAnimationOptionCurveLinear,
        [&] {
            // Start and duration are fractions of the whole, which lasts one second: alpha goes
            // from 1 to 0.2 during the first quarter, rests until one half, and goes on to 0.6 by
            // the end.
            UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(0, 0.25, [&] { view->setAlpha(0.2); });
            UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(0.5, 0.5, [&] { view->setAlpha(0.6); });
        },
        [&](bool f) { finished = f; });
    // Compared with the float constant because alpha is held in single precision: 0.6f differs
    // from 0.6 by about 2e-8, far more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(view->alpha(), 0.6f);  // the model has the last value at once
    struct Case { double at; double alpha; };
    double elapsed = 0;
    // Half-way through the first change the value is 1 - 0.8 / 2 = 0.6; at 0.25 and 0.5 it holds
    // 0.2; half-way through the second it is 0.2 + 0.4 / 2 = 0.4. The times count from the start,
    // but the pump takes a length, so only the difference from the last stop is run.
    for (Case c : {Case{0.125, 0.6}, Case{0.25, 0.2}, Case{0.5, 0.2}, Case{0.75, 0.4}}) {
        OBTestPump::runFor(c.at - elapsed);
        elapsed = c.at;
        EXPECT_NEAR(view->layer()->presentationLayer()->opacity(), c.alpha, 1e-6) << c.at;
    }
    // Completes the full second, 0.75 + 0.25, after which the completion must have been called.
    OBTestPump::runFor(0.25);
    EXPECT_TRUE(finished);
}

// Playback, spatial and forced left-to-right content never mirrors; unspecified follows the application.
TEST_F(UXViewTest, TheSemanticContentAttributeGivesTheLayoutDirection) {
    Ref<UXView> v = UXView::make();
    EXPECT_EQ(v->semanticContentAttribute(), UXSemanticContentAttributeUnspecified);
    EXPECT_EQ(v->effectiveUserInterfaceLayoutDirection(), UXApplication::preferredLayoutDirection());
    // The order counts for the check after the loop: the last attribute set, forced right-to-left,
    // is the value that has to survive the refused one.
    for (auto [attribute, direction] : {std::pair{UXSemanticContentAttributePlayback, UXUserInterfaceLayoutDirectionLeftToRight},
                                        std::pair{UXSemanticContentAttributeSpatial, UXUserInterfaceLayoutDirectionLeftToRight},
                                        std::pair{UXSemanticContentAttributeForceLeftToRight, UXUserInterfaceLayoutDirectionLeftToRight},
                                        std::pair{UXSemanticContentAttributeForceRightToLeft, UXUserInterfaceLayoutDirectionRightToLeft}}) {
        v->setSemanticContentAttribute(attribute);
        EXPECT_EQ(v->effectiveUserInterfaceLayoutDirection(), direction) << attribute;
    }
    v->setSemanticContentAttribute(UXSemanticContentAttribute(9));  // not one: refused
    EXPECT_EQ(v->semanticContentAttribute(), UXSemanticContentAttributeForceRightToLeft);
}
