/*
 * Reads slide-show widgets from HTML strings and checks the infos they become. The first test
 * varies the attributes to see when a show, its controls and its source URL appear; the second
 * checks how an expanded-only show and its frame divide the adornment between them.
 */
#include "app/import/widgets/PFXShowdeckWidget.h"

#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/slideshows/HXWShowdeckInfo.h"
#include "app/textbook/slideshows/HXWShowdeckShowInfo.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

// The third row is the telling one: it asks for controls but gives no stage geometry, so neither a
// show nor controls may result.
TEST(PFXShowdeckWidget, TheShowAndItsControlsNeedAStageGeometry) {
    const std::string stage = "data-stage-geometry=\"affineGeometry(300, 200, 1, 0, 0, 1, 10, 20)\" ";
    struct Case {
        std::string attributes;
        bool show, controls;
    } cases[] = {
        {stage + "data-show-transport-controls=\"yes\" data-bundle-path=\"s/deck.key\"", true, true},
        {stage, true, false},
        {"data-show-transport-controls=\"yes\"", false, false},
    };
    for (const Case& c : cases) {
        WidgetRead read(widget("showdeck", c.attributes, ""));
        auto* deck = read.first<HXWShowdeckInfo>(read.paginated());
        ASSERT_TRUE(deck) << c.attributes;
        EXPECT_EQ(deck->showInfo() != nullptr, c.show) << c.attributes;
        EXPECT_EQ(deck->showTransportControls(), c.controls) << c.attributes;
    }
    // The first row is read again because each read in the loop ends with its iteration, and the
    // infos are reached through the read.
    WidgetRead read(widget("showdeck", cases[0].attributes, ""));
    auto* deck = read.first<HXWShowdeckInfo>(read.paginated());
    ASSERT_TRUE(deck && deck->showInfo() && deck->showInfo()->sourceURL());
    // The bundle path is relative to the document: s/deck.key named from a document in OPS, in a
    // package unpacked at /book.
    EXPECT_EQ(deck->showInfo()->sourceURL()->path(), "/book/OPS/s/deck.key");
}

// An expanded-only show is opened from a frame, which takes over its title, caption and background.
TEST(PFXShowdeckWidget, AnExpandedOnlyShowsFrameTakesItsAdornment) {
    // The attribute data-expanded-only is consulted only from package version 2.2 on, so this
    // depends on the fixture's default version being at least that.
    WidgetRead read(widget("showdeck", "data-expanded-only=\"yes\" data-geometry=\"affineGeometry(320, 240, 1, 0, 0, 1, 0, 0)\"",
                           pfxwidgets::rect(40, 10, "data-widget-object-type=\"title\"")));
    auto* frame = read.first<HXWDrawablesWidgetInfo>(read.paginated());
    ASSERT_TRUE(frame);
    // The show is the frame's expanded drawable; looking for it as the stage drawable would not
    // find it.
    auto* deck = dynamic_cast<HXWShowdeckInfo*>(frame->expandedStageDrawable());
    ASSERT_TRUE(deck);
    EXPECT_TRUE(frame->adornmentInfo());
    // Checked together with the line above: the adornment has to leave the show info, not just be
    // shared with the frame.
    EXPECT_FALSE(deck->adornmentInfo());
    EXPECT_EQ(deck->geometry()->size().width, 320) << "the widget's geometry from its attribute";
}

}  // namespace
