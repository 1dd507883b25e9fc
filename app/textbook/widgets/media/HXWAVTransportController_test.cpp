/*
 * Drives the transport controller that a movie layout hands out as its media listener, through
 * real infos and layouts and without any rep. The fixture builds a layout from an info with chosen
 * times, and each test then acts on the controller and checks what it returns, which bar it makes,
 * whom it tells and whether the shared controller lists it. Assertion texts are caught with a
 * capture object, so misuse can be tested as well as normal use.
 */
#include "app/textbook/widgets/media/HXWAVTransportController.h"

#include "app/textbook/widgets/media/HXWAVAudioUI.h"
#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWAudioLayout.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

namespace {

// Who presents a medium full screen: it is asked to leave.
class TPresenter : public OBObject {
public:
    // Keeps the bare pointer for comparing identity; nothing is called through it.
    void exitAVPresentation(OBObject* controller) { asked.push_back(controller); }
    std::vector<OBObject*> asked;
    // The static inside runs its lambda on the first call alone, so further calls do not define
    // the class a second time.
    static void registerOnce() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TPresenter, OBObject>("THXWAVPresenter")
                .adopts(HXWAVTransportControllerDelegateProtocol)
                .exposed("exitAVPresentation:", &TPresenter::exitAVPresentation);
            return true;
        }();
        (void)once;
    }
};

struct HXWAVTransportControllerTest : ::testing::Test {
    // The info goes into infos so that it lives as long as the fixture. The cast gives a null Ref
    // if the info produced some other kind of layout.
    Ref<HXWMovieLayout> layoutOf(bool audio, double start = 0, double end = 0) {
        Ref<HXWMovieInfo> info = HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {200, 100}), nullptr, "", nullptr);
        info->setAudioOnly(audio);
        info->setStartTime(start);
        info->setEndTime(end);
        Ref<RVDLayout> layout = RVDLayout::newLayoutForInfo(info.get());
        layout->validate();
        infos.push_back(info);
        return Ref<HXWMovieLayout>(dynamic_cast<HXWMovieLayout*>(layout.get()));
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    std::vector<Ref<HXWMovieInfo>> infos;
};

}  // namespace

TEST_F(HXWAVTransportControllerTest, DurationIsTheSpanAndNothingIsAtTheEndUntilWithin02Seconds) {
    // An ordinary span gives 12 - 2 = 10. The other rows must give 0: no times at all, a start
    // without an end, and an end before the start, which would otherwise be -5 and -5.
    const struct {
        double start, end, duration;
    } spans[] = {{2, 12, 10}, {0, 0, 0}, {5, 0, 0}, {8, 3, 0}};
    // The temporary layout lives until the end of the statement, which keeps it alive while its
    // listener is asked.
    for (const auto& s : spans) EXPECT_DOUBLE_EQ(layoutOf(true, s.start, s.end)->mediaListener()->duration(), s.duration);
    // Without a rep the time is 0: a span of exactly 0.2 is not at its end, one just under it is.
    EXPECT_FALSE(layoutOf(true, 0, 0.2)->mediaListener()->movieIsAtEnd());
    EXPECT_TRUE(layoutOf(true, 0, 0.19)->mediaListener()->movieIsAtEnd());
}

TEST_F(HXWAVTransportControllerTest, OnlyASoundGetsABarAndAMovieAskingIsReported) {
    Ref<HXWMovieLayout> sound = layoutOf(true), movie = layoutOf(false);
    sound->mediaListener()->createTransportUI();
    EXPECT_TRUE(dynamic_cast<HXWAVAudioUI*>(sound->mediaListener()->transportUI()));
    // Opened after the sound's bar was made, so the text found below comes from the movie's
    // request.
    OBAssertionCapture capture;
    movie->mediaListener()->createTransportUI();
    EXPECT_FALSE(movie->mediaListener()->transportUI());
    EXPECT_TRUE(capture.contains("Should never be asked to create a transport UI in this case"));
}

TEST_F(HXWAVTransportControllerTest, LeavingFullScreenAsksItsPresenterOnce) {
    TPresenter::registerOnce();
    Ref<HXWMovieLayout> movie = layoutOf(false);
    HXWAVTransportController* controller = movie->mediaListener();
    Ref<TPresenter> presenter = make<TPresenter>();
    controller->setDelegate(presenter.get());
    controller->exitExpanded();
    // Comparing whole vectors checks both that this controller was passed and that it was passed
    // exactly once.
    EXPECT_EQ(presenter->asked, std::vector<OBObject*>{controller});
    EXPECT_FALSE(controller->delegate()) << "cleared after leaving";
    EXPECT_FALSE(controller->exitingExpanded());
    // The delegate is already cleared here, so the second exit has nobody to ask: it must report
    // that and leave the presenter's count at 1.
    OBAssertionCapture capture;
    controller->exitExpanded();
    EXPECT_TRUE(capture.contains("self.delegate"));
    EXPECT_EQ(presenter->asked.size(), 1u);
}

TEST_F(HXWAVTransportControllerTest, MadeOncePerLayoutAndKnownToTheSharedController) {
    Ref<HXWMovieLayout> movie = layoutOf(false);
    HXWAVTransportController* first = movie->mediaListener();
    // The second object is a plain OBObject and not a layout; a mixed list has to be accepted.
    HXWAVTransportController::createTransportControllerForLayouts({Ref<OBObject>(movie.get()), make<OBObject>()});
    EXPECT_EQ(movie->mediaListener(), first) << "a layout with a listener keeps it";
    EXPECT_EQ(first->movieLayout(), movie.get());
    bool known = false;
    for (const auto& c : HXWAVController::sharedController()->activeTransportControllers()) known = known || c.get() == first;
    EXPECT_TRUE(known);
    // Removal of the medium must also take the controller off the shared list, which the second
    // search confirms by identity.
    first->mediaWillBeRemoved();
    known = false;
    for (const auto& c : HXWAVController::sharedController()->activeTransportControllers()) known = known || c.get() == first;
    EXPECT_FALSE(known);
}
