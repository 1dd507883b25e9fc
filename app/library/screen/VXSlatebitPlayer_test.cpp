/*
 * Drives the player through its public calls and checks what they leave in the layer tree and in a
 * counting delegate. One half reads compiled archives, from a main bundle put in place for the
 * test or from the library's own; the other half builds small trees in code, so sizes and
 * durations are known numbers. Playback tests move time with the test pump and then compare the
 * root's timing. Tests that swap the main bundle must put the former one back, since it is shared
 * by the whole process.
 */
#include "app/library/screen/VXSlatebitPlayer.h"

#include "app/library/screen/VXSlatebitPlayerTesting.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {
// Counts the player's calls to it.
class TPlayerDelegate : public OBObject {
public:
    int started = 0, stopped = 0, changed = 0;
    // The player calls its delegate by selector and only where the delegate answers, so a bare
    // subclass would hear nothing. The three selectors are therefore registered with the runtime,
    // through a static that runs once per process however many delegates are made.
    static Ref<TPlayerDelegate> make() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TPlayerDelegate, OBObject>("TSlatebitPlayerDelegate")
                .adopts("VXSlatebitPlayerDelegate")
                .exposed("slatebitPlayerDidStartPlaying:", &TPlayerDelegate::didStart)
                .exposed("slatebitPlayerDidStopPlaying:", &TPlayerDelegate::didStop)
                .exposed("slatebitPlayerDidChangePlaybackTime:", &TPlayerDelegate::didChange);
            return true;
        }();
        (void)once;
        return adopt(new TPlayerDelegate());
    }
    void didStart(OBObject*) { ++started; }
    void didStop(OBObject*) { ++stopped; }
    void didChange(OBObject*) { ++changed; }
};

class VXSlatebitPlayerTest : public UXToolkitTest {
protected:
    // A player of a plain root layer of the size, lasting the duration.
    static Ref<VXSlatebitPlayer> plain(GFSize size, double duration = 2) {
        // Size and duration are set before the player is built, because building it makes the
        // root's own duration endless; the finite value survives as the document's duration.
        Ref<UXLayer> root = UXLayer::make();
        root->setBounds({{0, 0}, size});
        root->setDuration(duration);
        return VXSlatebitPlayer::initWithPath_rootLayer_publishedObjects("", root.get(), {});
    }
};
}  // namespace

TEST_F(VXSlatebitPlayerTest, LoadsTheUploadArchivesAndRefusesWhatIsNotOne) {
    // Stays the main bundle until the end of the test, so files written into this folder further
    // down can be loaded by bare name.
    VXSlatebitBundleScope bundle(root.path() + "/Screen.bundle");
    Ref<VXSlatebitPlayer> player = VXSlatebitPlayer::initWithFileName("doc_sync_cloud_updated_1x");
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(player->documentDuration(), 2);
    EXPECT_EQ(player->documentSize(), (GFSize{56, 40}));
    EXPECT_DOUBLE_EQ(player->playbackStopTime(), 2);
    // The two seconds of the archive live on in the document duration and the default stop time,
    // while the root itself must never run out.
    EXPECT_TRUE(std::isinf(player->rootLayer()->duration()));
    EXPECT_TRUE(player->rootLayer()->masksToBounds());
    // The archive says not flipped, so the root's geometry is.
    EXPECT_TRUE(player->rootLayer()->isGeometryFlipped());
    EXPECT_TRUE(player->publishedLayerWithKey_required("cloud", true));
    EXPECT_FALSE(player->publishedLayerWithKey_required("badgePop", false)) << "an animation is not a layer";
    // The same key gave null as a layer just above; the plain object lookup does not care about
    // the type.
    EXPECT_TRUE(player->publishedObjectWithKey_required("badgePop", false));
    EXPECT_TRUE(VXSlatebitPlayer::initWithFileName("doc_sync_cloud_updated_2x"));

    // Three ways to fail, all answered with null: a name neither bundle has, a file that exists
    // but does not decode, and a path with no file.
    EXPECT_FALSE(VXSlatebitPlayer::initWithFileName("no_such_animation"));
    std::ofstream(root.path() + "/Screen.bundle/broken.caar") << "not an archive";
    EXPECT_FALSE(VXSlatebitPlayer::initWithFileName("broken"));
    EXPECT_FALSE(VXSlatebitPlayer::initWithPath(root.path() + "/missing.caar"));
    // An archive without a tree.
    Ref<UXLayer> none;
    std::optional<OBData> empty = UXLayerArchive::dataWithRootLayer_geometryFlipped_publishedObjects(none.get(), false, {});
    // The archiver may itself refuse a null root. Only when it does yield data is there a file
    // whose refusal can be checked.
    if (empty) {
        empty->writeToFile_atomically(root.path() + "/Screen.bundle/empty.caar", true);
        EXPECT_FALSE(VXSlatebitPlayer::initWithFileName("empty"));
    }
}

TEST_F(VXSlatebitPlayerTest, TheScreensOwnBundleHoldsTheArchivesWhenTheMainOneDoesNot) {
    Ref<OBBundle> was(OBBundle::mainBundle());
    std::filesystem::create_directories(root.path() + "/Bare.bundle");
    OBBundle::setMainBundle(OBBundle::bundleWithPath(root.path() + "/Bare.bundle"));
    Ref<VXSlatebitPlayer> player = VXSlatebitPlayer::initWithFileName("doc_sync_cloud_updated_2x");
    // Put back before the assertion, which returns from the test when it fails and would leave the
    // bare bundle in place for later tests.
    OBBundle::setMainBundle(was);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->documentSize(), (GFSize{112, 80}));
}

TEST_F(VXSlatebitPlayerTest, PlaysPausesAndSeeksThroughTheRootTiming) {
    Ref<VXSlatebitPlayer> player = plain({10, 10});
    // The player holds its delegate weakly, so this reference is what keeps the counter alive for
    // the test.
    Ref<TPlayerDelegate> delegate = TPlayerDelegate::make();
    player->setDelegate(delegate.get());
    player->pause();
    EXPECT_EQ(delegate->stopped, 0) << "pausing a paused player tells nobody";
    player->play();
    player->play();
    EXPECT_EQ(delegate->started, 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->playTimer());
    OBTestPump::runFor(0.5);
    // The narrow tolerance works because pumped time is the layer clock: half a second pumped at
    // speed 1 is half a second of playback.
    EXPECT_NEAR(player->playbackTime(), 0.5, 1e-9);
    player->pause();
    player->pause();
    EXPECT_EQ(delegate->stopped, 1);
    EXPECT_FALSE(player->playTimer());
    OBTestPump::runFor(1);
    EXPECT_NEAR(player->playbackTime(), 0.5, 1e-9) << "paused time stands still";

    // Zero and negative speeds leave the preferred speed at 1.
    player->setPreferredPlaybackSpeed(0);
    EXPECT_FLOAT_EQ(player->preferredPlaybackSpeed(), 1);
    player->setPreferredPlaybackSpeed(-3);
    EXPECT_FLOAT_EQ(player->preferredPlaybackSpeed(), 1);
    player->setPreferredPlaybackSpeed(2);
    player->play();
    EXPECT_DOUBLE_EQ(player->rootLayer()->speed(), 2);
    // Doubling the speed must not move the position: the root's timing has to be rebased on the
    // paused time, or 0.5 would jump when play sets speed 2.
    EXPECT_NEAR(player->playbackTime(), 0.5, 1e-9) << "playing resumes where it paused";
    player->setPlaybackTime(2);
    EXPECT_NEAR(player->playbackTime(), 2, 1e-9);
    EXPECT_GE(delegate->changed, 1);
}

TEST_F(VXSlatebitPlayerTest, StopsOrLoopsAtTheStopTimeWithinOneTick) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "stopping");
        Ref<VXSlatebitPlayer> player = plain({10, 10}, 2);
        player->setPlaybackStopTime(1);
        player->setLoopDuringPlayback(loop);
        player->play();
        OBTestPump::runFor(0.99);
        EXPECT_TRUE(player->isPlaying());
        // Brings the clock from 0.99 to about 1.033, just past the stop time at 1 and long enough
        // for a tick to see it. A looping player has then restarted at most a tick ago, hence a
        // time under 0.05; a stopping one may overshoot 1 by up to one interval.
        OBTestPump::runFor(VXSlatebitPlayer::kTimerInterval + 0.01);
        if (loop) {
            EXPECT_TRUE(player->isPlaying());
            EXPECT_LT(player->playbackTime(), 0.05);
        } else {
            EXPECT_FALSE(player->isPlaying());
            EXPECT_GE(player->playbackTime(), 1 - 0.001);
            EXPECT_LE(player->playbackTime(), 1 + VXSlatebitPlayer::kTimerInterval + 1e-9);
            EXPECT_TRUE(player->isPlaybackAtEnd());
        }
        player->pause();
    }
}

TEST_F(VXSlatebitPlayerTest, PlacesTheTreeByGravity) {
    struct Case { std::string_view gravity; bool flipped; GFPoint origin; GFFloat sx, sy; };
    // The tree is 100 by 50, the parent 40 by 40. Aspect takes the smaller of 40/100 and 40/50, so
    // 0.4 gives 40 by 20 and a y of (40 - 20) / 2 = 10. Fill takes 0.8, giving 80 by 40 and an x
    // of -20. Center keeps the scale: (40 - 100) / 2 = -30 and (40 - 50) / 2 = -5. Unflipped, top
    // means the high y edge, so 40 - 50 = -10. An unknown gravity stays at the origin, unscaled.
    const Case cases[] = {
        {UXGravityResizeAspect, true, {0, 10}, 0.4, 0.4},
        {UXGravityResizeAspectFill, true, {-20, 0}, 0.8, 0.8},
        {UXGravityResize, true, {0, 0}, 0.4, 0.8},
        {UXGravityCenter, true, {-30, -5}, 1, 1},
        {UXGravityBottomLeft, false, {0, 0}, 1, 1},
        {UXGravityTopLeft, true, {0, 0}, 1, 1},
        {UXGravityTopLeft, false, {0, -10}, 1, 1},
        {UXGravityBottomRight, false, {-60, 0}, 1, 1},
        {"sideways", false, {0, 0}, 1, 1},
    };
    Ref<UXLayer> parent = UXLayer::make();
    parent->setBounds({{0, 0}, {40, 40}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gravity) + (c.flipped ? " flipped" : ""));
        // A new tree for each case, so no transform or position carries over from the one before.
        Ref<VXSlatebitPlayer> player = plain({100, 50});
        player->mp_moveAndResizeWithinParentLayer_usingGravity_geometryFlipped_animate(parent.get(), c.gravity, c.flipped, false);
        const GFRect frame = player->rootLayer()->frame();
        EXPECT_NEAR(frame.origin.x, c.origin.x, 1e-6);
        EXPECT_NEAR(frame.origin.y, c.origin.y, 1e-6);
        EXPECT_NEAR(player->rootLayer()->transform().m11, c.sx, 1e-6);
        EXPECT_NEAR(player->rootLayer()->transform().m22, c.sy, 1e-6);
    }
    Ref<VXSlatebitPlayer> mirrored = plain({100, 50});
    mirrored->setMirror(true);
    mirrored->moveAndResizeWithinParentLayer_usingGravity_animate(parent.get(), UXGravityResizeAspect, false);
    // Mirroring negates the horizontal scale only; the frame must still start at 0, so the
    // position makes up for the flip.
    EXPECT_NEAR(mirrored->rootLayer()->transform().m11, -0.4, 1e-6);
    EXPECT_NEAR(mirrored->rootLayer()->frame().origin.x, 0, 1e-6);
}

TEST_F(VXSlatebitPlayerTest, AddsOnlyAFreeTreeAndRemovesPaused) {
    Ref<UXLayer> parent = UXLayer::make(), other = UXLayer::make(), below = UXLayer::make();
    parent->setBounds({{0, 0}, {40, 40}});
    parent->addSublayer(below.get());
    Ref<VXSlatebitPlayer> player = plain({100, 50});
    // Playing first shows that placing a tree pauses it and rewinds it to 0.
    player->play();
    player->addToLayer_onTop_gravity(parent.get(), false, UXGravityResizeAspect);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->playbackTime(), 0);
    ASSERT_EQ(parent->sublayers().size(), 2u);
    // Not on top means index 0, beneath the sublayer that was there already.
    EXPECT_EQ(parent->sublayers()[0].get(), player->rootLayer());
    player->addToLayer_onTop_gravity(other.get(), true, UXGravityCenter);
    EXPECT_TRUE(other->sublayers().empty()) << "a tree already placed stays where it is";
    player->play();
    player->removeFromSuperlayer();
    EXPECT_FALSE(player->rootLayer()->superlayer());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(VXSlatebitPlayerTest, TintRecoloursFillsAndBackgroundsAndDropsFilters) {
    Ref<UXLayer> root = UXLayer::make();
    Ref<UXShapeLayer> filled = UXShapeLayer::make(), hollow = UXShapeLayer::make();
    Ref<UXLayer> backed = UXLayer::make(), bare = UXLayer::make();
    filled->setFillColor(UXColor::blackColor()->gfColor());
    hollow->setFillColor(nullptr);
    backed->setBackgroundColor(UXColor::blackColor()->gfColor());
    backed->setFilters(OBValue(OBArray{OBValue("blur")}));
    // The casts give the braced list one element type; without them the shape layers' pointers
    // differ from the plain ones and it does not compile.
    for (UXLayer* l : {static_cast<UXLayer*>(filled.get()), static_cast<UXLayer*>(hollow.get()), backed.get(), bare.get()})
        root->addSublayer(l);
    Ref<VXSlatebitPlayer> player = VXSlatebitPlayer::initWithPath_rootLayer_publishedObjects("", root.get(), {});
    Ref<UXColor> red = UXColor::redColor();
    player->setTintColor(red.get());
    EXPECT_EQ(filled->fillColor(), red->gfColor());
    // Tinting replaces a colour that is there and never adds one: a shape without fill stays
    // hollow, and the bare layer below gets no background.
    EXPECT_FALSE(hollow->fillColor());
    EXPECT_EQ(backed->backgroundColor(), red->gfColor());
    EXPECT_TRUE(backed->filters().isNull());
    EXPECT_FALSE(bare->backgroundColor());
}

TEST_F(VXSlatebitPlayerTest, RepointsPublishedObjectsIntoAnotherTree) {
    // Both trees have the same shape, which is what lets an object be found again by its place.
    auto tree = [] {
        Ref<UXLayer> root = UXLayer::make(), a = UXLayer::make(), b = UXLayer::make();
        root->addSublayer(a.get());
        root->addSublayer(b.get());
        return root;
    };
    Ref<UXLayer> original = tree(), copy = tree();
    // One entry is the layer at index 1 of the original and must become the layer at index 1 of
    // the copy; the other is a string, has no place in a tree and comes out null.
    const OBDictionary published{{"second", OBValue(original->sublayers()[1])}, {"text", OBValue("not an object")}};
    const OBDictionary moved =
        VXSlatebitPlayer::updatePublishedObjects_toReferenceLayersInTree_ratherThanLayersInTree(published, copy.get(), original.get());
    EXPECT_EQ(moved["second"].object().get(), copy->sublayers()[1].get());
    EXPECT_TRUE(moved["text"].isNull());
    EXPECT_TRUE(VXSlatebitPlayer::updatePublishedObjects_toReferenceLayersInTree_ratherThanLayersInTree({}, copy.get(), original.get()).empty());
}
