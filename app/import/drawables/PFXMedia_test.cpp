/*
 * Reads small XHTML snippets with media elements and checks the movie info that comes out: its
 * flags, URL, title, poster and played span, and what is left unset when a path or number is bad.
 */
#include "app/import/drawables/PFXMedia.h"

#include "app/import/drawables/PFXDrawablesTesting.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "platform/core/OBLog.h"

#include <gtest/gtest.h>

namespace {

using pfxdrawables::Read;

TEST(PFXMedia, ControlsLoopPosterAndSpan) {
    // Audio without controls expects style 2, while both videos expect 0, with and without the
    // attribute. The loop="yes" row is there because that value must not count as looping.
    struct Case {
        const char* markup;
        bool audio;
        int64_t controls;
        bool loop;
    } cases[] = {
        {"<audio controls=\"controls\" src=\"media/a.m4a\">fallback</audio>", true, 1, false},
        {"<audio src=\"media/a.m4a\"/>", true, 2, false},
        {"<video controls=\"controls\" loop=\"loop\" src=\"media/a.m4a\"><source src=\"x\"/></video>", false, 0, true},
        {"<video loop=\"yes\" src=\"media/a.m4a\"/>", false, 0, false},
    };
    for (const Case& c : cases) {
        Read read(std::string("<div><object title=\"Clip\">") + c.markup + "</object></div>");
        ASSERT_TRUE(read.ok) << c.markup;
        auto* movie = read.result<HXWMovieInfo>(0);
        ASSERT_TRUE(movie) << c.markup;
        EXPECT_EQ(movie->isAudioOnly(), c.audio) << c.markup;
        EXPECT_EQ(movie->controlStyle(), c.controls) << c.markup;
        EXPECT_EQ(movie->loopOption(), c.loop) << c.markup;
        EXPECT_EQ(movie->urlForMPMPC(), "file:///OPS/media/a.m4a") << c.markup;
        EXPECT_EQ(movie->accessibilityDescriptions().at("container"), "Clip") << c.markup;
        EXPECT_EQ(movie->stoppedVolume(), 1);
        EXPECT_TRUE(movie->mediaStyle());
    }
    EXPECT_EQ(Read("<div><video src=\"a.m4a\">words</video></div>").text().find("words"), std::string::npos)
        << "fallback text is not read";
}

TEST(PFXMedia, PosterSpanAndPathsOutsideThePackage) {
    // The second poster climbs two levels from OPS, past the package root, so the p.png at the
    // root must not be picked up. "soon" is no number, and "nan" is refused as a time even if it
    // parses.
    Read read("<div><video src=\"a.m4a\" poster=\"p.png\" data-start=\"1.5\" data-end=\"7\"/>"
              "<video src=\"a.m4a\" poster=\"../../p.png\" data-start=\"soon\" data-end=\"nan\"/></div>",
              {{"OPS/p.png", "poster bytes"}, {"p.png", "outside"}});
    ASSERT_EQ(read.count(), 2u);
    auto* first = read.result<HXWMovieInfo>(0);
    ASSERT_TRUE(first && first->posterImageData());
    EXPECT_EQ(first->startTime(), 1.5);
    EXPECT_EQ(first->endTime(), 7);
    auto* second = read.result<HXWMovieInfo>(1);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->posterImageData());
    EXPECT_FALSE(second->startTime());
    EXPECT_FALSE(second->endTime());

    OBLogCapture capture;
    Read climbing("<div><audio src=\"../../../etc/passwd\"/></div>");
    // A source outside the package still gives a movie, but with an empty URL and something in the
    // log.
    ASSERT_TRUE(climbing.result<HXWMovieInfo>(0));
    EXPECT_EQ(climbing.result<HXWMovieInfo>(0)->urlForMPMPC(), "");
    EXPECT_FALSE(capture.records().empty());
}

}  // namespace
