/*
 * Puts a one-callout interactive image on a pressing canvas and checks how its rep answers a press
 * with the page's permission off, then on. The fixture's host is the canvas controller's delegate,
 * and its flag is set before the layout that precedes looking up the rep. A tap on the canvas
 * should then show up in the controller's list of pressed reps.
 */
#include "HXWInteractiveImageWidgetRep.h"

#include "HXWInteractiveImageTesting.h"

#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

// The page's widget host: whether the reader may use widgets where they stand.
class TWidgetHost : public OBObject {
public:
    bool allowOnPage = false;
    bool widgetHostingAllowInteractionOnPageForRep(OBObject*) const { return allowOnPage; }
    static void obRegister(OBRegistry& r) {
        using C = TWidgetHost;
        // The method is not virtual, so a caller that knows the host only as an object reaches it
        // through this selector.
        r.def<C, OBObject>("TIIWidgetHost")
            .adopts("HXWWidgetHost")
            .exposed("widgetHostingAllowInteractionOnPageForRep:", &C::widgetHostingAllowInteractionOnPageForRep);
    }
};

class HXWInteractiveImageWidgetRepPressTest : public hxwtest::PressingCanvasTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but a static initialiser runs once per process, so the
        // class is registered a single time.
        static const bool once = [] {
            TWidgetHost::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        PressingCanvasTest::SetUp();
        host = adopt(new TWidgetHost());
        icc->setDelegate(host.get());
    }
    void TearDown() override {
        // Emptying the canvas and laying it out comes before the base teardown, while the canvas
        // and the host still exist.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        PressingCanvasTest::TearDown();
    }
    // Returns a borrowed pointer, null when the info has no rep of this class. Each call replaces
    // info, so a rep from an earlier call should not be used afterwards.
    HXWInteractiveImageWidgetRep* showImage(bool allowOnPage) {
        host->allowOnPage = allowOnPage;
        info = hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 0}, {400, 300}},
                                       {hxwTestCallout(context.get(), 2, {0, 0}, {{20, 20}, {100, 50}}, {100, 75}, "Top left")}, false);
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({info});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        return dynamic_cast<HXWInteractiveImageWidgetRep*>(icc->repForInfo(info.get()));
    }

    Ref<TWidgetHost> host;
    Ref<HXWInteractiveImageWidgetInfo> info;
};

}  // namespace

// On a page whose widgets are not interactive, the stage takes no touches and a press on it expands the widget
// through the page's press handler; where the reader may use the widget, the press handler stays out of it.
TEST_F(HXWInteractiveImageWidgetRepPressTest, APressExpandsTheWidgetOnlyWhereThePageDisablesIt) {
    HXWInteractiveImageWidgetRep* rep = showImage(false);
    ASSERT_TRUE(rep);
    ASSERT_TRUE(rep->pressableHandler()) << "the page's canvas gives a press handler";
    EXPECT_FALSE(rep->userInteractionEnabled()) << "the handler vetoes touches on the stage";
    EXPECT_TRUE(rep->p_widgetInteractionDisabledOnPage());
    EXPECT_TRUE(rep->wantsPressAnimation());
    EXPECT_TRUE(rep->wantsPressAction());
    EXPECT_EQ(rep->pressableAction(), 2);
    EXPECT_EQ(rep->pressableNaturalBounds(), (GFRect{{0, 0}, {400, 300}}));
    // The middle of the 400 × 300 stage, clear of the callout's box, which ends at x 120 and y 70.
    tapOnCanvas({200, 150});
    ASSERT_EQ(controller()->pressed.size(), 1u);
    EXPECT_EQ(controller()->pressed[0], static_cast<OBObject*>(rep));
    EXPECT_EQ(rep->viewportIndex(), 0u) << "the press did not move the stage";

    rep = showImage(true);
    controller()->pressed.clear();
    ASSERT_TRUE(rep);
    // The host's flag is a plain field that notifies nobody, so the rep is told of the mode here
    // before its state is read.
    rep->widgetInteractionModeChanged();
    EXPECT_TRUE(rep->userInteractionEnabled());
    EXPECT_FALSE(rep->wantsPressAnimation());
    EXPECT_TRUE(rep->wantsPressAction()) << "a 400 × 300 widget is small enough to open expanded";
}
