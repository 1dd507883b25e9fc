/*
 * Feeds small XHTML widgets through the drawables reader and checks the viewport info that comes
 * out. One test covers sorting of the children, attribute defaults and the handover of the stroke;
 * the other covers a widget with no background.
 */
#include "app/import/drawables/PFXViewport.h"

#include "app/import/drawables/PFXDrawablesTesting.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"

#include <gtest/gtest.h>

namespace {

using pfxdrawables::Read;
using pfxdrawables::svg;

// The attributes go on the section, the element whose content padding and canvas size are read.
std::string widget(const std::string& inner, const std::string& attributes = "") {
    return "<div><object type=\"application/x-folians+widget\"><section " + attributes + ">" + inner +
           "</section></object></div>";
}

TEST(PFXViewport, BackgroundCanvasAndPreviews) {
    const std::string rect = "<rect width=\"10\" height=\"10\"/>";
    // Four drawings go in: one background, one preview and two plain ones. Only the plain ones
    // count as canvas infos, hence 2 below. The height is left out to exercise its default of 200.
    Read read(widget(svg("<rect class=\"bg\" width=\"50\" height=\"50\"/>", "data-widget-object-type=\"background\"") +
                         svg(rect) + svg(rect, "data-preview=\"yes\"") + svg(rect),
                     "data-content-padding=\"4\" data-canvas-width=\"300\""),
              {}, "rect.bg { fill: #00ff00; stroke: #000000; stroke-width: 2pt }");
    ASSERT_TRUE(read.ok);
    auto* viewport = read.result<HXWViewportInfo>(0);
    ASSERT_TRUE(viewport);
    ASSERT_TRUE(viewport->backgroundShape());
    EXPECT_TRUE(viewport->popoverBackgroundColor());
    EXPECT_EQ(viewport->canvasInfos().size(), 2u);
    EXPECT_EQ(viewport->canvasSize().width, 300);
    EXPECT_EQ(viewport->canvasSize().height, 200);
    EXPECT_EQ(viewport->contentPadding(), 4);
    ASSERT_TRUE(viewport->stroke());
    EXPECT_FALSE(viewport->stroke()->isNullStroke());
    auto background = viewport->backgroundShape()->shapeStyle()->valueForProperty(517).objectAs<RVDStroke>();
    // The property must still hold a stroke object; an absent one would fail here before its kind
    // is checked.
    ASSERT_TRUE(background);
    EXPECT_TRUE(background->isNullStroke()) << "the viewport took the background's stroke";
}

TEST(PFXViewport, WithoutABackgroundItIsReportedAndStillMade) {
    // The capture has to exist before the read, since the report is made while the widget closes.
    OBAssertionCapture capture;
    Read read(widget(svg("<rect width=\"10\" height=\"10\"/>")));
    auto* viewport = read.result<HXWViewportInfo>(0);
    ASSERT_TRUE(viewport);
    EXPECT_FALSE(viewport->backgroundShape());
    EXPECT_EQ(viewport->canvasInfos().size(), 1u);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].message.find("backgroundShape"), std::string::npos);
}

}  // namespace
