/*
 * Checks the html widget's reader: which source URL it gives the web widget, how an expanded-only
 * widget is wrapped in a frame, and whether a hinted line starts at an inline widget. The first
 * two tests read a small page with WidgetRead and take the first matching widget of the paginated
 * text; the last one uses HintedRead, which is given the hinted text positions.
 */
#include "app/import/widgets/PFXWidget.h"

#include "app/import/textbook/PFQWContentTesting.h"
#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::rect;
using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

std::string sourceOf(const WidgetRead& read) {
    auto* web = read.first<HXWWebInfo>(read.paginated());
    return web && web->sourceURL() ? web->sourceURL()->path() : std::string("(none)");
}

// The bundle path is decoded, then resolved against the document's folder, and must stay in the package.
TEST(PFXWidget, TheBundleURLIsDecodedResolvedAndKeptInsideThePackage) {
    // Paths start from /book/OPS, the document's folder: ../shared climbs to /book and is still
    // inside, while ../../etc climbs past it and gives no URL. The %2e rows must end the same way,
    // so the check has to look at the decoded path. ../Other.wdgt/x.html would land in
    // /book/OPS/w, inside the package but outside Lab.wdgt, so a starting file is held to its own
    // bundle.
    struct Case {
        const char* attributes;
        const char* folder;
        const char* source;  // the URL's path, "(none)" for no URL
    } cases[] = {
        {"data-bundle-path=\"w/Lab%20One.wdgt\"", "/book", "/book/OPS/w/Lab One.wdgt"},
        {"data-bundle-path=\"w/Lab.wdgt\" data-starting-file=\"main.html\"", "/book", "/book/OPS/w/Lab.wdgt/main.html"},
        {"data-bundle-path=\"w/Lab.wdgt\" data-starting-file=\"\"", "/book", "/book/OPS/w/Lab.wdgt"},
        {"data-bundle-path=\"../shared/Lab.wdgt\"", "/book", "/book/shared/Lab.wdgt"},
        {"data-starting-file=\"main.html\"", "/book", "(none)"},
        {"data-bundle-path=\"../../etc\"", "/book", "(none)"},
        {"data-bundle-path=\"%2e%2e/%2e%2e/etc\"", "/book", "(none)"},
        {"data-bundle-path=\"%2E%2E%2F%2E%2E%2Fetc\"", "/book", "(none)"},
        {"data-bundle-path=\"/etc\"", "/book", "(none)"},
        {"data-bundle-path=\"file:///etc\"", "/book", "(none)"},
        {"data-bundle-path=\"w/a%00b\"", "/book", "(none)"},
        {"data-bundle-path=\"w/Lab.wdgt\" data-starting-file=\"../../../../etc/passwd\"", "/book", "(none)"},
        {"data-bundle-path=\"w/Lab.wdgt\" data-starting-file=\"../Other.wdgt/x.html\"", "/book", "(none)"},
        {"data-bundle-path=\"w/Lab.wdgt\"", "", "(none)"},  // a zipped package has no folder to open
    };
    for (const Case& c : cases) {
        WidgetRead read(widget("html", c.attributes, ""), 2.2, {}, c.folder);
        ASSERT_TRUE(read.ok) << c.attributes;
        EXPECT_EQ(sourceOf(read), c.source) << c.attributes;
    }
}

TEST(PFXWidget, AnExpandedOnlyWidgetIsShownThroughAFrameShowingItsThumbnail) {
    WidgetRead read(widget("html", "data-expanded-only=\"yes\" title=\"Lab\"", rect(20, 20, "data-widget-object-type=\"stage-thumb\"")));
    auto* frame = read.first<HXWDrawablesWidgetInfo>(read.paginated());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isExpandedOnly());
    // The web widget itself becomes the expanded stage, and the frame takes its place in the text.
    auto* web = dynamic_cast<HXWWebInfo*>(frame->expandedStageDrawable());
    ASSERT_TRUE(web);
    ASSERT_TRUE(frame->stageDrawable());
    EXPECT_EQ(web->placeholderInfo(), frame->stageDrawable()) << "the thumbnail stands in for the page";
    EXPECT_EQ(frame->accessibilityDescriptions().at("widgetTitle"), "Lab");
}

// A line hinted to start where an inline widget stands starts there, in the paginated text only.
TEST(PFXWidget, AnInlineWidgetTakesTheLineHintedAtIt) {
    struct Case {
        const char* name;
        int64_t hint;
        bool started;
    } cases[] = {{"at the widget", 2, true}, {"after it", 4, false}};
    // The letters a and b are characters 0 and 1 and the widget is character 2, so a hint at 2
    // starts a line there, while a hint at 4 falls in the text behind it.
    for (const Case& c : cases) {
        OBAssertionCapture capture;
        pfqwtest::HintedRead read("<p>ab" + widget("html", "", "") + "cd</p>", {pfqwtest::at(0), pfqwtest::at(c.hint)});
        EXPECT_EQ(read.lineStarts().count(2) == 1, c.started) << c.name;
    }
}

}  // namespace
