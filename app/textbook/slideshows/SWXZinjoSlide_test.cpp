#include "app/textbook/slideshows/SWXZinjoSlide.h"

#include "app/textbook/slideshows/SWXZinjoEvent.h"
#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

OBValue asset(const std::string& url, int index, double width = 0, double height = 0) {
    return OBValue::dictionary({{"url", OBValue(url)}, {"index", OBValue(index)}, {"width", OBValue(width)}, {"height", OBValue(height)}});
}

OBValue eventNamed(const std::string& name) {
    return OBValue::dictionary({{"baseLayer", OBValue::dictionary({{"texture", OBValue(name)}})}});
}

// A show folder "show" beside a sibling "show2" and a file outside both.
class SWXZinjoSlideTest : public UXToolkitTest {
protected:
    void SetUp() override {
        show = root.path() + "/show";
        root.writePDF("show/art/pages.pdf", {{200, 100, 1, 0, 0}, {50, 80, 0, 0, 1}});
        root.writePDF("show/big.pdf", {{10000, 5000, 0, 1, 0}});
        root.write("show/s1/clip.m4v", "movie");
        root.write("show/media/shared.m4v", "movie");
        root.writePDF("show2/stolen.pdf", {{10, 10, 0, 0, 0}});
        root.write("secret.txt", "secret");
        fs::create_symlink(root.path() + "/show2/stolen.pdf", show + "/art/link-out.pdf");
        fs::create_symlink(show + "/art/pages.pdf", show + "/art/link-in.pdf");
        fs::create_directories(show + "/art/folder.pdf");
    }
    Ref<SWXZinjoSlide> slide(OBValue dictionary) {
        return SWXZinjoSlide::makeWithSlideDictionary_slideTag_baseResourcePath(std::move(dictionary), "s1", show);
    }
    static std::string real(const std::string& path) { return fs::canonical(path).string(); }

    SWXTestFolder root;
    std::string show;
};

}  // namespace

TEST_F(SWXZinjoSlideTest, AssetAndMoviePathsAreTakenOnlyAsRegularFilesInsideTheBundle) {
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({}));
    const struct { std::string path; std::string resource; std::string movie; } cases[] = {
        {"art/pages.pdf", real(show + "/art/pages.pdf"), ""},
        {"art/sub/../pages.pdf", real(show + "/art/pages.pdf"), ""},
        {"./art/pages.pdf", real(show + "/art/pages.pdf"), ""},
        {"art/link-in.pdf", real(show + "/art/pages.pdf"), ""},
        {"clip.m4v", "", real(show + "/s1/clip.m4v")},
        {"../media/shared.m4v", "", real(show + "/media/shared.m4v")},
        {"../show2/stolen.pdf", "", ""},
        {"../../show2/stolen.pdf", "", ""},
        {"../../secret.txt", "", ""},
        {"../secret.txt", "", ""},
        {"art/link-out.pdf", "", ""},
        {root.path() + "/secret.txt", "", ""},
        {"/art/pages.pdf", "", ""},
        {"art/folder.pdf", "", ""},
        {"art/missing.pdf", "", ""},
        {"", "", ""},
        {".", "", ""},
    };
    for (const auto& c : cases) {
        Ref<OBURL> resource = s->p_urlForResource(c.path), movie = s->p_urlForMovie(c.path);
        EXPECT_EQ(resource ? resource->path() : std::string(), c.resource) << c.path;
        EXPECT_EQ(movie ? movie->path() : std::string(), c.movie) << c.path;
    }
    // A bundle reached through a link to its folder keeps its own files.
    fs::create_symlink(show, root.path() + "/alias");
    Ref<SWXZinjoSlide> aliased =
        SWXZinjoSlide::makeWithSlideDictionary_slideTag_baseResourcePath(OBValue(), "s1", root.path() + "/alias");
    ASSERT_TRUE(aliased->p_urlForResource("art/pages.pdf"));
    EXPECT_EQ(aliased->p_urlForResource("art/pages.pdf")->path(), real(show + "/art/pages.pdf"));
    EXPECT_FALSE(aliased->p_urlForResource("../show2/stolen.pdf"));
    EXPECT_FALSE(aliased->p_urlForResource("art/link-out.pdf"));
}

TEST_F(SWXZinjoSlideTest, AnAssetIsItsPdfPageDrawnOncePerVisitAndHeldToTheLargestSide) {
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({{"assets", OBValue::dictionary({
        {"first", asset("art/pages.pdf", 0, 200, 100)},
        {"second", asset("art/pages.pdf", 1)},
        {"big", asset("big.pdf", 0)},
        {"pastTheEnd", asset("art/pages.pdf", 2)},
        {"negative", asset("art/pages.pdf", -1)},
        {"outside", asset("art/link-out.pdf", 0)},
        {"notAPdf", asset("s1/clip.m4v", 0)},
    })}}));
    const struct { const char* name; size_t width, height; uint32_t centre; } cases[] = {
        {"first", 200, 100, 0xFFFF0000},
        {"second", 50, 80, 0xFF0000FF},
        {"big", 4096, 2048, 0xFF00FF00},
    };
    for (const auto& c : cases) {
        Ref<GFImage> image = s->GFImageForTextureName(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->width(), c.width) << c.name;
        EXPECT_EQ(image->height(), c.height) << c.name;
        EXPECT_EQ(image->argbAt(c.width / 2, c.height / 2), c.centre) << c.name;
        EXPECT_EQ(s->GFImageForTextureName(c.name).get(), image.get()) << "cached: " << c.name;
    }
    for (const char* none : {"pastTheEnd", "negative", "outside", "notAPdf", "unknown", ""})
        EXPECT_FALSE(s->GFImageForTextureName(none)) << none;
    EXPECT_EQ(s->textureSizeForName("first").width, 200);
    EXPECT_EQ(s->textureSizeForName("first").height, 100);

    Ref<GFImage> before = s->GFImageForTextureName("first");
    s->teardown();
    EXPECT_NE(s->GFImageForTextureName("first").get(), before.get()) << "a new visit draws again";
}

TEST_F(SWXZinjoSlideTest, StepsThroughItsEventsAndNotPastEitherEnd) {
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary(
        {{"events", OBValue::array({eventNamed("a"), eventNamed("b"), eventNamed("c")})}}));
    EXPECT_EQ(s->eventCount(), 3u);
    EXPECT_FALSE(s->decrementCurrentEventIndex());
    ASSERT_TRUE(s->currentEvent());
    EXPECT_EQ(s->currentEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "a");
    EXPECT_EQ(s->nextEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "b");
    EXPECT_TRUE(s->incrementCurrentEventIndex());
    EXPECT_TRUE(s->incrementCurrentEventIndex());
    EXPECT_EQ(s->curentEventIndex(), 2u);
    EXPECT_EQ(s->currentEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "c");
    EXPECT_FALSE(s->nextEvent());
    EXPECT_FALSE(s->incrementCurrentEventIndex());
    EXPECT_EQ(s->curentEventIndex(), 2u);
    EXPECT_TRUE(s->decrementCurrentEventIndex());
    EXPECT_EQ(s->currentEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "b");

    for (OBValue empty : {OBValue(), OBValue::dictionary({}), OBValue::dictionary({{"events", OBValue("many")}}),
                          OBValue::dictionary({{"events", OBValue::array({})}})}) {
        Ref<SWXZinjoSlide> e = slide(empty);
        EXPECT_EQ(e->eventCount(), 0u);
        EXPECT_FALSE(e->currentEvent());
        EXPECT_FALSE(e->incrementCurrentEventIndex());
        EXPECT_FALSE(e->decrementCurrentEventIndex());
        e->renderSlideWithSession(nullptr);
    }
}

TEST_F(SWXZinjoSlideTest, MoviesNeedTheirClassAndAFileInsideTheBundle) {
    // The movie class is not part of this library: without it, and for a file outside the bundle, no movie is kept.
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({{"assets", OBValue::dictionary({
        {"clip", OBValue::dictionary({{"url", OBValue("clip.m4v")}, {"movie", OBValue("clip")}})},
        {"stolen", OBValue::dictionary({{"url", OBValue("../../secret.txt")}, {"movie", OBValue("stolen")}})},
    })}}));
    EXPECT_EQ(s->movieNameForTextureName("clip"), "clip");
    EXPECT_EQ(s->movieNameForTextureName("unknown"), "");
    if (!obClassNamed(SWXMovieClassName)) {
        EXPECT_FALSE(s->newMovieForTextureName_movieDict_withObjectID("", OBValue::dictionary({{"asset", OBValue("clip")}}), "7"));
    }
    EXPECT_FALSE(s->newMovieForTextureName_movieDict_withObjectID("", OBValue::dictionary({{"asset", OBValue("stolen")}}), "8"));
    EXPECT_FALSE(s->containsMovie());
    EXPECT_FALSE(s->movieForObjectID("8"));
    // What the slide does not keep changes nothing.
    s->stopMovieForObjectID("8");
    s->playMovieForObjectID_afterDelay("8", 1);
    Ref<OBObject> stranger = UXLayer::make();
    s->p_movieEndCallback(stranger.get());
    s->pauseMediaPlayback();
    EXPECT_TRUE(s->mediaPlaybackIsPaused());
    s->resumeMediaPlayback();
    EXPECT_FALSE(s->mediaPlaybackIsPaused());
}

TEST_F(SWXZinjoSlideTest, ALinkedSlidesTransitionIsTheCurrentEventsHyperlinkEventForThatTag) {
    OBValue link = OBValue::dictionary({{"url", OBValue("?slideid=s3")},
                                        {"events", OBValue::dictionary({{"s3", eventNamed("toThree")}})}});
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({{"events", OBValue::array({OBValue::dictionary(
        {{"hyperlinks", OBValue::array({link})}})})}}));
    s->renderHyperLinkedSlideWithSlideTag_withSession("s9", nullptr);
    EXPECT_FALSE(s->hyperLinkedEvent());
    s->renderHyperLinkedSlideWithSlideTag_withSession("s3", nullptr);
    ASSERT_TRUE(s->hyperLinkedEvent());
    EXPECT_EQ(s->hyperLinkedEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "toThree");
    s->renderSlideWithSession(nullptr);
    EXPECT_FALSE(s->hyperLinkedEvent());
}
