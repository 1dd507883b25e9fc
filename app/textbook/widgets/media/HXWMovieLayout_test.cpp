/*
 * Builds a movie or audio info in a fresh object context, makes its layout, runs validate() and
 * then looks at what came out: the children, the frames and the media listener. A small host
 * object, registered by selector name, plays the layout's delegate for the expanded cases. The
 * checks on children are tables, with one row for each combination of size, autoplay, style or
 * poster.
 */
#include "app/textbook/widgets/media/HXWMovieLayout.h"

#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWAudioLayout.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

namespace {

// Whoever shows the widget: in the expanded view (1) or as the book's intro (2), over its bounds.
class TWidgetHost : public OBObject {
public:
    int64_t widgetLayoutMode(OBObject*) { return mode; }
    GFRect widgetLayoutBounds() { return {{0, 0}, {320, 240}}; }
    int64_t mode = 1;
    // The function-local static makes the registration run once per process, however many tests
    // call this. It has to come before a layout asks the host for its mode or bounds by name.
    static void registerOnce() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TWidgetHost, OBObject>("THXWMovieWidgetHost")
                .exposed("widgetLayoutMode:", &TWidgetHost::widgetLayoutMode)
                .exposed("widgetLayoutBounds", &TWidgetHost::widgetLayoutBounds);
            return true;
        }();
        (void)once;
    }
};

// The position {10, 20} is off the origin on purpose of the checks: a frame that starts at {0, 0}
// must come from the host's bounds and not from this geometry.
Ref<HXWMovieInfo> movieOf(RVPObjectContext* context, GFSize size) {
    return HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
        context, RVDInfoGeometry::makeWithPosition_size_angle({10, 20}, size), nullptr, "", nullptr);
}

}  // namespace

// The button's origin is (size - 86) / 2 on each axis: 200 by 100 gives (57, 7). At 60 by 40 it
// gives (-13, -23), so a button larger than its movie hangs over the edges and is neither shrunk
// nor clamped.
TEST(HXWMovieLayout, APlayButtonUnlessItPlaysByItselfCentredAt86Points) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    const struct {
        GFSize size;
        bool autoplay;
        size_t children;
        GFRect button;
    } cases[] = {{{200, 100}, false, 1, {{57, 7}, {86, 86}}},
                 {{201, 101}, false, 1, {{57.5, 7.5}, {86, 86}}},  // fractions kept
                 {{60, 40}, false, 1, {{-13, -23}, {86, 86}}},
                 {{200, 100}, true, 0, {}}};
    for (const auto& c : cases) {
        Ref<HXWMovieInfo> info = movieOf(context.get(), c.size);
        if (c.autoplay) info->setAutoplayConfig(HXWAutoplayConfig::makeWithAutoplayEnabled(true).get());
        Ref<HXWMovieLayout> layout = HXWMovieLayout::makeWithInfo(info.get());
        layout->validate();
        ASSERT_EQ(layout->children().size(), c.children) << c.size.width;
        EXPECT_TRUE(layout->mediaListener()) << "the transport controller comes with the first geometry";
        // The autoplay row stops here: it has no button, and its empty rectangle is not compared.
        if (!c.children) continue;
        auto* button = dynamic_cast<HXWButtonControlLayout*>(layout->children()[0].get());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->tag(), HXWMovieLayout::kMoviePlayButtonTag);
        EXPECT_EQ(layout->layoutGeometryForLayout(button)->frame(), c.button) << c.size.width;
        layout->setMediaListener(nullptr);
    }
}

TEST(HXWMovieLayout, ExpandedOrIntroItFillsTheHostAndTheListenerLeavesWithIt) {
    TWidgetHost::registerOnce();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<TWidgetHost> host = make<TWidgetHost>();
    for (int64_t mode : {1, 2}) {
        host->mode = mode;
        Ref<HXWMovieInfo> info = movieOf(context.get(), {200, 100});
        Ref<HXWMovieLayout> layout = HXWMovieLayout::makeWithInfo(info.get());
        layout->setDelegate(host.get());
        layout->validate();
        EXPECT_TRUE(layout->isExpanded());
        EXPECT_EQ(layout->isIntroMedia(), mode == 2);
        EXPECT_EQ(layout->geometry()->frame(), (GFRect{{0, 0}, {320, 240}}));
        // The weak reference does not keep the listener alive, so a failing lock after the layout
        // is dropped shows that nothing else still holds it.
        Weak<HXWAVTransportController> listener(layout->mediaListener());
        layout = nullptr;
        EXPECT_FALSE(listener.lock()) << "freed with its layout";
    }
}

TEST(HXWAudioLayout, OnlyTheBarLookGetsControlLayouts) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    const struct {
        int64_t style;
        bool poster;
        size_t children;
    } cases[] = {{1, false, 1}, {2, false, 0}, {0, false, 0}, {1, true, 0}};
    // Style 1 gives one child only without a poster; the last row has the same style with a poster
    // and expects none.
    for (const auto& c : cases) {
        Ref<HXWMovieInfo> info = movieOf(context.get(), {200, 100});
        info->setAudioOnly(true);
        info->setControlStyle(c.style);
        if (c.poster) info->setPosterImageData(RVPData::makeWithData_filename_context(OBData::fromString("p"), "p.png", context.get()));
        // Made through the general factory, so the row also checks that an audio-only movie info
        // leads to an audio layout. The static_cast at the end relies on the assertion that
        // follows.
        Ref<RVDLayout> layout = RVDLayout::newLayoutForInfo(info.get());
        ASSERT_TRUE(dynamic_cast<HXWAudioLayout*>(layout.get()));
        layout->validate();
        EXPECT_EQ(layout->children().size(), c.children) << "style " << c.style << " poster " << c.poster;
        static_cast<HXWAudioLayout*>(layout.get())->setMediaListener(nullptr);
    }
}
