/*
 * Reads a small chapter with a frame between two paragraphs and checks both bodies and the info's
 * main fields.
 */
#include "app/import/widgets/PFXDrawablesWidget.h"

#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::rect;
using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

TEST(PFXDrawablesWidget, AFrameIsReadIntoThePaginatedBodyOnly) {
    WidgetRead read("<p>a</p>" + widget("frame", "title=\"Lab\"", rect(40, 30)) + "<p>b</p>");
    ASSERT_TRUE(read.ok);
    auto* frame = read.first<HXWDrawablesWidgetInfo>(read.paginated());
    // An assertion that stops the test, as the lines below dereference the frame.
    ASSERT_TRUE(frame);
    EXPECT_FALSE(read.first<HXWDrawablesWidgetInfo>(read.flow()));
    ASSERT_TRUE(frame->stageDrawable());
    EXPECT_EQ(frame->accessibilityDescriptions().at("widgetTitle"), "Lab");
    // No freeform layout is asked for here, so the wrap is on, and that alone brings the
    // adornment.
    EXPECT_TRUE(frame->containerWrap());
    EXPECT_TRUE(frame->adornmentInfo()) << "a container-wrapped frame has an (empty) adornment";
}

}  // namespace
