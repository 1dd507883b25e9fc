#include "app/import/widgets/PFXDrawablesWidget.h"

#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::png;
using pfxwidgets::rect;
using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

TEST(PFXDrawablesWidget, AFrameIsReadIntoThePaginatedBodyOnly) {
    WidgetRead read("<p>a</p>" + widget("frame", "title=\"Lab\"", rect(40, 30)) + "<p>b</p>");
    ASSERT_TRUE(read.ok);
    auto* frame = read.first<HXWDrawablesWidgetInfo>(read.paginated());
    ASSERT_TRUE(frame);
    EXPECT_FALSE(read.first<HXWDrawablesWidgetInfo>(read.flow()));
    ASSERT_TRUE(frame->stageDrawable());
    EXPECT_EQ(frame->accessibilityDescriptions().at("widgetTitle"), "Lab");
    EXPECT_TRUE(frame->containerWrap());
    EXPECT_TRUE(frame->adornmentInfo()) << "a container-wrapped frame has an (empty) adornment";
}

TEST(PFXDrawablesWidget, AFreeformFrameWithoutTitleCaptionOrBackgroundHasNoAdornment) {
    struct Case {
        const char* attributes;
        std::string inner;
        bool wrap, adorned;
    } cases[] = {
        {"data-content-layout=\"freeform\"", rect(30, 20), false, false},
        {"data-content-layout=\"stacked\"", rect(30, 20), true, true},
        {"data-content-layout=\"freeform\"", rect(30, 20) + rect(40, 10, "data-widget-object-type=\"caption\""), false, true},
    };
    for (const Case& c : cases) {
        WidgetRead read(widget("frame", c.attributes, c.inner));
        auto* frame = read.first<HXWDrawablesWidgetInfo>(read.paginated());
        ASSERT_TRUE(frame) << c.attributes;
        EXPECT_EQ(frame->containerWrap(), c.wrap) << c.attributes;
        EXPECT_EQ(frame->adornmentInfo() != nullptr, c.adorned) << c.attributes;
    }
}

TEST(PFXDrawablesWidget, ASoundWithAPosterStandsOnTheStageCarryingIt) {
    WidgetRead read(widget("frame", "data-expanded-only=\"yes\"",
                           "<img src=\"p.png\" data-widget-object-type=\"stage-thumb\" width=\"40\" height=\"30\"/>"
                           "<audio src=\"a.m4a\" width=\"40\" height=\"30\"></audio>"),
                    2.2, {{"OPS/p.png", png(40, 30)}, {"OPS/a.m4a", "not really a sound"}});
    auto* frame = read.first<HXWDrawablesWidgetInfo>(read.paginated());
    ASSERT_TRUE(frame);
    auto* sound = dynamic_cast<HXWMovieInfo*>(frame->stageDrawable());
    ASSERT_TRUE(sound) << "the sound takes the stage";
    EXPECT_TRUE(sound->isAudioOnly());
    EXPECT_TRUE(sound->posterImageInfo());
    EXPECT_FALSE(frame->expandedStageDrawable());
}

}  // namespace
