/*
 * Checks the media reps in two ways. The first test shows a movie with data and a sound without,
 * then follows their knobs and playback through a real canvas, partly by message sends and partly
 * by direct calls, so both routes must reach the same player. The second test compares the
 * runtime's registered classes, methods and one ivar with a table of expected rows.
 */
#include "RVDMediaRep.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDAudioRep.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDMovieKnob.h"
#include "platform/frameworks/rvreading/canvas/RVDMovieRep.h"
#include "platform/frameworks/rvreading/canvas/RVKAVPlayerController.h"
#include "platform/frameworks/rvreading/infos/RVDMovieInfo.h"
#include "platform/media/OBPlayer.h"
#include "platform/testing/OBValidationRows.h"

namespace {

class RVDMediaRepTest : public RVDCanvasTest {
protected:
    // Builds a 160 by 90 media info at (10, 10) in the fixture's context; an empty string of bytes
    // makes one that is not playable.
    Ref<RVDMovieInfo> media(std::string bytes, bool audio, std::string filename = "Clip.mp4") {
        Ref<RVDMovieInfo> m = RVDMovieInfo::makeWithContext_geometry_movieData(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 10}, {160, 90}),
            RVPData::makeWithData_filename_context(OBData::fromString(bytes), std::move(filename), context.get()));
        // The flag decides the rep's class: with it the canvas makes an RVDAudioRep, without it an
        // RVDMovieRep.
        m->setAudioOnly(audio);
        return m;
    }
};

TEST_F(RVDMediaRepTest, MoviesAndSoundsGetTheirRepsKnobsAndPlayback) {
    Ref<RVDMovieInfo> movie = media("not really a movie", false), sound = media("", true, "Song.m4a");
    movie->setTitle("Harbour at dawn");
    show({movie, sound});
    ASSERT_EQ(canvas->topLevelReps().size(), 2u);
    auto* movieRep = dynamic_cast<RVDMovieRep*>(canvas->topLevelReps()[0].get());
    auto* soundRep = dynamic_cast<RVDAudioRep*>(canvas->topLevelReps()[1].get());
    ASSERT_TRUE(movieRep && soundRep);
    EXPECT_EQ(movieRep->movieInfo(), movie.get());
    EXPECT_TRUE(movieRep->isPlayable());
    EXPECT_FALSE(soundRep->isPlayable());  // no data

    // Selected, the movie shows the nine standard knobs and its play knob; the sound only the nine.
    for (RVDRep* rep : {static_cast<RVDRep*>(movieRep), static_cast<RVDRep*>(soundRep)}) {
        // Selection comes first, because the reps want knobs only while isSelected() is true.
        rep->becameSelected();
        rep->invalidateKnobs();
    }
    // Ten is the nine standard knobs from the base class plus the one that RVDMovieRep appends.
    ASSERT_EQ(movieRep->knobs().size(), 10u);
    EXPECT_TRUE(dynamic_cast<RVDMovieKnob*>(movieRep->knobForTag(RVDMovieKnob::kTag)));
    EXPECT_EQ(soundRep->knobs().size(), 9u);

    // Asking for the player must not start it; playback begins with the first toggle below.
    auto* player = obSend<RVKAVPlayerController*>(movieRep, obSel("playerController"));
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(obSend<bool>(player, obSel("isPlaying")));
    obSend<void>(movieRep, obSel("p_togglePlaying"));
    EXPECT_TRUE(player->isPlaying());
    ASSERT_NE(player->player(), nullptr);  // over the data written to its file
    // A toggle here would pause, so this tells the two playback methods apart.
    obSend<void>(movieRep, obSel("p_playForKnob"));  // already playing: goes on
    EXPECT_TRUE(player->isPlaying());
    obSend<void>(movieRep, obSel("p_togglePlaying"));
    EXPECT_FALSE(player->isPlaying());

    // The toggle stops at isPlayable(); the player that the next line asks for is made there and
    // has never been started.
    obSend<void>(soundRep, obSel("p_togglePlaying"));  // nothing to play
    EXPECT_FALSE(soundRep->playerController()->isPlaying());
}

TEST(RVDMediaRepRegistration, TheValidationRowsAnswerWithTheirEncodings) {
    using R = OBValidationRow;
    // Each row holds a kind of check, a class, a member or superclass, and a type encoding: "B" is
    // a bool, "@" an object and "v" no result. KindOf rows have no encoding.
    const std::vector<OBValidationRow> rows{
        {R::Ivar, "RVDMovieInfo", "mMovieData", "@\"RVPData\""},
        {R::KindOf, "RVDMovieInfo", "RVDDrawableInfo", ""},
        {R::KindOf, "RVDMovieKnob", "RVDKnob", ""},
        {R::KindOf, "RVDMovieRep", "RVDRep", ""},
        {R::KindOf, "RVDAudioRep", "RVDRep", ""},
        {R::Method, "RVDMovieRep", "isPlayable", "B"},
        {R::Method, "RVDMovieRep", "movieInfo", "@"},
        {R::Method, "RVDMovieRep", "p_playForKnob", "v"},
        {R::Method, "RVDMovieRep", "p_togglePlaying", "v"},
        {R::Method, "RVDMovieRep", "playerController", "@"},
        {R::Method, "RVDAudioRep", "movieInfo", "@"},
        {R::Method, "RVDAudioRep", "playerController", "@"},
        {R::Method, "RVKAVPlayerController", "isPlaying", "B"},
    };
    // Reports each failing row on its own, so one mismatch does not hide the others.
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}

}  // namespace
