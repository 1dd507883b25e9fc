/*
 * Sends the platform's accessibility selectors to small view trees and compares the answers with
 * what the engine's categories should give. The fixture registers a counting canvas class and
 * installs the categories one time per process; each test then builds its own views. Settings go
 * in through the rvaxSet functions and come back through selectors such as
 * "_accessibilityScrollStatus", so storage and override are tried together. The canvas test also
 * drives the shared clock by hand, because some invalidations arrive after a delay.
 */
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/engine/platform/UXScrollView+RVAccessibility.h"
#include "app/accessibility/engine/platform/UXView+RVAccessibility.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVKPageControl.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPageControl.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The engine's canvas view, counting the invalidations the view category sends it.
class TAXCanvasView : public RVDCanvasView {
public:
    // Runs on for the life of the view, so tests compare it with a reading taken before the
    // change, not with zero.
    int invalidated = 0;
    OBArray load(OBArray collection) { return collection; }
    void didInvalidate() { ++invalidated; }
};

class RVUXViewAccessibility : public testing::Test {
protected:
    // Runs before every test, but class registration and category installation act on the whole
    // process, so a function-local static does them on the first call and later calls skip them.
    void SetUp() override {
        static bool once = [] {
            RVAccessibilityValidationCapture::setPreferences(false, false);
            OBRegistry::shared()
                .def<TAXCanvasView, RVDCanvasView>("TAXCanvasView")
                .exposed("rvaxLoadChildrenIntoCollection:", &TAXCanvasView::load)
                .exposed("rvaxDidInvalidateChildren", &TAXCanvasView::didInvalidate)
                .adopts("RVAccessibilityContainer");
            RVAccessibilityInstallSafeCategories({"RVUXViewAccessibility", "RVUXScrollViewAccessibility",
                                                  "RVUXLabelAccessibility", "RVUXPageControlAccessibility"});
            return true;
        }();
        (void)once;
    }
};

}  // namespace

TEST_F(RVUXViewAccessibility, ViewsInsideTheCanvasInvalidateItsChildrenWhenTheyComeGoOrHide) {
    // With manual time a delayed invalidation lands when advance() is called, so the test can tell
    // it from an immediate one. The clock is shared, hence the return to real time at the end.
    OBClock::shared().useManualTime();
    Ref<TAXCanvasView> canvas = UXView::makeWithFrame<TAXCanvasView>({{0, 0}, {100, 100}});
    Ref<UXView> child = UXView::make({{0, 0}, {10, 10}}), grandchild = UXView::make({{0, 0}, {5, 5}});
    canvas->addSubview(child.get());
    // Answers whether the count rose before the clock moved, and the total rise after 0.3 seconds.
    // One delayed invalidation gives {false, 1}, one immediate gives {true, 1}, and none gives
    // {false, 0}.
    auto heard = [&](const std::function<void()>& change) {
        rvaxChildren(canvas.get());  // cached, so an invalidation is heard
        const int before = canvas->invalidated;
        change();
        const bool atOnce = canvas->invalidated > before;
        OBClock::shared().advance(0.3);
        return std::pair{atOnce, canvas->invalidated - before};
    };
    EXPECT_EQ(heard([&] { child->addSubview(grandchild.get()); }), (std::pair{false, 1})) << "eventually";
    EXPECT_EQ(heard([&] { child->setHidden(true); }), (std::pair{false, 1}));
    // The line before has already hidden the child, so this sets the same value again.
    EXPECT_EQ(heard([&] { child->setHidden(true); }), (std::pair{false, 0})) << "no change, no invalidation";
    EXPECT_EQ(heard([&] { obSend<void>(grandchild.get(), obSel("setIsAccessibilityElement:"), true); }),
              (std::pair{false, 1}));
    // Once the view is out of the tree its superview chain no longer leads to the canvas, so the
    // message has to go out during the removal. The total of 1 shows that no delayed one follows
    // it.
    EXPECT_EQ(heard([&] { grandchild->removeFromSuperview(); }), (std::pair{true, 1}))
        << "at once, while the view still finds its canvas";
    EXPECT_EQ(grandchild->superview(), nullptr);
    OBClock::shared().useRealTime();
}

TEST_F(RVUXViewAccessibility, BlankLabelsAreNoElements) {
    Ref<UXLabel> label = UXLabel::make({{0, 0}, {100, 20}});
    // Whitespace of several kinds counts as blank, just like the empty text.
    for (auto [text, element] : {std::pair{"  \n\t ", false}, std::pair{"", false}, std::pair{"Chapter", true}}) {
        label->setText(text);
        EXPECT_EQ(UXAccessibility::isElement(label.get()), element) << "'" << text << "'";
    }
}

TEST_F(RVUXViewAccessibility, ScrollStatusIsTheFirstSiblingPageControlsUnlessIgnored) {
    Ref<UXView> parent = UXView::make({{0, 0}, {320, 480}});
    Ref<UXScrollView> scroll = UXScrollView::make({{0, 0}, {320, 400}});
    Ref<RVKPageControl> first = UXView::makeWithFrame<RVKPageControl>({{0, 400}, {320, 20}});
    Ref<RVKPageControl> second = UXView::makeWithFrame<RVKPageControl>({{0, 420}, {320, 20}});
    first->setNumberOfPages(5);
    // Pages count from zero here and from one in speech: current page 1 of 5 is spoken as "page 2
    // of 5". The second control would give 9 of 9, so the two cannot be confused.
    first->setCurrentPage(1);
    second->setNumberOfPages(9);
    second->setCurrentPage(8);
    parent->addSubview(scroll.get());
    // Added before the other control, which makes it the first sibling to be found.
    parent->addSubview(first.get());
    parent->addSubview(second.get());
    const OBSel status = obSel("_accessibilityScrollStatus");
    EXPECT_EQ(obSend<std::string>(scroll.get(), status), "page 2 of 5");
    rvaxSetShouldIgnoreSiblingPageControl(scroll.get(), true);
    EXPECT_NE(obSend<std::string>(scroll.get(), status), "page 2 of 5") << "its own status";
}

TEST_F(RVUXViewAccessibility, ScrollSettingsTakeThePlaceOfThePlatformsWhenSet) {
    Ref<UXScrollView> scroll = UXScrollView::make({{0, 0}, {320, 400}});
    const OBSel delay = obSel("_accessibilityScrollAnimationDurationDelay");
    // Read before anything is set, so the test compares with the platform's own delay whatever
    // that is.
    const double platform = obSend<double>(scroll.get(), delay);
    rvaxSetScrollAnnouncementDelay(scroll.get(), -1);
    EXPECT_EQ(obSend<double>(scroll.get(), delay), platform) << "0 or less leaves the platform's";
    rvaxSetScrollAnnouncementDelay(scroll.get(), 1.5);
    EXPECT_EQ(obSend<double>(scroll.get(), delay), 1.5);
    rvaxSetScrollStatusFormatString(scroll.get(), "Screen %d of %d");
    EXPECT_EQ(obSend<std::string>(scroll.get(), obSel("_accessibilityScrollStatusFormatString")), "Screen %d of %d");
    // The setting is kept as a preference for horizontal while the platform asks about vertical,
    // so true here must come back as false there.
    rvaxSetScrollStatusPrefersHorizontal(scroll.get(), true);
    EXPECT_FALSE(obSend<bool>(scroll.get(), obSel("_accessibilityScrollStatusPrefersVertical")));
    // Nothing has been set yet: the setting records "disabled", so an unset value leaves scrolling
    // on.
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("_accessibilityScrollingEnabled")));
    rvaxSetScrollingDisabled(scroll.get(), true);
    EXPECT_FALSE(obSend<bool>(scroll.get(), obSel("_accessibilityScrollingEnabled")));
}

TEST_F(RVUXViewAccessibility, OrderingParentIsTheNearestSuperviewThatServesAsOne) {
    // The middle view is not marked as serving, so the search from the inner view has to pass over
    // it to reach the outer one.
    Ref<UXView> outer = UXView::make(), middle = UXView::make(), inner = UXView::make();
    outer->addSubview(middle.get());
    middle->addSubview(inner.get());
    const OBSel parent = obSel("_accessibilityContainingParentForOrdering");
    EXPECT_EQ(obSend<Ref<OBObject>>(inner.get(), parent), nullptr);
    rvaxSetServesAsContainingParentForOrdering(outer.get(), true);
    EXPECT_EQ(obSend<Ref<OBObject>>(inner.get(), parent).get(), outer.get());
    // Sent to the class object and not to a view, since the method sits on the metaclass.
    EXPECT_TRUE(obSend<bool>(obClassOf<UXView>(), obSel("rvaxView:isDescendantOfView:"), inner.get(), outer.get()));
    EXPECT_FALSE(rvaxViewIsDescendantOfView(nullptr, outer.get()));
}
