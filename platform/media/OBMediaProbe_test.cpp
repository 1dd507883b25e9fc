/*
 * Makes small media files with ffmpeg and gst-launch, reads them back through OBMediaProbe::probe
 * and compares the result with what was written into them. The last test goes one layer up and
 * reads track sizes through OBURLAsset. Each test that writes files makes its own temporary device
 * root, so no test depends on another's files. Both tools must be installed, since a failed run
 * ends its test.
 */
#include "OBMediaProbe.h"

#include "platform/core/OBError.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/media/OBURLAsset.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Both inputs overshoot their caps: 5000 chapters against 4096 and a title of 5000 bytes against
// 1024. The chapters last 1 ms each and end at 5 s, inside the 6 s of sound, so clipping to the
// file's end cannot account for the lower count.
TEST(OBMediaProbe, HostileFilesAreBounded) {
    OBTemporaryDeviceRoot root;
    const std::string meta = root.path() + "/many.meta", file = root.path() + "/many.mka";
    {
        // The block closes the stream, so the whole text is written out before ffmpeg opens it.
        std::ofstream out(meta);
        out << ";FFMETADATA1\ntitle=" << std::string(5000, 'T') << "\n";
        for (int i = 0; i < 5000; ++i) out << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" << i << "\nEND=" << i + 1 << "\ntitle=c\n";
    }
    ASSERT_TRUE(OBMediaTestFiles::ffmpeg({"-f", "lavfi", "-i", "sine=duration=6", "-i", meta, "-map_metadata", "1",
                                          "-map_chapters", "1", "-c:a", "flac", file}));
    OBMediaProbeResult r;
    ASSERT_TRUE(OBMediaProbe::probe(file, &r, nullptr));
    EXPECT_EQ(r.chapters.size(), OBMediaProbe::MaximumChapters);
    EXPECT_EQ(r.title.size(), OBMediaProbe::MaximumStringLength);
}

// A file's chapters come in order of their start, each ending where the next starts and none past the
// sound, so the chapters laid end to end are the file; chapters already in order keep their times.
TEST(OBMediaProbe, ChaptersAreOrderedAndClippedToTheFile) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, int64_t>> written;  // start, end in ms
        std::vector<std::pair<double, double>> read;         // start, duration in s
    };
    // The second row, sorted by start: 0 to 15 s is cut at the next start and lasts 2 s, the two
    // chapters at 2 s leave one of 1 s, the one at 10 s is cut at 19 s and lasts 9, and 19 to 19.5
    // s stays whole. The chapter at 4 s has no length and the one at 25 s begins after the 20 s of
    // sound, so neither is expected.
    const Case cases[] = {
        {"in order", {{0, 5000}, {5000, 12000}, {12000, 20000}}, {{0, 5}, {5, 7}, {12, 8}}},
        {"overlapping, out of order, past the end",
         {{10000, 4294967000}, {0, 15000}, {2000, 18000}, {2000, 3000}, {19000, 19500}, {25000, 30000}, {4000, 4000}},
         {{0, 2}, {2, 1}, {10, 9}, {19, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string meta = root.path() + "/chapters.meta", file = root.path() + "/book.mp3";
        std::filesystem::remove(file);
        {
            std::ofstream out(meta);
            out << ";FFMETADATA1\n";
            for (const auto& [start, end] : c.written)
                out << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" << start << "\nEND=" << end << "\ntitle=c" << start << "\n";
        }
        ASSERT_TRUE(OBMediaTestFiles::ffmpeg({"-f", "lavfi", "-i", "sine=duration=20", "-i", meta, "-map_metadata", "1",
                                              "-map_chapters", "1", "-id3v2_version", "3", file}));
        OBMediaProbeResult r;
        ASSERT_TRUE(OBMediaProbe::probe(file, &r, nullptr));
        ASSERT_EQ(r.chapters.size(), c.read.size());
        double total = 0;
        for (size_t i = 0; i < c.read.size(); ++i) {
            EXPECT_NEAR(r.chapters[i].start, c.read[i].first, 0.01) << i;
            // The encoded MP3 need not last exactly 20 s, so the expected length is limited to
            // what the probed duration leaves after the start. This matters for the first row's
            // last chapter, 12 + 8.
            EXPECT_NEAR(r.chapters[i].duration, std::min(c.read[i].second, r.duration - c.read[i].first), 0.01) << i;
            total += r.chapters[i].duration;
        }
        EXPECT_LE(total, r.duration + 0.01);
    }
}

// A cover 9000 pixels wide breaks the limit of 8192 on a side although it holds only 36,000
// pixels. Leaving it out must not fail the probe.
TEST(OBMediaProbe, ArtworkOutsideTheDrawingLimitsIsLeftOut) {
    OBTemporaryDeviceRoot root;
    const std::string audio = root.path() + "/a.mp3";
    ASSERT_TRUE(OBMediaTestFiles::ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", audio}));
    struct Case {
        std::string size;
        bool kept;
    };
    for (const Case& c : {Case{"32x32", true}, Case{"9000x4", false}}) {
        const std::string png = root.path() + "/" + c.size + ".png", out = root.path() + "/" + c.size + ".mp3";
        ASSERT_TRUE(OBMediaTestFiles::ffmpeg({"-f", "lavfi", "-i", "color=red:s=" + c.size, "-frames:v", "1", png}));
        ASSERT_TRUE(OBMediaTestFiles::ffmpeg({"-i", audio, "-i", png, "-map", "0", "-map", "1", "-c", "copy", "-id3v2_version", "3",
                                              "-disposition:v", "attached_pic", out}));
        OBMediaProbeResult r;
        ASSERT_TRUE(OBMediaProbe::probe(out, &r, nullptr)) << c.size;
        EXPECT_EQ(!r.artwork.empty(), c.kept) << c.size;
        EXPECT_EQ(r.tracks.size(), 1u) << c.size;  // the cover is no track
    }
}

// In UTF-8 é takes two bytes, so a limit of 2 falls inside it and the whole character goes. The
// second literal is split because the hex escape would otherwise take the b as another digit.
TEST(OBMediaProbe, CappedStringsNeverCutACharacter) {
    EXPECT_EQ(OBMediaProbe::cappedString("aé", 2), "a");
    EXPECT_EQ(OBMediaProbe::cappedString("a\xff" "b", 10), "a?b");
}

TEST(OBMediaProbe, MissingFilesSayWhatIsWrong) {
    OBMediaProbeResult r;
    Ref<OBError> error;
    EXPECT_FALSE(OBMediaProbe::probe("/nonexistent/x.m4b", &r, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBMediaErrorFileNotFound);
}

TEST(OBMediaProbe, AVideoTrackTellsItsPictureSizeAndASoundNone) {
    OBTemporaryDeviceRoot root;
    const std::string movie = root.path() + "/m.webm", tone = root.path() + "/t.wav";
    ASSERT_TRUE(OBMediaTestFiles::solidWebM(movie, 1, "00ff00"));
    ASSERT_TRUE(OBMediaTestFiles::sineWAV(tone, 1));
    // The described tracks carry no size, yet the last case below expects 64x36 for the fake
    // video.
    OBFakeMediaDescription fake;
    fake.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}, {2, std::string(OBMediaTypeAudio), "", ""}};
    OBFakePlaybackEngine::describe("sized", fake);
    struct Case {
        std::string url;
        GFSize video;  // zero: the file has no video
    };
    const Case cases[] = {{OBURL::fileURLWithPath(movie)->absoluteString(), {64, 48}},
                          {OBURL::fileURLWithPath(tone)->absoluteString(), {0, 0}},
                          {"vyn-fake-media:sized", {64, 36}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::vector<Ref<OBAssetTrack>> tracks = OBURLAsset::URLAssetWithURL_options(OBURL::URLWithString(c.url))->tracks();
        ASSERT_FALSE(tracks.empty());
        size_t videos = 0;
        for (const Ref<OBAssetTrack>& t : tracks) {
            const bool video = t->mediaType() == OBMediaTypeVideo;
            videos += video;
            EXPECT_EQ(t->naturalSize(), video ? c.video : GFSize{}) << t->mediaType();
        }
        EXPECT_EQ(videos, c.video.width > 0 ? 1u : 0u);
    }
    // Descriptions are set through a static call, so they are dropped here rather than left for
    // later tests.
    OBFakePlaybackEngine::forgetDescriptions();
}

}  // namespace
