/*
 * Drives controls with simulated touches in a real window and checks the events, states and
 * geometry that result. The fixture gives each test a window, a touch driver and a log; listen
 * ties the log's methods to a control's events, so a touch travels from driver to window to
 * control and ends as a word in the log. Comparing that list with the expected one checks both
 * which events came and their order. The button art and inset tests need no touches: they set the
 * button up and read back pixels or subview frames.
 */
#include "platform/ui/UXControl.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXSwitch.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

// Writes down each control event it hears, by name.
class TEventLog : public OBObject {
public:
    std::vector<std::string> events;
    void down(OBObject*) { events.push_back("down"); }
    void dragInside(OBObject*) { events.push_back("dragInside"); }
    void dragOutside(OBObject*) { events.push_back("dragOutside"); }
    void enter(OBObject*) { events.push_back("enter"); }
    void exit(OBObject*) { events.push_back("exit"); }
    void upInside(OBObject*) { events.push_back("upInside"); }
    void upOutside(OBObject*) { events.push_back("upOutside"); }
    void cancel(OBObject*) { events.push_back("cancel"); }
    void changed(OBObject*) { events.push_back("changed"); }
};

void registerTestClasses() {
    // SetUp calls this before each test, but the static's initialiser runs a single time in the
    // process, so the class is registered once.
    static bool once = [] {
        // The selector names must match the ones listen looks up, since the control stores a
        // selector and not a pointer to the method.
        OBRegistry::shared()
            .def<TEventLog, OBObject>("TEventLog")
            .exposed("down:", &TEventLog::down)
            .exposed("dragInside:", &TEventLog::dragInside)
            .exposed("dragOutside:", &TEventLog::dragOutside)
            .exposed("enter:", &TEventLog::enter)
            .exposed("exit:", &TEventLog::exit)
            .exposed("upInside:", &TEventLog::upInside)
            .exposed("upOutside:", &TEventLog::upOutside)
            .exposed("cancel:", &TEventLog::cancel)
            .exposed("changed:", &TEventLog::changed);
        return true;
    }();
    (void)once;
}

// Owns what the tests share. The log has to be held here because a control does not hold its
// targets; without this reference the actions would have no one to reach.
class UXControlTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        window = makeVisibleWindow({320, 480});
        driver = UXTouchDriver::driverForWindow(window.get());
        log = adopt(new TEventLog());
    }
    // Gives each event its own action, so that one touch phase adds one word. TouchDownRepeat and
    // the editing events are left out, so they never show up in the expected lists.
    void listen(UXControl* c) {
        const std::pair<const char*, uint64_t> actions[] = {
            {"down:", UXControlEventTouchDown},          {"dragInside:", UXControlEventTouchDragInside},
            {"dragOutside:", UXControlEventTouchDragOutside}, {"enter:", UXControlEventTouchDragEnter},
            {"exit:", UXControlEventTouchDragExit},      {"upInside:", UXControlEventTouchUpInside},
            {"upOutside:", UXControlEventTouchUpOutside}, {"cancel:", UXControlEventTouchCancel},
            {"changed:", UXControlEventValueChanged}};
        for (auto [sel, e] : actions) c->addTarget_action_forControlEvents(log.get(), obSel(sel), e);
    }
    Ref<UXWindow> window;
    Ref<UXTouchDriver> driver;
    Ref<TEventLog> log;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(UXControlTest, TouchesSendTheirEventsInOrder) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeSystem);
    // The button covers x 100 to 200 and y 100 to 144, so the taps at (150, 122) hit its centre.
    // With the 70 point margin a finger counts as inside down to y 214.
    button->setFrame({{100, 100}, {100, 44}});
    window->addSubview(button.get());
    listen(button.get());

    driver->tap({150, 122});
    EXPECT_EQ(log->events, (Events{"down", "upInside"}));

    log->events.clear();
    size_t f = driver->touchDown({150, 122});
    EXPECT_TRUE(button->isHighlighted());
    driver->touchMove(f, {150, 125});
    // 300 is 156 points below the bottom edge at 144. The move that crosses the limit sends exit
    // alone; dragOutside comes only with the next move, to 310, which starts and ends outside.
    driver->touchMove(f, {150, 300});  // more than 70 points below
    EXPECT_FALSE(button->isHighlighted());
    driver->touchMove(f, {150, 310});
    // Coming back sends enter and no dragInside for the same move, and the lift then counts as
    // inside.
    driver->touchMove(f, {150, 130});
    driver->touchUp(f);
    EXPECT_EQ(log->events, (Events{"down", "dragInside", "exit", "dragOutside", "enter", "upInside"}));

    log->events.clear();
    f = driver->touchDown({150, 122});
    // One long move is enough to leave: it gives exit, and the lift outside gives upOutside with
    // no dragOutside in between.
    driver->touchMove(f, {150, 400});
    driver->touchUp(f);
    EXPECT_EQ(log->events, (Events{"down", "exit", "upOutside"}));

    log->events.clear();
    f = driver->touchDown({150, 122});
    driver->touchCancel(f);
    // A cancelled touch ends with cancel in place of either up event, and must still clear the
    // highlight.
    EXPECT_EQ(log->events, (Events{"down", "cancel"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(UXControlTest, ADisabledControlSendsNothing) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setFrame({{100, 100}, {100, 44}});
    window->addSubview(button.get());
    listen(button.get());
    button->setEnabled(false);
    driver->tap({150, 122});
    EXPECT_TRUE(log->events.empty());
    // Comparing the whole mask, and not just the disabled bit, also shows that the tap left no
    // highlighted bit behind.
    EXPECT_EQ(button->state(), uint64_t(UXControlStateDisabled));
}

TEST_F(UXControlTest, HighlightIsObservable) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeSystem);
    button->setFrame({{100, 100}, {100, 44}});
    window->addSubview(button.get());
    std::vector<bool> seen;
    auto token = obObserve(button.get(), "highlighted", OBKeyValueObservingOptionNew,
                           [&](OBObject*, const OBDictionary& change) { seen.push_back(change["new"].boolValue()); });
    driver->tap({150, 122});
    // A tap must notify exactly twice, on at touch down and off at the lift. A repeated
    // notification would add an entry and fail the comparison.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(UXControlTest, ButtonStatesFallBackToNormal) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setTitle_forState("Buy", UXControlStateNormal);
    button->setTitle_forState("Buying", UXControlStateHighlighted);
    // No title was set for the selected state, so the normal one is answered; the highlighted
    // state has its own.
    EXPECT_EQ(button->titleForState(UXControlStateSelected), "Buy");
    EXPECT_EQ(button->titleForState(UXControlStateHighlighted), "Buying");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Buying");
    button->setHighlighted(false);
    button->setContentEdgeInsets({2, 8, 2, 8});
    GFSize fits = button->sizeThatFits({0, 0});
    // The side insets alone take 8 + 8 = 16 points, so anything wider shows that the title was
    // measured too.
    EXPECT_GT(fits.width, 16);
    button->setFrame({{0, 0}, fits});
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->text(), "Buy");
    // The frame is exactly the fitting size, so centring has no spare room to share out and the
    // title starts right at the left inset.
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().origin.x, 8);
}

TEST_F(UXControlTest, InfoAndContactAddButtonsShowTheirArtInTheTint) {
    // Takes a position in points and multiplies by the image's scale to find the pixel, so the
    // checks hold at any scale. With no image it answers a default pixel.
    auto inkAt = [](UXButton* b, size_t x, size_t y) {
        Ref<UXImage> image = b->shownImage();
        return image ? image->gfImage()->pixelAt(size_t(double(x) * image->scale()), size_t(double(y) * image->scale()))
                     : GFPixel{};
    };
    struct Case {
        UXButtonType type;
        bool plus;  // the plus's bar crosses the middle; the "i" has a gap there above its stem
    };
    for (const Case& c : {Case{UXButtonTypeInfoLight, false}, Case{UXButtonTypeInfoDark, false},
                          Case{UXButtonTypeDetailDisclosure, false}, Case{UXButtonTypeContactAdd, true}}) {
        Ref<UXButton> button = UXButton::buttonWithType(c.type);
        button->setTintColor(UXColor::colorWithRed_green_blue_alpha(1, 0, 0, 1));
        button->sizeToFit();
        // The probes below rely on this size: (11, 0) is the top of the ring, (7, 11) lies left of
        // the centre where only the plus has ink, and (11, 13) is just under the centre.
        EXPECT_EQ(button->frame().size, (GFSize{22, 22})) << c.type;
        EXPECT_GT(inkAt(button.get(), 11, 0).red, 100) << "the ring, in the tint";
        EXPECT_EQ(inkAt(button.get(), 11, 0).green, 0);
        EXPECT_EQ(inkAt(button.get(), 7, 11).alpha > 0, c.plus) << c.type;
        EXPECT_GT(inkAt(button.get(), 11, 13).alpha, 0) << "the stem or the bar";
        button->setEnabled(false);
        // The tint is pure red, so tinted ink has far more red than green. Equal values show that
        // the tint is gone.
        EXPECT_EQ(inkAt(button.get(), 11, 13).red, inkAt(button.get(), 11, 13).green) << "grey when disabled";
    }
    // A button of its own image, or a plain one, shows no art.
    Ref<UXButton> custom = UXButton::buttonWithType(UXButtonTypeCustom);
    EXPECT_FALSE(custom->shownImage());
    Ref<UXButton> info = UXButton::buttonWithType(UXButtonTypeInfoDark);
    // The drawing is empty because only identity counts: the button must show this very image in
    // place of its built-in art.
    Ref<UXImage> own = UXImage::imageWithGFImage(GFImage::makeByDrawing({5, 5}, 1, false, [](GFContext&) {}));
    info->setImage_forState(own, UXControlStateNormal);
    EXPECT_EQ(info->shownImage(), own);
}

TEST_F(UXControlTest, SegmentsSelectOnTouchAndMomentaryOnesGoBackToNone) {
    // At equal widths each segment takes 100 points from x 10, so x 160 falls in the second (index
    // 1) and x 260 in the third.
    Ref<UXSegmentedControl> segments = UXSegmentedControl::makeWithItems({OBValue("One"), OBValue("Two"), OBValue("Three")});
    segments->setFrame({{10, 10}, {300, 29}});
    window->addSubview(segments.get());
    listen(segments.get());
    EXPECT_EQ(segments->selectedSegmentIndex(), UXSegmentedControlNoSegment);
    driver->tap({160, 20});
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    driver->tap({160, 20});  // the same segment again: no change
    EXPECT_EQ(std::count(log->events.begin(), log->events.end(), "changed"), 1);
    segments->setMomentary(true);
    driver->tap({260, 20});
    EXPECT_EQ(segments->selectedSegmentIndex(), UXSegmentedControlNoSegment);
    // The count runs on from the earlier taps: one change from before plus one for the momentary
    // tap, which is reported even though no segment stays selected.
    EXPECT_EQ(std::count(log->events.begin(), log->events.end(), "changed"), 2);
    // Three segments have indexes 0 to 2, so 7 is out of range and must leave nothing selected.
    segments->setSelectedSegmentIndex(7);
    EXPECT_EQ(segments->selectedSegmentIndex(), UXSegmentedControlNoSegment);
}

TEST_F(UXControlTest, SwitchFlipsOnATapOnly) {
    Ref<UXSwitch> s = UXSwitch::make({{10, 10}, {200, 200}});
    // The switch keeps its own width whatever the frame asks for: 200 was passed, 51 results. The
    // tap at x 30 lies within that narrower frame.
    EXPECT_DOUBLE_EQ(s->frame().size.width, 51);
    window->addSubview(s.get());
    listen(s.get());
    // Setting the value from code sends no event; only the tap below reports a change.
    s->setOn(true);
    EXPECT_TRUE(log->events.empty());
    driver->tap({30, 20});
    EXPECT_FALSE(s->isOn());
    EXPECT_EQ(std::count(log->events.begin(), log->events.end(), "changed"), 1);
}

// Image and title insets narrow the room each is centred in: a centred image moves by half the difference of its
// side insets, so the usual pair that swaps image and title puts the image right after the title.
TEST_F(UXControlTest, ButtonImageAndTitleInsetsMoveThemByHalfTheirDifference) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setImage_forState(UXImage::imageWithGFImage(GFImage::makeByDrawing({20, 10}, 1, false, [](GFContext&) {})), UXControlStateNormal);
    button->setFrame({{0, 0}, {100, 44}});
    button->layoutIfNeeded();
    const GFFloat imageX = button->imageView()->frame().origin.x;
    // The 20 point image is centred in 100 points: (100 - 20) / 2 = 40. Likewise its y is (44 -
    // 10) / 2 = 17.
    EXPECT_DOUBLE_EQ(imageX, 40);
    // Insets run top, left, bottom, right. The sides move the image by (-14 - 14) / 2 = -14, and
    // the top inset of 2 against a bottom of 0 moves it down by 1.
    button->setImageEdgeInsets({2, -14, 0, 14});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, imageX - 14);
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.y, 17 + 1);

    button->setTitle_forState("Next", UXControlStateNormal);
    button->setImageEdgeInsets({});
    button->layoutIfNeeded();
    // Both values are measured before any inset is set, because the swap below is expressed in
    // them.
    const GFFloat titleWidth = button->titleLabel()->frame().size.width, left = button->imageView()->frame().origin.x;
    ASSERT_GT(titleWidth, 0);
    button->setImageEdgeInsets({0, titleWidth, 0, -titleWidth});
    // 20 is the image's width. The title moves left by that much, to where the image began, while
    // the image moves right by the title's width.
    button->setTitleEdgeInsets({0, -20, 0, 20});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().origin.x, left);
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, left + titleWidth);

    // Aligned to the left, the image moves by its left inset alone.
    button->setTitle_forState("", UXControlStateNormal);
    button->setContentHorizontalAlignment(UXControlContentHorizontalAlignmentLeft);
    // Still centred, these insets would give 40 + (6 - 30) / 2 = 28. A result of 6 shows that the
    // right inset plays no part in left alignment.
    button->setImageEdgeInsets({0, 6, 0, 30});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, 6);
}
