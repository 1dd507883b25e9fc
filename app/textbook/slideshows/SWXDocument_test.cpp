/*
 * Exercises the legacy show document against real files in a temporary folder and JSON values
 * built in memory. The fixture switches playback to a fake engine and opens documents on the
 * folder's "show" directory, so anything written beside it counts as outside the bundle. One test
 * covers which paths are accepted, one the arithmetic between slides and events, and one the
 * settings passed to movies, the soundtrack and the kept thumbnail.
 */
#include "app/textbook/slideshows/SWXDocument.h"

#include "app/textbook/slideshows/SWXLegacyShowTesting.h"
#include "app/textbook/slideshows/SWXMovie.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageSource.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace swxlegacy;

namespace {

// Turns the fake playback engine on for the length of a test and off again afterwards, since the
// setting is static and would otherwise carry over into later tests.
class SWXDocumentTest : public UXToolkitTest {
protected:
    SWXDocumentTest() { OBPlaybackEngine::setUsesFakeEngine(true); }
    ~SWXDocumentTest() override { OBPlaybackEngine::setUsesFakeEngine(false); }

    Ref<SWXDocument> open(const OBValue& top) {
        // The temporary bundle reference lasts until the call returns, and by then the document
        // holds its own.
        Ref<SWXDocument> d = SWXDocument::makeWithSWXBundle_swxDictionary(OBBundle::bundleWithPath(folder.path() + "/show").get(), top);
        d->setIsLegacy(true);
        return d;
    }
    // The recorded size is 8 by 6 whatever the file holds, which lets a test tell the record's
    // size from the picture's.
    static OBValue texture(const std::string& url, const char* movie = nullptr) {
        OBDictionary r;
        r.set("url", OBValue(url));
        r.set("width", OBValue(8));
        r.set("height", OBValue(6));
        if (movie) r.set("movieUrl", OBValue(movie));
        return OBValue(std::move(r));
    }
    SWXTestFolder folder;
};

// Builds a show from the first event of each navigator entry. "pageCount" is included because
// events are not counted without it, and the events are empty dictionaries because only their
// number matters here.
OBValue firstEvents(std::initializer_list<int> firsts, int slides, int events) {
    OBArray navigator, timeline;
    for (int f : firsts) navigator.push_back(OBValue::dictionary({{"eventIndex", OBValue(f)}}));
    for (int i = 0; i < events; ++i) timeline.push_back(OBValue::dictionary({}));
    return OBValue::dictionary({{"slideCount", OBValue(slides)}, {"pageCount", OBValue(1)}, {"navigatorEvents", OBValue(std::move(navigator))},
                                {"eventTimelines", OBValue(std::move(timeline))}});
}

}  // namespace

// Every file a texture names stays inside the bundle folder, links resolved, and is a regular file.
TEST_F(SWXDocumentTest, ThePathRule) {
    writePNG(folder, "show/img/a.png", 8, 6, 0xFF0000);
    writePNG(folder, "outside.png", 8, 6, 0x00FF00);
    // The sibling "show2" begins with the bundle folder's own name, so a plain prefix comparison
    // of paths would let it through.
    writePNG(folder, "show2/a.png", 8, 6, 0x00FF00);
    // One link leads out of the folder and one stays inside, showing that the target decides and
    // not the fact of being a link.
    std::filesystem::create_symlink(folder.path() + "/outside.png", folder.path() + "/show/out-link.png");
    std::filesystem::create_symlink(folder.path() + "/show/img/a.png", folder.path() + "/show/in-link.png");
    // The absolute path is refused although it names a file inside the bundle, and "img" is
    // refused because it is a directory.
    const struct {
        std::string url;
        bool image;
    } cases[] = {
        {"img/a.png", true},
        {"./img/../img/a.png", true},
        {"in-link.png", true},
        {"../outside.png", false},
        {"img/../../outside.png", false},
        {"../show2/a.png", false},
        {folder.path() + "/show/img/a.png", false},
        {"out-link.png", false},
        {"img", false},
        {"missing.png", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The same path serves as "url" and "movieUrl", so one table checks both the image and the
        // movie route.
        Ref<SWXDocument> d = open(OBValue::dictionary({{"textures", OBValue::dictionary({{"t", texture(c.url, c.url.c_str())}})}}));
        Ref<GFImage> image = d->newImageForTextureName("t");
        EXPECT_EQ(bool(image), c.image);
        EXPECT_EQ(bool(d->newImageSourceForTextureName("t")), c.image);
        if (image) {
            // The picture inside the bundle is red and those outside are green, so a red pixel
            // shows that the right file was opened.
            EXPECT_EQ(image->pixelAt(1, 1).red, 255);
        }
        Ref<SWXMovie> movie = d->newMovieForTextureName("t");
        ASSERT_TRUE(movie) << "a movie is always made";
        EXPECT_EQ(movie->hasFailed(), !c.image) << "without a URL it can never play";
        EXPECT_EQ(d->movieURLForTextureName("t"), c.url) << "as written";
    }
    // A show without a "textures" key stands for any unknown name: the lookup finds no record, and
    // the size reads as 0 by 0.
    Ref<SWXDocument> unknown = open(OBValue::dictionary({}));
    EXPECT_FALSE(unknown->newImageForTextureName("t"));
    EXPECT_EQ(unknown->textureSizeForName("t"), (GFSize{0, 0}));
}

TEST_F(SWXDocumentTest, SlideAndEventIndexes) {
    // Slides start at events 0, 3 and 7 of 21, so the table below tries each start, events between
    // starts and the last event, 20.
    Ref<SWXDocument> d = open(firstEvents({0, 3, 7}, 3, 21));
    const struct {
        uint64_t event, slide, previousSlideStart;
    } events[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {5, 1, 0}, {7, 2, 3}, {8, 2, 3}, {20, 2, 3}};
    for (const auto& e : events) {
        EXPECT_EQ(d->slideIndexForEventIndex(e.event), e.slide) << e.event;
        EXPECT_EQ(d->eventIndexForPreviousSlideGivenEventIndex(e.event), e.previousSlideStart) << e.event;
    }
    EXPECT_EQ(d->eventIndexForSlideIndex(1), 3u);
    EXPECT_EQ(d->eventIndexForSlideIndex(3), 0u) << "past the last slide";

    // Counts and first events from outside data.
    const struct {
        OBValue top;
        uint64_t slides;
        // An empty list means that only the slide count is checked.
        std::vector<uint64_t> firsts;
    } counts[] = {
        {firstEvents({0, 1}, -4, 5), 0, {}},
        {firstEvents({}, 250000, 1), SWXDocument::maximumSlideCount, {}},
        {firstEvents({}, 99999, 1), 99999, {}},
        {firstEvents({0, 2, 4, 1}, 3, 5), 3, {0, 2, 4}},
        {firstEvents({0, -1, 5, 3}, 4, 5), 4, {0, 0, 0, 3}},
        {firstEvents({1}, 3, 5), 3, {1, 0, 0}},
    };
    // With five events the valid first events are 0 to 4, so the entries -1 and 5 both read as 0.
    // A fourth navigator entry is ignored when there are three slides, and a single entry leaves
    // the other two slides at 0.
    for (const auto& c : counts) {
        Ref<SWXDocument> doc = open(c.top);
        EXPECT_EQ(doc->slideCount(), c.slides);
        for (size_t s = 0; s < c.firsts.size(); ++s) EXPECT_EQ(doc->eventIndexForSlideIndex(s), c.firsts[s]) << s;
    }
    EXPECT_EQ(open(OBValue::dictionary({{"eventTimelines", OBValue::array({OBValue::dictionary({})})}}))->eventCount(), 0u)
        << "no page count, no events";
    // A string in place of the dictionary stands for a failed parse; the queries must still answer
    // with empty values.
    Ref<SWXDocument> broken = open(OBValue("not an object"));
    EXPECT_EQ(broken->eventCount(), 0u);
    EXPECT_EQ(broken->showSize(), (GFSize{0, 0}));
    EXPECT_FALSE(broken->newSoundtrack());
}

TEST_F(SWXDocumentTest, MoviesSoundtrackAndThumbnail) {
    // The media files hold plain words, so what is checked is the path and settings each movie
    // receives, not decoding.
    folder.write("show/clip.mov", "movie");
    folder.write("show/sound.ogg", "sound");
    writePNG(folder, "show/thumb.png", 16, 12, 0x0000FF);
    // A null looping or volume leaves its key out of the record, which is how the defaults are
    // reached.
    auto withVolume = [](const char* looping, OBValue volume) {
        OBDictionary r;
        r.set("movieUrl", OBValue("clip.mov"));
        if (looping) r.set("movieLooping", OBValue(looping));
        if (!volume.isNull()) r.set("movieVolume", volume);
        return OBValue(std::move(r));
    };
    // The volumes cover both ends of the clamp, 1.7 to 1 and -0.5 to 0, and the default of 1. The
    // value 0.25 is exact in single precision, so it survives the trip through a float and can be
    // compared as a double.
    const struct {
        const char* looping;
        OBValue volume;
        int32_t mode;
        double expected;
    } movies[] = {{"looping", OBValue(1.7), SWXMovie::LoopingRepeat, 1},
                  {"loopBackAndForth", OBValue(-0.5), SWXMovie::LoopingBackAndForth, 0},
                  {nullptr, OBValue(), SWXMovie::LoopingNone, 1},
                  {"other", OBValue(0.25), SWXMovie::LoopingNone, 0.25}};
    for (const auto& m : movies) {
        Ref<SWXDocument> d = open(OBValue::dictionary({{"textures", OBValue::dictionary({{"clip", withVolume(m.looping, m.volume)}})}}));
        Ref<SWXMovie> movie = d->newMovieForTextureName("clip");
        EXPECT_EQ(movie->looping(), m.mode);
        EXPECT_DOUBLE_EQ(movie->volume(), m.expected);
        EXPECT_EQ(movie->name(), "clip");
        EXPECT_TRUE(movie->playerLayer()) << "a movie texture shows video";
        EXPECT_EQ(movie->player()->currentItem()->asset()->URL()->path(), folder.path() + "/show/clip.mov");
    }

    // Only mode 1 repeats; 0 and 2 stand for the other modes.
    const struct {
        int mode;
        int32_t looping;
    } sounds[] = {{1, SWXMovie::LoopingRepeat}, {0, SWXMovie::LoopingNone}, {2, SWXMovie::LoopingNone}};
    for (const auto& s : sounds) {
        // The record asks for volume 0.2 so that the expected 1 proves it is not used for a
        // soundtrack.
        OBValue sound = OBValue::dictionary({{"movieUrl", OBValue("sound.ogg")}, {"movieVolume", OBValue(0.2)}});
        Ref<SWXDocument> d = open(OBValue::dictionary({{"textures", OBValue::dictionary({{"music", sound}})},
                                                       {"soundTrackMedia", texts({"music"})}, {"soundTrackMode", OBValue(s.mode)}}));
        EXPECT_EQ(d->soundtrackName(), "music");
        Ref<SWXMovie> soundtrack = d->newSoundtrack();
        ASSERT_TRUE(soundtrack);
        EXPECT_EQ(soundtrack->looping(), s.looping) << s.mode;
        EXPECT_DOUBLE_EQ(soundtrack->volume(), 1) << "the soundtrack plays at full volume";
        EXPECT_FALSE(soundtrack->playerLayer()) << "audio only";
    }
    EXPECT_FALSE(open(OBValue::dictionary({{"soundTrackMedia", OBValue::array({})}}))->newSoundtrack());

    // The thumbnail is decoded once; a missing one is tried again.
    Ref<SWXDocument> d = open(OBValue::dictionary({{"textures", OBValue::dictionary({{"thumbnail", texture("thumb.png")}})}}));
    GFImage* thumbnail = d->thumbnailImage();
    ASSERT_TRUE(thumbnail);
    // The show has no size, so the decode limit is the recorded side of 8 times the screen's
    // scale. The full 16 pixels therefore need a test screen with a scale of 2 or more.
    EXPECT_EQ(thumbnail->width(), 16u);
    // The same pointer shows that the image was kept, not decoded again.
    EXPECT_EQ(d->thumbnailImage(), thumbnail);
    Ref<SWXDocument> later = open(OBValue::dictionary({{"textures", OBValue::dictionary({{"thumbnail", texture("late.png")}})}}));
    EXPECT_FALSE(later->thumbnailImage());
    // The file appears only after the first failed call, and the same document must then find it,
    // so a failure may not be remembered.
    writePNG(folder, "show/late.png", 4, 4, 0x0000FF);
    EXPECT_TRUE(later->thumbnailImage());
    // The answer is the record's 8 by 6, not the file's 16 by 12.
    EXPECT_EQ(d->textureSizeForName("thumbnail"), (GFSize{8, 6}));
}
