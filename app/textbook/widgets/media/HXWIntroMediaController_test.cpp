#include "app/textbook/widgets/media/HXWIntroMediaController.h"

#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/media/HXVynIntroMediaTesting.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/media/OBURLAsset.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace hxintromediatest;

namespace {

// The screen that hosts the media: a host size and no controls strip.
class THost : public OBObject, public HXWIntroMediaControllerDelegate {
public:
    // Open to change, so that a test can resize the host and then call hostViewSizeDidChange().
    GFSize size{1024, 768};
    // With no controls info the strip's canvas is still made and placed, which is all the layout
    // test needs.
    RVDInfo* controlsInfoForIntroMediaController(HXWIntroMediaController*) override { return nullptr; }
    GFSize hostViewSizeForIntroMediaController(HXWIntroMediaController*) override { return size; }
};

class HXWIntroMediaControllerTest : public IntroMediaTest {
protected:
    // A movie described to the fake engine, written into the package.
    std::string movieFile(const std::string& folder, const std::string& name, double seconds, bool video) {
        const std::string path = folder + "/OPS/" + name;
        // The file has to exist inside the package, but its one byte says nothing about the movie;
        // tracks and length come from the description.
        std::ofstream(path).put('\0');
        OBFakeMediaDescription d;
        d.duration = seconds;
        if (video) d.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}};
        // The description is filed under the file URL, built the same way the controller builds
        // its own from a plain path, so that the two strings agree.
        OBFakePlaybackEngine::describe(OBURL::fileURLWithPath(path)->absoluteString(), d);
        return path;
    }
    // Writes into the shared document's properties, so each call replaces the intro set by the one
    // before.
    Ref<HXWIntroMediaController> controllerFor(HXDocumentRoot* root, const std::string& url, bool video) {
        root->properties()->setIntroMediaUrl(url);
        root->properties()->setIntroMediaIsVideo(video);
        return HXWIntroMediaController::makeWithDocumentRoot(root);
    }
};

TEST_F(HXWIntroMediaControllerTest, OnlyAMovieOrPictureInsideThePackageIsUsable) {
    const std::string folder = introPackage(Intro::Image);
    Ref<HXBookViewController> book = openBook(folder);
    HXDocumentRoot* doc = book->documentRoot();
    ASSERT_TRUE(doc);
    const std::string outside = root.path() + "/outside.png";
    writePNG(outside);
    // The link's own path lies inside the package while its target does not, so a check on the
    // path's text alone would accept it.
    std::filesystem::create_symlink(outside, folder + "/OPS/linked.png");
    const std::string movie = movieFile(folder, "movie.mp4", 10, true);
    struct Case {
        const char* name;
        std::string url;
        bool video;
        bool usable;
    };
    // NaN compares false with everything, so this case fails only if the length check is written
    // to catch it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"movie", movie, true, true},
        {"movie as a file URL", OBURL::fileURLWithPath(movie)->absoluteString(), true, true},
        {"picture", folder + "/OPS/intro.png", false, true},
        {"audio only", movieFile(folder, "sound.mp4", 10, false), true, false},
        {"movie of no length", movieFile(folder, "zero.mp4", 0, true), true, false},
        {"movie whose length is no number", movieFile(folder, "nan.mp4", nan, true), true, false},
        {"missing picture", folder + "/OPS/none.png", false, false},
        {"picture outside the package", outside, false, false},
        {"climbing out of the package", folder + "/OPS/../../outside.png", false, false},
        {"link out of the package", folder + "/OPS/linked.png", false, false},
        {"remote movie", "http://example.com/intro.mp4", true, false},
        {"other scheme", "vyn-fake-media:intro", true, false},
        {"none", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXWIntroMediaController> made = controllerFor(doc, c.url, c.video);
        // Stops the whole test at the first wrong outcome; the trace above names the case.
        ASSERT_EQ(bool(made), c.usable);
        if (!made) continue;
        EXPECT_EQ(made->isMovie(), c.video);
        // The stored string is kept as given, even when it is a plain path and the file URL
        // differs from it.
        EXPECT_EQ(made->url(), c.url);
        RVSStyle* style = nullptr;
        if (auto* info = dynamic_cast<HXWMovieInfo*>(made->info())) {
            EXPECT_TRUE(c.video);
            EXPECT_EQ(made->size(), (GFSize{64, 36})) << "the video track's picture";
            // Holds for both movie cases: the plain path and the file URL lead to the same URL in
            // the info.
            EXPECT_EQ(info->movieRemoteURL(), OBURL::fileURLWithPath(movie)->absoluteString());
            EXPECT_TRUE(info->makeAVAsset()) << "the movie plays from inside its package";
            style = info->mediaStyle();
        } else {
            auto* image = dynamic_cast<HXImageInfo*>(made->info());
            ASSERT_TRUE(image);
            EXPECT_EQ(made->size(), (GFSize{GFFloat(kImageWidth), GFFloat(kImageHeight)}));
            // The info shares the controller's data object instead of holding a second copy.
            EXPECT_EQ(image->imageData(), made->imageData());
            EXPECT_FALSE(made->controlsView()) << "a picture has no controls strip";
            style = image->mediaStyle();
        }
        ASSERT_TRUE(style);
        // Both kinds of info must have their style registered in the document's stylesheet, not
        // merely attached to the info.
        EXPECT_TRUE(doc->stylesheet()->containsStyle(style));
    }
}

TEST_F(HXWIntroMediaControllerTest, TheBookViewMakesTheIntroOnlyForUsableMedia) {
    for (Intro kind : {Intro::Movie, Intro::Image, Intro::AudioOnly, Intro::MissingImage, Intro::ImageLinkedOut}) {
        SCOPED_TRACE(int(kind));
        Ref<HXBookViewController> book = openBook(introPackage(kind));
        const bool usable = kind == Intro::Movie || kind == Intro::Image;
        EXPECT_EQ(bool(introOf(book.get())), usable);
        EXPECT_EQ(bool(book->introMediaViewController()), usable) << "nothing else stands in for it";
        closeBook(book);
        // Clears the packages once the book is closed, so the next kind starts from an empty
        // folder.
        std::filesystem::remove_all(root.path() + "/books");
    }
}

TEST_F(HXWIntroMediaControllerTest, AMoviesControlsStripRunsAlongTheHostsBottom) {
    Ref<HXBookViewController> book = openBook(introPackage(Intro::Movie));
    // A second controller for the same document, apart from the one the book view makes, so its
    // delegate can be replaced freely.
    Ref<HXWIntroMediaController> made = HXWIntroMediaController::makeWithDocumentRoot(book->documentRoot());
    ASSERT_TRUE(made);
    Ref<THost> host = adopt(new THost());
    // Set before controlsView(), which reads the host size while it places the strip. The
    // controller holds its delegate weakly, so the local Ref is what keeps the host alive.
    made->setDelegate(host.get());
    UXView* strip = made->controlsView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(made->controlsView(), strip) << "made once";
    // The top edge is 768 - 59 - 40 = 669.
    EXPECT_EQ(strip->frame(), (GFRect{{0, 768 - 59 - 40}, {1024, 59}}));
    host->size = {768, 1024};
    made->hostViewSizeDidChange();
    // The same view moves to 1024 - 59 - 40 = 925 and narrows to 768; it is not made again.
    EXPECT_EQ(strip->frame(), (GFRect{{0, 1024 - 59 - 40}, {768, 59}}));
    Ref<RVDLayoutGeometry> geometry = made->layoutGeometryForLayout(nullptr);
    // The layouts' width follows the new host size as well, since it is asked for on each call.
    EXPECT_EQ(geometry->size(), (GFSize{768, 59}));
    EXPECT_EQ(made->autosizedCanvasController_geometryProviderForLayout(nullptr, nullptr), made.get());
}

}  // namespace
