/*
 * Each test builds a fresh configuration over a frame environment and reads keys from it, so the
 * frame's width and height are the inputs that choose the expected number. The first test compares
 * whole columns of keys, the second picks single keys at frames where a value comes from another
 * block or from none, and the third checks sums that tie keys together. Comparisons are exact on
 * doubles, so fractions such as 2.0 / 3 are written as divisions.
 */
#include "DXAudiobookNowPlayingConfiguration.h"

#include "app/mediacore/configuration/VXConfigurationTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Key = DXAudiobookNowPlayingConfiguration::Key;

// The local Ref has to hold the context until the value is read, because the configuration keeps
// only a weak reference to it. Switch keys come back as 0 or 1, which lets one table of doubles
// cover both kinds of key.
double read(GFSize frame, Key key) {
    Ref<TDisplayEnvironment> context = TDisplayEnvironment::make(frame);
    Ref<DXAudiobookNowPlayingConfiguration> c = DXAudiobookNowPlayingConfiguration::makeWithContext(context.get());
    return c->valueForKey(key);
}

// The four telling blocks, read at their own sizes: every key in declaration order.
TEST(DXAudiobookNowPlayingConfiguration, TheTellingBlocksHoldTheirValues) {
    constexpr double third = 1.0 / 3;
    (void)third;
    // Values are matched by position: values[k] belongs to Key(k). A key added in the middle of
    // the key list therefore needs a number at the same place in each column, and a column left
    // short is filled with zeros by the compiler without an error.
    struct Column {
        GFSize frame;
        double values[DXAudiobookNowPlayingConfiguration::KeyCount];
    };
    // Keys a block leaves out read the value of the best other block that holds the frame.
    const Column columns[] = {
        {{375, 667}, {12, 0, 20, 2, 2, 17, 18, 375, 375, 0, 0, 220, 375, 0.5, 22, 2, 1, 12, 24, 11, 750, 11, 4, 4, 4,
                      2, 28, 40, 15, 15, 360, 2, 1, 2, 0, 0, 0, 30, 73, 375, 67, 24}},
        {{667, 375}, {12, 12, 20, 385, 10, 17, 36, 375, 375, 0, 0, 220, 0.5, 375, 22, 2, 1, 0, 24, 11, 750, 11, 2, 4, 4,
                      2, 28, 40, 393, 18, 0, 9, 1, 301, 4, 393, 18, 30, 4, 113, 105, 24}},
        {{768, 1024}, {17, 19, 20, 27, 27, 21, 36, 432, 432, 232, 168, 220, 432, 0, 22, 2, 1, 0, 24, 11, 750, 11, 2, 4, 4,
                       2, 28, 52, 20, 20, 17, 14, 0, 14, 11.5, 168, 168, 30, 4, 664, 182, 0}},
        {{1024, 1366}, {22, 25, 17, 28, 28, 29, 36, 725, 725, 241, 149.5, 220, 725, 0, 22, 2, 1, 0, 37, 17, 750, 16, 2, 4, 4,
                        2, 28, 63, 20, 20, 25, 24, 0, 24, 11.5, 149.5, 149.5, 79, 4, 966, 178, 0}},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports each wrong key together with its
    // frame and name.
    for (const auto& column : columns) {
        Ref<TDisplayEnvironment> context = TDisplayEnvironment::make(column.frame);
        Ref<DXAudiobookNowPlayingConfiguration> c = DXAudiobookNowPlayingConfiguration::makeWithContext(context.get());
        for (size_t k = 0; k < DXAudiobookNowPlayingConfiguration::KeyCount; ++k)
            EXPECT_EQ(c->valueForKey(Key(k)), column.values[k])
                << column.frame.width << "x" << column.frame.height << " " << DXAudiobookNowPlayingConfiguration::keyName(Key(k));
    }
}

// A 0 here can mean that no block holds the frame: 769x769 gives 0 for the cover's width and for
// the merge switch alike.
TEST(DXAudiobookNowPlayingConfiguration, EachKeyResolvesByItselfForTheFrame) {
    struct Case {
        GFSize frame;
        Key key;
        double expected;
    } cases[] = {
        {{480, 320}, Key::coverImageOverlayFontSize, 18},  // from the tablet's half split
        {{568, 320}, Key::coverImageOverlayFontSize, 36},
        {{667, 375}, Key::coverImageOverlayFontSize, 36},
        {{736, 414}, Key::coverImageOverlayFontSize, 36},
        {{568, 320}, Key::topToolbarLeftPadding, 9},
        {{568, 320}, Key::topToolbarOverlaysCover, 1},
        {{568, 320}, Key::topToolbarRightPadding, 252},
        {{480, 320}, Key::scrubberThumbHeight, 28},
        {{414, 736}, Key::mergeBookTitleAndAuthor, 1},
        {{414, 736}, Key::innerShadowHeight, 2.0 / 3},
        {{736, 414}, Key::innerShadowWidth, 1.0 / 3},
        {{1024, 768}, Key::sleepButtonCenteringPriority, 48},
        {{768, 1024}, Key::sleepButtonCenteringPriority, 750},
        {{375, 1024}, Key::coverWidth, 343},
        {{375, 1024}, Key::coverHeight, 343},
        {{375, 1024}, Key::transportTopPadding, 528},
        {{639, 1366}, Key::coverWidth, 591},
        {{639, 1366}, Key::transportTopPadding, 832},
        {{320, 480}, Key::coverHeight, 235},
        {{480, 320}, Key::coverWidth, 235},
        {{0, 0}, Key::coverHeight, 235},  // the smallest box holds an empty frame
        {{769, 769}, Key::coverWidth, 0},  // no block holds a square past the tablet
        {{769, 769}, Key::mergeBookTitleAndAuthor, 0},
        {{1400, 1400}, Key::markerRadius, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.frame, c.key), c.expected)
            << c.frame.width << "x" << c.frame.height << " " << DXAudiobookNowPlayingConfiguration::keyName(c.key);
    // The two marker keys are expected to be the same from the small phone to the big tablet.
    for (GFSize frame : {GFSize{320, 480}, GFSize{736, 414}, GFSize{507, 768}, GFSize{1366, 1024}, GFSize{981, 1024}}) {
        EXPECT_EQ(read(frame, Key::markerTouchDimension), 22);
        EXPECT_EQ(read(frame, Key::markerRadius), 2);
    }
}

TEST(DXAudiobookNowPlayingConfiguration, LayoutsKeepTheirRelations) {
    // In every block with a cover across the top or centred, the transport starts at the cover's lower edge.
    for (GFSize frame : {GFSize{320, 568}, GFSize{414, 736}, GFSize{320, 768}, GFSize{507, 768}, GFSize{694, 768},
                         GFSize{1024, 768}, GFSize{678, 1024}, GFSize{1366, 1024}}) {
        // The columns above show the sum: at 768x1024, 232 + 432 = 664. Landscape phones are left
        // out since their transport stands beside the cover.
        EXPECT_EQ(read(frame, Key::transportTopPadding), read(frame, Key::coverTopPadding) + read(frame, Key::coverHeight))
            << frame.width << "x" << frame.height;
    }
    // Centred covers leave equal margins.
    for (GFSize frame : {GFSize{1024, 768}, GFSize{694, 768}, GFSize{678, 1024}, GFSize{981, 1024}}) {
        // At 768x1024 the same sum is 168 * 2 + 432 = 768.
        EXPECT_EQ(read(frame, Key::coverLeftPadding) * 2 + read(frame, Key::coverWidth), frame.width);
        EXPECT_EQ(read(frame, Key::topToolbarOverlaysCover), 0);
    }
    Ref<TDisplayEnvironment> context = TDisplayEnvironment::make({375, 667});
    Ref<DXAudiobookNowPlayingConfiguration> c = DXAudiobookNowPlayingConfiguration::makeWithContext(context.get());
    // The named getters go through valueForKey, and the switch's 1 is turned into true.
    EXPECT_EQ(c->coverWidth(), 375);
    EXPECT_TRUE(c->topToolbarOverlaysCover());
    EXPECT_EQ(c->sliderWidth(), 0);
    EXPECT_EQ(c->context(), context);
}

}  // namespace
