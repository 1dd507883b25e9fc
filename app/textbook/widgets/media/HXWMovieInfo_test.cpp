/*
 * Checks which addresses a movie info agrees to open, when it uses the asset it was given, which
 * layout and rep classes it names, and how it links to its poster. The fixture builds a real
 * package folder under a temporary root, because the address check resolves paths on disk. Infos
 * mostly come from the sound helper, which sets the package folder and passes no loaded asset. The
 * loaded-asset test builds its infos directly and turns the fake engine on for its own length.
 */
#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/media/OBURLAsset.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

using namespace hxwmediatest;

namespace {

// The order of the members matters: the package is built from the root's path, so the root must
// come first, and it is then also destroyed last.
struct HXWMovieInfoTest : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Package package{root.path()};
    Ref<RVPObjectContext> context = RVPObjectContext::make();
};

}  // namespace

// Runs a table of addresses through playableURL, makeAVAsset and isPackageFileURL, which must
// agree on each one apart from web addresses.
TEST_F(HXWMovieInfoTest, OpensOnlyFilesInsideItsPackageAndWebAddresses) {
    const std::string inside = package.media("a.m4a");
    std::filesystem::create_directories(root.path() + "/elsewhere");
    // The outside file has to exist. A missing one would be refused for that reason alone, and the
    // cases below would not show that its place is what counts.
    std::ofstream(root.path() + "/elsewhere/b.m4a").put('\0');
    // By their text both links lie inside the package; their targets do not. They pass the ".."
    // check and are refused after being resolved.
    std::filesystem::create_symlink(root.path() + "/elsewhere/b.m4a", package.folder + "/OPS/link.m4a");
    std::filesystem::create_symlink(root.path() + "/elsewhere", package.folder + "/OPS/out");
    const std::string ops = "file://" + package.folder + "/OPS/";
    // From book/OPS, "../../elsewhere/b.m4a" leads to the real outside file, while "sub/../a.m4a"
    // would end at a file inside and is still refused.
    const struct {
        std::string url;
        bool playable;
    } cases[] = {
        {inside, true},
        {"http://example.com/a.mp4", true},
        {"https://example.com/a.mp4", true},
        {"file://" + root.path() + "/elsewhere/b.m4a", false},  // outside the package
        {ops + "../../elsewhere/b.m4a", false},                  // climbs out
        {ops + "sub/../a.m4a", false},                           // any ".." at all
        {ops + "link.m4a", false},                               // a link out
        {ops + "out/b.m4a", false},                              // through a linked folder
        {"file://" + package.folder, false},                     // the package itself is no file
        {ops + "missing.m4a", false},
        {"ftp://example.com/a.mp4", false},
        {"data:audio/wav;base64,AAAA", false},
        {"vyn-fake-media:a", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        Ref<HXWMovieInfo> info = sound(context.get(), package, c.url, {{0, 0}, {100, 100}});
        EXPECT_EQ(info->playableURL() != nullptr, c.playable) << c.url;
        // No loaded asset was given, so the asset can come from the stored address alone and must
        // follow the same answer.
        EXPECT_EQ(info->makeAVAsset() != nullptr, c.playable) << c.url;
        // A package file is the same check without the web.
        EXPECT_EQ(HXWMovieInfo::isPackageFileURL(c.url, package.folder), c.playable && !c.url.starts_with("http")) << c.url;
    }
    // The same file was accepted above with its folder set, so the empty folder is the one
    // difference.
    Ref<HXWMovieInfo> noPackage = sound(context.get(), package, inside, {{0, 0}, {100, 100}});
    noPackage->setPackageFolder("");
    EXPECT_FALSE(noPackage->makeAVAsset()) << "without a package no file may be opened";
}

// The first info gets an asset inside the package and must return that very object; the second
// gets one outside and must fall back to its own address.
TEST_F(HXWMovieInfoTest, ALoadedAssetIsUsedOnlyWhenItsAddressMayBeOpened) {
    FakeEngineScope fake;
    const std::string inside = package.media("a.m4a", 4);
    Ref<OBURLAsset> good = OBURLAsset::URLAssetWithURL_options(OBURL::URLWithString(inside));
    Ref<HXWMovieInfo> info = HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
        context.get(), nullptr, nullptr, inside, good);
    info->setPackageFolder(package.folder);
    EXPECT_EQ(info->makeAVAsset().get(), good.get());
    // Nothing in this test asks for the duration itself, so a loaded status shows that the factory
    // did.
    EXPECT_EQ(good->statusOfValueForKey_error("duration", nullptr), OBKeyValueStatusLoaded) << "asked when made";

    // The stored address is still the good one, so a refused asset does not leave the info with
    // nothing to play.
    Ref<OBURLAsset> bad = OBURLAsset::URLAssetWithURL_options(OBURL::fileURLWithPath("/etc/hosts"));
    Ref<HXWMovieInfo> other = HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
        context.get(), nullptr, nullptr, inside, bad);
    other->setPackageFolder(package.folder);
    Ref<OBURLAsset> made = other->makeAVAsset();
    // Stops the test on null, since the lines after it use the pointer.
    ASSERT_TRUE(made);
    EXPECT_NE(made.get(), bad.get());
    EXPECT_EQ(made->URL()->absoluteString(), inside);
}

TEST_F(HXWMovieInfoTest, KindPickerLayoutAndRepAndTheSpanIsFiniteSeconds) {
    // An empty address will do, as the class choice reads the audio-only flag and not the URL.
    Ref<HXWMovieInfo> info = sound(context.get(), package, "", {{0, 0}, {10, 10}});
    EXPECT_EQ(obClassName(obSend<OBClass*>(info, OB_SEL("layoutClass"))), "HXWAudioLayout");
    EXPECT_EQ(obClassName(obSend<OBClass*>(info, OB_SEL("repClass"))), "HXWAudioRep");
    info->setAudioOnly(false);
    EXPECT_EQ(obClassName(obSend<OBClass*>(info, OB_SEL("layoutClass"))), "HXWMovieLayout");

    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The stored NaN is merely printed; the comparison is made with the expected 0, because NaN
    // never equals itself.
    const struct {
        double stored, seconds;
    } spans[] = {{1.5, 1.5}, {0, 0}, {-3, 0}, {nan, 0}, {inf, 0}, {-inf, 0}};
    for (const auto& s : spans) {
        info->setStartTime(s.stored);
        info->setEndTime(s.stored);
        EXPECT_EQ(info->startTimeSeconds(), s.seconds) << s.stored;
        EXPECT_EQ(info->endTimeSeconds(), s.seconds) << s.stored;
    }
    // The sound helper leaves these two alone, so they show the defaults of a new info.
    EXPECT_EQ(info->stoppedVolume(), 1);
    EXPECT_TRUE(info->allowsCastwayVideo());
}

// The test holds its own references to both posters, so they survive being replaced and can still
// be asked for their parent.
TEST_F(HXWMovieInfoTest, PosterIsItsOnlyChildAndKnowsItsParent) {
    Ref<HXWMovieInfo> info = sound(context.get(), package, "", {{0, 0}, {10, 10}});
    EXPECT_TRUE(info->childInfos().empty());
    Ref<RVDImageInfo> first = RVDImageInfo::makeWithContext_geometry_imageData(context.get(), RVDInfoGeometry::make(), nullptr);
    Ref<RVDImageInfo> second = RVDImageInfo::makeWithContext_geometry_imageData(context.get(), RVDInfoGeometry::make(), nullptr);
    info->setPosterImageInfo(first.get());
    EXPECT_EQ(first->parentInfo(), info.get());
    info->setPosterImageInfo(second.get());
    EXPECT_EQ(first->parentInfo(), nullptr);
    ASSERT_EQ(info->childInfos().size(), 1u);
    EXPECT_EQ(info->childInfos()[0].get(), second.get());
    info->setAutoplayConfig(HXWAutoplayConfig::makeWithAutoplayEnabled(true).get());
    EXPECT_TRUE(info->autoplayEnabled());
    // Drops the test's reference to the info; its destructor must then clear the parent of the
    // poster that lives on.
    info = nullptr;
    EXPECT_EQ(second->parentInfo(), nullptr);
}
