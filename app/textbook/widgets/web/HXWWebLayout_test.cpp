/*
 * Checks the web layout's frames, its modes and its start button against a small host that plays
 * the delegate. The host's mode and bounds are plain fields, and the layout isn't told when a test
 * changes them. Tests that read geometry after such a change therefore invalidate and validate
 * first, while those that just ask for the children need not.
 */
#include "app/textbook/widgets/web/HXWWebLayout.h"

#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/web/HXWWebTesting.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The layout holds its delegate weakly, so each test keeps its own reference to the host for as
// long as the layout is used.
class TWidgetHost : public OBObject, public HXWWidgetLayoutDelegate {
public:
    int64_t mode = 0;
    GFRect bounds{{0, 0}, {1024, 768}};
    int64_t widgetLayoutMode(OBObject*) override { return mode; }
    bool widgetLayoutIsCompactFlow(OBObject*) override { return false; }
    bool widgetLayoutIsReflowablePresentation(OBObject*) override { return false; }
    GFRect widgetLayoutBounds() override { return bounds; }
};

// The delegate is set before validating, because the geometry computed there depends on the
// delegate's mode.
Ref<HXWWebLayout> laidOut(HXWWebInfo* info, TWidgetHost* host) {
    Ref<HXWWebLayout> layout = HXWWebLayout::makeWithInfo(info);
    layout->setDelegate(host);
    layout->validate();
    return layout;
}

bool hasChild(HXWWebLayout* layout, const OBObject* child) {
    // Sent through the runtime because the C++ method is private. The list is built anew for each
    // send, so it reflects the host's mode at that moment.
    const auto children = obSend<std::vector<Ref<OBObject>>>(layout, obSel("childrenForLayout"));
    return std::any_of(children.begin(), children.end(), [&](const Ref<OBObject>& c) { return c.get() == child; });
}

}  // namespace

// The first page shrinks by 800 / 1024 = 0.78125 and fills the stage; the second fits already and
// keeps its size. The third has a stage away from the origin: its centre is 320, 340, so the
// shrunk page starts at y = 340 - 150 = 190 and the natural one at x = 320 - 600 = -280.
TEST(HXWWebLayout, ThePageIsShrunkIntoTheStageNeverEnlargedAndCentred) {
    THXWWebBook book("frames");
    Ref<TWidgetHost> host = adopt(new TWidgetHost());
    struct Case {
        GFRect stage;
        const char* width;
        const char* height;
        GFRect web;
        GFRect ideal;
    } cases[] = {
        {{{0, 0}, {800, 600}}, "1024", "768", {{0, 0}, {800, 600}}, {{-112, -84}, {1024, 768}}},
        {{{0, 0}, {800, 600}}, "400", "300", {{200, 150}, {400, 300}}, {{200, 150}, {400, 300}}},
        {{{20, 40}, {600, 600}}, "1200", "600", {{20, 190}, {600, 300}}, {{-280, 40}, {1200, 600}}},
    };
    for (const Case& c : cases) {
        Ref<HXWWebInfo> info = book.webInfo(book.writeBundle(std::string("W") + c.width, "<p/>", hxwInfoPlist(c.width, c.height)), c.stage);
        Ref<HXWWebLayout> layout = laidOut(info.get(), host.get());
        EXPECT_EQ(layout->stageFrame(), c.stage) << c.width;
        EXPECT_EQ(layout->webFrame(), c.web) << c.width;
        EXPECT_EQ(layout->idealWebFrame(), c.ideal) << c.width;
    }
}

TEST(HXWWebLayout, TheStageFollowsTheMode) {
    THXWWebBook book("modes");
    Ref<TWidgetHost> host = adopt(new TWidgetHost());
    // The widget's 500 by 500 differs from the stage's 1024 by 768, so mode 3 shows that the one
    // is scaled into the other.
    Ref<HXWWebInfo> info = book.webInfo(book.writeBundle("W", "<p/>", hxwInfoPlist("1024", "768")), {{0, 0}, {1024, 768}}, 0, true, false,
                                        {500, 500});
    Ref<HXWWebLayout> layout = laidOut(info.get(), host.get());
    struct Case {
        int64_t mode;
        GFRect stage;
    } cases[] = {
        {0, {{0, 0}, {1024, 768}}},
        {3, {{0, 62.5}, {500, 375}}},  // the stage scaled into the widget, rounded, centred
        {1, {{0, 0}, {1024, 768}}},    // the expanded view's bounds
        {7, GFRectNull},
    };
    for (const Case& c : cases) {
        host->mode = c.mode;
        layout->invalidate();
        layout->validate();
        EXPECT_EQ(layout->stageFrame(), c.stage) << c.mode;
    }
    host->mode = 1;
    host->bounds = {{0, 0}, {800, 500}};
    layout->invalidate();
    layout->validate();
    EXPECT_TRUE(layout->isExpanded());
    const GFRect web = layout->webFrame();
    // Height is the tighter side: 1024 * 500 / 768 is 666.67 wide, leaving 66.67 on either side.
    // The shrunk size isn't rounded, hence the tolerance.
    EXPECT_NEAR(web.size.width, 2000.0 / 3, 1e-6);
    EXPECT_NEAR(web.size.height, 500, 1e-6);
    EXPECT_NEAR(web.origin.x, (800 - 2000.0 / 3) / 2, 1e-6);
    // The host is still in expanded mode here: this answer depends on the info's stage and not on
    // the mode.
    EXPECT_EQ(layout->p_idealForMaxSize({500, 500}), (GFSize{500, 375}));
}

TEST(HXWWebLayout, TheStartButtonStandsOverTheStageUntilItIsPressedAndNeverForAutoplay) {
    THXWWebBook book("button");
    Ref<TWidgetHost> host = adopt(new TWidgetHost());
    const std::string bundle = book.writeBundle("W", "<p/>", hxwInfoPlist("400", "300"));
    Ref<HXWWebLayout> manual = laidOut(book.webInfo(bundle, {{10, 10}, {400, 300}}).get(), host.get());
    HXWButtonControlLayout* button = manual->playButtonLayout();
    ASSERT_TRUE(button);
    EXPECT_TRUE(hasChild(manual.get(), button));
    EXPECT_EQ(manual->layoutGeometryForLayout(button)->frame(), (GFRect{{10, 10}, {400, 300}}));
    host->mode = 1;
    EXPECT_FALSE(hasChild(manual.get(), button)) << "not expanded";
    // Back on the page first, so that the button's absence below can be put down to hidePlayButton
    // and not to the expanded mode.
    host->mode = 0;
    manual->hidePlayButton();
    EXPECT_FALSE(manual->playButtonLayout());
    EXPECT_FALSE(hasChild(manual.get(), button));

    Ref<HXWWebLayout> autoplay = laidOut(book.webInfo(bundle, {{10, 10}, {400, 300}}, 0, true, true).get(), host.get());
    ASSERT_TRUE(autoplay->playButtonLayout());
    EXPECT_FALSE(hasChild(autoplay.get(), autoplay->playButtonLayout()));
    // The autoplaying widget's button is no child, yet it is still listed among the dependents.
    const auto dependents = autoplay->dependentLayouts();
    EXPECT_NE(std::find(dependents.begin(), dependents.end(), Ref<RVDLayout>(autoplay->playButtonLayout())), dependents.end());
}
