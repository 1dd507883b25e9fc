#include "OBMediaProbe.h"

#include "platform/core/OBError.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(OBMediaProbe, HostileFilesAreBounded) {
    OBTemporaryDeviceRoot root;
    const std::string meta = root.path() + "/many.meta", file = root.path() + "/many.mka";
    {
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

}  // namespace
