/*
 * Checks the frame widget from markup to finished model: its stage, its title and caption
 * adornment, the poster swap for expanded-only movies, and viewports as stages. The frame helper
 * writes the widget markup around some content, EpubRead reads it, and frameOf picks the resulting
 * widget out of the attached drawables. The cases vary the content or the attributes and compare
 * the stage that comes out.
 */
#include "app/import/epub/PFEIFrame.h"

#include "app/import/epub/PFEITesting.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"

#include <gtest/gtest.h>

namespace {

using pfeitest::EpubRead;

// The content goes between the figure's header and its caption. The attributes are pasted straight
// after the geometry attribute, so they must begin with a space.
std::string frame(const std::string& content, const std::string& attributes = {}) {
    return "<p>Before</p><object type=\"application/x-folians+widget\" data-widget-type=\"frame\" title=\"The frame\" "
           "data-geometry=\"affineGeometry(300, 200, 1, 0, 0, 1, 0, 0)\"" + attributes + "><figure><header>Title</header>" +
           content + "<figcaption>Caption</figcaption></figure></object>";
}

// The movie entry is plain text: these tests need the entry to exist, not to play. The poster has
// a size of its own, 8 by 6.
const std::map<std::string, std::string> kFiles = {
    {"OPS/a.png", pfeitest::png()}, {"OPS/p.png", pfeitest::png({8, 6})}, {"OPS/m.mp4", "not played here"}};

// The widget sits inside an anchored widget info. The first one found decides: null if it holds
// another kind of widget, and null if nothing is anchored.
HXWDrawablesWidgetInfo* frameOf(const EpubRead& read) {
    for (const Ref<OBObject>& drawable : read.attachedDrawables())
        if (auto* anchored = dynamic_cast<HXWAnchoredWidgetInfo*>(drawable.get()))
            return dynamic_cast<HXWDrawablesWidgetInfo*>(anchored->widgetInfo());
    return nullptr;
}

// The background and layout attributes both reach the adornment, and the header and figcaption
// supply its two texts.
TEST(PFEIFrame, AnImageBecomesTheStageWithTitleAndCaptionAdornment) {
    EpubRead read(frame("<img src=\"a.png\" width=\"20\" height=\"10\"/>", " data-background-enabled=\"yes\" data-content-layout=\"bottom\""),
                  kFiles);
    ASSERT_TRUE(read.read);
    HXWDrawablesWidgetInfo* info = frameOf(read);
    ASSERT_TRUE(info);
    EXPECT_TRUE(dynamic_cast<HXImageInfo*>(info->stageDrawable()));
    EXPECT_EQ(info->accessibilityDescriptions().at("widgetTitle"), "The frame");
    // The width comes from the data-geometry attribute, not from the image's own 20.
    EXPECT_EQ(info->geometry()->size().width, 300);
    HXWWidgetAdornmentInfo* adornment = info->adornmentInfo();
    ASSERT_TRUE(adornment);
    ASSERT_TRUE(adornment->title() && adornment->caption());
    EXPECT_EQ(pfxtest::shownText(adornment->titleStorage()), "Title");
    EXPECT_EQ(pfxtest::shownText(adornment->captionStorage()), "Caption");
    EXPECT_TRUE(adornment->background());
    EXPECT_EQ(adornment->layoutMode(), HXWWidgetAdornmentInfo::HXWAdornmentBothBottom);
    // Background, title, caption in that order.
    EXPECT_EQ(adornment->insertionOrder().size(), 3u);
    // The title is second, behind the background, which is why this case enables the background.
    EXPECT_EQ(adornment->insertionOrder().at(1).get(), adornment->title());
    // The title's and caption's text reaches no body text.
    EXPECT_EQ(read.text(), "Before¶\xEF\xBF\xBC");
}

// The image comes first and the table second, so the stage must not be an image at the end.
TEST(PFEIFrame, TwoDrawablesKeepTheLastReported) {
    OBAssertionCapture capture;
    EpubRead read(frame("<img src=\"a.png\" width=\"20\" height=\"10\"/><table><tr><td>x</td></tr></table>"), kFiles);
    ASSERT_TRUE(read.read);
    HXWDrawablesWidgetInfo* info = frameOf(read);
    ASSERT_TRUE(info);
    EXPECT_TRUE(capture.contains("Overwriting an existing stage drawable."));
    EXPECT_FALSE(dynamic_cast<HXImageInfo*>(info->stageDrawable()));
}

// The poster takes the stage in just the first case. Dropping the expanded-only attributes, the
// poster or the picture (a sound) leaves the media itself on the stage.
TEST(PFEIFrame, AnExpandedOnlyMovieWithAPosterShowsThePosterOnThePage) {
    struct Case {
        const char* media;
        bool expandedOnly, poster;
    } cases[] = {
        {"<video src=\"m.mp4\" poster=\"p.png\" width=\"20\" height=\"10\"/>", true, true},
        {"<video src=\"m.mp4\" poster=\"p.png\" width=\"20\" height=\"10\"/>", false, false},
        {"<video src=\"m.mp4\" width=\"20\" height=\"10\"/>", true, false},
        {"<audio src=\"m.mp4\" width=\"20\" height=\"10\"/>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.media) + (c.expandedOnly ? " expanded-only" : ""));
        // Both attributes are set together or left out together, so the cases do not tell which of
        // them matters.
        EpubRead read(frame(c.media, c.expandedOnly ? " data-fullscreen-only=\"yes\" data-expanded-only=\"yes\"" : ""), kFiles);
        ASSERT_TRUE(read.read);
        HXWDrawablesWidgetInfo* info = frameOf(read);
        ASSERT_TRUE(info);
        if (c.poster) {
            EXPECT_TRUE(dynamic_cast<HXImageInfo*>(info->stageDrawable()));
            // The movie is not lost by the swap: it moves to the expanded stage.
            auto* movie = dynamic_cast<HXWMovieInfo*>(info->expandedStageDrawable());
            ASSERT_TRUE(movie);
            EXPECT_TRUE(info->isExpandedOnly());
            // The lookup goes from the movie back to the frame, as registered when the frame
            // ended.
            EXPECT_EQ(read.body()->expandableInfoForWidgetInfo(movie).get(), info);
        } else {
            // The sound is checked here too, since it is read as a movie info as well.
            EXPECT_TRUE(dynamic_cast<HXWMovieInfo*>(info->stageDrawable()));
        }
    }
}

// Without attributes canvas and viewport are both 180 by 200. Finite values are taken as given. A
// canvas width of "nan" falls back to 180, and a viewport size with one infinite part falls back
// as a whole: its height is 200, not the 3 it names.
TEST(PFEIFrame, AViewportInItsFigureIsTheStage) {
    struct Case {
        const char* attributes;
        GFSize canvas, viewport;
    } cases[] = {
        {"", {180, 200}, {180, 200}},
        {" data-canvas-width=\"300\" data-canvas-height=\"100\" data-viewport-size=\"{150, 50}\"", {300, 100}, {150, 50}},
        {" data-canvas-width=\"nan\" data-viewport-size=\"{inf, 3}\"", {180, 200}, {180, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The inner widget's attributes vary here; the frame around it stays the same.
        EpubRead read(frame(std::string("<object type=\"application/x-folians+widget\" data-widget-type=\"viewport\"") +
                            c.attributes + "><div><p>Zoomed text</p></div></object>"),
                      kFiles);
        ASSERT_TRUE(read.read);
        HXWDrawablesWidgetInfo* info = frameOf(read);
        ASSERT_TRUE(info);
        auto* viewport = dynamic_cast<HXWViewportInfo*>(info->stageDrawable());
        ASSERT_TRUE(viewport);
        EXPECT_EQ(viewport->canvasSize().width, c.canvas.width);
        EXPECT_EQ(viewport->canvasSize().height, c.canvas.height);
        EXPECT_EQ(viewport->geometry()->size().width, c.viewport.width);
        EXPECT_EQ(viewport->geometry()->size().height, c.viewport.height);
        ASSERT_EQ(viewport->canvasInfos().size(), 1u);
        // The div's text arrives as a text box shape on the canvas, with a storage of its own.
        auto* box = dynamic_cast<RVWPShapeInfo*>(viewport->canvasInfos()[0].get());
        ASSERT_TRUE(box);
        EXPECT_EQ(pfxtest::shownText(box->containedStorage()), "Zoomed text");
    }
}

// The two documents fail differently: the first has a div with bare text and no block in it, the
// second a paragraph but no div.
TEST(PFEIFrame, AViewportWithoutATextDivYieldsNoStageAndAloneIsPlacedNowhere) {
    // Alone it is placed nowhere; in a frame the frame has no stage.
    EpubRead alone("<p>Before</p><object type=\"application/x-folians+widget\" data-widget-type=\"viewport\"><div>x</div></object>");
    ASSERT_TRUE(alone.read);
    EXPECT_EQ(alone.text(), "Before");
    EXPECT_TRUE(alone.attachedDrawables().empty());
    // The frame survives the missing viewport: the widget is still made and attached, with a null
    // stage.
    EpubRead framed(frame("<object type=\"application/x-folians+widget\" data-widget-type=\"viewport\"><p>no div</p></object>"));
    ASSERT_TRUE(framed.read);
    HXWDrawablesWidgetInfo* info = frameOf(framed);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->stageDrawable());
}

}  // namespace
