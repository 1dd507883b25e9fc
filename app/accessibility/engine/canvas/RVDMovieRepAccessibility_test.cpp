/*
 * Checks what is spoken for movies, sounds and images, and what activating a movie does. Each test
 * builds infos with the fixture, shows them on the canvas and then questions the reps through the
 * accessibility calls. Labels are compared exactly where the text is known; names derived from a
 * file are tested for a recognisable word. The activation test depends on its order, because each
 * call starts from the state the previous one left.
 */
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilityTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDMediaRep.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class RVDMovieRepAccessibility : public RVDCanvasAccessibilityTest {};

TEST_F(RVDMovieRepAccessibility, MoviesAndSoundsAreNamedByTitleLockAndFileName) {
    Ref<RVDMovieInfo> titled = movie({{0, 0}, {160, 90}}, "Harbour at dawn");
    Ref<RVDMovieInfo> locked = movie({{0, 100}, {160, 90}}, "Harbour at dawn");
    obSend<void>(locked.get(), obSel("setLocked:"), true);
    // Title and file name are both empty, so there is nothing to name the movie by and the plain
    // word "movie" has to be used.
    Ref<RVDMovieInfo> untitled = movie({{0, 200}, {160, 90}}, "", false, "");
    Ref<RVDMovieInfo> fromFile = movie({{0, 300}, {160, 90}}, "", false, "harbour_at_dawn.mp4");
    Ref<RVDMovieInfo> sound = movie({{200, 0}, {60, 60}}, "", true, "");
    Ref<RVDMovieInfo> song = movie({{200, 100}, {60, 60}}, "Tide song", true);
    show({titled, locked, untitled, fromFile, sound, song});
    // The movie named by its file is absent here and checked after the loop, since the wording of
    // a readable file name is not fixed by this test.
    struct Case {
        RVDInfo* info;
        const char* label;
    } cases[] = {
        {titled.get(), "movie, Harbour at dawn"}, {locked.get(), "locked, movie, Harbour at dawn"},
        {untitled.get(), "movie"},               {sound.get(), "sound"},
        {song.get(), "sound, Tide song"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(UXAccessibility::isElement(repOf(c.info))) << c.label;
        EXPECT_EQ(UXAccessibility::label(repOf(c.info)), c.label);
    }
    // Two checks together: the label must not fall back to the plain word, and it must contain
    // "harbour" from the file name.
    EXPECT_NE(UXAccessibility::label(repOf(fromFile.get())), "movie");  // the readable file name
    EXPECT_NE(UXAccessibility::label(repOf(fromFile.get())).find("harbour"), std::string::npos) << UXAccessibility::label(repOf(fromFile.get()));
    EXPECT_EQ(UXAccessibility::hint(repOf(titled.get())), "Double tap to play or pause.");
    EXPECT_TRUE(obSend<bool>(repOf(song.get()), obSel("rvaxShouldExposeAsAttachmentToken")));
}

// Follows three activations. The first finds the movie unselected, selects it and leaves it
// stopped; the second finds it selected and starts it; the third stops it again.
TEST_F(RVDMovieRepAccessibility, TheFirstActivationSelectsAMovieAndTheNextOnesTogglePlayback) {
    Ref<RVDMovieInfo> clip = movie({{0, 0}, {160, 90}}, "Clip");
    show({clip});
    auto* rep = dynamic_cast<RVDMediaRep*>(repOf(clip.get()));
    ASSERT_NE(rep, nullptr);
    EXPECT_TRUE(obSend<bool>(rep, obSel("accessibilityActivate")));
    EXPECT_TRUE(rep->isSelected());
    // Guards the split between selecting and playing: a first activation that also started
    // playback would fail here.
    EXPECT_FALSE(rep->playerController()->isPlaying());
    EXPECT_TRUE(obSend<bool>(rep, obSel("accessibilityActivate")));
    EXPECT_TRUE(rep->playerController()->isPlaying());
    EXPECT_TRUE(obSend<bool>(rep, obSel("accessibilityActivate")));
    EXPECT_FALSE(rep->playerController()->isPlaying());
}

TEST_F(RVDMovieRepAccessibility, AnImageSpeaksItsDescriptionElseItsReadableFileName) {
    Ref<RVDImageInfo> described = image({{0, 0}, {100, 100}}, "IMG_0042.png", "A lighthouse at night");
    Ref<RVDImageInfo> named = image({{0, 200}, {100, 100}}, "old_harbour_map.png");
    Ref<RVDImageInfo> bare = image({{200, 0}, {100, 100}}, "");
    show({described, named, bare});
    // This image has a file name as well, so the exact match shows that the description wins over
    // it.
    EXPECT_EQ(UXAccessibility::label(repOf(described.get())), "A lighthouse at night");
    EXPECT_TRUE(UXAccessibility::traits(repOf(described.get())) & UXAccessibilityTraitImage);
    EXPECT_NE(UXAccessibility::label(repOf(named.get())).find("harbour"), std::string::npos) << UXAccessibility::label(repOf(named.get()));
    // Created before the label of the bare image is asked for, so that the message logged during
    // that call is caught.
    RVAccessibilityValidationCapture capture;
    // With neither description nor file name the label stays empty, and a validation message is
    // logged in place of made-up text.
    EXPECT_EQ(UXAccessibility::label(repOf(bare.get())), "");
    EXPECT_TRUE(capture.logged("No usable image description was generated."));
    // A description from a book is bounded.
    Ref<RVDImageInfo> huge = image({{400, 0}, {10, 10}}, "", std::string(5000, 'x'));
    show({huge});
    // A description of 5000 characters comes back as exactly 1024, so the limit applies to the
    // whole label with nothing added after the cut.
    EXPECT_EQ(UXAccessibility::label(repOf(huge.get())).size(), 1024u);
}

}  // namespace
