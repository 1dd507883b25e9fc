/*
 * Places markers on a 300-point track, taps and renders them, and checks their positions, events
 * and image. The fixture stacks a plain control and the track at the same frame, so a touch the
 * track declines can be seen landing below. The track stays out of the window until show(), since
 * entering the window gives it its image and its maximum of 1. Added markers get their place at a
 * layout, so tests lay out between adding a marker and reading its centre. With the inset of 10, a
 * value v from 0 to 1 is centred at x = 10 + 280v.
 */
#include "DXMarkerTrack.h"

#include "DXAudiobookNowPlayingConfiguration.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Hears the track's control events and what the track says while it sends them.
class TMarkerListener : public OBObject {
public:
    // Event name and the tapped index as it stood during the event. The index has to be copied
    // here, because the track is back at NotFound once the tap is over.
    std::vector<std::pair<std::string, uint64_t>> heard;
    void down(OBObject* sender) { heard.emplace_back("down", static_cast<DXMarkerTrack*>(sender)->tappedMarkerIndex()); }
    void up(OBObject* sender) { heard.emplace_back("up", static_cast<DXMarkerTrack*>(sender)->tappedMarkerIndex()); }
};

// A 300 × 20 track at (50, 200) of a window with an inset of 10 at each end, over a control.
class DXMarkerTrackTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs again for each test, but the class is registered only once per process,
        // through the static's initialiser.
        static bool once = [] {
            OBRegistry::shared()
                .def<TMarkerListener, OBObject>("TMarkerListener")
                .exposed("down:", &TMarkerListener::down)
                .exposed("up:", &TMarkerListener::up);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({400, 400});
        // Added before the track and with the same frame, so it lies directly beneath it.
        below = UXControl::make({{50, 200}, {300, 20}});
        window->addSubview(below.get());
        track = DXMarkerTrack::make({{50, 200}, {300, 20}});
        track->setTrackRectHorizontalInset(10);
        listener = adopt(new TMarkerListener());
        track->addTarget_action_forControlEvents(listener.get(), obSel("down:"), UXControlEventTouchDown);
        track->addTarget_action_forControlEvents(listener.get(), obSel("up:"), UXControlEventTouchUpInside);
    }
    // A test that skips this sees the track as it is before its first look, with no image and a
    // maximum of 0.
    void show() {
        window->addSubview(track.get());
        window->layoutIfNeeded();
    }
    std::vector<double> centres() const {
        std::vector<double> xs;
        for (uint64_t i = 0; i < track->markerCount(); ++i) xs.push_back(track->markerViewAtIndex(i)->center().x);
        return xs;
    }
    // Read from the configuration, so expectations follow the marker size instead of fixing a
    // number.
    double dimension() const { return track->configuration()->markerTouchDimension(); }
    Ref<UXWindow> window;
    Ref<UXControl> below;
    Ref<DXMarkerTrack> track;
    Ref<TMarkerListener> listener;
};

using Heard = std::vector<std::pair<std::string, uint64_t>>;

}  // namespace

TEST_F(DXMarkerTrackTest, StartsWithoutImageOrRangeSoMarkersStayAtTheStart) {
    EXPECT_EQ(track->maximumValue(), 0);
    EXPECT_EQ(track->tappedMarkerIndex(), DXMarkerTrack::NotFound);
    // The value is the signed maximum, not the unsigned one, so a check against UINT64_MAX would
    // miss it.
    EXPECT_EQ(DXMarkerTrack::NotFound, uint64_t(INT64_MAX));
    EXPECT_TRUE(track->markerColor()->isEqual(UXColor::colorWithWhite_alpha(0, 0.33).get()));
    EXPECT_FALSE(track->markerImage());
    EXPECT_EQ(track->configuration()->context().get(), track.get());
    EXPECT_EQ(track->statusBarHeight(), 0);
    EXPECT_TRUE(obConformsToProtocol(track.get(), "VXLayoutEnvironment"));
    // Laid out before any look: every value is clamped to the maximum of 0.
    track->addMarkerWithValue(0.5f);
    track->layoutIfNeeded();
    EXPECT_EQ(track->markerValueAtIndex(0), 0);
    // Minimum and maximum are both 0 here, and the empty range still gives a finite centre: the
    // left inset, 10.
    EXPECT_EQ(centres(), std::vector<double>{10});
}

TEST_F(DXMarkerTrackTest, MarkersStandAtTheirValuesAlongTheInsetTrack) {
    show();
    // Entering the window changed the track's traits: its first look is drawn.
    ASSERT_GT(dimension(), 0.01);
    // The loop below dereferences the image, so the test has to stop here if there is none.
    ASSERT_TRUE(track->markerImage());
    EXPECT_EQ(track->maximumValue(), 1);
    // The inset leaves 300 - 2 × 10 = 280 points, so 0.5 stands at 10 + 140 = 150. Values out of
    // range are clamped, and the clamped value is what reads back: 1.2 becomes 1 at 290, -0.5
    // becomes 0 at 10. NaN also ends at the minimum.
    struct Case {
        float value;
        double x, valueAfter;
    } cases[] = {{0, 10, 0}, {0.5f, 150, 0.5}, {1, 290, 1}, {1.2f, 290, 1}, {-0.5f, 10, 0}, {NAN, 10, 0}};
    for (const Case& c : cases) track->addMarkerWithValue(c.value);
    // A marker enters the track only at its next layout.
    EXPECT_FALSE(track->markerViewAtIndex(0)->superview());
    window->layoutIfNeeded();
    for (uint64_t i = 0; i < std::size(cases); ++i) {
        UXView* marker = track->markerViewAtIndex(i);
        EXPECT_EQ(marker->superview(), track.get());
        EXPECT_DOUBLE_EQ(marker->center().x, cases[i].x) << cases[i].value;
        EXPECT_EQ(marker->center().y, 10) << cases[i].value;
        EXPECT_EQ(marker->bounds().size, (GFSize{dimension(), dimension()}));
        EXPECT_FLOAT_EQ(track->markerValueAtIndex(i), float(cases[i].valueAfter)) << cases[i].value;
        // Markers share the track's one bitmap; this compares pointers, not pixels.
        EXPECT_EQ(marker->layer()->contents().get(), track->markerImage()->gfImage().get());
    }
    const OBValue entries = track->markers();
    ASSERT_EQ(entries.array().size(), std::size(cases));
    EXPECT_FLOAT_EQ(entries[1]["markerValue"].floatValue(), 0.5f);
    EXPECT_EQ(entries[1]["markerView"].objectPointer(), track->markerViewAtIndex(1));
}

TEST_F(DXMarkerTrackTest, IndicesPastTheListReadZeroAndRemoveNothing) {
    show();
    track->addMarkerWithValue(0.5f);
    track->addMarkerWithValue(0.75f);
    window->layoutIfNeeded();
    EXPECT_EQ(track->markerValueAtIndex(2), 0);
    EXPECT_EQ(track->markerValueAtIndex(DXMarkerTrack::NotFound), 0);
    track->removeMarkerAtIndex(2);
    track->removeMarkerAtIndex(DXMarkerTrack::NotFound);
    EXPECT_EQ(track->markerCount(), 2u);
    // The reference keeps the view alive after the track drops it, so its superview can still be
    // read.
    Ref<UXView> first = track->markerViewAtIndex(0);
    track->removeMarkerAtIndex(0);
    EXPECT_FALSE(first->superview());
    // Later markers move down one place: 0.75 was at index 1 and now answers at 0. An index kept
    // across a removal may therefore name another marker.
    EXPECT_FLOAT_EQ(track->markerValueAtIndex(0), 0.75f);
    track->removeAllMarkers();
    EXPECT_EQ(track->markerCount(), 0u);
}

TEST_F(DXMarkerTrackTest, APointFindsTheFirstMarkerAddedThatHoldsIt) {
    // The centres are 150, 152.8 and 290. At 152 the first two overlap and the earlier one wins.
    // One point past the first marker's right edge is still 1.8 points inside the second, so that
    // point finds index 1.
    show();
    EXPECT_EQ(track->indexOfMarkerAtPoint({150, 10}), DXMarkerTrack::NotFound);
    track->addMarkerWithValue(0.5f);
    track->addMarkerWithValue(0.51f);  // overlaps the first
    track->addMarkerWithValue(1);
    window->layoutIfNeeded();
    EXPECT_EQ(track->indexOfMarkerAtPoint({152, 10}), 0u);
    EXPECT_EQ(track->indexOfMarkerAtPoint({150 + dimension() / 2 + 1, 10}), 1u);
    EXPECT_EQ(track->indexOfMarkerAtPoint({290, 10}), 2u);
    EXPECT_EQ(track->indexOfMarkerAtPoint({60, 10}), DXMarkerTrack::NotFound);
}

TEST_F(DXMarkerTrackTest, ATapOnAMarkerIsToldAsTouchDownThenUpWithItsIndex) {
    show();
    track->addMarkerWithValue(0.25f);
    track->addMarkerWithValue(0.5f);
    window->layoutIfNeeded();
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // Window coordinates: the track starts at x = 50, so this is track point (150, 10), the centre
    // of the 0.5 marker at index 1.
    driver->tap({50 + 150, 210});
    EXPECT_EQ(listener->heard, (Heard{{"down", 1}, {"up", 1}}));
    EXPECT_EQ(track->tappedMarkerIndex(), DXMarkerTrack::NotFound);
    // Away from the markers the touch is not the track's: the control below gets it.
    EXPECT_EQ(window->hitTest_withEvent({50 + 250, 210}, nullptr), below.get());
    // The hit is the marker's own view, not the track, since the tap recogniser sits on the marker
    // view.
    EXPECT_EQ(window->hitTest_withEvent({50 + 150, 210}, nullptr), track->markerViewAtIndex(1));
    driver->tap({50 + 250, 210});
    EXPECT_EQ(listener->heard.size(), 2u);
    // A recogniser that is no marker's is ignored.
    track->_tap(UXGestureRecognizer::make().get());
    track->_tap(nullptr);
    EXPECT_EQ(listener->heard.size(), 2u);
}

TEST_F(DXMarkerTrackTest, TheLookIsRedrawnOnlyForANewSizeOrColour) {
    show();
    track->addMarkerWithValue(0.5f);
    window->layoutIfNeeded();
    // Holding the old image also keeps its address from being reused, so the pointer comparisons
    // below are reliable.
    Ref<UXImage> first = track->markerImage();
    // This colour comes from a separate call but equals the default, and the size is the same, so
    // the image object stays.
    track->configureSubviews(UXColor::colorWithWhite_alpha(0, 0.33).get());
    EXPECT_EQ(track->markerImage(), first.get());
    Ref<UXColor> night = UXColor::colorWithWhite_alpha(1, 0.25);
    track->configureSubviews(night.get());
    EXPECT_NE(track->markerImage(), first.get());
    EXPECT_EQ(track->markerColor(), night.get());
    // Markers already on the track take the new image at once, with no layout in between.
    EXPECT_EQ(track->markerViewAtIndex(0)->layer()->contents().get(), track->markerImage()->gfImage().get());
    EXPECT_DOUBLE_EQ(track->markerViewAtIndex(0)->center().x, 150);
}

TEST_F(DXMarkerTrackTest, TheMarkerImageIsACentredDiscOfTheColour) {
    const GFFloat scale = UXScreen::mainScreen()->scale();
    Ref<UXImage> image = DXMarkerTrack::markerImageWithSize_visibleRadius_color({12, 12}, 3, UXColor::redColor().get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (GFSize{12, 12}));
    EXPECT_EQ(image->scale(), scale);
    const GFImage& bitmap = *image->gfImage();
    // Points times scale gives pixels: 6 is the middle of the 12-point image, and 1 is near the
    // corner, about 7 points from the centre and well outside the radius of 3.
    const size_t mid = size_t(6 * scale), edge = size_t(1 * scale);
    EXPECT_TRUE(gfPixelNear(bitmap, mid, mid, GFPixel{255, 0, 0, 255}));
    EXPECT_TRUE(gfPixelNear(bitmap, edge, edge, GFPixel{0, 0, 0, 0}));
    EXPECT_TRUE(gfPixelNear(bitmap, size_t(10 * scale), mid, GFPixel{0, 0, 0, 0}));  // 4 points out: past the radius
}

TEST_F(DXMarkerTrackTest, MarkersDrawAsDiscsAtTheirPlaces) {
    show();
    track->configureSubviews(UXColor::redColor().get());
    track->addMarkerWithValue(0.5f);
    window->layoutIfNeeded();
    // At scale 1 a bitmap pixel is one track point, so the marker for 0.5 is sampled directly at
    // (150, 10).
    Ref<GFContext> c = GFContext::makeBitmap(GFSize{300, 20}, 1, GFBitmapFormat::RGBA, true);
    track->layer()->renderInContext(c.get());
    EXPECT_TRUE(gfPixelNear(*c, 150, 10, GFPixel{255, 0, 0, 255}, 40));
    EXPECT_TRUE(gfPixelNear(*c, 150 + 6, 10, GFPixel{0, 0, 0, 0}));  // past the 2-point radius
    EXPECT_TRUE(gfPixelNear(*c, 60, 10, GFPixel{0, 0, 0, 0}));
}
