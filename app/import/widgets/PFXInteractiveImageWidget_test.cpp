/*
 * These tests build small widget documents as strings, read them through the importer and check
 * the resulting interactive image info. They cover the order of callouts, the parsing of scales
 * and offsets, and the limit on how many callouts are read. Index 0 is the home view throughout,
 * so the first real callout sits at index 1.
 */
#include "app/import/widgets/PFXInteractiveImageWidget.h"

#include "app/import/widgets/PFXInteractiveImageWidgetCalloutType.h"
#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::png;
using pfxwidgets::rect;
using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

// The inner rect gives the callout some content; a callout element without any is not counted,
// which the first test relies on.
std::string callout(const std::string& attributes) {
    return "<div data-widget-object-type=\"interactive-image-callout\" " + attributes + ">" +
           rect(10, 2) + "</div>";
}

HXWInteractiveImageWidgetInfo* imageOf(const WidgetRead& read) { return read.first<HXWInteractiveImageWidgetInfo>(read.paginated()); }

// The callouts are written in the order 3, 1, 2 with scales 3, 1.5 and 2, so reading them back as
// 1.5, 2, 3 shows that the order attribute decides and not the position in the document.
TEST(PFXInteractiveImageWidget, TheHomeViewThenTheCalloutsByTheirOrder) {
    const std::string view = "<div data-widget-object-type=\"interactive-image-view\" data-interactive-image-scale=\"0.5\" "
                             "data-interactive-image-translate=\"(3,4)\" "
                             "data-canvas-geometry=\"affineGeometry(400, 300, 1, 0, 0, 1, 0, 0)\">"
                             "<img src=\"p.png\" width=\"400\" height=\"300\"/>" +
                             callout("data-interactive-image-callout-order=\"3\" data-interactive-image-scale=\"3\"") +
                             callout("data-interactive-image-callout-order=\"1\" data-interactive-image-scale=\"1.5\"") +
                             callout("data-interactive-image-callout-order=\"2\" data-interactive-image-scale=\"2\"") +
                             "<div data-widget-object-type=\"interactive-image-callout\"></div></div>";
    WidgetRead read(widget("interactive-image", "data-interactive-image-description-width=\"120\"", view), 2.2,
                    {{"OPS/p.png", png(40, 30)}});
    HXWInteractiveImageWidgetInfo* image = imageOf(read);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->calloutCount(), 4u) << "the home view and three callouts; the empty one is none";
    EXPECT_EQ(image->calloutAtIndex(0)->viewScale(), 0.5);
    EXPECT_EQ(image->calloutAtIndex(0)->contentOffset().y, 4);
    EXPECT_EQ(image->calloutAtIndex(1)->viewScale(), 1.5);
    EXPECT_EQ(image->calloutAtIndex(2)->viewScale(), 2);
    EXPECT_EQ(image->calloutAtIndex(3)->viewScale(), 3);
    EXPECT_TRUE(image->backgroundImageInfo());
    EXPECT_EQ(image->backgroundSize().width, 400);
    EXPECT_EQ(image->sidebarWidth(), 0) << "the width counts only with the common description";
}

// A number may carry a trailing unit, so "2.5pt" reads as 2.5, while "pt" and "nan" fall back to
// scale 1. An offset needs its parentheses, "(12)" leaves y at 0, and one infinite part discards
// the pair: "(inf,2)" gives (0, 0) and not (0, 2).
TEST(PFXInteractiveImageWidget, ScalesAndOffsetsAsTheyRead) {
    struct Case {
        const char* attributes;
        double scale;
        GFPoint offset;
    } cases[] = {
        {"data-interactive-image-scale=\"2.5pt\"", 2.5, {0, 0}},
        {"data-interactive-image-scale=\"2.5\"", 2.5, {0, 0}},
        {"data-interactive-image-scale=\"pt\"", 1, {0, 0}},
        {"data-interactive-image-scale=\"nan\"", 1, {0, 0}},
        {"data-interactive-image-translate=\"(12,-4)\"", 1, {12, -4}},
        {"data-interactive-image-translate=\"(12)\"", 1, {12, 0}},
        {"data-interactive-image-translate=\"12,-4\"", 1, {0, 0}},
        {"data-interactive-image-translate=\"(inf,2)\"", 1, {0, 0}},
    };
    for (const Case& c : cases) {
        WidgetRead read(widget("interactive-image", "",
                               "<div data-widget-object-type=\"interactive-image-view\">" + callout(c.attributes) + "</div>"));
        HXWInteractiveImageWidgetInfo* image = imageOf(read);
        // Two callouts are expected, the home view and the one under test; the check also guards
        // the index 1 reads below.
        ASSERT_TRUE(image && image->calloutCount() == 2) << c.attributes;
        EXPECT_EQ(image->calloutAtIndex(1)->viewScale(), c.scale) << c.attributes;
        EXPECT_EQ(image->calloutAtIndex(1)->contentOffset().x, c.offset.x) << c.attributes;
        EXPECT_EQ(image->calloutAtIndex(1)->contentOffset().y, c.offset.y) << c.attributes;
    }
}

// Three callouts more than the bound are written. The expected count is the bound plus one because
// the home view is not charged against it.
TEST(PFXInteractiveImageWidget, CalloutsPastTheBoundAreSkipped) {
    std::string callouts;
    for (uint32_t i = 0; i < PFXWidgetPartBound::kMaximumParts + 3; ++i) callouts += callout("");
    WidgetRead read(widget("interactive-image", "", "<div data-widget-object-type=\"interactive-image-view\">" + callouts + "</div>"));
    ASSERT_TRUE(imageOf(read));
    EXPECT_EQ(imageOf(read)->calloutCount(), PFXWidgetPartBound::kMaximumParts + 1);
}

}  // namespace
