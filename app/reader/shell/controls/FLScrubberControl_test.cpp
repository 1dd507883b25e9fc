/*
 * Checks the scrubber's arithmetic by itself first, then its behaviour in a visible window with
 * simulated touches. The fixture places one scrubber with a 200-point track, so that expected
 * pages can be worked out by hand, and a recorder notes each control event with the page at that
 * moment. Later tests cover the classic track's geometry, the callout's stacking, and the members
 * that must be found by name at run time.
 */
#include "app/reader/shell/controls/FLScrubberControl.h"

#include "app/reader/shell/controls/FLClassicScrubberTrack.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "platform/core/OBIvar.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <limits>
#include <vector>

namespace {
constexpr int64_t NF = FLScrubberControl::NotFound;

// Records the control's events in the order they came, with the page at each.
class TScrubberEvents : public OBObject {
public:
    // Each entry holds the event kind first and the page second.
    std::vector<std::pair<uint64_t, int64_t>> events;
    // Weak, so that the recorder doesn't keep the scrubber alive. It must be set before the first
    // event, because record uses the locked reference at once.
    Weak<FLScrubberControl> scrubber;
    void record(uint64_t kind) { events.push_back({kind, scrubber.lock()->pageNumber()}); }
    void down(OBObject*) { record(UXControlEventTouchDown); }
    void changed(OBObject*) { record(UXControlEventValueChanged); }
    void up(OBObject*) { record(UXControlEventTouchUpInside); }
};
}  // namespace

class FLScrubberControlTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared while SetUp runs before every test, so the static makes the
        // registration happen only once.
        static bool once = [] {
            OBRegistry::shared()
                .def<TScrubberEvents, OBObject>("TShellScrubberEvents")
                .exposed("down:", &TScrubberEvents::down)
                .exposed("changed:", &TScrubberEvents::changed)
                .exposed("up:", &TScrubberEvents::up);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        // The track runs from x 22 to x 222 (200 points): the thumb's half width in from each end.
        scrubber = FLScrubberControl::make({{10, 100}, {224, 30}});
        window->addSubview(scrubber.get());
        events = make<TScrubberEvents>();
        events->scrubber = Weak<FLScrubberControl>(scrubber.get());
        scrubber->addTarget_action_forControlEvents(events.get(), OB_SEL("down:"), UXControlEventTouchDown);
        scrubber->addTarget_action_forControlEvents(events.get(), OB_SEL("changed:"), UXControlEventValueChanged);
        scrubber->addTarget_action_forControlEvents(events.get(), OB_SEL("up:"), UXControlEventTouchUpInside);
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // thumbRect is in the scrubber's own space, while the touch driver works in window points,
    // hence the conversion.
    GFPoint thumbCentre() {
        GFRect t = scrubber->thumbRect();
        return scrubber->convertPoint_toView({t.origin.x + t.size.width / 2, t.origin.y + t.size.height / 2}, window.get());
    }
    // Drags from the thumb to window x positions, one move each, and answers the page after each.
    std::vector<int64_t> drag(const std::vector<GFFloat>& xs) {
        GFPoint start = thumbCentre();
        size_t finger = driver->touchDown(start);
        std::vector<int64_t> pages;
        for (GFFloat x : xs) {
            // Each move keeps the starting y, so only the horizontal position changes.
            driver->touchMove(finger, {x, start.y});
            // Read while the finger is still down, so it is the page of this step and not one
            // settled on after the release.
            pages.push_back(scrubber->pageNumber());
        }
        driver->touchUp(finger);
        return pages;
    }

    Ref<UXWindow> window;
    Ref<FLScrubberControl> scrubber;
    Ref<TScrubberEvents> events;
    Ref<UXTouchDriver> driver;
};

TEST_F(FLScrubberControlTest, PageArithmeticAndItsEdges) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Page { double value; int64_t count, page; };
    // Half of 40 gives 20 + 1 = 21, and 0.999 gives floor(39.96) + 1 = 40. Values outside 0 to 1,
    // infinity included, go to the nearest end, and NaN goes to page 1. The huge count checks that
    // rounding up as a double doesn't overflow the page.
    const Page pages[] = {{0, 40, 1},   {0.5, 40, 21}, {0.999, 40, 40}, {1, 40, 40},        {-3, 40, 1},
                          {inf, 40, 40}, {0.5, 0, NF},  {0.5, NF, NF},   {0.5, -4, NF},      {1, INT64_MAX - 1, INT64_MAX - 1},
                          {std::numeric_limits<double>::quiet_NaN(), 40, 1}};
    for (const Page& p : pages) EXPECT_EQ(FLScrubberControl::pageForValue(p.value, p.count), p.page) << p.value << " " << p.count;

    struct Value { int64_t page, count; double value; };
    // Page 21 of 41 is 20 / 40 = 0.5. Page 99 of 40 is held at 1, and a single page gives 0
    // instead of dividing by zero.
    const Value values[] = {{1, 40, 0}, {40, 40, 1}, {NF, 40, 0}, {21, 41, 0.5}, {12, 0, 0}, {1, 1, 0}, {0, 40, 0}, {99, 40, 1}};
    for (const Value& v : values) EXPECT_DOUBLE_EQ(FLScrubberControl::valueForPage(v.page, v.count), v.value) << v.page;

    struct Position { GFFloat at, start, length; bool rtl; double current, value; };
    // 50 of 200 is 0.25, mirrored 0.75. A point before the start gives 0, or 1 when mirrored. With
    // a length of 0 or -5 the current 0.3 comes back.
    const Position positions[] = {{50, 0, 200, false, 0.3, 0.25}, {50, 0, 200, true, 0.3, 0.75},  {-10, 0, 200, false, 0.3, 0},
                                  {-10, 0, 200, true, 0.3, 1},   {500, 0, 200, false, 0.3, 1},   {50, 0, 0, false, 0.3, 0.3},
                                  {50, 0, -5, true, 0.3, 0.3}};
    for (const Position& p : positions)
        EXPECT_DOUBLE_EQ(FLScrubberControl::valueForPosition(p.at, p.start, p.length, p.rtl, p.current), p.value) << p.at;
}

TEST_F(FLScrubberControlTest, PagesSetTheValueWhileNotTracking) {
    EXPECT_EQ(scrubber->pageNumber(), NF);
    // Reads the stored field by its registered name and expects the same "no page" value as the
    // getter.
    EXPECT_EQ(obValueForKey(scrubber.get(), "_pageNumber"), OBValue(NF));
    scrubber->setPageCount(40);
    scrubber->setPageNumber(40);
    EXPECT_DOUBLE_EQ(scrubber->value(), 1);
    scrubber->setPageNumber(1);
    EXPECT_DOUBLE_EQ(scrubber->value(), 0);
    // A negative page is turned into NotFound, and the value falls to 0 with it.
    scrubber->setPageNumber(-3);
    EXPECT_EQ(scrubber->pageNumber(), NF);
    EXPECT_DOUBLE_EQ(scrubber->value(), 0);
    EXPECT_EQ(obValueForKey(scrubber.get(), "pageCount"), OBValue(int64_t(40)));
    scrubber->setValue(0.3);
    scrubber->setLayoutDirection(UXUserInterfaceLayoutDirectionRightToLeft);
    EXPECT_DOUBLE_EQ(scrubber->value(), 0.3);  // the value reads back; only the picture mirrors
    // The thumb's place is checked at 12 + 0.7 × 200 = 152 in the scrubber's own space.
    scrubber->layoutIfNeeded();
    EXPECT_NEAR(scrubber->thumbRect().origin.x + FLScrubberControl::thumbSize / 2, 12 + 0.7 * 200, 1e-9);
}

TEST_F(FLScrubberControlTest, DragBeginsOnlyOnTheThumbAndFollowsTheFingerBothWays) {
    scrubber->setPageCount(40);
    scrubber->setPageNumber(1);
    commit();
    // A touch on the track away from the thumb does nothing.
    driver->tap({200, 115});
    EXPECT_TRUE(events->events.empty());
    EXPECT_EQ(scrubber->pageNumber(), 1);

    // Window x = 22 + value × 200; page = value × 40 + 1, kept within 1…40.
    EXPECT_EQ(drag({72, 122, 222, 400, -50}), (std::vector<int64_t>{11, 21, 40, 40, 1}));
    // Stops the test here if there are too few events, since the checks below index into the list.
    ASSERT_GE(events->events.size(), 3u);
    // Beginning to track sends value-changed itself, which is why it comes before the touch-down
    // event.
    EXPECT_EQ(events->events.front().first, UXControlEventValueChanged);  // the grab
    EXPECT_EQ(events->events[1].first, UXControlEventTouchDown);
    EXPECT_EQ(events->events.back().first, UXControlEventTouchUpInside);
    size_t changes = 0;
    for (const auto& e : events->events) changes += e.first == UXControlEventValueChanged;
    EXPECT_EQ(changes, 1u + 4u);  // the grab and every move that changed the value (not 400: still 1)
    EXPECT_FALSE(scrubber->isTracking());

    events->events.clear();
    scrubber->setLayoutDirection(UXUserInterfaceLayoutDirectionRightToLeft);
    // The drag ended on page 1 with value 0, so this call changes nothing; the new direction alone
    // moves the thumb to the right end.
    scrubber->setPageNumber(1);
    commit();
    EXPECT_NEAR(thumbCentre().x, 222, 1e-9);  // page 1 sits at the right end
    // Mirrored, x 172 is 1 - 150 / 200 = 0.25, so page 11. x 0 lies beyond the left end, which is
    // now the last page, and 300 lies beyond the right end, which is page 1.
    EXPECT_EQ(drag({172, 122, 0, 300}), (std::vector<int64_t>{11, 21, 40, 1}));
    EXPECT_DOUBLE_EQ(scrubber->value(), 0);
}

TEST_F(FLScrubberControlTest, ZeroWidthAndMissingCountsNeverMisbehave) {
    scrubber->setPageCount(40);
    scrubber->setPageNumber(21);
    const double before = scrubber->value();
    scrubber->setFrame({{10, 100}, {FLScrubberControl::thumbSize, 30}});  // a track of no width
    scrubber->layoutIfNeeded();
    // With no length to divide by, the position is ignored and the old value is kept, so the step
    // reports no change.
    EXPECT_FALSE(scrubber->trackToPoint({5, 15}));
    EXPECT_DOUBLE_EQ(scrubber->value(), before);
    scrubber->setFrame({{10, 100}, {224, 30}});
    // A count of 0 already sets the value to 0, yet the page is still 21. The tracking step after
    // it is what clears the page, even though the value doesn't change.
    scrubber->setPageCount(0);
    scrubber->trackToPoint({100, 15});
    EXPECT_EQ(scrubber->pageNumber(), NF);
    EXPECT_DOUBLE_EQ(scrubber->value(), 0);
    scrubber->setPageCount(NF);
    scrubber->trackToPoint({100, 15});
    EXPECT_EQ(scrubber->pageNumber(), NF);
}

TEST_F(FLScrubberControlTest, ThumbShowsOnlyWhenLoadedEnabledAndOnTheTrack) {
    scrubber->setPageCount(40);
    scrubber->setPageNumber(12);
    scrubber->layoutIfNeeded();
    EXPECT_FALSE(scrubber->thumb()->isHidden());
    struct Step { std::function<void()> change; bool shown; };
    // The steps run in order on the same scrubber, each second one undoing the first. Hiding the
    // whole scrubber must leave the thumb's own hidden flag alone, so both steps of the last pair
    // expect it shown.
    const Step steps[] = {
        {[&] { scrubber->setProgress(0.5); }, false}, {[&] { scrubber->setProgress(1); }, true},
        {[&] { scrubber->setEnabled(false); }, false}, {[&] { scrubber->setEnabled(true); }, true},
        {[&] { scrubber->setHidden(true); }, true},    {[&] { scrubber->setHidden(false); }, true},
    };
    for (const Step& s : steps) {
        s.change();
        // The thumb's visibility is only updated during layout, so each change needs one before
        // the check.
        scrubber->layoutIfNeeded();
        EXPECT_EQ(!scrubber->thumb()->isHidden(), s.shown);
    }
    // Only the thumb's touch area hits; there it is the control itself, not the thumb.
    GFRect hit = scrubber->hitRectForThumb();
    // One point inside the corner of the 44-point area is outside the 24-point thumb, so this hits
    // the margin.
    EXPECT_EQ(scrubber->hitTest_withEvent({hit.origin.x + 1, hit.origin.y + 1}, nullptr), scrubber.get());
    EXPECT_EQ(scrubber->hitTest_withEvent({hit.origin.x + hit.size.width + 5, 15}, nullptr), nullptr);
}

// A button under the thumb's grown margin takes its taps (the reader's "Back to N" under an early page's thumb);
// the thumb itself, and the margin over nothing, stay the scrubber's. A tap there through the window works the button.
TEST_F(FLScrubberControlTest, TheThumbsMarginGivesWayToAButtonUnderIt) {
    // Page 1 puts the thumb at the left end, centred on window x 22.
    scrubber->setPageCount(314);
    scrubber->setPageNumber(1);
    scrubber->layoutIfNeeded();
    const GFRect thumb = scrubber->thumbRect(), hit = scrubber->hitRectForThumb();
    // Without a margin below the thumb the rest of the test would prove nothing.
    ASSERT_GT(GFRectGetMaxY(hit), GFRectGetMaxY(thumb));
    // Below the scrubber, under the grown margin's lower part, sits a button drawn first.
    const GFPoint below = scrubber->convertPoint_toView({thumb.origin.x + thumb.size.width / 2, GFRectGetMaxY(hit) - 2}, window.get());
    // The point is at window y 135, so the button covers y 129 to 141. The thumb ends at 127, so
    // the button overlaps the margin but not the thumb.
    Ref<UXButton> back = UXView::makeWithFrame<UXButton>({{below.x - 20, below.y - 6}, {60, 12}});
    // At index 0 the button lies behind the scrubber. The scrubber is therefore asked first and
    // has to decline the touch for the button to get it.
    window->insertSubview_atIndex(back.get(), 0);
    EXPECT_EQ(window->hitTest_withEvent(below, nullptr), back.get()) << "the margin took the button's tap";
    EXPECT_EQ(window->hitTest_withEvent(thumbCentre(), nullptr), scrubber.get());
    // This is the opposite corner of the margin, at window (1, 94). It lies outside the scrubber's
    // bounds and away from the button, so no control competes for it.
    const GFPoint beside = scrubber->convertPoint_toView({hit.origin.x + 1, hit.origin.y + 1}, window.get());
    EXPECT_EQ(window->hitTest_withEvent(beside, nullptr), scrubber.get()) << "the margin over nothing stays the thumb's";
    // Repeats the check with a whole simulated tap, which must leave no event with the scrubber.
    driver->tap(below);
    EXPECT_TRUE(events->events.empty()) << "the tap reached the scrubber";
}

TEST_F(FLScrubberControlTest, ClassicTrackFillsFromTheLeadingEdge) {
    Ref<FLClassicScrubberTrack> track = FLClassicScrubberTrack::make({{0, 0}, {200, 20}});
    EXPECT_EQ(track->thickness(), 2);
    // A thickness of 0 is not taken over; the track still answers 2.
    track->setThickness(0);
    EXPECT_EQ(track->thickness(), 2);
    EXPECT_TRUE(track->trackBackgroundColorNormal()->isEqual(UXColor::colorWithWhite_alpha(1, 0.7).get()));
    track->setReadingProgress(0.25);
    track->layoutIfNeeded();
    // A 2-point bar centred in a height of 20 starts at (20 - 2) / 2 = 9.
    EXPECT_EQ(track->backgroundView()->frame(), (GFRect{{0, 9}, {200, 2}}));
    // The fill is 0.25 × 200 = 50 wide and starts at the left.
    EXPECT_EQ(track->fillView()->frame(), (GFRect{{0, 9}, {50, 2}}));
    track->setLayoutDirection(UXUserInterfaceLayoutDirectionRightToLeft);
    track->setThickness(4);
    track->layoutIfNeeded();
    // Right to left the fill ends at the right edge, so it starts at 200 - 50 = 150. A bar 4 thick
    // starts at (20 - 4) / 2 = 8.
    EXPECT_EQ(track->fillView()->frame(), (GFRect{{150, 8}, {50, 4}}));
    track->setLoadingProgress(0.5);  // still paginating: the loaded half shows instead
    track->layoutIfNeeded();
    // Half loaded is 100 points, measured from the right edge, although the reading progress is
    // still 0.25.
    EXPECT_EQ(track->fillView()->frame(), (GFRect{{100, 8}, {100, 4}}));
    // A progress above 1 reads back as 1.
    track->setReadingProgress(7);
    EXPECT_EQ(track->readingProgress(), 1);
}

TEST_F(FLScrubberControlTest, CalloutStacksTitlePageViewAndSubtitle) {
    Ref<FLScrubberCalloutView> callout = FLScrubberCalloutView::make({{0, 0}, {160, 0}});
    // With no parts yet, only the top and bottom padding remain: 16.
    EXPECT_EQ(callout->sizeThatFits({160, 0}).height, 2 * FLScrubberCalloutView::padding);
    callout->title()->setText("Chapter 2");
    callout->subtitle()->setText("12 of 40");
    EXPECT_EQ(callout->subtitle()->font()->pointSize(), 10);
    EXPECT_EQ(obValueForKey(callout.get(), "_title").object().get(), callout->title());
    GFFloat withText = callout->sizeThatFits({160, 0}).height;
    // The view's own 60 by 80 frame is its size in the callout, so it has to be set beforehand.
    callout->setPageView(UXView::make({{0, 0}, {60, 80}}));
    GFFloat withPage = callout->sizeThatFits({160, 0}).height;
    // A third part adds its height and one more gap, 84 points in all.
    EXPECT_EQ(withPage, withText + 80 + FLScrubberCalloutView::spacing);
    // The frame takes the measured height, so layout works in the space that sizeThatFits asked
    // for.
    callout->setFrame({{0, 0}, {160, withPage}});
    callout->layoutIfNeeded();
    EXPECT_LT(callout->title()->frame().origin.y, callout->pageView()->frame().origin.y);
    EXPECT_LT(callout->pageView()->frame().origin.y, callout->subtitle()->frame().origin.y);
    // Centred at (160 - 60) / 2 = 50.
    EXPECT_EQ(callout->pageView()->frame().origin.x, 50);
}

// What accessibility finds by name on the scrubber, its callout, the zooming view and the touch-insets button.
TEST_F(FLScrubberControlTest, AccessibilityFindsItsMembersByName) {
    struct Member { const char* cls; const char* selector; };
    const Member members[] = {
        {"FLScrubberControl", "progress"},       {"FLScrubberControl", "value"},        {"FLScrubberControl", "pageNumber"},
        {"FLScrubberControl", "setPageNumber:"}, {"FLScrubberControl", "pageCount"},    {"FLScrubberControl", "setValue:"},
        {"FLScrubberCalloutView", "title"},      {"FLScrubberCalloutView", "subtitle"}, {"FLZoomingScrollView", "visibleBounds"},
        {"FLZoomingScrollView", "minimumZoomScale"}, {"FLZoomingScrollView", "zoomScale"}, {"FLZoomingScrollView", "setZoomScale:"},
        {"VXTouchInsetsButton", "touchInsets"},  {"FLToolbarButton", "touchInsets"},
    };
    // Each class is looked up by its registered name, and the check for null comes before its use.
    // A class or selector that is renamed or left out of registration fails here and not at
    // compile time.
    for (const Member& m : members) {
        OBClass* cls = obClassNamed(m.cls);
        ASSERT_NE(cls, nullptr) << m.cls;
        EXPECT_TRUE(cls->instancesRespondToSelector(obSel(m.selector))) << m.cls << " " << m.selector;
    }
    struct Field { const char* cls; const char* name; const char* encoding; };
    // The encoding q stands for a signed 64-bit integer, and @ with a quoted name for an object of
    // that class. Changing a field's type therefore breaks this check even if its name stays.
    const Field fields[] = {{"FLScrubberControl", "_pageNumber", "q"},
                            {"FLScrubberControl", "_thumb", "@\"UXImageView\""},
                            {"FLScrubberCalloutView", "_title", "@\"UXLabel\""}};
    for (const Field& f : fields) {
        const OBIvar* ivar = obClassNamed(f.cls)->ivarNamed(f.name);
        ASSERT_NE(ivar, nullptr) << f.name;
        EXPECT_EQ(ivar->encoding(), f.encoding) << f.name;
    }
    Ref<FLScrubberCalloutView> callout = FLScrubberCalloutView::make();
    // The title has to be asked for first, because the field is empty until then.
    callout->title();
    EXPECT_EQ(obValueForKey(callout.get(), "_title").object().get(), callout->title());
    // The scrubber's thumb needs no such call, since it is created during initialization.
    EXPECT_EQ(obValueForKey(scrubber.get(), "_thumb").object().get(), scrubber->thumb());
}
