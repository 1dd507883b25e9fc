#include "app/import/widgets/PFXShowdeckWidget.h"

#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/slideshows/HXWShowdeckInfo.h"
#include "app/textbook/slideshows/HXWShowdeckShowInfo.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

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
    WidgetRead read(widget("showdeck", cases[0].attributes, ""));
    auto* deck = read.first<HXWShowdeckInfo>(read.paginated());
    ASSERT_TRUE(deck && deck->showInfo() && deck->showInfo()->sourceURL());
    EXPECT_EQ(deck->showInfo()->sourceURL()->path(), "/book/OPS/s/deck.key");
}

}  // namespace
